/*
 * Exercises the settings dialog TSettingsForm against TAppSettings inside one shared QApplication.
 * The Boxes table ties each check box to its object name, parent group, caption text and settings
 * field through member pointers, so helpers and most tests loop over every box instead of naming
 * each one. Static tests call FillTexts, FillFrom and CopyTo directly. The SettingsRunTest group
 * runs Execute modally and drives the dialog from zero-delay timers that fire inside the modal
 * loop, waiting for the dialog or a question to become active before clicking or sending keys. A
 * modal hook records or answers question dialogs and is cleared after each test.
 */
#include "app/settings/app_settings.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/markup/zo_label.h"
#include "ui/qt_test_app.h"
#include "ui/settings_form/settings_form.h"
#include "ui/theme/theme_qt.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace orvena::ui {
namespace {

// Catalogue texts are held in Windows-1252; converting them here lets the tests compare them with
// the QString captions the widgets show.
QString Catalogue(TextId id) {
    return FromWindows1252(Text(id));
}

// The eight check boxes: where they stand, what they say, what they hold.
struct BoxEntry {
    const char* name;
    const char* group;
    TextId caption;
    // Pointer to the form's accessor for this box, called as (form.*box)().
    QCheckBox* (TSettingsForm::*box)() const;
    // Pointer to the bool in TAppSettings that this box is filled from and copied to.
    bool TAppSettings::*field;
};

// Built once, on the first call. SameSettings and AllOff touch only the flags listed here, so a
// flag added to the form needs an entry here to be covered.
const std::vector<BoxEntry>& Boxes() {
    static const std::vector<BoxEntry> boxes = {
        {"ActivateExportCB", "ExportGroupBox", TextId::setEnableExport,
         &TSettingsForm::ActivateExportCB, &TAppSettings::ExportActive},
        {"ReadOncePerQuarterCB", "ImportGroupBox", TextId::setOncePerQuarter,
         &TSettingsForm::ReadOncePerQuarterCB, &TAppSettings::ReadOncePerQuarter},
        {"ImportFromNavira500CB", "ImportGroupBox", TextId::setImportMobile,
         &TSettingsForm::ImportFromNavira500CB, &TAppSettings::ImportFromNavira500X},
        {"ShowCurrentQuarterOnlyCB", "ViewGroupBox", TextId::setCurrentQuarterOnly,
         &TSettingsForm::ShowCurrentQuarterOnlyCB, &TAppSettings::ShowCurrentQuarterOnly},
        {"AutoRestoreCB", "ViewGroupBox", TextId::setRestoreOnCard, &TSettingsForm::AutoRestoreCB,
         &TAppSettings::AutoRestoreForm},
        {"StartWithWindowsCB", "SonstGroupBox", TextId::setStartWithWindows,
         &TSettingsForm::StartWithWindowsCB, &TAppSettings::StartWithWindows},
        {"StartMinimizedCB", "SonstGroupBox", TextId::setStartMinimized,
         &TSettingsForm::StartMinimizedCB, &TAppSettings::StartMinimized},
        {"CloseToTrayCB", "SonstGroupBox", TextId::setMinimizeOnClose,
         &TSettingsForm::CloseToTrayCB, &TAppSettings::CloseToTray},
    };
    return boxes;
}

// Every listed flag is false and the folder is known, so a test that sets one flag can tell which
// box carried it. The folder is also the first start path the browse test expects.
TAppSettings AllOff() {
    TAppSettings settings;
    for (const BoxEntry& entry : Boxes())
        settings.*entry.field = false;
    settings.ExportFolder = "/home/anna/Orvena_Data/";
    return settings;
}

// Equality over what the dialog edits, namely the eight listed flags and the export folder. Any
// other TAppSettings members are ignored.
bool SameSettings(const TAppSettings& a, const TAppSettings& b) {
    for (const BoxEntry& entry : Boxes()) {
        if (a.*entry.field != b.*entry.field)
            return false;
    }
    return a.ExportFolder == b.ExportFolder;
}

class SettingsFormTest : public testing::Test {
protected:
    // The shared QApplication must exist before any widget is created. German is the default
    // language; the caption test switches languages inside its loop.
    void SetUp() override {
        test::QtTestApp();
        SetCurrentLanguage(Language::German);
    }
    // Clears the modal hook so that a hook capturing one test's locals is not called after that
    // test ends.
    void TearDown() override { SetModalHook({}); }
};

// In each language, captions come from the catalogue with fixed decorations: group titles padded
// with a blank on each side, a colon after the folder label and an ellipsis after Browse. Each
// check box and button must be at least as wide as its size hint.
TEST_F(SettingsFormTest, CaptionsNamesAndGroupsInBothLanguages) {
    for (const Language language : {Language::German, Language::English}) {
        SetCurrentLanguage(language);
        TSettingsForm form;
        form.FillTexts();
        EXPECT_EQ(form.windowTitle(), "QNT Orvena - " + Catalogue(TextId::capSettings));
        EXPECT_EQ(form.TitlePanel()->Title(), QStringLiteral("QNT Orvena"));
        const std::vector<std::pair<QGroupBox*, TextId>> groups = {
            {form.ExportGroupBox(), TextId::setDataExport},
            {form.ImportGroupBox(), TextId::setDataImport},
            {form.ViewGroupBox(), TextId::setView},
            {form.SonstGroupBox(), TextId::setOther}};
        for (const auto& [group, caption] : groups)
            EXPECT_EQ(group->title(), " " + Catalogue(caption) + " ");
        EXPECT_EQ(form.FileLabel()->text(), Catalogue(TextId::setExportFolder) + ":");
        EXPECT_EQ(form.BrowseButton()->text(), Catalogue(TextId::btnBrowse) + "...");
        EXPECT_EQ(form.OKKnopf()->text(), Catalogue(TextId::btnOk));
        EXPECT_EQ(form.AbbruchKnopf()->text(), Catalogue(TextId::btnCancel));
        // OK must be the default button and Cancel must not be. The folder edit must be read-only,
        // so its text changes only through code such as FillFrom or the browser.
        EXPECT_TRUE(form.OKKnopf()->isDefault());
        EXPECT_FALSE(form.AbbruchKnopf()->isDefault());
        EXPECT_TRUE(form.ExportEdit()->isReadOnly());
        for (const BoxEntry& entry : Boxes()) {
            QCheckBox* box = (form.*entry.box)();
            // A lookup by object name must return the same pointer the accessor gives, and the
            // parent's object name must match the table's group.
            EXPECT_EQ(form.findChild<QCheckBox*>(entry.name), box) << entry.name;
            EXPECT_EQ(box->parentWidget()->objectName(), entry.group) << entry.name;
            EXPECT_EQ(box->text(), Catalogue(entry.caption)) << entry.name;
            // The whole caption is visible, in either language.
            EXPECT_LE(box->sizeHint().width(), box->width()) << entry.name;
        }
        for (const char* name : {"ExportEdit", "FileLabel", "BrowseButton"})
            EXPECT_EQ(form.findChild<QWidget*>(name)->parentWidget(), form.ExportGroupBox());
        for (QPushButton* button : {form.BrowseButton(), form.OKKnopf(), form.AbbruchKnopf()})
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        EXPECT_EQ(form.findChild<QPushButton*>("OKKnopf"), form.OKKnopf());
        EXPECT_EQ(form.findChild<QPushButton*>("AbbruchKnopf"), form.AbbruchKnopf());
    }
}

// Each box is checked in both directions. FillFrom with only its flag set must tick only that box.
// CopyTo after ticking only that box must write every flag; inverting the copy's flags beforehand
// proves CopyTo overwrites each field rather than leaving it.
TEST_F(SettingsFormTest, EachBoxCarriesItsOwnSetting) {
    TSettingsForm form;
    for (const BoxEntry& only : Boxes()) {
        TAppSettings settings = AllOff();
        settings.*only.field = true;
        form.FillFrom(settings);
        for (const BoxEntry& entry : Boxes())
            EXPECT_EQ((form.*entry.box)()->isChecked(), entry.field == only.field)
                << only.name << " filled, looking at " << entry.name;

        form.FillFrom(AllOff());
        (form.*only.box)()->setChecked(true);
        TAppSettings copied = AllOff();
        for (const BoxEntry& entry : Boxes())
            copied.*entry.field = !(copied.*entry.field);
        form.CopyTo(copied);
        for (const BoxEntry& entry : Boxes())
            EXPECT_EQ(copied.*entry.field, entry.field == only.field)
                << only.name << " ticked, looking at " << entry.name;
    }

    // The folder is held as UTF-8 bytes. FillFrom decodes it into the edit's text and tooltip
    // alike, and CopyTo encodes it back to the identical bytes.
    TAppSettings settings = AllOff();
    settings.ExportFolder = "/home/j\xC3\xBCrgen/Orvena Daten/";
    form.FillFrom(settings);
    EXPECT_EQ(form.ExportEdit()->text(), QString::fromUtf8("/home/j\u00fcrgen/Orvena Daten/"));
    EXPECT_EQ(form.ExportEdit()->toolTip(), form.ExportEdit()->text());
    TAppSettings copied;
    form.CopyTo(copied);
    EXPECT_EQ(copied.ExportFolder, settings.ExportFolder);
}

// The folder edit and Browse follow the export box: they are disabled while it is off and enabled
// after a click on it or after FillFrom with ExportActive set.
TEST_F(SettingsFormTest, ExportBoxEnablesFolderAndBrowse) {
    TSettingsForm form;
    TAppSettings settings = AllOff();
    form.FillFrom(settings);
    EXPECT_FALSE(form.ExportEdit()->isEnabled());
    EXPECT_FALSE(form.BrowseButton()->isEnabled());
    form.ActivateExportCB()->click();
    EXPECT_TRUE(form.ExportEdit()->isEnabled());
    EXPECT_TRUE(form.BrowseButton()->isEnabled());
    form.ActivateExportCB()->click();
    EXPECT_FALSE(form.ExportEdit()->isEnabled());
    EXPECT_FALSE(form.BrowseButton()->isEnabled());
    settings.ExportActive = true;
    form.FillFrom(settings);
    EXPECT_TRUE(form.BrowseButton()->isEnabled());
}

// SetFolderBrowser swaps the folder picker for a lambda fed from answers; each call gets the form
// as owner and the edit's current text as start. A chosen folder gains a trailing slash unless it
// already has one, the tooltip follows the text, and a nullopt answer leaves the field unchanged.
TEST_F(SettingsFormTest, BrowseStartsAtTheFolderAndTakesTheChoiceWithSlash) {
    TSettingsForm form;
    TAppSettings settings = AllOff();
    settings.ExportActive = true;
    form.FillFrom(settings);
    std::vector<std::optional<QString>> answers = {QStringLiteral("/data/neu"),
                                                   QStringLiteral("/srv/orvena/"), std::nullopt};
    std::vector<QString> starts;
    form.SetFolderBrowser([&](QWidget* owner, const QString& start) -> std::optional<QString> {
        EXPECT_EQ(owner, &form);
        starts.push_back(start);
        std::optional<QString> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    form.BrowseButton()->click();
    EXPECT_EQ(form.ExportEdit()->text(), QStringLiteral("/data/neu/"));
    EXPECT_EQ(form.ExportEdit()->toolTip(), QStringLiteral("/data/neu/"));
    form.BrowseButton()->click();
    EXPECT_EQ(form.ExportEdit()->text(), QStringLiteral("/srv/orvena/"));
    form.BrowseButton()->click(); // cancelled: the field stays
    EXPECT_EQ(form.ExportEdit()->text(), QStringLiteral("/srv/orvena/"));
    // Each start path is the edit text after the previous answer, so the second start already
    // shows the appended slash.
    const std::vector<QString> expected = {QStringLiteral("/home/anna/Orvena_Data/"),
                                           QStringLiteral("/data/neu/"),
                                           QStringLiteral("/srv/orvena/")};
    EXPECT_EQ(starts, expected);
}

// Modal runs: the dialog is handled from a timer while its loop runs.
class SettingsRunTest : public SettingsFormTest {
protected:
    // Queues the action for after Execute has entered its loop. The zero-delay timer fires inside
    // that modal loop, then waits up to five seconds for a modal TSettingsForm and for it to
    // become active, so that focus and keys reach the right window.
    static void WhenShown(std::function<void(TSettingsForm&)> action) {
        QTimer::singleShot(0, [action = std::move(action)] {
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 5000));
            auto* form = qobject_cast<TSettingsForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            action(*form);
        });
    }
    // Answers the question that the next step opens; records whether one came.
    static void WhenAsked(std::function<void(TLMQuestionForm&)> action) {
        // The same pattern for the yes/no question. It must be called before the step that opens
        // the question, because that step blocks in the question's own loop until this timer
        // fires.
        QTimer::singleShot(0, [action = std::move(action)] {
            EXPECT_TRUE(QTest::qWaitFor([] { return LMQuestion().Form() != nullptr; }, 5000));
            TLMQuestionForm* question = LMQuestion().Form();
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(question));
            action(*question);
        });
    }
    // A question where none belongs is counted and answered Cancel. The
    // settings dialog opens without an owner here, a question with it.
    static void GuardAgainstQuestion(int& asked) {
        // Only an Opening with a parent is counted. The Cancel click is deferred to a timer so
        // that it runs once the event loop turns again and LMQuestion().Form() can be found.
        SetModalHook([&asked](QWidget* parent, ModalPhase phase) {
            if (phase != ModalPhase::Opening || !parent)
                return;
            ++asked;
            QTimer::singleShot(0, [] {
                if (TLMQuestionForm* question = LMQuestion().Form())
                    question->AbbruchKnopf()->click();
            });
        });
    }
    static void Key(QWidget* target, Qt::Key key) { QTest::keyClick(target, key); }
};

