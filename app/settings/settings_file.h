#pragma once

// The files of the settings: reading one whole, and replacing one
// atomically so that no reader ever sees half of it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvena {

// The steps a test can make fail, since running as root defeats permissions.
enum class SettingsFsStep : std::uint8_t {
    Read,
    CreateFolder,
    CreateTemp,
    WriteTemp,
    SyncTemp,
    Rename,
};
// Called before each step: the errno value the step fails with, or 0.
using SettingsFaultHook = std::function<int(SettingsFsStep step)>;

enum class SettingsFileStatus : std::uint8_t {
    Read,
    Missing,    // no such file, or a link that leads nowhere
    Unreadable, // exists, but not a readable regular file of sensible size
};

struct TSettingsFileRead {
    SettingsFileStatus status = SettingsFileStatus::Missing;
    std::string content;
};

// Hand-edited stores stay far below this; anything larger is not ours.
inline constexpr std::uint64_t kLargestSettingsFile = 1024 * 1024;

TSettingsFileRead ReadSettingsFile(const std::string& path,
                                   const SettingsFaultHook* faults = nullptr);

// The file a path finally names: a symbolic link is followed (also when it
// leads nowhere yet), so that replacing the file keeps the link. Empty when
// the chain is too long or cannot be read.
std::string ResolveLinkChain(const std::string& path);

// Writes `content` to a new file in the folder of the (link-resolved) path,
// flushes it, and renames it over the old file, then flushes the folder.
// A missing folder is created (mode 0700, as for configuration folders).
// An existing file that is not a regular file, or that we may not write,
// is left alone. A replaced file keeps its mode and owner. On failure the
// old file is untouched and no temporary file remains.
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const SettingsFaultHook* faults = nullptr);

} // namespace orvena
