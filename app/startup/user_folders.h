#pragma once

// Where the program keeps per-user run-time and configuration files, from the
// XDG environment variables.

#include <string>

namespace orvena {

struct TRuntimeFolder {
    std::string path; // without a trailing "/"
    // False for the shared "/tmp" fallback, where file names must carry the
    // user id so that users do not stand in each other's way.
    bool privateToUser = false;
};

// $XDG_RUNTIME_DIR when it is an absolute path (the XDG rules ignore a
// relative one), else "/tmp".
TRuntimeFolder RuntimeFolderFrom(const char* xdgRuntimeDir);
TRuntimeFolder RuntimeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME + "/.config";
// empty when neither is known.
std::string ConfigHomeFrom(const char* xdgConfigHome, const char* home);
std::string ConfigHomeFolder();

} // namespace orvena