// Focus starts on OK. The clicked boxes reach the caller's settings because OK confirms, and the
// form is hidden once Execute returns.
TEST_F(SettingsRunTest, OkTakesFocusAndConfirmsTheChangedValues) {
    TAppSettings settings = AllOff();
    WhenShown([](TSettingsForm& form) {
        EXPECT_EQ(form.focusWidget(), form.OKKnopf());
        form.CloseToTrayCB()->click();
        form.StartWithWindowsCB()->click();
        form.OKKnopf()->click();
    });
    TSettingsForm form;
    EXPECT_TRUE(form.Execute(nullptr, settings));
    TAppSettings expected = AllOff();
    expected.CloseToTray = true;
    expected.StartWithWindows = true;
    EXPECT_TRUE(SameSettings(settings, expected));
    EXPECT_FALSE(form.isVisible());
}

// One keyboard case: the widget that receives the focus, the key sent to it, and whether Execute
// must report confirmation.
struct KeyCase {
    const char* name;
    QWidget* (*focus)(TSettingsForm&);
    Qt::Key key;
    bool confirmed;
};

class SettingsKeyTable : public SettingsRunTest, public testing::WithParamInterface<KeyCase> {};

// AutoRestoreCB is ticked first, so settings.AutoRestoreForm afterwards shows whether the values
// were copied back. That should be true exactly when the key confirmed the dialog.
TEST_P(SettingsKeyTable, EnterIsOkEscapeIsCancelWhereverTheFocusIs) {
    const KeyCase& c = GetParam();
    TAppSettings settings = AllOff();
    settings.ExportActive = true; // the folder field can take the focus
    WhenShown([&c](TSettingsForm& form) {
        form.AutoRestoreCB()->click();
        QWidget* target = c.focus(form);
        target->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form.focusWidget(), target);
        Key(target, c.key);
    });
    TSettingsForm form;
    EXPECT_EQ(form.Execute(nullptr, settings), c.confirmed);
    EXPECT_EQ(settings.AutoRestoreForm, c.confirmed);
}

