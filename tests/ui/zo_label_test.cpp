/*
 * Tests TZoLabel, a label that draws a markup caption, covering auto sizing, tags, tabs, line
 * breaks, word wrap, links, rotation, accelerator keys and timed scrolling. The fixture builds a
 * host widget with the form font and puts the label in it at (10, 10). Expected sizes come from
 * QFontMetrics of that same font, so they follow whatever font the platform supplies. Mouse
 * helpers send events straight to the label, and the scroll fixture polls the caption on a timer
 * to record each position the label passes through.
 */
#include "ui/markup/zo_label.h"
#include "ui/qt_test_app.h"
#include "ui/theme/theme_qt.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace orvena::ui {
namespace {

class ZoLabelTest : public testing::Test {
protected:
    // The host gets the form font before the label is created, so the label inherits it and the
    // metrics below measure the same font.
    void SetUp() override {
        test::QtTestApp();
        host_ = std::make_unique<QWidget>();
        host_->setFont(theme::FormFont());
        host_->resize(400, 200);
        // The label is owned by host_ through Qt parenting, so it is deleted together with host_.
        label_ = new TZoLabel(host_.get());
        label_->move(10, 10);
    }

    // This is derived from the label's own font, so it matches how bold markup is measured.
    QFont BoldFont() const {
        QFont font = label_->font();
        font.setBold(true);
        return font;
    }
    int Advance(const QString& text, const QFont& font) const {
        return QFontMetrics(font).horizontalAdvance(text);
    }
    int LineHeight() const { return QFontMetrics(label_->font()).height(); }

    void ShowHost() {
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }

    // A real mouse path: move, press and release at a point of the label.
    void MoveTo(QPoint at) {
        // sendEvent delivers the event synchronously, so the label's hover state and cursor are
        // already updated when this returns.
        QMouseEvent move(QEvent::MouseMove, at, label_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(label_, &move);
    }
    // The press and release go to the same point, which makes one complete click.
    void ClickAt(QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, label_->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label_, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label_->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label_, &release);
    }

    std::unique_ptr<QWidget> host_;
    TZoLabel* label_ = nullptr;
};

TEST_F(ZoLabelTest, SizesItselfToItsText) {
    // Before any caption is set, the label has its default size constants.
    EXPECT_EQ(label_->size(), QSize(TZoLabel::kDefaultWidth, TZoLabel::kDefaultHeight));
    label_->SetCaption(QStringLiteral("Hello"));
    EXPECT_EQ(label_->size(),
              QSize(Advance(QStringLiteral("Hello"), label_->font()), LineHeight()));
    // Capital tags are tags.
    label_->SetCaption(QStringLiteral("<B>Hello</B>"));
    // The width matches "Hello" measured in bold, so <B> was parsed as a tag and not drawn as
    // text.
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("Hello"), BoldFont()));
    // An empty label keeps a line height, as does a lone accelerator mark.
    label_->SetCaption(QString());
    EXPECT_EQ(label_->height(), LineHeight());
    EXPECT_GT(label_->width(), 0);
    label_->SetCaption(QStringLiteral("&"));
    EXPECT_EQ(label_->height(), LineHeight());
    // "&" underlines and is not drawn; with the accelerator off it is text.
    label_->SetCaption(QStringLiteral("&Ja"));
    // The "&" is not drawn, so only "Ja" is measured.
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("Ja"), label_->font()));
    label_->SetShowAccelChar(false);
    // With the accelerator off, "&" is ordinary text and counts toward the width.
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("&Ja"), label_->font()));
    // Without auto size the label keeps its size.
    label_->SetAutoSize(false);
    label_->SetCaption(QStringLiteral("a much longer caption than before"));
    // The width stays at the "&Ja" width set just before auto size was turned off.
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("&Ja"), label_->font()));
}

// A size tag of 300 gives the same size as 255, so values are capped there, while 20 gives a
// smaller height.
TEST_F(ZoLabelTest, SizeTagAbove255DrawsAt255) {
    label_->SetCaption(QStringLiteral("<s300>X"));
    const QSize capped = label_->size();
    label_->SetCaption(QStringLiteral("<s255>X"));
    EXPECT_EQ(label_->size(), capped);
    label_->SetCaption(QStringLiteral("<s20>X"));
    EXPECT_LT(label_->height(), capped.height());
}

TEST_F(ZoLabelTest, TabsInOneLineAndInWordWrap) {
    const int hello = Advance(QStringLiteral("Hello"), label_->font());
    label_->SetCaption(QStringLiteral("<t100>Hello"));
    // The tab moves the pen to x = 100, so the width is 100 plus the width of "Hello".
    EXPECT_EQ(label_->width(), 100 + hello);
    // A negative tab starts the text left of the label.
    label_->SetCaption(QStringLiteral("Hello world<t-10>Hello"));
    // The second "Hello" starts at -10 and ends before the first text's right edge, so the width
    // is that of the first text alone.
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("Hello "), label_->font()) +
                                   Advance(QStringLiteral("world"), label_->font()));
    // In word-wrap mode a tab that would go back leaves the pen after the text.
    label_->SetAutoSize(false);
    label_->resize(300, 40);
    label_->SetWordWrap(true);
    label_->SetAutoSize(true);
    // In wrap mode, <t1> would move the pen back to x = 1, so "def" follows "abc" directly.
    label_->SetCaption(QStringLiteral("abc<t1>def"));
    EXPECT_EQ(label_->width(), Advance(QStringLiteral("abc"), label_->font()) +
                                   Advance(QStringLiteral("def"), label_->font()));
}

