#pragma once

// Writing the autostart entry (an XDG autostart file that starts the
// program at logon). Its path, the existence test and the removal live
// with the program start (app/startup/autostart.h).

#include <string>
#include <string_view>

namespace orvena {

// The program path as one quoted argument of a desktop entry's Exec key.
// A reader undoes two rules in turn: first the string rule (\\, \n, \t,
// \r), then the quoting rule (a backslash before ", `, $ and \). So each
// of those four characters gets a backslash that is itself escaped, and
// "%" becomes "%%", since field codes are expanded inside quotes too.
std::string QuoteDesktopExecPath(std::string_view programPath);

// The entry's whole text for the program at `programPath`.
std::string AutostartEntryText(std::string_view programPath);

// Writes the entry at AutostartEntryPath(), replacing it atomically;
// false when it could not be written (the settings dialog drops that).
bool WriteAutostart(std::string_view programPath);
bool WriteAutostartAt(const std::string& entryPath, std::string_view programPath);

} // namespace orvena