// Return and Enter confirm from any focus, the Cancel button included, while Escape cancels both
// from OK and from the folder edit. The name lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsKeyTable,
    testing::Values(KeyCase{"ReturnOnACheckBox",
                            [](TSettingsForm& f) -> QWidget* { return f.CloseToTrayCB(); },
                            Qt::Key_Return, true},
                    KeyCase{"EnterOnOk", [](TSettingsForm& f) -> QWidget* { return f.OKKnopf(); },
                            Qt::Key_Enter, true},
                    // Enter means OK even on the Cancel button.
                    KeyCase{"ReturnOnCancel",
                            [](TSettingsForm& f) -> QWidget* { return f.AbbruchKnopf(); },
                            Qt::Key_Return, true},
                    KeyCase{"EscapeOnOk", [](TSettingsForm& f) -> QWidget* { return f.OKKnopf(); },
                            Qt::Key_Escape, false},
                    KeyCase{"EscapeInTheFolderField",
                            [](TSettingsForm& f) -> QWidget* { return f.ExportEdit(); },
                            Qt::Key_Escape, false}),
    [](const testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

// In the folder edit, Return and Enter move the focus on to Browse instead of closing the dialog.
// The dialog stays open, and Cancel then discards the box ticked afterwards.
TEST_F(SettingsRunTest, EnterInTheFolderFieldMovesOnLikeTab) {
    TAppSettings settings = AllOff();
    settings.ExportActive = true;
    WhenShown([](TSettingsForm& form) {
        form.ExportEdit()->setFocus(Qt::TabFocusReason);
        Key(form.ExportEdit(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.focusWidget(), form.BrowseButton());
        form.ExportEdit()->setFocus(Qt::TabFocusReason);
        Key(form.ExportEdit(), Qt::Key_Enter);
        EXPECT_EQ(form.focusWidget(), form.BrowseButton());
        form.StartMinimizedCB()->click();
        form.AbbruchKnopf()->click();
    });
    // A copy taken before Execute; Cancel must leave every edited field equal to it.
    const TAppSettings before = settings;
    TSettingsForm form;
    EXPECT_FALSE(form.Execute(nullptr, settings));
    EXPECT_TRUE(SameSettings(settings, before));
}

// Runs twice, so that closing through the title panel's close button is held to the same result as
// Cancel. Every box is toggled and a folder is chosen through a stub browser, so any form state
// leaking into the settings would show.
TEST_F(SettingsRunTest, TitleCloseAndCancelLeaveTheRecordAlone) {
    for (const bool viaTitle : {true, false}) {
        TAppSettings settings = AllOff();
        settings.ExportActive = true;
        WhenShown([viaTitle](TSettingsForm& form) {
            for (const BoxEntry& entry : Boxes())
                (form.*entry.box)()->click();
            form.SetFolderBrowser([](QWidget*, const QString&) { return QStringLiteral("/x"); });
            form.BrowseButton()->click();
            if (viaTitle)
                form.TitlePanel()->CloseButton()->click();
            else
                form.AbbruchKnopf()->click();
        });
        const TAppSettings before = settings;
        TSettingsForm form;
        EXPECT_FALSE(form.Execute(nullptr, settings)) << viaTitle;
        EXPECT_TRUE(SameSettings(settings, before)) << viaTitle;
    }
}

// Ticking the import box and pressing OK opens a question owned by the form. Its lines are the
// catalogue texts, with an empty line before the bold confirmation, and Cancel is hidden so only
// yes or no can be given. Answering No keeps the dialog open with the box still ticked.
TEST_F(SettingsRunTest, SwitchingImportOnAsksAndNoKeepsTheDialogOpen) {
    TAppSettings settings = AllOff();
    bool askedAgain = false;
    WhenShown([&askedAgain](TSettingsForm& form) {
        form.ImportFromNavira500CB()->click();
        WhenAsked([&form](TLMQuestionForm& question) {
            EXPECT_EQ(question.parentWidget(), &form);
            const QStringList lines = {Catalogue(TextId::qstImportIntro),
                                       Catalogue(TextId::qstImportErases),
                                       Catalogue(TextId::qstImportGone),
                                       Catalogue(TextId::qstImportTestOnly),
                                       QString(),
                                       "<b>" + Catalogue(TextId::qstImportConfirm)};
            ASSERT_EQ(question.LineCount(), lines.size());
            for (int i = 0; i < question.LineCount(); ++i)
                EXPECT_EQ(question.Label(i)->Caption(), lines[i]) << i;
            EXPECT_EQ(question.JaKnopf()->text(), Catalogue(TextId::btnYesAccel));
            EXPECT_EQ(question.NeinKnopf()->text(), Catalogue(TextId::btnNoAccel));
            EXPECT_TRUE(question.AbbruchKnopf()->isHidden());
            question.NeinKnopf()->click();
        });
        // OK blocks inside the question's loop until the WhenAsked timer answers; only after that
        // do the following checks run.
        form.OKKnopf()->click();
        // Still open, everything as it was.
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.ImportFromNavira500CB()->isChecked());
        // Enter asks again; Escape in the question is no consent either.
        WhenAsked([&askedAgain](TLMQuestionForm& question) {
            askedAgain = true;
            // Escape goes to whatever holds the focus inside the question, or to the question
            // itself when nothing does.
            Key(question.focusWidget() ? question.focusWidget() : &question, Qt::Key_Escape);
        });
        form.CloseToTrayCB()->setFocus(Qt::TabFocusReason);
        Key(form.CloseToTrayCB(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        // Active again after the question, with the focus on OK.
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.focusWidget() == form.OKKnopf(); }));
        EXPECT_TRUE(form.ImportFromNavira500CB()->isChecked());
        form.AbbruchKnopf()->click();
    });
    TSettingsForm form;
    EXPECT_FALSE(form.Execute(nullptr, settings));
    EXPECT_TRUE(askedAgain);
    EXPECT_FALSE(settings.ImportFromNavira500X);
}

