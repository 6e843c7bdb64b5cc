#pragma once

// The autostart entry: an XDG autostart file that makes the desktop session
// start the program at logon. Writing it belongs to the settings.

#include <string>

namespace orvena {

// "$XDG_CONFIG_HOME/autostart/QNTOrvena.desktop"; empty when no
// configuration folder is known.
std::string AutostartEntryPath();

// The entry exists (a regular file, or a link to one).
bool AutostartExists();

// Deletes the entry if it is there. Errors are not reported; nothing else
// (the settings in particular) is touched.
void RemoveAutostart();

} // namespace orvena
