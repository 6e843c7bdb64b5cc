#pragma once

// The user's settings: one record for the whole program, filled from the
// store at start and written back when the settings dialog is confirmed.

#include "app/settings/settings_store.h"

#include <string>

namespace orvena {

struct TAppSettings {
    std::string ExportFolder;
    bool ExportActive = true;
    bool StartWithWindows = false; // lives in the autostart entry, not in the store
    bool StartMinimized = false;
    bool CloseToTray = true;
    bool AutoRestoreForm = true;
    bool ReadOncePerQuarter = true;
    bool ImportFromNavira500X = false;
    bool ShowCurrentQuarterOnly = false;
};

// Every field from the store, with its default where the store has no
// usable value; StartWithWindows is whether the autostart entry exists.
void LoadSettings(TAppSettings& settings, const TSettingsStore& store, bool autostartExists);
// Every field but StartWithWindows, in one write of the store file.
void SaveSettings(TSettingsStore& store, const TAppSettings& settings);

} // namespace orvena
