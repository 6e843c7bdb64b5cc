/*
 * Keeps the program's settings key as an in-memory registry document loaded from one file, and
 * writes changes back through ReplaceFileAtomically. Each Set updates the document and records the
 * value in pending_, matched by name without regard to ASCII case. Flush rereads the file, lays
 * only the pending values over it and replaces the file, clearing pending_ only on success. While
 * openUpdates_ is above zero, sets just stay pending and the last TSettingsUpdate to end flushes
 * them. Reload also lays pending values over what it reads, so unwritten changes stay visible.
 */
#include "app/settings/settings_store.h"

#include "app/startup/user_folders.h"
#include "decode/text.h"

namespace orvena {

namespace {

// What a file holds as far as the store is concerned; false when it exists
// but cannot be read, which must not be mistaken for an empty store.
bool LoadDocument(const std::string& path, const SettingsFaultHook* faults,
                  TRegistryDocument& document) {
    // Missing yields empty content, which parses to an empty document, so only Unreadable returns
    // false.
    const TSettingsFileRead read = ReadSettingsFile(path, faults);
    if (read.status == SettingsFileStatus::Unreadable)
        return false;
    document = TRegistryDocument::Parse(read.content);
    return true;
}

} // namespace

std::string SettingsStorePathIn(const std::string& configHome) {
    // An empty path reads as Missing and is refused by ReplaceFileAtomically, so reads give
    // defaults and flushes fail.
    return configHome.empty() ? std::string() : configHome + "/Quentra/Orvena.reg";
}

std::string SettingsStorePath() {
    return SettingsStorePathIn(ConfigHomeFolder());
}

TSettingsStore::TSettingsStore(std::string path, const SettingsFaultHook* faults)
    : path_(std::move(path)), faults_(faults) {
    Reload();
}

void TSettingsStore::Reload() {
    TRegistryDocument document;
    // An unreadable file reloads as an empty key, replacing the values held before.
    if (!LoadDocument(path_, faults_, document))
        document = TRegistryDocument();
    // Pending values win over what the file holds.
    for (const auto& [name, value] : pending_)
        document.Set(kSettingsKey, name, value);
    document_ = std::move(document);
}

std::optional<std::uint32_t> TSettingsStore::FindDword(std::string_view name) const {
    const std::optional<TRegValue> value = document_.Find(kSettingsKey, name);
    if (!value || value->type != RegValueType::Dword)
        return std::nullopt;
    return value->number;
}

std::optional<std::string> TSettingsStore::FindString(std::string_view name) const {
    std::optional<TRegValue> value = document_.Find(kSettingsKey, name);
    if (!value || value->type != RegValueType::String)
        return std::nullopt;
    return std::move(value->text);
}

void TSettingsStore::SetDword(std::string_view name, std::uint32_t value) {
    Set(name, TRegValue::Dword(value));
}

void TSettingsStore::SetString(std::string_view name, std::string_view text) {
    // With no zero byte, find gives npos and substr keeps the whole text.
    Set(name, TRegValue::String(text.substr(0, text.find('\0'))));
}

void TSettingsStore::Set(std::string_view name, const TRegValue& value) {
    document_.Set(kSettingsKey, name, value);
    auto same = pending_.begin();
    // Names differing only in case share one entry and keep the first spelling: "WPF" set after
    // "wpf" overwrites the value under "wpf".
    while (same != pending_.end() && !EqualsIgnoreAsciiCase(same->first, name))
        ++same;
    if (same != pending_.end())
        same->second = value;
    else
        pending_.emplace_back(std::string(name), value);
    // A failed flush is ignored here; the value stays pending and in memory.
    if (openUpdates_ == 0)
        Flush();
}

bool TSettingsStore::Flush() {
    if (pending_.empty())
        return true;
    TRegistryDocument document;
    // A file that exists but cannot be read is never overwritten; the changes stay pending.
    if (!LoadDocument(path_, faults_, document))
        return false;
    for (const auto& [name, value] : pending_)
        document.Set(kSettingsKey, name, value);
    if (!ReplaceFileAtomically(path_, document.Serialize(), faults_))
        return false;
    // Taking the reread document picks up hand edits made since the last load.
    document_ = std::move(document);
    pending_.clear();
    return true;
}

bool ReadSettingBool(const TSettingsStore& store, std::string_view name, bool defaultValue) {
    const std::optional<std::uint32_t> value = store.FindDword(name);
    return value ? *value != 0 : defaultValue;
}

int ReadSettingInt(const TSettingsStore& store, std::string_view name, int defaultValue) {
    const std::optional<std::uint32_t> value = store.FindDword(name);
    // C++20 conversion wraps values above 0x7FFFFFFF: 0xFFFFFFFF reads as -1.
    return value ? static_cast<int>(*value) : defaultValue;
}

std::string ReadSettingString(const TSettingsStore& store, std::string_view name,
                              std::string_view defaultValue) {
    std::optional<std::string> value = store.FindString(name);
    return value ? std::move(*value) : std::string(defaultValue);
}

void WriteSettingBool(TSettingsStore& store, std::string_view name, bool value) {
    store.SetDword(name, value ? 1u : 0u);
}

void WriteSettingInt(TSettingsStore& store, std::string_view name, int value) {
    // The reverse conversion: -1 is stored as 4294967295, so negative coordinates round-trip.
    store.SetDword(name, static_cast<std::uint32_t>(value));
}

void WriteSettingString(TSettingsStore& store, std::string_view name, std::string_view value) {
    store.SetString(name, value);
}

} // namespace orvena