// Yes lets OK go through, and the import flag reaches the settings.
TEST_F(SettingsRunTest, YesSwitchesTheImportOn) {
    TAppSettings settings = AllOff();
    WhenShown([](TSettingsForm& form) {
        form.ImportFromNavira500CB()->click();
        WhenAsked([](TLMQuestionForm& question) { question.JaKnopf()->click(); });
        form.OKKnopf()->click();
    });
    TSettingsForm form;
    EXPECT_TRUE(form.Execute(nullptr, settings));
    EXPECT_TRUE(settings.ImportFromNavira500X);
}

// Leaving the import on, or switching it off, asks nothing.
TEST_F(SettingsRunTest, NoQuestionUnlessTheImportIsSwitchedOn) {
    // With the flag already set, keeping it or unticking it must not ask. If a question did hold
    // OK up, the guard's Cancel and the follow-up Cancel click end the run, and asked records that
    // it happened.
    for (const bool untick : {false, true}) {
        TAppSettings settings = AllOff();
        settings.ImportFromNavira500X = true;
        int asked = 0;
        GuardAgainstQuestion(asked);
        WhenShown([untick](TSettingsForm& form) {
            if (untick)
                form.ImportFromNavira500CB()->click();
            form.OKKnopf()->click();
            if (form.isVisible()) // held up by a question
                form.AbbruchKnopf()->click();
        });
        TSettingsForm form;
        EXPECT_TRUE(form.Execute(nullptr, settings)) << untick;
        EXPECT_EQ(asked, 0) << untick;
        EXPECT_EQ(settings.ImportFromNavira500X, !untick);
        // Cleared in each iteration, so the hook capturing this iteration's asked does not outlive
        // it.
        SetModalHook({});
    }
}

