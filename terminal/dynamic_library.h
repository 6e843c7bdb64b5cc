#pragma once

#include <string>

namespace orvena {

// A shared library bound at run time. The program must start without the
// smart-card service or the maker's libraries, so nothing of them is linked.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool Open(const std::string& nameOrPath);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Resolves `name` into `function`; false (and `function` null) when absent.
    template <typename Function>
    bool Resolve(const char* name, Function*& function) const {
        void* address = Symbol(name);
        function = reinterpret_cast<Function*>(address);
        return function != nullptr;
    }

private:
    void* Symbol(const char* name) const;

    void* handle_ = nullptr;
};

// Finds a maker's library: the folder named by ORVENA_LIBRARY_DIR first, then
// the system's library path. Gives what to hand to DynamicLibrary::Open.
std::string LocateMakerLibrary(const std::string& fileName);

} // namespace orvena
