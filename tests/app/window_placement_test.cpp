/*
 * Tests how a stored window placement becomes the rectangle and state a window is restored to, and
 * how that placement and the list column widths pass through the settings store.
 * ComputeRestoredPlacement is called directly against a fixed 1920 by 1080 work area, so each
 * expected rectangle can be checked by hand. The store tests save with SaveWindowPlacement into a
 * store file from SettingsFolderTest. They read it back with RestoreWindowPlacement through a new
 * TSettingsStore and then look for exact value lines in the stored text.
 */
#include "app/settings/window_placement.h"
#include "settings_fixture.h"

#include <climits>

namespace orvena::settings_test {
namespace {

constexpr TRect kScreen = {0, 0, 1920, 1080};

// Builds a placement the way the store holds it; the fields not set here keep their default
// values.
TWindowPlacement Stored(int flags, int showCommand, TRect normal) {
    TWindowPlacement placement;
    placement.flags = flags;
    placement.showCommand = showCommand;
    placement.normalPosition = normal;
    return placement;
}

// A default placement, flags of 65535 and a show command of 65535 must each give place == false,
// so the caller leaves the window where it is.
TEST(WindowPlacementTest, NothingStoredLeavesTheWindowWhereItIs) {
    for (const TWindowPlacement& placement :
         {TWindowPlacement{}, Stored(65535, 1, {10, 10, 1000, 800}),
          Stored(0, 65535, {10, 10, 1000, 800})})
        EXPECT_FALSE(ComputeRestoredPlacement(placement, kScreen).place);
}

TEST(WindowPlacementTest, TheNormalRectangleIsFittedToTheScreen) {
    struct Case {
        const char* what;
        TRect stored;
        TRect area;
        TRect expected;
    };
    // The expected rectangles show a minimum size of 908 by 680 and a fit into the area. For
    // example, {1500, 700, 2600, 1500} is moved to end at the right and bottom edges, 1920 and
    // 1080, and starts 908 and 680 before them, at 1012 and 400. An area smaller than the minimum,
    // 800 by 600, is filled exactly.
    const std::vector<Case> cases = {
        {"nothing but zeros: top-left corner, minimum size",
         {0, 0, 0, 0},
         kScreen,
         {0, 0, 908, 680}},
        {"fits as it is", {100, 50, 1200, 850}, kScreen, {100, 50, 1200, 850}},
        {"negative left and top raised", {-50, -20, 1000, 800}, kScreen, {0, 0, 1000, 800}},
        {"too small grows to the minimum", {100, 100, 300, 200}, kScreen, {100, 100, 1008, 780}},
        {"past the right and bottom edges",
         {1500, 700, 2600, 1500},
         kScreen,
         {1012, 400, 1920, 1080}},
        {"on a screen that is gone", {3000, 2000, 4100, 2800}, kScreen, {1012, 400, 1920, 1080}},
        {"extreme values", {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, kScreen, {1012, 0, 1920, 1080}},
        {"work area below a top panel", {0, 0, 0, 0}, {0, 27, 1920, 1080}, {0, 27, 908, 707}},
        {"right-hand screen of two", {0, 0, 0, 0}, {1920, 0, 3840, 1080}, {1920, 0, 2828, 680}},
        {"screen smaller than the minimum", {50, 50, 900, 700}, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        // Flags 0 and show command 1 make a placement that is restored, so each case must come
        // back placed and not maximised.
        const TPlacementTarget target = ComputeRestoredPlacement(Stored(0, 1, c.stored), c.area);
        EXPECT_TRUE(target.place) << c.what;
        EXPECT_EQ(target.normal, c.expected) << c.what;
        EXPECT_FALSE(target.maximized) << c.what;
    }
}

// With flags 0, only kShowMaximized maximises. With flags 2, a minimised window restores
// maximised. The normal rectangle fits the screen, so it comes back as stored.
TEST(WindowPlacementTest, MaximisedWhenShownOrRestoringMaximised) {
    struct Case {
        int flags;
        int showCommand;
        bool maximized;
    };
    for (const Case& c : {Case{0, kShowMaximized, true}, Case{2, kShowMinimized, true},
                          Case{0, kShowMinimized, false}, Case{0, kShowNormal, false}}) {
        const TPlacementTarget target =
            ComputeRestoredPlacement(Stored(c.flags, c.showCommand, {10, 20, 1010, 800}), kScreen);
        EXPECT_EQ(target.maximized, c.maximized) << c.flags << "/" << c.showCommand;
        EXPECT_EQ(target.normal, (TRect{10, 20, 1010, 800}));
    }
}

using WindowPlacementStoreTest = SettingsFolderTest;

TEST_F(WindowPlacementStoreTest, ASavedWindowComesBackAsItWas) {
    struct Case {
        WindowState state;
        bool restoresToMaximized;
        bool maximized;
    };
    const TColumnWidths widths = {200, 150, 5, 170, 0, 120, -3};
    for (const Case& c :
         {Case{WindowState::Normal, false, false}, Case{WindowState::Maximized, false, true},
          Case{WindowState::Minimized, true, true}, Case{WindowState::Minimized, false, false}}) {
        {
            // The inner scope ends this store's life before a second store is opened on the same
            // path for reading.
            TSettingsStore store(storePath_.string());
            SaveWindowPlacement(
                store, PlacementOfWindow({-8, 40, 1100, 900}, c.state, c.restoresToMaximized),
                widths);
        }
        const TWindowRestore restore =
            RestoreWindowPlacement(TSettingsStore(storePath_.string()), kScreen);
        EXPECT_TRUE(restore.placement.place);
        // The stored left of -8 comes back raised to 0, as in the negative-left fitting case.
        EXPECT_EQ(restore.placement.normal, (TRect{0, 40, 1100, 900}));
        EXPECT_EQ(restore.placement.maximized, c.maximized);
        // Too small widths come back as stored: the list's setter ignores them.
        EXPECT_EQ(restore.columnWidths, widths);
    }
    // The text holds what the last loop pass saved: a minimised window that does not restore
    // maximised, so wps reads 2 and wpf 0. Negative values appear as 32-bit two's complement, -8
    // as fffffff8 and -3 as fffffffd. The value 0x384 is the bottom of 900 and 0xc8 the first
    // width of 200.
    const std::string text = StoreText();
    for (const char* line :
         {"\"wpf\"=dword:00000000\n", "\"wps\"=dword:00000002\n", "\"wpminx\"=dword:ffffffff\n",
          "\"wpmaxy\"=dword:ffffffff\n", "\"wpnl\"=dword:fffffff8\n", "\"wpnb\"=dword:00000384\n",
          "\"Section0\"=dword:000000c8\n", "\"Section6\"=dword:fffffffd\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

TEST_F(WindowPlacementStoreTest, ReadsStoredValuesWithTheirDefaults) {
    // Only the flags, the show command and the left and right of the normal rectangle are present,
    // and Section3 holds a string rather than a dword.
    WriteStore("[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n"
               "\"wpf\"=dword:00000000\n\"wps\"=dword:00000001\n"
               "\"wpnl\"=dword:00000000\n\"wpnr\"=dword:00000000\n"
               "\"Section1\"=dword:00000014\n\"Section3\"=\"300\"\n\"Section5\"=dword:00000190\n");
    const TSettingsStore store(storePath_.string());
    // The other placement values are missing and read as 0.
    const TWindowRestore restore = RestoreWindowPlacement(store, kScreen);
    // An all-zero rectangle is fitted to the minimum size at the top-left corner, as in the first
    // fitting case.
    EXPECT_EQ(restore.placement.normal, (TRect{0, 0, 908, 680}));
    // Section1 and Section5 set slots 1 and 5 to 20 and 400. The string in Section3 is not taken,
    // so slot 3 shows 180 rather than 300.
    EXPECT_EQ(restore.columnWidths, (TColumnWidths{160, 20, 90, 180, 90, 400, 82}));

    // An empty store path gives nothing to place and the default column widths.
    const TWindowRestore empty = RestoreWindowPlacement(TSettingsStore(""), kScreen);
    EXPECT_FALSE(empty.placement.place);
    EXPECT_EQ(empty.columnWidths, kDefaultColumnWidths);
}

} // namespace
} // namespace orvena::settings_test