// With an owner, the dialog becomes the owner's child and is placed by CentreOnOwner within the
// available screen area. The hook sees Opening with one open dialog, then Closed with none.
// Without an owner, the position comes from CentreOnScreen instead.
TEST_F(SettingsRunTest, PlacedOnTheOwnerAndCountedAsOpenDialog) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // Near the screen's lower right corner: centring alone would push the
    // dialog off the screen.
    owner.setGeometry(screen.right() - 300, screen.bottom() - 200, 280, 180);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    std::vector<std::pair<ModalPhase, int>> calls;
    SetModalHook([&](QWidget* parent, ModalPhase phase) {
        EXPECT_EQ(parent, &owner);
        calls.emplace_back(phase, OpenDialogCount());
    });
    QPoint placed;
    WhenShown([&](TSettingsForm& form) {
        EXPECT_EQ(form.parentWidget(), &owner);
        placed = form.pos();
        form.AbbruchKnopf()->click();
    });
    TAppSettings settings = AllOff();
    TSettingsForm form;
    EXPECT_FALSE(form.Execute(&owner, settings));
    SetModalHook({});
    const std::vector<std::pair<ModalPhase, int>> expected = {{ModalPhase::Opening, 1},
                                                              {ModalPhase::Closed, 0}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(placed, CentreOnOwner(owner.frameGeometry(), form.size(), screen));
    // screen.left() + screen.width() is one past screen.right(), so these checks put the dialog's
    // right and bottom edges flush with the screen's edges.
    EXPECT_EQ(placed.x() + form.width(), screen.left() + screen.width());
    EXPECT_EQ(placed.y() + form.height(), screen.top() + screen.height());
    // The owner is asked to become active again once the dialog has gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 5000));

    WhenShown([&](TSettingsForm& shown) {
        placed = shown.pos();
        shown.AbbruchKnopf()->click();
    });
    TSettingsForm alone;
    // The return value is not checked here; only the position without an owner matters.
    alone.Execute(nullptr, settings);
    EXPECT_EQ(placed, CentreOnScreen(alone.size(), screen));
}

} // namespace
} // namespace orvena::ui
