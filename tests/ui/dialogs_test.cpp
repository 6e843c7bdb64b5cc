/*
 * Tests the message and question dialogs: how Prepare splits a text into lines and sizes the form,
 * which icon and buttons show, where a dialog is placed, and how modal runs through LMMessage and
 * LMQuestion end. Prepare runs before any check of a form's labels or geometry. Modal tests
 * schedule the user's action with WhenShown before making the blocking call, because the call
 * returns only when its loop ends. The action then runs inside that loop once a modal widget is
 * active.
 */
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/markup/zo_label.h"
#include "ui/qt_test_app.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvena::ui {
namespace {

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    return lines.join(QLatin1Char('|'));
}

class DialogFormTest : public testing::Test {
protected:
    void SetUp() override {
        test::QtTestApp();
        SetCurrentLanguage(Language::German);
    }
};

// Blanks at both ends of the whole text are dropped. The width is the widest line plus 138 and the
// height is 16 per line plus 145, here 177 for two lines. Ten labels exist, and the unused ones
// are hidden.
TEST_F(DialogFormTest, MessageSplitsAtBarsAndSizesToTheWidestLine) {
    TLMMessageForm form(nullptr);
    form.Prepare(QString::fromUtf8("  Eine wichtige Programmdatei fehlt.|Eine Neuinstallation "
                                   "k\u00f6nnte das Problem l\u00f6sen.  "),
                 DialogKind::Error);
    ASSERT_EQ(form.LineCount(), 2);
    EXPECT_EQ(form.Label(0)->Caption(), QStringLiteral("Eine wichtige Programmdatei fehlt."));
    EXPECT_EQ(form.Label(1)->Caption(),
              QString::fromUtf8("Eine Neuinstallation k\u00f6nnte das Problem l\u00f6sen."));
    EXPECT_FALSE(form.Label(0)->isHidden());
    EXPECT_TRUE(form.Label(2)->isHidden());
    const int widest = std::max(form.Label(0)->width(), form.Label(1)->width());
    ASSERT_GT(widest, TLMDialogForm::kMinTextWidth);
    EXPECT_EQ(form.TextWidth(), widest);
    EXPECT_EQ(form.size(), QSize(widest + 138, 16 * 2 + 145));
    EXPECT_EQ(form.LabelCount(), 10);
    EXPECT_EQ(form.Label(1)->objectName(), QStringLiteral("Label2"));
    // Labels are indexed from 0 but named from 1; each line sits 16 pixels below the one before,
    // starting at 61.
    EXPECT_EQ(form.Label(1)->pos(), QPoint(79, 61 + 16));
    EXPECT_TRUE(form.Label(0)->Transparent());
}

// One row of the size table: message or question, its text, the button flags, and the line count
// and width expected.
struct SizeCase {
    bool question;
    QString text;
    unsigned buttons;
    int lines;
    int width; // 0: wider than the minimum, from the text
};

class DialogSizeTable : public DialogFormTest, public testing::WithParamInterface<SizeCase> {};

// The height is always 16 per line plus 145, and every label past the line count stays hidden.
TEST_P(DialogSizeTable, LinesAndClientSize) {
    const SizeCase& c = GetParam();
    std::unique_ptr<TLMDialogForm> form;
    if (c.question) {
        auto question = std::make_unique<TLMQuestionForm>(nullptr);
        question->Prepare(c.text, DialogKind::Confirmation, c.buttons, QuestionAnswer::No, {});
        form = std::move(question);
    } else {
        auto message = std::make_unique<TLMMessageForm>(nullptr);
        message->Prepare(c.text, DialogKind::Information);
        form = std::move(message);
    }
    EXPECT_EQ(form->LineCount(), c.lines);
    EXPECT_EQ(form->height(), 16 * c.lines + 145);
    if (c.width > 0) {
        EXPECT_EQ(form->width(), c.width);
    }
    for (int i = 0; i < form->LabelCount(); ++i)
        EXPECT_EQ(form->Label(i)->isHidden(), i >= c.lines) << i;
}

