/*
 * Tests how TAppSettings is loaded from and saved to a TSettingsStore that is kept as
 * registry-export style text, how program paths are quoted for a desktop entry's Exec key, and how
 * the autostart entry is written under XDG_CONFIG_HOME. SettingsFolderTest supplies storePath_,
 * configHome_ and the WriteStore, StoreText and ReadBytes helpers; AutostartTest also points
 * XDG_CONFIG_HOME at configHome_ for each test. The autostart flag is never read from the store:
 * it is always whatever LoadSettings receives as its third argument.
 */
#include "app/settings/app_settings.h"
#include "app/settings/autostart_entry.h"
#include "app/startup/autostart.h"
#include "settings_fixture.h"

#include <cstdlib>

namespace orvena::settings_test {
namespace {

using AppSettingsTest = SettingsFolderTest;

// Fields set beforehand are overwritten with their defaults, so LoadSettings assigns every field,
// not only those it finds in the store.
TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaults) {
    const TSettingsStore store(storePath_.string());
    TAppSettings settings;
    settings.ExportFolder = "/stale/";
    settings.CloseToTray = false;
    LoadSettings(settings, store, false);
    EXPECT_EQ(settings.ExportFolder, "");
    EXPECT_TRUE(settings.ExportActive);
    EXPECT_FALSE(settings.StartWithWindows);
    EXPECT_FALSE(settings.StartMinimized);
    EXPECT_TRUE(settings.CloseToTray);
    EXPECT_TRUE(settings.AutoRestoreForm);
    EXPECT_TRUE(settings.ReadOncePerQuarter);
    EXPECT_FALSE(settings.ImportFromNavira500X);
    EXPECT_FALSE(settings.ShowCurrentQuarterOnly);
    // The third argument alone sets the autostart flag, even when the store is empty.
    LoadSettings(settings, store, true);
    EXPECT_TRUE(settings.StartWithWindows);
}

// Only dword values are read as booleans: a string value falls back to the default, dword 0 is
// false, and any other dword, such as 2, is true; a value stored under a different name is
// ignored.
TEST_F(AppSettingsTest, ReadsBooleansAsIntegersOnly) {
    WriteStore("[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n"
               "\"CloseToTray\"=\"0\"\n"                    // a string: the default, true
               "\"ExportActive\"=dword:00000000\n"          // false
               "\"StartMinimized\"=dword:00000002\n"        // any value but 0 is true
               "\"ImportFromNavira500\"=dword:00000001\n"); // not the value's name
    TAppSettings settings;
    LoadSettings(settings, TSettingsStore(storePath_.string()), false);
    EXPECT_TRUE(settings.CloseToTray);
    EXPECT_FALSE(settings.ExportActive);
    EXPECT_TRUE(settings.StartMinimized);
    EXPECT_FALSE(settings.ImportFromNavira500X);
}

TEST_F(AppSettingsTest, SavedSettingsLoadAgainButStartWithWindowsIsNotStored) {
    TAppSettings saved;
    saved.ExportFolder = "/home/anna/Praxis \"Nord\"\\Karten/";
    saved.ExportActive = false;
    saved.StartWithWindows = true;
    saved.StartMinimized = true;
    saved.CloseToTray = false;
    saved.AutoRestoreForm = false;
    saved.ReadOncePerQuarter = false;
    saved.ImportFromNavira500X = true;
    saved.ShowCurrentQuarterOnly = true;
    {
        // Scoped so that the store is destroyed before StoreText reads the file.
        TSettingsStore store(storePath_.string());
        SaveSettings(store, saved);
    }
    // The expected text fixes the save order, writes booleans as dword 0 or 1, escapes each quote
    // and backslash in the folder with a backslash, and leaves out the autostart flag.
    EXPECT_EQ(StoreText(), "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n"
                           "\"ExportActive\"=dword:00000000\n"
                           "\"ExportFolder\"=\"/home/anna/Praxis \\\"Nord\\\"\\\\Karten/\"\n"
                           "\"StartMinimized\"=dword:00000001\n"
                           "\"CloseToTray\"=dword:00000000\n"
                           "\"AutoRestoreForm\"=dword:00000000\n"
                           "\"ReadOncePerQuarter\"=dword:00000000\n"
                           "\"ImportFromNavira500X\"=dword:00000001\n"
                           "\"ShowCurrentQuarterOnly\"=dword:00000001\n");
    TAppSettings loaded;
    LoadSettings(loaded, TSettingsStore(storePath_.string()), true);
    EXPECT_EQ(loaded.ExportFolder, saved.ExportFolder);
    EXPECT_EQ(loaded.ExportActive, saved.ExportActive);
    EXPECT_EQ(loaded.StartMinimized, saved.StartMinimized);
    EXPECT_EQ(loaded.CloseToTray, saved.CloseToTray);
    EXPECT_EQ(loaded.AutoRestoreForm, saved.AutoRestoreForm);
    EXPECT_EQ(loaded.ReadOncePerQuarter, saved.ReadOncePerQuarter);
    EXPECT_EQ(loaded.ImportFromNavira500X, saved.ImportFromNavira500X);
    EXPECT_EQ(loaded.ShowCurrentQuarterOnly, saved.ShowCurrentQuarterOnly);
}

// Each pair is a path and its expected Exec value: the path is put in double quotes, a quote,
// dollar, backquote or backslash gets a backslash before it, and that text is escaped once more,
// doubling those backslashes; a percent sign is doubled and a newline becomes backslash-n.
TEST(AutostartEntryTest, QuotesTheProgramPathForTheExecKey) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/orvena/orvena", R"("/opt/orvena/orvena")"},
        {"/home/anna/Meine Programme/orvena", R"("/home/anna/Meine Programme/orvena")"},
        {"/opt/a\"b", R"("/opt/a\\"b")"},
        {"/opt/$HOME`x`", R"("/opt/\\$HOME\\`x\\`")"},
        {"/opt/back\\slash", R"("/opt/back\\\\slash")"},
        {"/opt/100%/orvena", R"("/opt/100%%/orvena")"},
        {"/opt/new\nline", R"("/opt/new\nline")"},
    };
    for (const auto& [path, quoted] : cases)
        EXPECT_EQ(QuoteDesktopExecPath(path), quoted) << path;
}

