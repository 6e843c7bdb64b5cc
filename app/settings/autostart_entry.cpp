/*
 * Builds an XDG desktop entry whose Exec key runs the program path as one quoted argument, and
 * writes it atomically at the path that the startup code supplies.
 */
#include "app/settings/autostart_entry.h"

#include "app/settings/settings_file.h"
#include "app/startup/autostart.h"

namespace orvena {

std::string QuoteDesktopExecPath(std::string_view programPath) {
    std::string quoted = "\"";
    for (const char c : programPath) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\"; // the quoting rule's backslash, escaped by the string rule
            quoted += c;
            break;
        case '\\':
            // One backslash in the path becomes four in the file: the string rule reads them back
            // as two, and the quoting rule reads those as one.
            quoted += "\\\\\\\\"; // quoting rule gives \\, string rule doubles both
            break;
        case '%':
            quoted += "%%";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            quoted += c;
        }
    }
    quoted += "\"";
    return quoted;
}

std::string AutostartEntryText(std::string_view programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=QNT Orvena\n"
           "Exec=" +
           QuoteDesktopExecPath(programPath) + "\n";
}

// An empty entry path gives false without any write.
bool WriteAutostartAt(const std::string& entryPath, std::string_view programPath) {
    return !entryPath.empty() && ReplaceFileAtomically(entryPath, AutostartEntryText(programPath));
}

bool WriteAutostart(std::string_view programPath) {
    return WriteAutostartAt(AutostartEntryPath(), programPath);
}

} // namespace orvena
