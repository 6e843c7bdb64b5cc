#pragma once

// Opening web addresses and documents with the desktop's chosen programs.
// On Linux both go through xdg-open, with the target as its own argument:
// no shell and no command line built as text ever sees it.

#include <QString>

namespace orvena::ui {

// 0 when the opener was started, -1 when it could not be (no xdg-open, or
// an empty address, or one that begins with "-" and would read as an
// option). Does not wait for the opener.
int OpenUrl(const QString& address);

// True when the opener was started for an existing file. The path needs at
// least five characters; it is passed on absolute.
bool OpenDocument(const QString& path);

// True when the file manager was started for an existing folder, passed on
// absolute.
bool OpenFolder(const QString& path);

} // namespace orvena::ui