TEST_F(ZoLabelTest, TwoLineBreaksLeaveOneEmptyLine) {
    label_->SetAutoSize(false);
    label_->resize(200, 20);
    label_->SetWordWrap(true);
    label_->SetAutoSize(true);
    label_->SetCaption(QStringLiteral("A<br>B"));
    EXPECT_EQ(label_->height(), 2 * LineHeight());
    label_->SetCaption(QStringLiteral("A<br><br>B"));
    // The second <br> adds an empty line, so three line heights are needed.
    EXPECT_EQ(label_->height(), 3 * LineHeight());
    // Word wrap: a piece that would pass the right edge starts a new line.
    // (Auto size narrows a wrapping label to its widest line, so the width
    // is set with auto size off.)
    label_->SetAutoSize(false);
    // The width fits "one two " plus 2 pixels, so "three" cannot fit and moves to a second line.
    label_->resize(Advance(QStringLiteral("one two "), label_->font()) + 2, 20);
    label_->SetCaption(QStringLiteral("one two three"));
    label_->SetAutoSize(true);
    EXPECT_EQ(label_->height(), 2 * LineHeight());
}

TEST_F(ZoLabelTest, LinkHoverAndClick) {
    int callBacks = 0;
    int clicks = 0;
    // The callback receives the label itself, which the check confirms.
    label_->SetLinkCallBack([&](TZoLabel& label) {
        EXPECT_EQ(&label, label_);
        ++callBacks;
    });
    QObject::connect(label_, &TZoLabel::clicked, [&] { ++clicks; });
    label_->SetCaption(QStringLiteral("go to <a>site</a> now"));
    ShowHost();

    const QRect link = label_->LinkRect();
    // The link starts after "go to " in the normal font and spans "site" in bold, so link text is
    // measured bold.
    EXPECT_EQ(link.left(), Advance(QStringLiteral("go to "), label_->font()));
    EXPECT_EQ(link.width(), Advance(QStringLiteral("site"), BoldFont()));

    MoveTo(link.center());
    EXPECT_TRUE(label_->LinkHover());
    EXPECT_EQ(label_->cursor().shape(), Qt::PointingHandCursor);
    // The left and top edges themselves are outside.
    MoveTo(link.topLeft());
    EXPECT_FALSE(label_->LinkHover());
    EXPECT_EQ(label_->cursor().shape(), Qt::ArrowCursor);

    MoveTo(link.center());
    // A click inside the link fires both the link callback and clicked once, and leaves the label
    // out of hover state.
    ClickAt(link.center());
    EXPECT_EQ(callBacks, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(label_->LinkHover()); // the click did the leave handling

    // A click beside the link is an ordinary click only.
    MoveTo(QPoint(2, link.center().y()));
    // At x = 2 the click is left of the link, so only clicked fires.
    ClickAt(QPoint(2, link.center().y()));
    EXPECT_EQ(callBacks, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ZoLabelTest, WrappedLinkIsClickableAroundItsLastPieceOnly) {
    label_->SetAutoSize(false);
    label_->SetWordWrap(true);
    const int firstLine = Advance(QStringLiteral("aaaa "), label_->font()) +
                          Advance(QStringLiteral("bbbb "), BoldFont());
    // Three pixels beyond the first line's width is too narrow for "cccc", so it wraps to a second
    // line.
    label_->resize(firstLine + 3, 60);
    label_->SetCaption(QStringLiteral("aaaa <a>bbbb cccc</a>"));
    const QRect link = label_->LinkRect();
    const QFontMetrics bold(BoldFont());
    EXPECT_EQ(link.left(), 0);
    // Only "cccc", the link's last piece, is covered by LinkRect, on its own line at the left
    // edge.
    EXPECT_EQ(link.width(), bold.horizontalAdvance(QStringLiteral("cccc")));
    EXPECT_EQ(link.height(), bold.height());
    // The second line starts below the first.
    EXPECT_EQ(link.top(), (60 - 2 * bold.height()) / 2 + bold.height());
}

TEST_F(ZoLabelTest, RotatedLabelTurnsItsSize) {
    label_->SetCaption(QStringLiteral("Upwards"));
    const QSize flat = label_->size();
    label_->SetRotated(true);
    // Rotation swaps width and height.
    EXPECT_EQ(label_->size(), flat.transposed());
    label_->SetCaption(QStringLiteral("<a>Up</a>"));
    const QRect link = label_->LinkRect();
    // The rotated link reaches the label's bottom row and is taller than it is wide.
    EXPECT_EQ(link.bottom(), label_->height() - 1);
    EXPECT_GT(link.height(), link.width());
}

TEST_F(ZoLabelTest, AcceleratorFocusesTheControl) {
    auto* edit = new QLineEdit(host_.get());
    edit->move(10, 50);
    auto* other = new QLineEdit(host_.get());
    other->move(10, 80);
    label_->SetCaption(QStringLiteral("&Name"));
    label_->SetFocusControl(edit);
    ShowHost();
    host_->activateWindow();
    // The shortcut reaches the label only once the window is active, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    other->setFocus();
    // Alt+N matches the "&N" accelerator and moves focus from other to edit, the focus control.
    QTest::keyClick(host_.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());

    other->setFocus();
    label_->SetShowAccelChar(false);
    // With the accelerator off, the same key leaves focus where it was.
    QTest::keyClick(host_.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(other->hasFocus());
}

class ZoLabelScrollTest : public ZoLabelTest {
protected:
    // Records each caption the label shows while it scrolls, until the end.
    std::vector<QString> RunScroll() {
        // A timer firing every 2 ms records the caption whenever the label is scrolling and the
        // caption has changed, so each position is listed once. qWaitFor keeps processing events,
        // which lets both this timer and the label's scrolling run, for up to 10 seconds until the
        // end callback fires.
        std::vector<QString> seen;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (label_->IsScrolling() && (seen.empty() || seen.back() != label_->Caption()))
                seen.push_back(label_->Caption());
        });
        watch.start();
        label_->SetScrollText(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended_ > 0; }, 10000));
        return seen;
    }

    void SetUpScroll() {
        label_->SetAutoSize(false);
        label_->resize(40, 17);
        label_->SetCaption(QStringLiteral("Hi"));
        label_->SetScrollSpeed(2); // steps of 20 pixels
        // The end callback checks that IsScrolling is already false when it is called.
        label_->SetOnScrollStart([this](TZoLabel&) { ++started_; });
        label_->SetOnScrollEnd([this](TZoLabel& label) {
            EXPECT_FALSE(label.IsScrolling());
            ++ended_;
        });
        ShowHost();
    }

    // This is the caption the label shows at a given scroll position, for example "<t40>Hi".
    QString At(int position) const { return QStringLiteral("<t%1>Hi").arg(position); }

    int started_ = 0;
    int ended_ = 0;
};

