// The whole main window on a fixture folder: pictures of its states in both
// languages, and the window's own rules (close to tray, placement, the
// settings dialog's effects, the dimming while a dialog is open).
#include "app/record_display/record_display.h"
#include "app/settings/window_placement.h"
#include "app/window/main_form.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"
#include "ui/catalogue/language.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/frame/status_panel.h"
#include "ui/frame/trans_form.h"
#include "ui/listview_widget/list_view_widget.h"
#include "ui/screenshot_app.h"
#include "ui/settings_form/settings_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;

// The fixed moment the window's clock reports in this suite, parsed with ParseReadStamp from the
// stamp text.
TDateTime Now() {
    return ParseReadStamp("15.05.2026 - 10.00.00");
}

class MainWindowTest : public testing::Test {
protected:
    // Runs once before any test, so both environment variables are set before the first window is
    // built.
    static void SetUpTestSuite() {
        test::ScreenshotApp();
        // No smart-card service, no terminal libraries: the window runs on
        // its folder alone.
        qputenv("ORVENA_PCSC_LIBRARY", "/nonexistent/libpcsclite.so.1");
        qputenv("ORVENA_LIBRARY_DIR", "/nonexistent");
    }

    void SetUp() override {
        // One folder per process and test name, so tests never see each other's export or config
        // files.
        root = fs::temp_directory_path() /
               ("orvena-window-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name by an earlier run before the folders are made
        // afresh.
        fs::remove_all(root);
        fs::create_directories(root / "export");
        fs::create_directories(root / "config");
        // Config writes land inside the test folder; the settings test later looks for the
        // autostart entry under root/config/autostart.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config").string()));
        store = std::make_unique<TSettingsStore>((root / "config" / "Orvena.reg").string());
        // The folder is kept with a trailing separator; the settings test compares ExportFolder()
        // against strings built the same way.
        settings.ExportFolder = (root / "export").string() + "/";
        // Each test starts in German; the picture test switches language itself before each
        // window.
        SetCurrentLanguage(Language::German);
    }

    void TearDown() override {
        // The window goes first, so it is destroyed before its folder is removed.
        window.reset();
        fs::remove_all(root);
    }

    void AddFixture(const std::string& relative, const std::string& name) {
        // The name given decides the record type and its place in the list; a name such as
        // "../other/…" puts the copy beside the export folder instead.
        fs::copy_file(fs::path(ORVENA_TEST_DATA) / relative, root / "export" / name);
    }

    // Creates the window and lets its timer load the folder.
    void Open() {
        // The window keeps using the fixture's settings after construction: the tray test changes
        // settings.CloseToTray after Open and the window's close follows the new value.
        window = std::make_unique<TMainForm>(settings, *store, clock);
        window->ShowAtStart();
        window->Controller().EnableTimer();
        // Calls the timer's handler directly instead of waiting for it, so the folder is loaded
        // before Open returns.
        window->Controller().EventTimerTimer();
        QApplication::processEvents();
    }

    // Takes the first TRecordDisplay among the window's children; only valid after Open.
    TRecordDisplay& Display() { return *window->findChild<TRecordDisplay*>(); }

    void Save(const QString& name) {
        // Lets pending layout and paint events run, so the grab shows the state just set.
        QApplication::processEvents();
        const QImage image = window->grab().toImage();
        // Fails when the grab is scaled by a device pixel ratio above one, which would give
        // pictures of a different size.
        EXPECT_EQ(image.width(), window->width());
        QDir().mkpath(QStringLiteral(ORVENA_SCREENSHOT_DIR));
        EXPECT_TRUE(image.save(QStringLiteral(ORVENA_SCREENSHOT_DIR "/") + name + ".png"));
    }

    fs::path root;
    test::FixedClock clock{Now()};
    TAppSettings settings;
    // Declared before window, so members are destroyed in reverse order and the window goes before
    // the store it was given.
    std::unique_ptr<TSettingsStore> store;
    std::unique_ptr<TMainForm> window;
};

TEST_F(MainWindowTest, PicturesOfEveryStateInBothLanguages) {
    AddFixture("records/egk_v52.egk", "20260510_egk_00001.egk");
    AddFixture("records/kvk_commands.kvk", "20260511_kvk_00001.kvk");
    for (const Language language : {Language::German, Language::English}) {
        SetCurrentLanguage(language);
        const QString suffix = language == Language::German ? "_de" : "_en";
        Open();
        EXPECT_GE(window->width(), kMainFormMinWidth);
        EXPECT_GE(window->height(), kMainFormMinHeight);
        TPLXListView& list = window->Controller().List();
        // Two fixtures were copied, so the list must hold exactly two rows.
        ASSERT_EQ(list.Count(), 2);

        for (int row = 0; row < list.Count(); ++row) {
            list.SetItemIndex(row);
            // The extension of the stored file name picks the page the display must show.
            const bool egk = list.Selected()->Data()->FileName().ends_with(".egk");
            EXPECT_EQ(Display().CurrentPage(), egk ? DetailPage::eGK : DetailPage::KVK);
            if (egk) {
                auto* tabs = Display().findChild<QTabBar*>();
                ASSERT_NE(tabs, nullptr);
                tabs->setCurrentIndex(0);
                Save("main_egk_insured" + suffix);
                tabs->setCurrentIndex(1);
                Save("main_egk_insurance" + suffix);
                // Back to the first tab, so the next window or row starts from the same tab.
                tabs->setCurrentIndex(0);
            } else {
                Save("main_kvk" + suffix);
            }
        }
        // Ten steps, four done: a reading in progress shows the reading page and disables the
        // whole window until HideProgress.
        window->ShowProgress(10);
        window->SetProgress(4);
        EXPECT_EQ(Display().CurrentPage(), DetailPage::ReadingData);
        EXPECT_FALSE(window->isEnabled());
        Save("main_reading" + suffix);
        window->HideProgress();
        EXPECT_TRUE(window->isEnabled());
        // A fresh window for the next language, built after SetCurrentLanguage.
        window.reset();
    }
    // The empty state: a folder without records.
    fs::remove_all(root / "export");
    fs::create_directories(root / "export");
    Open();
    EXPECT_EQ(Display().CurrentPage(), DetailPage::NoData);
    const auto* status = window->findChild<ui::TStatusPanel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->RowText(ui::StatusRow::RecordCount), "0,  Thereof shown: 0");
    Save("main_empty_en");
}