// The width is the text width plus 138. The text width is the largest of 160, the widest line and
// what the buttons need: two buttons need 173 and three need 271, giving 311 and 409. Messages
// keep at most 10 lines and questions 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogSizeTable,
    testing::Values(
        // A short line gives the minimum client width 160 + 138.
        SizeCase{false, QStringLiteral("OK?"), 0, 1, 298},
        SizeCase{true, QStringLiteral("OK?"), kYesButton, 1, 298},
        // Two buttons ask for 2 x 75 + 23.
        SizeCase{true, QStringLiteral("OK?"), kYesButton | kNoButton, 1, 173 + 138},
        // Three buttons ask for 3 x 75 + 2 x 23 of text width.
        SizeCase{true, QStringLiteral("OK?"), kYesButton | kNoButton | kCancelButton, 1, 271 + 138},
        // Lines beyond the limit are dropped.
        SizeCase{false, Lines(12), 0, 10, 298}, SizeCase{true, Lines(20), kYesButton, 15, 298},
        // An empty text is one empty line; "||" makes empty lines.
        SizeCase{false, QString(), 0, 1, 298}, SizeCase{true, QStringLiteral("a||b"), 0, 3, 298}));

// Only the icon of the prepared kind shows, and a value outside the four kinds leaves the
// confirmation icon from the last round hidden. A message form has no confirmation icon, so Image
// returns nullptr for it and a confirmation message shows none of the others.
TEST_F(DialogFormTest, IconOfTheKindOnly) {
    TLMQuestionForm question(nullptr);
    for (const DialogKind kind : {DialogKind::Warning, DialogKind::Information, DialogKind::Error,
                                  DialogKind::Confirmation}) {
        question.Prepare(QStringLiteral("x"), kind, kYesButton, QuestionAnswer::Yes, {});
        for (const DialogKind other : {DialogKind::Warning, DialogKind::Information,
                                       DialogKind::Error, DialogKind::Confirmation})
            EXPECT_EQ(question.Image(other)->isHidden(), other != kind);
    }
    question.Prepare(QStringLiteral("x"), static_cast<DialogKind>(7), kYesButton,
                     QuestionAnswer::Yes, {});
    EXPECT_TRUE(question.Image(DialogKind::Confirmation)->isHidden());

    TLMMessageForm message(nullptr);
    EXPECT_EQ(message.Image(DialogKind::Confirmation), nullptr);
    message.Prepare(QStringLiteral("x"), DialogKind::Confirmation);
    for (const DialogKind kind : {DialogKind::Warning, DialogKind::Information, DialogKind::Error})
        EXPECT_TRUE(message.Image(kind)->isHidden());
    message.Prepare(QStringLiteral("x"), DialogKind::Warning);
    EXPECT_FALSE(message.Image(DialogKind::Warning)->isHidden());
    EXPECT_EQ(message.Image(DialogKind::Warning)->pos().x(), 20);
}