TEST_F(ZoLabelScrollTest, CrossesTheLabelCountTimesThenHides) {
    SetUpScroll();
    label_->SetScrollCount(2);
    const int text = Advance(QStringLiteral("Hi"), label_->font());
    // For a text 12 wide, the limit is -32, so -40 is the first position past it and is never
    // shown.
    ASSERT_LT(text, 20); // one pass: 40, 20, 0, -20, then past -(text + 20)
    const std::vector<QString> seen = RunScroll();
    const std::vector<QString> expected = {At(40), At(20), At(0), At(-20),
                                           At(40), At(20), At(0), At(-20)};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(ended_, 1);
    // After the last pass, scrolling is off, the label is hidden, and its caption and size are as
    // they were before scrolling.
    EXPECT_FALSE(label_->ScrollText());
    EXPECT_FALSE(label_->isVisible());
    EXPECT_EQ(label_->Caption(), QStringLiteral("Hi"));
    EXPECT_EQ(label_->size(), QSize(40, 17));
}

// Left to right, the text starts one text width left of the label and moves 20 pixels each step.
TEST_F(ZoLabelScrollTest, LeftToRightStartsLeftOfTheLabel) {
    SetUpScroll();
    label_->SetScrollLeftToRight(true);
    const int text = Advance(QStringLiteral("Hi"), label_->font());
    const std::vector<QString> seen = RunScroll();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), At(-text));
    EXPECT_EQ(seen.back(), At(-text + 20 * (static_cast<int>(seen.size()) - 1)));
    // The last position shown is the last one not past width + step.
    EXPECT_LE(-text + 20 * (static_cast<int>(seen.size()) - 1), 60);
    // For a text 12 wide, the shown positions are -12, 8, 28 and 48. The next one, 68, passes 60,
    // which is the width 40 plus the step 20.
    EXPECT_GT(-text + 20 * static_cast<int>(seen.size()), 60);
}

TEST_F(ZoLabelScrollTest, SwitchedOffEarlyItStaysWithItsCaption) {
    SetUpScroll();
    // A count of 100 means the run is still going when it is switched off below.
    label_->SetScrollCount(100);
    label_->SetScrollText(true);
    EXPECT_TRUE(label_->IsScrolling());
    EXPECT_TRUE(label_->Caption().startsWith(QStringLiteral("<t")));
    // Switching off ends the run at once: the end callback fires once, the label stays visible,
    // and the original caption comes back.
    label_->SetScrollText(false);
    EXPECT_FALSE(label_->IsScrolling());
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(label_->isVisible());
    EXPECT_EQ(label_->Caption(), QStringLiteral("Hi"));
}

} // namespace
} // namespace orvena::ui
