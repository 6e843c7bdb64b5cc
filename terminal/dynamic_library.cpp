/*
 * Binds a shared library at run time through dlopen, dlsym and dlclose, releasing it with the
 * object, and chooses the path that Open is given.
 */
#include "terminal/dynamic_library.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace orvena {

DynamicLibrary::~DynamicLibrary() {
    Close();
}

bool DynamicLibrary::Open(const std::string& nameOrPath) {
    Close();
    // RTLD_NOW resolves every symbol here, so an unresolvable dependency makes Open fail instead
    // of a later call.
    handle_ = dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void DynamicLibrary::Close() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

std::string LocateMakerLibrary(const std::string& fileName) {
    if (const char* dir = std::getenv("ORVENA_LIBRARY_DIR"); dir && *dir) {
        std::string path = dir;
        if (path.back() != '/')
            path += '/';
        path += fileName;
        struct stat info {};
        if (stat(path.c_str(), &info) == 0)
            return path;
    }
    // Without the folder, or without the file in it, the bare name lets dlopen search the system's
    // library path.
    return fileName;
}

} // namespace orvena
