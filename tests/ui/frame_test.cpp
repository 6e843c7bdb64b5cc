/*
 * Tests the main window's frame widgets on their own: the status panel's caption layout, value
 * cutting, link hover and click handling, and event colours and size grip; the title bar's
 * buttons, dragging, double click and logo; the tool bar command's disabled state; the dimming
 * overlay; and the caption bar. The mouse helpers send synthetic events straight to a widget with
 * explicit global positions, while other tests click through the window handle so that Qt routes
 * each event by position. The pixel helpers clip their area to the image and scan grabbed RGB32
 * images, because smoothed text means only its darkest pixels carry the exact colour. Each fixture
 * inherits AppFirst privately so that the application is created before its widget members.
 */
#include "ui/dialogs/dialog_frame.h"
#include "ui/frame/caption_bar.h"
#include "ui/frame/main_title_bar.h"
#include "ui/frame/status_panel.h"
#include "ui/frame/tool_bar.h"
#include "ui/frame/trans_form.h"
#include "ui/qt_test_app.h"
#include "ui/theme/theme_qt.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace orvena::ui {
namespace {

using theme::ToQColor;

// A mouse event with explicit window-independent global positions, so that a
// window moved by the event under test does not shift the next one.
void SendMouse(QWidget* target, QEvent::Type type, QPoint local, QPoint global,
               Qt::MouseButton button, Qt::MouseButtons buttons) {
    // QApplication::sendEvent delivers the event synchronously to target alone, and the global
    // position given here is the one the receiver sees.
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A plain move with no button. The global position is mapped at call time, so it follows the
// widget's current place.
void Hover(QWidget* target, QPoint local) {
    SendMouse(target, QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton,
              Qt::NoButton);
}

// Widget members of a fixture need the application before they are built.
struct AppFirst {
    // Base classes are built before members, so inheriting this after testing::Test runs QtTestApp
    // before any widget member is constructed. SetUp calls it again.
    AppFirst() { test::QtTestApp(); }
};

// Returns the lowest red value in the part of area inside the image. If the area misses the image
// entirely, the result stays 255.
int MinRed(const QImage& image, const QRect& area) {
    int least = 255;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            least = std::min(least, qRed(image.pixel(x, y)));
    }
    return least;
}

// Counts the pixels that match, clipped to the image, so a rectangle reaching past an edge is
// allowed. An empty intersection gives zero.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// --- Status panel ---------------------------------------------------------

class StatusPanelTest : public testing::Test, private AppFirst {
protected:
    // At a width of 600 the value column ends at 600 - 50 = 550.
    void SetUp() override {
        test::QtTestApp();
        panel.resize(600, kStatusPanelHeight);
        // "Datensätze" is built with fromUtf8 so that the umlaut is read as UTF-8.
        panel.SetCaptions(QStringLiteral("Exportordner"), QString::fromUtf8("Datens\u00e4tze"),
                          QStringLiteral("Letzte Ereignisse"),
                          QStringLiteral("Alle Ereignisse anzeigen"));
        panel.SetExportFolder(QStringLiteral("/home/anna/Documents/Orvena_Data/"));
        panel.SetRecordCount(QStringLiteral("12"));
    }
    // Grabs the panel as opaque RGB32 so that pixel comparisons are exact.
    QImage Picture() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Measures the text in FormFont, the font these tests expect the panel to use for its
    // captions.
    int Advance(const QString& text) const {
        return QFontMetrics(theme::FormFont()).horizontalAdvance(text);
    }