// Buttons stand at the right: the last visible one ends 12 pixels from the panel's right edge,
// with 10 pixels between buttons. Given captions replace those of Yes and No, and Cancel keeps its
// catalogue caption.
TEST_F(DialogFormTest, QuestionButtonsStandRightInOrderWithCaptions) {
    TLMQuestionForm form(nullptr);
    form.Prepare(QStringLiteral("x"), DialogKind::Confirmation,
                 kYesButton | kNoButton | kCancelButton, QuestionAnswer::No,
                 {QStringLiteral("&Yes"), QStringLiteral("&No")});
    EXPECT_EQ(form.JaKnopf()->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(form.NeinKnopf()->text(), QStringLiteral("&No"));
    EXPECT_EQ(form.AbbruchKnopf()->text(), QStringLiteral("Abbruch"));
    const int panel = form.ButtonPanel()->width();
    EXPECT_EQ(form.AbbruchKnopf()->geometry().right() + 1, panel - 12);
    EXPECT_EQ(form.NeinKnopf()->geometry().right() + 1 + 10, form.AbbruchKnopf()->x());
    EXPECT_EQ(form.JaKnopf()->geometry().right() + 1 + 10, form.NeinKnopf()->x());

    // With No hidden, Yes moves up next to Cancel; an empty caption list keeps the captions set
    // before, while a fresh form shows the catalogue's.
    form.Prepare(QStringLiteral("x"), DialogKind::Confirmation, kYesButton | kCancelButton,
                 QuestionAnswer::Yes, {});
    EXPECT_EQ(form.JaKnopf()->text(), QStringLiteral("&Yes")); // no captions: left as they were
    EXPECT_TRUE(form.NeinKnopf()->isHidden());
    EXPECT_EQ(form.AbbruchKnopf()->geometry().right() + 1, form.ButtonPanel()->width() - 12);
    EXPECT_EQ(form.JaKnopf()->geometry().right() + 1 + 10, form.AbbruchKnopf()->x());

    TLMQuestionForm fresh(nullptr);
    fresh.Prepare(QStringLiteral("x"), DialogKind::Confirmation, kYesButton | kNoButton,
                  QuestionAnswer::Yes, {});
    EXPECT_EQ(fresh.JaKnopf()->text(), QStringLiteral("Ja"));
    EXPECT_EQ(fresh.NeinKnopf()->text(), QStringLiteral("Nein"));
}

// The OK button ends 12 pixels and the close button 6 pixels from the right edge, and the window
// has no system frame, so the title panel carries the title and the close button.
TEST_F(DialogFormTest, MessageChrome) {
    TLMMessageForm form(nullptr);
    form.Prepare(QStringLiteral("x"), DialogKind::Error);
    EXPECT_EQ(form.OKKnopf()->text(), FromWindows1252(Text(TextId::btnOk)));
    EXPECT_EQ(form.OKKnopf()->geometry().right() + 1, form.width() - 12);
    EXPECT_EQ(form.TitlePanel()->geometry(), QRect(0, 0, form.width(), 41));
    EXPECT_EQ(form.TitlePanel()->Title(), QStringLiteral("QNT Orvena"));
    const QRect close = form.TitlePanel()->CloseButton()->geometry();
    EXPECT_EQ(close.right() + 1, form.width() - 6);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.ButtonPanel()->geometry().bottom(), form.height() - 1);
}

