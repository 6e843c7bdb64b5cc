/*
 * Copies TAppSettings to and from the settings store, one named entry per field. StartWithWindows
 * is the exception: it comes from whether the autostart entry exists and is never written. Load
 * and Save must use the same key names for each field.
 */
#include "app/settings/app_settings.h"

namespace orvena {

void LoadSettings(TAppSettings& settings, const TSettingsStore& store, bool autostartExists) {
    // A default-constructed record supplies each fallback, so the defaults live only in
    // TAppSettings' member initialisers.
    const TAppSettings defaults;
    settings.ExportActive = ReadSettingBool(store, "ExportActive", defaults.ExportActive);
    settings.ExportFolder = ReadSettingString(store, "ExportFolder", defaults.ExportFolder);
    settings.StartWithWindows = autostartExists;
    settings.StartMinimized = ReadSettingBool(store, "StartMinimized", defaults.StartMinimized);
    settings.CloseToTray = ReadSettingBool(store, "CloseToTray", defaults.CloseToTray);
    settings.AutoRestoreForm = ReadSettingBool(store, "AutoRestoreForm", defaults.AutoRestoreForm);
    settings.ReadOncePerQuarter =
        ReadSettingBool(store, "ReadOncePerQuarter", defaults.ReadOncePerQuarter);
    settings.ImportFromNavira500X =
        ReadSettingBool(store, "ImportFromNavira500X", defaults.ImportFromNavira500X);
    settings.ShowCurrentQuarterOnly =
        ReadSettingBool(store, "ShowCurrentQuarterOnly", defaults.ShowCurrentQuarterOnly);
}

void SaveSettings(TSettingsStore& store, const TAppSettings& settings) {
    // Held until the function returns, so it spans all eight writes below.
    const TSettingsUpdate update(store);
    WriteSettingBool(store, "ExportActive", settings.ExportActive);
    WriteSettingString(store, "ExportFolder", settings.ExportFolder);
    WriteSettingBool(store, "StartMinimized", settings.StartMinimized);
    WriteSettingBool(store, "CloseToTray", settings.CloseToTray);
    WriteSettingBool(store, "AutoRestoreForm", settings.AutoRestoreForm);
    WriteSettingBool(store, "ReadOncePerQuarter", settings.ReadOncePerQuarter);
    WriteSettingBool(store, "ImportFromNavira500X", settings.ImportFromNavira500X);
    WriteSettingBool(store, "ShowCurrentQuarterOnly", settings.ShowCurrentQuarterOnly);
}

} // namespace orvena