class AutostartTest : public SettingsFolderTest {
protected:
    // Keeps the earlier XDG_CONFIG_HOME so TearDown can restore it, or unset it when there was
    // none, so the environment is unchanged for later tests.
    void SetUp() override {
        SettingsFolderTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfigHome_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    }
    void TearDown() override {
        if (oldConfigHome_)
            ::setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        SettingsFolderTest::TearDown();
    }
    std::optional<std::string> oldConfigHome_;
};

// AutostartExists is passed straight into LoadSettings, so the entry file alone decides the flag;
// the expected bytes show the entry with its quoted Exec path.
TEST_F(AutostartTest, TheEntryDecidesStartWithWindows) {
    const TSettingsStore store(SettingsStorePath());
    TAppSettings settings;
    EXPECT_FALSE(AutostartExists());
    ASSERT_TRUE(WriteAutostart("/opt/orvena/orvena"));
    EXPECT_EQ(ReadBytes(configHome_ / "autostart" / "QNTOrvena.desktop"),
              "[Desktop Entry]\nType=Application\nName=QNT Orvena\nExec=\"/opt/orvena/orvena\"\n");
    LoadSettings(settings, store, AutostartExists());
    EXPECT_TRUE(settings.StartWithWindows);
    // Writing again replaces the entry; removing it turns the setting off.
    ASSERT_TRUE(WriteAutostart("/usr/bin/orvena"));
    EXPECT_EQ(ReadBytes(configHome_ / "autostart" / "QNTOrvena.desktop"),
              "[Desktop Entry]\nType=Application\nName=QNT Orvena\nExec=\"/usr/bin/orvena\"\n");
    RemoveAutostart();
    LoadSettings(settings, store, AutostartExists());
    EXPECT_FALSE(settings.StartWithWindows);
    // Nothing went into the settings store.
    EXPECT_FALSE(fs::exists(SettingsStorePath()));
}

} // namespace
} // namespace orvena::settings_test