// Pressing on the title panel and moving with the button held shifts the window by the pointer's
// travel, here 30 right and 40 down.
TEST_F(DialogFormTest, TitlePanelDragsTheWindow) {
    TLMMessageForm form(nullptr);
    form.Prepare(QStringLiteral("x"), DialogKind::Error);
    form.move(100, 100);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* panel = form.TitlePanel();
    const QPoint start(50, 20);
    const QPoint end(80, 60);
    const QPoint before = form.pos();
    QMouseEvent press(QEvent::MouseButtonPress, start, panel->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    QMouseEvent move(QEvent::MouseMove, end, panel->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, panel->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
    EXPECT_EQ(form.pos(), before + (end - start));
}

struct PlacementCase {
    QRect owner;
    QSize dialog;
    QPoint expected;
};

class PlacementTable : public testing::TestWithParam<PlacementCase> {};

// The screen is 1280 x 1024 at the origin. An owner at 100,100 sized 600 x 400 with a 300 x 161
// dialog gives 100 + 150 = 250 and 100 + 119.5, rounded to 120, = 220. A dialog that would
// overhang is pulled back to 1280 - 298 = 982.
TEST_P(PlacementTable, CentredThenPulledOntoTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_EQ(CentreOnOwner(GetParam().owner, GetParam().dialog, screen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTable,
    testing::Values(PlacementCase{{100, 100, 600, 400}, {300, 161}, {250, 220}},
                    // Half of an odd difference is rounded.
                    PlacementCase{{100, 100, 601, 401}, {300, 160}, {251, 221}},
                    PlacementCase{{-200, -50, 300, 200}, {298, 161}, {0, 0}},
                    PlacementCase{{1100, 900, 400, 300}, {298, 161}, {982, 863}},
                    // Larger than the screen: the top-left corner stays on it.
                    PlacementCase{{0, 0, 1280, 1024}, {1400, 1100}, {0, 0}}));

// The screen starts at 1280,0: 1280 + (1920 - 298) / 2 = 2091, and (1080 - 161) / 2 = 459.5,
// rounded to 460.
TEST(DialogPlacement, CentredOnAScreenWithAnOrigin) {
    EXPECT_EQ(CentreOnScreen(QSize(298, 161), QRect(1280, 0, 1920, 1080)), QPoint(2091, 460));
}

// Modal runs: the dialog is handled from a timer while its loop runs.
class DialogRunTest : public DialogFormTest {
protected:
    // As a user would: once the dialog is up and active.
    void WhenShown(std::function<void()> action) {
        // The timer fires inside the dialog's modal loop; the action waits until a modal widget
        // exists and its window is active, so keys and clicks reach it.
        QTimer::singleShot(0, [action = std::move(action)] {
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 5000));
            EXPECT_TRUE(QTest::qWaitForWindowActive(QApplication::activeModalWidget()));
            action();
        });
    }
    static void Key(QWidget* form, Qt::Key key) {
        // Keys go to the focused widget when there is one, as from a keyboard, so Return presses
        // the focused button.
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, key);
    }
    // Asks with Yes and No, the given default and explicit captions, blocking until the question
    // closes.
    QuestionAnswer AskYesNo(QWidget* parent, QuestionAnswer defaultButton) {
        return LMQuestion().Ask(QStringLiteral("Really?"), DialogKind::Confirmation, parent,
                                kYesButton | kNoButton, defaultButton,
                                {QStringLiteral("&Ja"), QStringLiteral("&Nein")});
    }
};

// The default button gets focus, so Return answers No; with Yes as the default, Enter answers Yes.
// Form is nullptr once the answer is back.
TEST_F(DialogRunTest, EnterPressesTheFocusedDefaultButton) {
    WhenShown([] {
        TLMQuestionForm* form = LMQuestion().Form();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->focusWidget(), form->NeinKnopf());
        Key(form, Qt::Key_Return);
    });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::No), QuestionAnswer::No);
    EXPECT_EQ(LMQuestion().Form(), nullptr);

    WhenShown([] { Key(LMQuestion().Form(), Qt::Key_Enter); });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::Yes), QuestionAnswer::Yes);
}

// Escape and the title close button both answer Cancel, even though only Yes and No are shown; a
// click on Yes still answers Yes.
TEST_F(DialogRunTest, EscapeAndCloseAnswerCancelEvenWithoutCancelButton) {
    WhenShown([] {
        EXPECT_TRUE(LMQuestion().Form()->AbbruchKnopf()->isHidden());
        Key(LMQuestion().Form(), Qt::Key_Escape);
    });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::No), QuestionAnswer::Cancel);

    WhenShown([] { LMQuestion().Form()->TitlePanel()->CloseButton()->click(); });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::No), QuestionAnswer::Cancel);

    WhenShown([] { LMQuestion().Form()->JaKnopf()->click(); });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::No), QuestionAnswer::Yes);
}

// Cancel is the default but its button is hidden, so focus stays on Yes and Return answers Yes.
TEST_F(DialogRunTest, HiddenDefaultButtonLeavesFocusOnTheFirstVisible) {
    WhenShown([] {
        TLMQuestionForm* form = LMQuestion().Form();
        EXPECT_EQ(form->focusWidget(), form->JaKnopf());
        Key(form, Qt::Key_Return);
    });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::Cancel), QuestionAnswer::Yes);
}

// A question asked while one is open returns Cancel at once and leaves the first form in place;
// clicking Yes on that form then ends the outer call.
TEST_F(DialogRunTest, SecondQuestionAnswersCancelAtOnce) {
    QuestionAnswer inner = QuestionAnswer::Yes;
    TLMQuestionForm* innerForm = nullptr;
    WhenShown([&] {
        TLMQuestionForm* first = LMQuestion().Form();
        inner = AskYesNo(nullptr, QuestionAnswer::Yes);
        innerForm = LMQuestion().Form();
        EXPECT_EQ(innerForm, first);
        first->JaKnopf()->click();
    });
    EXPECT_EQ(AskYesNo(nullptr, QuestionAnswer::No), QuestionAnswer::Yes);
    EXPECT_EQ(inner, QuestionAnswer::Cancel);
}

