#pragma once

// The program's registry key, kept in one file in the user's configuration
// folder: read once, served from memory, and written back whole on every
// change (or once at the end of a TSettingsUpdate).

#include "app/settings/registry_text.h"
#include "app/settings/settings_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvena {

inline constexpr std::string_view kSettingsKey = "HKEY_CURRENT_USER\\Software\\Quentra\\Orvena";

// $XDG_CONFIG_HOME/Quentra/Orvena.reg (empty when no configuration folder
// can be found: every read then gives its default and writes are dropped).
std::string SettingsStorePath();
std::string SettingsStorePathIn(const std::string& configHome);

class TSettingsStore {
public:
    // Loads the file at once; a missing or unreadable file is an empty key.
    explicit TSettingsStore(std::string path = SettingsStorePath(),
                            const SettingsFaultHook* faults = nullptr);

    const std::string& Path() const { return path_; }
    // Reads the file again; changes not yet written stay on top of it.
    void Reload();

    // The value of the program's key, when it exists with that type.
    std::optional<std::uint32_t> FindDword(std::string_view name) const;
    std::optional<std::string> FindString(std::string_view name) const;

    // Sets the value in memory and writes the file unless an update is open.
    void SetDword(std::string_view name, std::uint32_t value);
    // The registry keeps text as a C string: it ends at the first zero byte.
    void SetString(std::string_view name, std::string_view text);

    // Writes every change not yet in the file. The file is read again first
    // and only the changed values are put into it, so that edits made by
    // hand while the program runs survive. Changes that could not be
    // written stay pending for the next attempt. True when nothing is
    // pending any more.
    bool Flush();
    bool HasPendingChanges() const { return !pending_.empty(); }

private:
    friend class TSettingsUpdate;
    void Set(std::string_view name, const TRegValue& value);

    std::string path_;
    const SettingsFaultHook* faults_;
    TRegistryDocument document_;
    std::vector<std::pair<std::string, TRegValue>> pending_;
    int openUpdates_ = 0;
};

// Collects the writes made while it lives into one file write.
class TSettingsUpdate {
public:
    explicit TSettingsUpdate(TSettingsStore& store) : store_(store) { ++store_.openUpdates_; }
    ~TSettingsUpdate() {
        if (--store_.openUpdates_ == 0)
            store_.Flush();
    }
    TSettingsUpdate(const TSettingsUpdate&) = delete;
    TSettingsUpdate& operator=(const TSettingsUpdate&) = delete;

private:
    TSettingsStore& store_;
};

// A missing value, or one of the other type, gives the default. Booleans
// are integers: any value other than 0 is true.
bool ReadSettingBool(const TSettingsStore& store, std::string_view name, bool defaultValue);
// The stored 32 bits as a two's complement int.
int ReadSettingInt(const TSettingsStore& store, std::string_view name, int defaultValue);
std::string ReadSettingString(const TSettingsStore& store, std::string_view name,
                              std::string_view defaultValue);

// Failures to write are dropped; the value still holds for this run.
void WriteSettingBool(TSettingsStore& store, std::string_view name, bool value);
void WriteSettingInt(TSettingsStore& store, std::string_view name, int value);
void WriteSettingString(TSettingsStore& store, std::string_view name, std::string_view value);

} // namespace orvena