    TStatusPanel panel;
};

// name labels the test instance and is printed by PrintTo. The three captions are the ones that
// sit in front of a value.
struct CaptionCase {
    const char* name;
    QString folder;
    QString records;
    QString lastEvents;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusCaptionTable : public StatusPanelTest,
                           public testing::WithParamInterface<CaptionCase> {};

// Whichever caption is widest sets the edge; the others end on it.
TEST_P(StatusCaptionTable, CaptionsEndOnACommonEdgeAfterTheWidest) {
    // The caption edge is 85 plus the widest caption with its colon, and values start 10 px after
    // it. For example, a widest caption of 200 px gives an edge at 285 and values starting at 295.
    const CaptionCase& c = GetParam();
    panel.SetCaptions(c.folder, c.records, c.lastEvents, QStringLiteral("Show all events"));
    const int widest =
        std::max({Advance(c.folder + ":"), Advance(c.records + ":"), Advance(c.lastEvents + ":")});
    const TStatusLayout layout = panel.Layout();
    EXPECT_EQ(layout.captionEdge, 85 + widest);
    EXPECT_EQ(layout.valueLeft, 85 + widest + 10);
    EXPECT_EQ(layout.valueRight, 600 - 50);
    const QString withColon[] = {c.folder + ":", c.records + ":", c.lastEvents + ":"};
    for (int i = 0; i < kStatusCaptionCount; ++i) {
        EXPECT_EQ(layout.captions[i], withColon[i]);
        // left plus width is one past QRect::right, so each caption's right end lands exactly on
        // the common edge.
        EXPECT_EQ(layout.captionRects[i].left() + layout.captionRects[i].width(),
                  layout.captionEdge)
            << i;
        EXPECT_EQ(layout.captionRects[i].top(), kStatusRowTops[i]);
    }
    for (int i = 0; i < kStatusRowCount; ++i) {
        // Rows without text are skipped, since they are not required to have a placed rectangle.
        if (!layout.values[i].isEmpty()) {
            EXPECT_EQ(layout.valueRects[i].topLeft(), QPoint(layout.valueLeft, kStatusRowTops[i]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WidestCaption, StatusCaptionTable,
    testing::Values(
        CaptionCase{"Folder", "A much longer export folder caption", "Records", "Last events"},
        CaptionCase{"Records", "Export folder", "A much longer records caption", "Last events"},
        CaptionCase{"LastEvents", "Export folder", "Records", "A much longer last events caption"}),
    [](const testing::TestParamInfo<CaptionCase>& param) { return std::string(param.param.name); });

TEST_F(StatusPanelTest, RowsStandAtTheirTopsAndTheFifthIsTheBracketedLink) {
    // Both lines use kind 0, so every row has text and therefore a rectangle to check.
    panel.SetEventLines(QStringLiteral("10:00:00 - one"), 0, QStringLiteral("10:00:01 - two"), 0);
    const TStatusLayout layout = panel.Layout();
    for (int i = 0; i < kStatusRowCount; ++i)
        EXPECT_EQ(layout.valueRects[i].top(), kStatusRowTops[i]) << i;
    // The fifth row shows the show-all caption wrapped in parentheses.
    EXPECT_EQ(panel.RowText(StatusRow::ShowAllEvents),
              QStringLiteral("(Alle Ereignisse anzeigen)"));
    EXPECT_EQ(panel.RowText(StatusRow::RecordCount), QStringLiteral("12"));
    // The fifth row's top plus one line height must fit inside the fixed panel height, and
    // sizeHint must report that same height.
    EXPECT_LE(kStatusRowTops[4] + QFontMetrics(theme::FormFont()).height(), panel.height());
    EXPECT_EQ(panel.sizeHint().height(), kStatusPanelHeight);
}

TEST_F(StatusPanelTest, LongValuesAreCutFiftyPixelsBeforeTheEnd) {
    // The folder is the given prefix followed by 200 'x' characters, far wider than 550 px.
    const QString longFolder = QStringLiteral("/home/anna/") + QString(200, QLatin1Char('x'));
    panel.SetExportFolder(longFolder);
    const TStatusLayout layout = panel.Layout();
    const QString shown = panel.RowText(StatusRow::ExportFolder);
    EXPECT_NE(shown, longFolder);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/anna/x")));
    const QRect link = panel.LinkRect(StatusLink::ExportFolder);
    EXPECT_LE(link.left() + link.width(), 600 - 50);
    // The cut text ends within the width of "xx…" of the limit, so the elision leaves at most that
    // much space unused.
    EXPECT_GT(link.left() + link.width(), 600 - 50 - Advance(QStringLiteral("xx\u2026")));
    // Nothing of it is drawn beyond the cut.
    const QImage image = Picture();
    // The strip starts at x 550, is 34 px wide and 13 px high, at the first row's top. No pure
    // navy pixel may appear there.
    const QRect beyond(600 - 50, kStatusRowTops[0], 50 - 16, 13);
    EXPECT_EQ(CountPixels(image, beyond, [](QRgb p) { return p == qRgb(0, 0, 128); }), 0);
    // Wider panel, more of the text; a short one stays whole.
    panel.resize(900, kStatusPanelHeight);
    EXPECT_GT(panel.RowText(StatusRow::ExportFolder).size(), shown.size());
    panel.SetExportFolder(QStringLiteral("/tmp/"));
    EXPECT_EQ(panel.RowText(StatusRow::ExportFolder), QStringLiteral("/tmp/"));
    // A panel too narrow for any value draws none and has no link to click.
    panel.resize(layout.valueLeft + 40, kStatusPanelHeight);
    EXPECT_TRUE(panel.RowText(StatusRow::ExportFolder).isEmpty());
    EXPECT_TRUE(panel.LinkRect(StatusLink::ExportFolder).isEmpty());
}

TEST_F(StatusPanelTest, LinksLightUpUnderlineAndShowTheHandOnlyOverTheirText) {
    // The test below depends on a visible link, so an empty rectangle stops it early.
    const QRect link = panel.LinkRect(StatusLink::ExportFolder);
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(panel.RowColor(StatusRow::ExportFolder), QColor(0, 0, 128));
    EXPECT_EQ(panel.RowColor(StatusRow::ShowAllEvents), QColor(0, 0, 128));
    // Text is smoothed, so its darkest pixels carry the colour: navy has no
    // red at all, the hover colour 104.
    const QImage plain = Picture();
    // Navy text's darkest pixels carry almost no red, so the lowest red value stays at 20 or
    // below.
    EXPECT_LE(MinRed(plain, link), 20);

    Hover(&panel, link.center());
    EXPECT_EQ(panel.HoveredLink(), StatusLink::ExportFolder);
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(panel.RowColor(StatusRow::ExportFolder), QColor(104, 117, 147));
    EXPECT_TRUE(panel.RowUnderlined(StatusRow::ExportFolder));
    EXPECT_EQ(panel.RowColor(StatusRow::ShowAllEvents), QColor(0, 0, 128));
    EXPECT_FALSE(panel.RowUnderlined(StatusRow::ShowAllEvents));
    const QImage hot = Picture();
    // Under hover the lowest red value is about 104, the hover colour's red, within ±6 for
    // smoothing.
    EXPECT_NEAR(MinRed(hot, link), 104, 6);
    // The underline: a solid run of the hover colour as long as the text.
    EXPECT_GT(CountPixels(hot, link, [](QRgb p) { return p == qRgb(104, 117, 147); }),
              link.width() * 3 / 4);
    // Plain text has fewer exact navy pixels than half the link's width. So the long run of exact
    // hover colour counted above comes from the underline and not from the glyphs.
    EXPECT_LT(CountPixels(plain, link, [](QRgb p) { return p == qRgb(0, 0, 128); }),
              link.width() / 2);

    // Same row, past the end of the text: no link.
    Hover(&panel, QPoint(link.right() + 5, link.center().y()));
    // The hover area is only the text's rectangle, not the whole row.
    EXPECT_FALSE(panel.HoveredLink().has_value());
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    Hover(&panel, panel.LinkRect(StatusLink::ShowAllEvents).center());
    EXPECT_EQ(panel.HoveredLink(), StatusLink::ShowAllEvents);
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);

    // A Leave event clears the hover and restores the arrow cursor even though no mouse move was
    // sent.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    EXPECT_FALSE(panel.HoveredLink().has_value());
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StatusPanelTest, ALinkUnderAStillMouseGoesWhenItsTextShrinks) {
    const QRect link = panel.LinkRect(StatusLink::ExportFolder);
    // The point is 2 px inside the long folder link's right end. After the text shrinks to "/a/",
    // the point lies beyond it.
    const QPoint nearEnd(link.right() - 2, link.center().y());
    Hover(&panel, nearEnd);
    ASSERT_EQ(panel.HoveredLink(), StatusLink::ExportFolder);
    panel.SetExportFolder(QStringLiteral("/a/"));
    // Setting a new folder rechecks the hover without any mouse event, so the link and the hand
    // cursor go away at once.
    EXPECT_FALSE(panel.HoveredLink().has_value());
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StatusPanelTest, ClicksReachOnlyTheLinkUnderThem) {
    QSignalSpy folder(&panel, &TStatusPanel::exportFolderClicked);
    QSignalSpy events(&panel, &TStatusPanel::showAllEventsClicked);
    const QRect folderLink = panel.LinkRect(StatusLink::ExportFolder);
    const QRect eventsLink = panel.LinkRect(StatusLink::ShowAllEvents);

    // QTest::mouseClick sends a press and a release at the same point.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, folderLink.center());
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(events.count(), 0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, eventsLink.center());
    EXPECT_EQ(events.count(), 1);

    // Beside the text, on a caption, on the record count, with the right
    // button: nothing.
    const QPoint misses[] = {QPoint(folderLink.right() + 4, folderLink.center().y()),
                             QPoint(eventsLink.right() + 4, eventsLink.center().y()),
                             panel.Layout().captionRects[0].center(),
                             panel.Layout().valueRects[1].center()};
    // None of these clicks may raise either signal: beside each link, on a caption, or on the
    // record count, which is not a link.
    for (const QPoint& miss : misses)
        QTest::mouseClick(&panel, Qt::LeftButton, {}, miss);
    // A right-button click on the folder link must be ignored.
    QTest::mouseClick(&panel, Qt::RightButton, {}, folderLink.center());
    // Pressed on one link and released on the other.
    QTest::mousePress(&panel, Qt::LeftButton, {}, folderLink.center());
    // A press on one link and a release on another raise nothing, so a click counts only when both
    // press and release land on the same link.
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, eventsLink.center());
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(events.count(), 1);
}

// Kinds are read as 0x00BBGGRR: red in the low byte, then green, then blue. For example,
// 0x00804020 gives red 0x20, green 0x40 and blue 0x80.
TEST(EventKindColorTest, KindsAreColourValuesWithRedInTheLowByte) {
    EXPECT_EQ(EventKindColor(0), QColor(0, 0, 0));
    EXPECT_EQ(EventKindColor(255), QColor(255, 0, 0));
    EXPECT_EQ(EventKindColor(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(EventKindColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(EventKindColor(0x00804020), QColor(0x20, 0x40, 0x80));
}

TEST_F(StatusPanelTest, NewEventLinesAppearInTheirColours) {
    // A pixel counts as red when its red is above 200 and its green and blue are both below 60.
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    // Each row's check area starts at the value column and the row's top, and is 400 px wide and
    // 13 px high.
    const auto rowArea = [&](StatusRow row) {
        return QRect(panel.Layout().valueLeft, kStatusRowTops[static_cast<int>(row)], 400, 13);
    };
    // With an empty newer line, nothing dark may be drawn in that row.
    panel.SetEventLines(QStringLiteral("10:00:00 - Lesegerät gefunden"), 0, QString(), 0);
    EXPECT_EQ(panel.RowText(StatusRow::OlderEvent),
              QStringLiteral("10:00:00 - Lesegerät gefunden"));
    EXPECT_TRUE(panel.RowText(StatusRow::NewerEvent).isEmpty());
    QImage image = Picture();
    EXPECT_EQ(
        CountPixels(image, rowArea(StatusRow::NewerEvent), [](QRgb p) { return qGray(p) < 128; }),
        0);

    const QString notice = QStringLiteral("10:00:01 - Data import is disabled.");
    panel.SetEventLines(QStringLiteral("10:00:00 - Lesegerät gefunden"), 0, notice, 255);
    EXPECT_EQ(panel.RowText(StatusRow::NewerEvent), notice);
    EXPECT_EQ(panel.RowColor(StatusRow::NewerEvent), QColor(255, 0, 0));
    EXPECT_EQ(panel.RowColor(StatusRow::OlderEvent), QColor(0, 0, 0));
    image = Picture();
    EXPECT_GT(CountPixels(image, rowArea(StatusRow::NewerEvent), red), 20);
    EXPECT_EQ(CountPixels(image, rowArea(StatusRow::OlderEvent), red), 0);
    // The older black line has no red pixels, and its darkest pixel has red of 20 or less.
    EXPECT_LE(MinRed(image, rowArea(StatusRow::OlderEvent)), 20);

    // The next line pushes the red one up, keeping its colour.
    panel.SetEventLines(notice, 255, QStringLiteral("10:00:02 - Karte entfernt"), 0);
    image = Picture();
    EXPECT_GT(CountPixels(image, rowArea(StatusRow::OlderEvent), red), 20);
    EXPECT_EQ(CountPixels(image, rowArea(StatusRow::NewerEvent), red), 0);
}

TEST_F(StatusPanelTest, GripSitsInTheCornerAndHidesOnRequest) {
    // The grip's visibility is only meaningful once the panel is shown, so the test waits for
    // exposure first.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSizeGrip* grip = panel.Grip();
    // The grip's bottom right pixel is the panel's bottom right pixel.
    EXPECT_EQ(grip->geometry().bottomRight(), panel.rect().bottomRight());
    EXPECT_TRUE(panel.GripVisible());
    EXPECT_TRUE(grip->isVisible());
    panel.SetGripVisible(false);
    EXPECT_FALSE(panel.GripVisible());
    EXPECT_FALSE(grip->isVisible());
    // Even while the grip is hidden, a resize moves it back to the new corner, so it is in place
    // when shown again.
    panel.resize(700, kStatusPanelHeight);
    EXPECT_EQ(grip->geometry().bottomRight(), panel.rect().bottomRight());
    panel.SetGripVisible(true);
    EXPECT_TRUE(grip->isVisible());
}

// --- Title bar --------------------------------------------------------------

class TitleBarTest : public testing::Test, private AppFirst {
protected:
    void SetUp() override {
        test::QtTestApp();
        // A frameless window at 100,100 gives known positions for the drag tests. The bar covers
        // the window's full width at its top.
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.resize(640, 300);
        bar = new TMainTitleBar(&window);
        bar->setGeometry(0, 0, 640, theme::kTitlePanelHeight);
        window.move(100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Presses on the free area at `local`, then moves the mouse by `delta`.
    void Drag(QPoint local, QPoint delta) {
        // The global position is computed once, before the press. Every later event is offset from
        // it, so a window move during the drag does not change the next event's position.
        const QPoint global = bar->mapToGlobal(local);
        SendMouse(bar, QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
        SendMouse(bar, QEvent::MouseMove, local + delta, global + delta, Qt::NoButton,
                  Qt::LeftButton);
        SendMouse(bar, QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton,
                  Qt::NoButton);
        // Processes pending events so that any window move has taken effect before the caller
        // reads pos().
        QApplication::processEvents();
    }

    QWidget window;
    TMainTitleBar* bar = nullptr;
};

// Each click must add exactly one emission to its own spy and leave the others unchanged. So after
// click i, signals 0 to i have one emission each and the rest have none.
TEST_F(TitleBarTest, EachButtonRaisesItsOwnSignal) {
    struct Case {
        QAbstractButton* button;
        void (TMainTitleBar::*signal)();
    };
    const Case cases[] = {
        {bar->SettingsButton(), &TMainTitleBar::settingsClicked},
        {bar->AboutButton(), &TMainTitleBar::aboutClicked},
        {bar->MinimizeButton(), &TMainTitleBar::minimizeClicked},
        {bar->MaximizeRestoreButton(), &TMainTitleBar::maximizeRestoreClicked},
        {bar->CloseButton(), &TMainTitleBar::closeClicked},
    };
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Case& c : cases)
        spies.push_back(std::make_unique<QSignalSpy>(bar, c.signal));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Through the window, so that the click lands where the button is.
        const QPoint centre = cases[i].button->geometry().center();
        // The bar stands at the window's origin, so a button's geometry in the bar is also its
        // position in the window.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
        for (std::size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << "click " << i << ", signal " << j;
    }
    // Clicking the buttons must not start a drag of the window.
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

TEST_F(TitleBarTest, ButtonsStandRightToLeftInsideTheBar) {
    const int size = theme::kTitleCloseButtonSize;
    EXPECT_EQ(bar->height(), theme::kTitlePanelHeight);
    // right() is inclusive, so the close button ends at 640 - 1 - kTitleCloseButtonRightGap.
    EXPECT_EQ(bar->CloseButton()->geometry().right(), 640 - 1 - theme::kTitleCloseButtonRightGap);
    const QWidget* order[] = {bar->SettingsButton(), bar->AboutButton(), bar->MinimizeButton(),
                              bar->MaximizeRestoreButton(), bar->CloseButton()};
    // Each button ends before the next one starts, so they stand in this order from left to right
    // without overlapping.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1]->geometry().right(), order[i]->geometry().left()) << i;
    for (const QWidget* button : order) {
        EXPECT_EQ(button->size(), QSize(size, size));
        // Buttons are centred vertically, with integer division of the spare height.
        EXPECT_EQ(button->y(), (theme::kTitlePanelHeight - size) / 2);
    }
    EXPECT_LT(bar->CaptionRect().right(), bar->SettingsButton()->x());
    window.resize(800, 300);
    // The bar is not in a layout, so it is resized by hand. The close button follows the new right
    // edge.
    bar->resize(800, theme::kTitlePanelHeight);
    EXPECT_EQ(bar->CloseButton()->geometry().right(), 800 - 1 - theme::kTitleCloseButtonRightGap);
}

TEST_F(TitleBarTest, MaximiseButtonSwitchesGlyphAndTip) {
    // The six tips go in the same order as in FillTexts. The fourth tip is shown when not
    // maximised and the fifth when maximised.
    bar->SetToolTips({QStringLiteral("Einstellungen"), QStringLiteral("Info"),
                      QStringLiteral("Minimieren"), QStringLiteral("Maximieren"),
                      QStringLiteral("Normalansicht"), QStringLiteral("Schlie\u00dfen")});
    // With no caption set, the bar shows this default caption.
    EXPECT_EQ(bar->Caption(), QStringLiteral("QNT Orvena"));
    EXPECT_EQ(bar->MaximizeRestoreButton()->Glyph(), TitleGlyph::Maximize);
    EXPECT_EQ(bar->MaximizeRestoreButton()->toolTip(), QStringLiteral("Maximieren"));
    EXPECT_EQ(bar->SettingsButton()->toolTip(), QStringLiteral("Einstellungen"));
    bar->SetMaximized(true);
    EXPECT_TRUE(bar->IsMaximized());
    EXPECT_EQ(bar->MaximizeRestoreButton()->Glyph(), TitleGlyph::Restore);
    EXPECT_EQ(bar->MaximizeRestoreButton()->toolTip(), QStringLiteral("Normalansicht"));
    bar->SetMaximized(false);
    EXPECT_EQ(bar->MaximizeRestoreButton()->Glyph(), TitleGlyph::Maximize);
    EXPECT_EQ(bar->MaximizeRestoreButton()->toolTip(), QStringLiteral("Maximieren"));
    // The glyphs differ on screen, not only in name.
    const QImage maximise = bar->MaximizeRestoreButton()->grab().toImage();
    // The restore glyph's image must differ from the maximise glyph's image captured before.
    bar->SetMaximized(true);
    EXPECT_NE(bar->MaximizeRestoreButton()->grab().toImage(), maximise);
}

TEST_F(TitleBarTest, DraggingTheFreeAreaMovesTheWindowUnlessMaximised) {
    Drag(QPoint(200, 20), QPoint(40, 25));
    // Dragging by (40, 25) from 100,100 moves the window to 140,125.
    EXPECT_EQ(window.pos(), QPoint(140, 125));
    // A move without the button held after the release does nothing.
    SendMouse(bar, QEvent::MouseMove, QPoint(260, 60), bar->mapToGlobal(QPoint(260, 60)),
              Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(140, 125));
    // The right button does not drag.
    const QPoint global = bar->mapToGlobal(QPoint(200, 20));
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(200, 20), global, Qt::RightButton,
              Qt::RightButton);
    SendMouse(bar, QEvent::MouseMove, QPoint(230, 20), global + QPoint(30, 0), Qt::NoButton,
              Qt::RightButton);
    EXPECT_EQ(window.pos(), QPoint(140, 125));

    // While maximised, a drag leaves the window where it is.
    bar->SetMaximized(true);
    Drag(QPoint(200, 20), QPoint(40, 25));
    EXPECT_EQ(window.pos(), QPoint(140, 125));
    bar->SetMaximized(false);
    // The opposite drag brings the window back to 100,100.
    Drag(QPoint(200, 20), QPoint(-40, -25));
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

TEST_F(TitleBarTest, DoubleClickOnTheFreeAreaIsReported) {
    QSignalSpy doubled(bar, &TMainTitleBar::doubleClicked);
    QSignalSpy maximise(bar, &TMainTitleBar::maximizeRestoreClicked);
    // The point (200, 20) lies in the bar's free area, away from the buttons.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(doubled.count(), 1);
    // Reported also while maximised: the window toggles back.
    bar->SetMaximized(true);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(doubled.count(), 2);
    // A double click on a button is the button's.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       bar->MaximizeRestoreButton()->geometry().center());
    EXPECT_EQ(doubled.count(), 2);
    // The button receives the double click; at least one maximise click is required.
    EXPECT_GE(maximise.count(), 1);
}

TEST_F(TitleBarTest, LogoMovesTheCaptionRight) {
    const int plainLeft = bar->CaptionRect().left();
    QPixmap logo(32, 32);
    logo.fill(Qt::yellow);
    bar->SetLogo(QIcon(logo));
    // With a logo set, the caption starts no earlier than the logo's right end.
    EXPECT_GE(bar->CaptionRect().left(), TMainTitleBar::kLogoLeft + TMainTitleBar::kLogoSize);
    EXPECT_GT(bar->CaptionRect().left(), plainLeft);
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A pixel 12 px into the logo and 20 px down shows the logo's pure yellow.
    EXPECT_EQ(image.pixel(TMainTitleBar::kLogoLeft + 12, 20), qRgb(255, 255, 0));
    // The bar's top left corner stays in the panel colour.
    EXPECT_EQ(image.pixel(2, 2), ToQColor(theme::kTitlePanel).rgb());
}

// --- Tool bar ---------------------------------------------------------------

TEST(ToolBarTest, DisabledCommandIsGreyAndSilent) {
    test::QtTestApp();
    TToolBar bar;
    bar.resize(300, TToolBar::kHeight);
    bar.SetCommand(QStringLiteral("Datensatz l\u00f6schen"));
    QSignalSpy triggered(&bar, &TToolBar::triggered);
    TToolCommandButton* button = bar.CommandButton();
    // Returns the darkest grey in the button's text area. It skips the first kPadding * 2 +
    // kIconSize columns so that the icon does not count.
    const auto darkest = [&] {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int value = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = TToolCommandButton::kPadding * 2 + TToolCommandButton::kIconSize;
                 x < image.width(); ++x)
                value = std::min(value, qGray(image.pixel(x, y)));
        }
        return value;
    };
    const int enabledDarkest = darkest();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(triggered.count(), 1);

    bar.SetCommandEnabled(false);
    EXPECT_FALSE(bar.CommandEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(triggered.count(), 1);
    // Disabled text must be more than 60 grey levels lighter than enabled text, and clicks on it
    // raise nothing.
    EXPECT_GT(darkest(), enabledDarkest + 60);

    bar.SetCommandEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(triggered.count(), 2);
    // The button is at least as wide as its text plus its icon, so the command's text is not cut.
    EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(bar.CommandText()) +
                                   TToolCommandButton::kIconSize);
}

// --- Dimming overlay --------------------------------------------------------

class PressCountingWindow : public QWidget {
public:
    // Counts the presses that reach the window itself rather than one of its children.
    int presses = 0;

protected:
    // Calls the base handler after counting, so Qt's default handling still runs.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

class TransFormTest : public testing::Test, private AppFirst {
protected:
    void SetUp() override {
        test::QtTestApp();
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.resize(400, 300);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        // A black background makes the overlay's dimming measurable as a known grey.
        palette.setColor(QPalette::Window, Qt::black);
        window.setPalette(palette);
        button = new QPushButton(QStringLiteral("Press"), &window);
        button->setGeometry(150, 130, 100, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    PressCountingWindow window;
    QPushButton* button = nullptr;
    // The overlay has no parent until ShowOver, which reparents it to the window.
    TTransForm overlay;
};

TEST_F(TransFormTest, CoversTheWindowAndFollowsItsSize) {
    EXPECT_TRUE(overlay.isHidden());
    overlay.ShowOver(&window);
    EXPECT_EQ(overlay.parentWidget(), &window);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), window.rect());
    // Above every other child, also one added before it was shown.
    EXPECT_EQ(window.childAt(button->geometry().center()), &overlay);

    window.resize(520, 380);
    QApplication::processEvents();
    // After the resize events are processed, the overlay covers the new size.
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 520, 380));

    // White at half strength over the black client area.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb dimmed = image.pixel(10, 10);
    // 128 is white at half strength over black, within ±1 for rounding.
    EXPECT_NEAR(qRed(dimmed), 128, 1);
    EXPECT_NEAR(qGreen(dimmed), 128, 1);
    EXPECT_NEAR(qBlue(dimmed), 128, 1);

    overlay.hide();
    window.resize(400, 300);
    QApplication::processEvents();
    overlay.ShowOver(&window);
    // ShowOver sizes the overlay again, so a window resized while the overlay was hidden is still
    // covered exactly.
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 400, 300));
}

TEST_F(TransFormTest, SwallowsClicksWhileShown) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    const QPoint onButton = button->geometry().center();
    overlay.ShowOver(&window);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 0);
    // The overlay consumes the press, so neither the button nor the window sees it.
    EXPECT_EQ(window.presses, 0);

    overlay.hide();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    // With the overlay hidden, the button gets its click and the window gets its press again.
    EXPECT_EQ(window.presses, 1);
}

TEST(CaptionBarTest, SlimBarWithItsCaption) {
    test::QtTestApp();
    TCaptionBar bar(QStringLiteral("Record list"));
    bar.resize(300, TCaptionBar::kHeight);
    EXPECT_EQ(bar.height(), TCaptionBar::kHeight);
    // A bar built with the default constructor and no caption gives the image to compare against,
    // so the text must change the pixels.
    const QImage empty = [] {
        TCaptionBar blank;
        blank.resize(300, TCaptionBar::kHeight);
        return blank.grab().toImage();
    }();
    const QImage withText = bar.grab().toImage();
    EXPECT_NE(withText, empty);
    bar.SetCaption(QStringLiteral("Record details"));
    EXPECT_EQ(bar.Caption(), QStringLiteral("Record details"));
    // Changing the caption must change what is drawn, not only what Caption() returns.
    EXPECT_NE(bar.grab().toImage(), withText);
}

} // namespace
} // namespace orvena::ui
