/*
 * Test helpers for start-up code. ScratchFolder makes a unique folder under the system temp
 * directory and deletes it with its contents on destruction. ScopedEnvironment sets or unsets one
 * variable and brings back its earlier state when it goes out of scope. WriteText replaces a
 * file's content. Both classes are non-copyable, so each removal or restore happens once.
 */
#pragma once

// Shared pieces of the start-up tests: a scratch folder and environment
// variables set for one test only.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace orvena::startup_test {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvena-startup-XXXXXX").string();
        // If mkdtemp fails, path_ stays empty, Path() returns an empty path and the destructor
        // deletes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // Joins a relative name such as "autostart/x.desktop". A name starting with "/" would replace
    // the folder, as fs::path joining does.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

class ScopedEnvironment {
public:
    // nullptr unsets the variable.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // Copied before Apply, because setenv can invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    // Passes nullptr when the variable was unset at construction, so it is unset again.
    ~ScopedEnvironment() { Apply(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const char* value) {
        if (value != nullptr)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> old_;
};

inline void WriteText(const std::string& path, std::string_view text) {
    // trunc empties an existing file first; binary mode writes the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace orvena::startup_test