TEST_F(MainWindowTest, ClosingHidesToTheTrayOrClosesForRealWithThePlacementSaved) {
    Open();
    window->show();
    settings.CloseToTray = true;
    // With CloseToTray on, close is refused and returns false.
    EXPECT_FALSE(window->close());
    // No tray here: the window waits minimised instead of vanishing.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    // Hiding to the tray stores no placement; only a real close does.
    EXPECT_EQ(ReadWindowPlacement(*store).flags, kPlacementNotStored);

    window->ShowInstance();
    EXPECT_TRUE(window->isVisible());
    settings.CloseToTray = false;
    window->resize(1000, 700);
    // With CloseToTray off, close succeeds and writes the placement, here 1000 by 700 in the
    // normal state.
    EXPECT_TRUE(window->close());
    const TWindowPlacement saved = ReadWindowPlacement(*store);
    EXPECT_EQ(saved.showCommand, kShowNormal);
    EXPECT_EQ(saved.normalPosition.Width(), 1000);
    EXPECT_EQ(saved.normalPosition.Height(), 700);
}

TEST_F(MainWindowTest, AZeroPlacementPutsTheWindowTopLeftAtItsMinimumSize) {
    TWindowPlacement placement;
    // Flags 0 with a default position: the window must open at the top left corner with its
    // minimum size.
    placement.flags = 0;
    placement.showCommand = kShowNormal;
    TColumnWidths widths = kDefaultColumnWidths;
    // Column widths are stored with the placement; the list rejects the first width and keeps its
    // own 160, but takes 200 for the second column.
    widths[0] = 10; // too narrow: the list keeps its own width
    widths[1] = 200;
    SaveWindowPlacement(*store, placement, widths);
    Open();
    const QRect available = window->screen()->availableGeometry();
    // Prints the screen's available width when the check fails.
    EXPECT_EQ(window->geometry().topLeft(), QPoint(0, 0)) << available.width();
    EXPECT_EQ(window->width(), kMainFormMinWidth);
    EXPECT_EQ(window->height(), kMainFormMinHeight);
    EXPECT_EQ(window->Controller().List().Sections(0)->Width, 160);
    EXPECT_EQ(window->Controller().List().Sections(1)->Width, 200);
}

TEST_F(MainWindowTest, AnOpenDialogDimsTheWindow) {
    Open();
    window->show();
    const auto* overlay = window->findChild<ui::TTransForm*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    {
        // The scope shows the overlay over the whole window for as long as it lives and hides it
        // again when it ends.
        ui::TModalScope dialog(window.get());
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->size(), window->size());
    }
    EXPECT_FALSE(overlay->isVisible());
}

