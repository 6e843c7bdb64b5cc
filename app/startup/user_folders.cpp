/*
 * Resolves the runtime and configuration folders from XDG environment values, falling back to
 * "/tmp" and "$HOME/.config".
 */
#include "app/startup/user_folders.h"

#include <cstdlib>

namespace orvena {
namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

} // namespace

TRuntimeFolder RuntimeFolderFrom(const char* xdgRuntimeDir) {
    if (IsAbsolute(xdgRuntimeDir)) {
        std::string path = xdgRuntimeDir;
        // Trailing slashes are dropped so names can be appended with "/"; "/run/user/1000//"
        // becomes "/run/user/1000", while "/" stays.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return {path, true};
    }
    return {"/tmp", false};
}

TRuntimeFolder RuntimeFolder() {
    return RuntimeFolderFrom(std::getenv("XDG_RUNTIME_DIR"));
}

std::string ConfigHomeFrom(const char* xdgConfigHome, const char* home) {
    // A relative or unset XDG_CONFIG_HOME falls back to HOME; an empty or unset HOME gives an
    // empty result.
    if (IsAbsolute(xdgConfigHome))
        return xdgConfigHome;
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/.config";
    return {};
}

std::string ConfigHomeFolder() {
    return ConfigHomeFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

} // namespace orvena