// Each closing key ends the message, after which Form is nullptr again.
TEST_F(DialogRunTest, MessageClosesByEnterEscapeAndShowsOneAtATime) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool shown = false;
        WhenShown([&] {
            TLMMessageForm* form = LMMessage().Form();
            ASSERT_NE(form, nullptr);
            shown = true;
            // A second message while this one is up is dropped.
            LMMessage().ShowMessage(QStringLiteral("second"), DialogKind::Error);
            EXPECT_EQ(LMMessage().Form(), form);
            Key(form, key);
        });
        LMMessage().ShowMessage(QStringLiteral("Eins|Zwei"), DialogKind::Error);
        EXPECT_TRUE(shown);
        EXPECT_EQ(LMMessage().Form(), nullptr);
    }
}

// The hook is called with the parent for both phases: at Opening the open-dialog count is already
// 1, and at Closed it is back to 0. SetModalHook({}) clears the hook afterwards.
TEST_F(DialogRunTest, HookSeesOpenAndCloseAndParentIsActivatedAfterwards) {
    QWidget parent;
    parent.setGeometry(200, 150, 640, 480);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    std::vector<std::pair<ModalPhase, int>> calls;
    SetModalHook([&](QWidget* hookParent, ModalPhase phase) {
        EXPECT_EQ(hookParent, &parent);
        calls.emplace_back(phase, OpenDialogCount());
    });
    QPoint placed;
    WhenShown([&] {
        TLMQuestionForm* form = LMQuestion().Form();
        placed = form->pos();
        EXPECT_EQ(form->parentWidget(), &parent);
        Key(form, Qt::Key_Escape);
    });
    EXPECT_EQ(AskYesNo(&parent, QuestionAnswer::No), QuestionAnswer::Cancel);
    SetModalHook({});

    const std::vector<std::pair<ModalPhase, int>> expected = {{ModalPhase::Opening, 1},
                                                              {ModalPhase::Closed, 0}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(OpenDialogCount(), 0);
    // Centred on the parent's frame: 311 x 161, odd differences rounded.
    const QRect frame = parent.frameGeometry();
    EXPECT_EQ(placed,
              QPoint(frame.x() + static_cast<int>(std::lround((frame.width() - 311) / 2.0)),
                     frame.y() + static_cast<int>(std::lround((frame.height() - 161) / 2.0))));

    // The parent is asked to become active once the loop has gone.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Another window is made active first, so the parent can become active again only because the
    // message closed.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    WhenShown([] { Key(LMMessage().Form(), Qt::Key_Return); });
    LMMessage().ShowMessage(QStringLiteral("x"), DialogKind::Information, &parent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &parent; }, 5000));
}

// With no parent, the form is placed by CentreOnScreen on the primary screen's available area.
TEST_F(DialogRunTest, WithoutParentCentredOnTheScreen) {
    QPoint placed;
    QSize size;
    WhenShown([&] {
        placed = LMMessage().Form()->pos();
        size = LMMessage().Form()->size();
        Key(LMMessage().Form(), Qt::Key_Return);
    });
    LMMessage().ShowMessage(QStringLiteral("x"), DialogKind::Information);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(placed, CentreOnScreen(size, screen));
}

// Confirm shows Yes and No with catalogue captions, no Cancel and the confirmation icon; Return
// presses the default No, so Confirm returns false.
TEST_F(DialogRunTest, ConfirmUsesCatalogueCaptionsAndDefaultNo) {
    SetCurrentLanguage(Language::English);
    WhenShown([] {
        TLMQuestionForm* form = LMQuestion().Form();
        EXPECT_EQ(form->JaKnopf()->text(), QStringLiteral("&Yes"));
        EXPECT_EQ(form->NeinKnopf()->text(), QStringLiteral("&No"));
        EXPECT_TRUE(form->AbbruchKnopf()->isHidden());
        EXPECT_FALSE(form->Image(DialogKind::Confirmation)->isHidden());
        Key(form, Qt::Key_Return);
    });
    EXPECT_FALSE(Confirm(QStringLiteral("Delete?"), nullptr));
}

} // namespace
} // namespace orvena::ui