// Runs `act` on the settings dialog once it shows, then presses a button.
void WhenSettingsShow(std::function<void(ui::TSettingsForm&)> act, const char* button) {
    // A zero-delay timer fires only once an event loop runs, here inside the modal loop
    // OpenSettings starts, so it must be queued before that call.
    QTimer::singleShot(0, [act = std::move(act), button] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ui::TSettingsForm*>(widget); form && form->isVisible()) {
                act(*form);
                // The button is found by its object name, such as "OKKnopf" or "AbbruchKnopf".
                form->findChild<QPushButton*>(button)->click();
                return;
            }
        ADD_FAILURE() << "no settings dialog";
    });
}

TEST_F(MainWindowTest, TheSettingsDialogReloadsOnlyForANewFolderAndSavesItsValues) {
    AddFixture("records/kvk_commands.kvk", "20260511_kvk_00001.kvk");
    fs::create_directories(root / "other");
    // The eGK record goes into a sibling folder, so only the folder change can bring it into the
    // list.
    AddFixture("records/egk_v52.egk", "../other/20260510_egk_00001.egk");
    Open();
    ASSERT_EQ(window->Controller().DataManager().PatientCount(), 1u);

    // Cancel changes nothing.
    WhenSettingsShow([](ui::TSettingsForm& form) { form.CloseToTrayCB()->setChecked(false); },
                     "AbbruchKnopf");
    window->OpenSettings();
    // Cancel kept the earlier value although the box had been unchecked.
    EXPECT_TRUE(settings.CloseToTray);

    // OK with the same folder: stored, no reload.
    const TPatient* before = window->Controller().List().Items(0)->Data();
    WhenSettingsShow([](ui::TSettingsForm& form) { form.CloseToTrayCB()->setChecked(false); },
                     "OKKnopf");
    window->OpenSettings();
    EXPECT_FALSE(settings.CloseToTray);
    // The fallback is true, so a false result can only come from the stored value.
    EXPECT_EQ(ReadSettingBool(*store, "CloseToTray", true), false);
    EXPECT_EQ(window->Controller().List().Items(0)->Data(), before);
    // No autostart entry is written while its box stays unchecked.
    EXPECT_FALSE(fs::exists(root / "config" / "autostart" / "QNTOrvena.desktop"));

    // A new folder reloads from it; the autostart entry follows the box.
    const std::string other = (root / "other").string() + "/";
    WhenSettingsShow(
        [&other](ui::TSettingsForm& form) {
            // Replaces the folder dialog with a function that returns the given path; other
            // outlives it because OpenSettings returns only after the dialog has closed.
            form.SetFolderBrowser(
                [&other](QWidget*, const QString&) { return QString::fromStdString(other); });
            form.BrowseButton()->click();
            form.StartWithWindowsCB()->setChecked(true);
        },
        "OKKnopf");
    window->OpenSettings();
    EXPECT_EQ(window->Controller().ExportFolder(), other);
    EXPECT_EQ(ReadSettingString(*store, "ExportFolder", ""), other);
    // The reload replaced the KVK record from the old folder with the one eGK record in the new
    // one.
    ASSERT_EQ(window->Controller().DataManager().PatientCount(), 1u);
    EXPECT_TRUE(window->Controller().List().Items(0)->Data()->FileName().ends_with(".egk"));
    // The entry appears under the config folder that SetUp pointed XDG_CONFIG_HOME at.
    EXPECT_TRUE(fs::exists(root / "config" / "autostart" / "QNTOrvena.desktop"));

    // A folder that cannot be made (it lies under a file) is not taken: the
    // settings keep naming the folder the records go to.
    const std::string impossible = (root / "other" / "20260510_egk_00001.egk" / "x").string() + "/";
    WhenSettingsShow(
        [&impossible](ui::TSettingsForm& form) {
            form.SetFolderBrowser([&impossible](QWidget*, const QString&) {
                return QString::fromStdString(impossible);
            });
            form.BrowseButton()->click();
        },
        "OKKnopf");
    window->OpenSettings();
    // Controller, settings and store all still name the folder taken before, and the list keeps
    // its one record.
    EXPECT_EQ(window->Controller().ExportFolder(), other);
    EXPECT_EQ(settings.ExportFolder, other);
    EXPECT_EQ(ReadSettingString(*store, "ExportFolder", ""), other);
    EXPECT_EQ(window->Controller().DataManager().PatientCount(), 1u);
}

} // namespace
} // namespace orvena
