// The drawn patient list through real mouse, key and wheel events on an
// offscreen screen, and through the pixels it paints.
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "support/egk_documents.h"
#include "support/fixed_clock.h"
#include "ui/listview/patient_columns.h"
#include "ui/listview_widget/art/list_art.h"
#include "ui/listview_widget/list_text.h"
#include "ui/listview_widget/list_view_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvena {
namespace {

using ui::TPLXListViewWidget;
namespace colors = ui::list_colors;

constexpr int kRow = TPLXListView::kRowHeight;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "listview_widget_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

bool IsInk(QRgb pixel) {
    return qGray(pixel) < 160;
}

// A window holding the list on top and a neighbour below it, as the main
// window holds the list above the detail pages.
class ListWidgetTest : public ::testing::Test {
protected:
    ListWidgetTest() {
        list_.AddSection("Name", 100);
        list_.AddSection("Vorname", 80);
        list_.AddSection("Datum", 90);
        list_.OnItemSelected = [this](TListViewItem*, int index) { selected_.push_back(index); };
        window_.resize(400, 300);
        widget_ = new TPLXListViewWidget(list_, &window_);
        widget_->setGeometry(0, 0, 400, 200);
        neighbour_ = new QWidget(&window_);
        neighbour_->setGeometry(0, 200, 400, 100);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        QTest::mouseMove(neighbour_, QPoint(5, 5)); // nothing hot to begin with
    }

    void AddRows(int count) {
        list_.BeginUpdate();
        for (int i = 0; i < count; ++i) {
            TListViewItem* item = list_.AddItem(nullptr);
            item->Caption = "Row " + std::string(i < 10 ? "0" : "") + std::to_string(i);
            item->SubItems = {"Anna", std::to_string(2000 + i % 7)};
        }
        list_.EndUpdate();
    }

    std::string Caption(int row) const {
        const TListViewItem* item = list_.Items(row);
        return item != nullptr ? item->Caption : "-";
    }

    QWidget* Body() const { return widget_->viewport(); }
    QWidget* Header() const { return widget_->Header(); }
    QScrollBar* Vertical() const { return widget_->verticalScrollBar(); }

    // The middle of a row at a visible position, in body coordinates.
    QPoint RowPoint(int position, int x = 60) const {
        return {x, position * kRow + kRow / 2 - Vertical()->value()};
    }

    QImage Shot(QWidget* widget) const { return widget->grab().toImage(); }

    // A wheel notch as the window receives it from the screen: the window
    // hands it to whatever widget lies under the point.
    void WheelInWindow(QWidget* over, QPoint point, int delta) {
        QWindow* window = window_.windowHandle();
        const QPointF local = over->mapTo(&window_, point);
        QWheelEvent wheel(local, over->mapToGlobal(QPointF(point)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    }

    TPLXListView list_;
    QWidget window_;
    TPLXListViewWidget* widget_ = nullptr;
    QWidget* neighbour_ = nullptr;
    std::vector<int> selected_;
};

TEST_F(ListWidgetTest, HeaderClicksCycleTheSortOrderAndAnotherColumnResetsTheArrow) {
    AddRows(12);
    std::vector<std::pair<int, TSortOrder>> sorts;
    list_.OnColumnSort = [&sorts](int index, TSortOrder order) { sorts.push_back({index, order}); };
    // Section 0 spans 0..99: its arrow's columns are 46..52, rows 2..5; the
    // up arrow is full width at its bottom row, the down arrow at its top.
    auto arrowAt = [this](int shift) -> std::string {
        const QImage header = Shot(Header());
        const bool top = Pixel(header, 46 + shift, 2 + shift) == colors::kArrow;
        const bool bottom = Pixel(header, 46 + shift, 5 + shift) == colors::kArrow;
        if (top == bottom)
            return top ? "both" : "none";
        return bottom ? "up" : "down";
    };

    const QPoint name(50, 12);
    QTest::mouseClick(Header(), Qt::LeftButton, {}, name);
    EXPECT_EQ(list_.Sections(0)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(Caption(0), "Row 00");
    EXPECT_EQ(arrowAt(0), "up");
    QTest::mouseClick(Header(), Qt::LeftButton, {}, name);
    EXPECT_EQ(list_.Sections(0)->SortOrder, TSortOrder::soDown);
    EXPECT_EQ(Caption(0), "Row 11");
    EXPECT_EQ(arrowAt(0), "down");

    // Held down, the section is pressed and its arrow sinks by a pixel.
    QTest::mousePress(Header(), Qt::LeftButton, {}, name);
    EXPECT_TRUE(list_.Sections(0)->Pressed);
    EXPECT_EQ(Pixel(Shot(Header()), 90, 12), colors::kPressedFill);
    EXPECT_EQ(arrowAt(1), "down");
    EXPECT_EQ(arrowAt(0), "none");
    QTest::mouseRelease(Header(), Qt::LeftButton, {}, name);
    EXPECT_FALSE(list_.Sections(0)->Pressed);
    EXPECT_EQ(list_.Sections(0)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(Caption(0), "Row 00");
    EXPECT_EQ(arrowAt(0), "up");

    // Another column resets the first one's arrow.
    QTest::mouseClick(Header(), Qt::LeftButton, {}, QPoint(140, 12));
    EXPECT_EQ(list_.Sections(0)->SortOrder, TSortOrder::soNone);
    EXPECT_EQ(list_.Sections(1)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(arrowAt(0), "none");

    // Pressed on one section and let go over another: no click.
    QTest::mousePress(Header(), Qt::LeftButton, {}, name);
    QTest::mouseMove(Header(), QPoint(230, 12));
    QTest::mouseRelease(Header(), Qt::LeftButton, {}, QPoint(230, 12));
    EXPECT_FALSE(list_.Sections(0)->Pressed);
    EXPECT_EQ(list_.SortSection(), 1);

    const std::vector<std::pair<int, TSortOrder>> expected = {{0, TSortOrder::soUp},
                                                              {0, TSortOrder::soDown},
                                                              {0, TSortOrder::soUp},
                                                              {1, TSortOrder::soUp}};
    EXPECT_EQ(sorts, expected);
}

TEST_F(ListWidgetTest, DraggingAnEdgeResizesNeverBelow21UnderTheSplitCursor) {
    std::vector<std::pair<int, int>> resizes;
    list_.OnColumnResize = [&resizes](const TSection& section, int index) {
        resizes.push_back({index, section.Width});
    };
    // Moving over the header: the split cursor within 3 pixels of an edge
    // only, and the section under the mouse is hot.
    QTest::mouseMove(Header(), QPoint(50, 10));
    EXPECT_EQ(Header()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(list_.Sections(0)->Hot);
    QTest::mouseMove(Header(), QPoint(102, 10));
    EXPECT_EQ(Header()->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(neighbour_, QPoint(10, 10));
    EXPECT_FALSE(list_.Sections(0)->Hot);

    // A press on the edge of section 0 drags it; it is not pressed.
    QTest::mousePress(Header(), Qt::LeftButton, {}, QPoint(99, 10));
    EXPECT_FALSE(list_.Sections(0)->Pressed);
    QTest::mouseMove(Header(), QPoint(349, 10));
    EXPECT_EQ(list_.Sections(0)->Width, 350);
    EXPECT_EQ(Header()->cursor().shape(), Qt::SplitHCursor);
    // The body and its horizontal range follow the new width.
    EXPECT_EQ(widget_->horizontalScrollBar()->maximum(), 350 + 80 + 90 - Body()->width());
    // Never left of the section's left edge + 20, never narrower than 21.
    for (int x : {5, 25, 21, 20, 19, 0, -40})
        QTest::mouseMove(Header(), QPoint(x, 10));
    EXPECT_EQ(list_.Sections(0)->Width, TPLXListView::kMinSetWidth);
    EXPECT_EQ(widget_->horizontalScrollBar()->maximum(), 0);
    QTest::mouseRelease(Header(), Qt::LeftButton, {}, QPoint(-40, 10));
    EXPECT_EQ(list_.ResizingSection(), -1);
    const std::vector<std::pair<int, int>> expected = {{0, 350}, {0, 26}, {0, 22}, {0, 21}};
    EXPECT_EQ(resizes, expected);
    EXPECT_FALSE(list_.Sections(0)->Pressed);
    EXPECT_EQ(list_.SortSection(), -1); // a drag is no click

    // A restored width below 21 ("Section0" = 10) is ignored.
    const int width = list_.Sections(0)->Width;
    EXPECT_FALSE(list_.SetSectionWidth(0, 10));
    EXPECT_EQ(list_.Sections(0)->Width, width);
}

TEST_F(ListWidgetTest, TheHeaderScrollsSidewaysWithTheBody) {
    AddRows(3);
    widget_->setGeometry(0, 0, 200, 200);
    list_.SetSectionWidth(0, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(Body()->width(), 200);
    EXPECT_EQ(widget_->horizontalScrollBar()->maximum(), 470 - 200);
    widget_->horizontalScrollBar()->setValue(250);
    // Section 1 now starts at 50 on screen: a click there sorts by it, and the
    // edge of section 0 is at 50 for a drag.
    QTest::mouseClick(Header(), Qt::LeftButton, {}, QPoint(90, 12));
    EXPECT_EQ(list_.SortSection(), 1);
    QTest::mousePress(Header(), Qt::LeftButton, {}, QPoint(49, 12));
    QTest::mouseMove(Header(), QPoint(59, 12));
    QTest::mouseRelease(Header(), Qt::LeftButton, {}, QPoint(59, 12));
    EXPECT_EQ(list_.Sections(0)->Width, 310);
    // The body's texts follow: "Anna" of row 0 starts at 300 + 10 + 5 - 250.
    const QImage body = Shot(Body());
    bool inkAtStart = false;
    for (int y = 0; y < kRow; ++y)
        inkAtStart = inkAtStart || IsInk(Pixel(body, 65, y)) || IsInk(Pixel(body, 66, y));
    EXPECT_TRUE(inkAtStart);
    for (int y = 0; y < kRow; ++y)
        EXPECT_FALSE(IsInk(Pixel(body, 62, y))) << y;
}

TEST_F(ListWidgetTest, ALongNameInA60PixelColumnEndsWithAnEllipsisInsideItsCell) {
    list_.SetSectionWidth(0, 60);
    TListViewItem* item = list_.AddItem(nullptr);
    item->Caption = "Mustermann-Schmidtbauer";
    item->SubItems = {"WWWWWWWW", "x"};
    const QFontMetrics metrics(ui::ListFont());
    const QString shown = widget_->CellText(0, 0);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_TRUE(QStringLiteral("Mustermann-Schmidtbauer").startsWith(shown.chopped(3)));
    EXPECT_GE(shown.size(), 4);
    EXPECT_LE(metrics.horizontalAdvance(shown) + 10, 60);
    EXPECT_EQ(widget_->CellText(0, 2), QStringLiteral("x"));

    // In a column of 21 one letter and "..." are wider than the room: the
    // text is clipped to 5 pixels inside either edge of its cell (60..80).
    list_.SetSectionWidth(1, 21);
    EXPECT_EQ(widget_->CellText(0, 1), QStringLiteral("W..."));
    const QImage body = Shot(Body());
    int inkInside = 0;
    for (int y = 0; y < kRow; ++y) {
        for (int x = 60; x < 85; ++x) {
            const bool ink = IsInk(Pixel(body, x, y));
            if (x >= 65 && x < 76)
                inkInside += ink ? 1 : 0;
            else
                EXPECT_FALSE(ink) << x << "," << y;
        }
    }
    EXPECT_GT(inkInside, 0);
}

TEST_F(ListWidgetTest, ClickSelectsTheRowUnderTheMouseAndTheSelectionSurvivesAResort) {
    AddRows(6);
    list_.SetSortSection(0); // Row 00 .. Row 05
    QTest::mouseClick(Body(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(Caption(list_.ItemIndex()), "Row 02");
    EXPECT_EQ(selected_.back(), 2);

    // The selected row shows the selection background, the others white;
    // x = 260 lies right of every text of the last column and left of its end.
    QTest::mouseMove(neighbour_, QPoint(10, 10)); // no hover
    QImage body = Shot(Body());
    EXPECT_EQ(Pixel(body, 260, 2 * kRow + 8), colors::kSelectionFill);
    EXPECT_EQ(Pixel(body, 260, 1 * kRow + 8), colors::kBody);

    // Descending: the row moves to position 3 and stays selected.
    QTest::mouseClick(Header(), Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_EQ(list_.ItemIndex(), 3);
    EXPECT_EQ(Caption(3), "Row 02");
    body = Shot(Body());
    EXPECT_EQ(Pixel(body, 260, 3 * kRow + 8), colors::kSelectionFill);
    EXPECT_EQ(Pixel(body, 260, 2 * kRow + 8), colors::kBody);

    // Presses that select nothing: with a modifier, with the right button,
    // a double click's second press, below the last row.
    const std::size_t events = selected_.size();
    QTest::mouseClick(Body(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(0));
    QTest::mouseClick(Body(), Qt::LeftButton, Qt::ControlModifier, RowPoint(0));
    QTest::mouseClick(Body(), Qt::LeftButton, Qt::AltModifier, RowPoint(0));
    QTest::mouseClick(Body(), Qt::RightButton, {}, RowPoint(0));
    QMouseEvent second(QEvent::MouseButtonDblClick, RowPoint(0), Body()->mapToGlobal(RowPoint(0)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Body(), &second);
    QTest::mouseClick(Body(), Qt::LeftButton, {}, RowPoint(6));
    EXPECT_EQ(list_.ItemIndex(), 3);
    EXPECT_EQ(selected_.size(), events);
}

TEST_F(ListWidgetTest, DeleteAsksTheOwnerAndTheFollowingRowIsSelected) {
    AddRows(4);
    list_.SetSortSection(0);
    int requests = 0;
    QObject::connect(widget_, &TPLXListViewWidget::DeleteKeyPressed, [this, &requests] {
        ++requests;
        list_.DeleteItem(list_.ItemIndex()); // the owner's delete command
    });
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // A click on a row gives the list the keyboard.
    QTest::mouseClick(Body(), Qt::LeftButton, {}, RowPoint(1));
    ASSERT_EQ(QApplication::focusWidget(), widget_);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(Caption(list_.ItemIndex()), "Row 02");
    QTest::keyClick(widget_, Qt::Key_Down);
    EXPECT_EQ(Caption(list_.ItemIndex()), "Row 03");
    QTest::keyClick(widget_, Qt::Key_Delete); // the last row: the new last one
    EXPECT_EQ(Caption(list_.ItemIndex()), "Row 02");
    EXPECT_EQ(list_.Count(), 2);
    // The body has shrunk with the rows: nothing is painted below them.
    const QImage body = Shot(Body());
    EXPECT_EQ(Pixel(body, 260, 1 * kRow + 8), colors::kSelectionFill);
    EXPECT_EQ(Pixel(body, 260, 2 * kRow + 8), colors::kBody);
}

TEST_F(ListWidgetTest, UpAndDownKeepTheSelectedRowInViewAboveTheHorizontalBar) {
    AddRows(40);
    list_.SetSortSection(0);
    widget_->setGeometry(0, 0, 200, 160); // narrower than the sections
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget_->horizontalScrollBar()->isVisible());
    const int view = Body()->height();
    ASSERT_LT(view, 160 - ui::kHeaderHeight);
    EXPECT_EQ(Vertical()->maximum(), 40 * kRow - view);
    EXPECT_EQ(Vertical()->singleStep(), kRow);

    QTest::mouseClick(Body(), Qt::LeftButton, {}, RowPoint(0));
    for (int i = 1; i <= 12; ++i) {
        QTest::keyClick(widget_, Qt::Key_Down);
        ASSERT_EQ(list_.ItemIndex(), i);
        const int top = Vertical()->value();
        EXPECT_GE(i * kRow, top) << i;
        EXPECT_LE((i + 1) * kRow, top + view) << i;
    }
    // Below the view the row was brought to its bottom edge.
    EXPECT_EQ(Vertical()->value(), 13 * kRow - view);
    const int bottomTop = Vertical()->value();
    while (list_.ItemIndex() * kRow >= bottomTop)
        QTest::keyClick(widget_, Qt::Key_Up);
    EXPECT_EQ(Vertical()->value(), list_.ItemIndex() * kRow); // to the top edge

    // The owner scrolls a selection made elsewhere into view.
    list_.SetItemIndex(39);
    widget_->ScrollSelectedIntoView();
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
}

TEST_F(ListWidgetTest, TheWheelScrollsOneRowOnlyOverTheListAndTheHotRowFollows) {
    AddRows(40);
    list_.SetSortSection(0);
    QTest::mouseMove(Body(), RowPoint(2));
    EXPECT_EQ(widget_->HotRow(), 2);
    EXPECT_EQ(Pixel(Shot(Body()), 260, 2 * kRow + 8), colors::kHoverFill);

    const QPoint overRow2 = RowPoint(2);
    WheelInWindow(neighbour_, QPoint(60, 50), -120);
    EXPECT_EQ(Vertical()->value(), 0);
    WheelInWindow(Body(), overRow2, -120);
    EXPECT_EQ(Vertical()->value(), kRow);
    EXPECT_EQ(widget_->HotRow(), 3); // the row now under the mouse
    WheelInWindow(Body(), overRow2, -120);
    WheelInWindow(Header(), QPoint(50, 10), -120); // the header is part of the list
    EXPECT_EQ(Vertical()->value(), 3 * kRow);
    EXPECT_EQ(widget_->HotRow(), -1);
    WheelInWindow(Body(), overRow2, 120);
    EXPECT_EQ(Vertical()->value(), 2 * kRow);
    WheelInWindow(Body(), overRow2, 0); // no vertical turn: no step
    EXPECT_EQ(Vertical()->value(), 2 * kRow);
    for (int i = 0; i < 5; ++i)
        WheelInWindow(Body(), overRow2, 120);
    EXPECT_EQ(Vertical()->value(), 0);
    for (int i = 0; i < 60; ++i)
        WheelInWindow(Body(), overRow2, -120);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());

    QTest::mouseMove(neighbour_, QPoint(10, 10));
    EXPECT_EQ(widget_->HotRow(), -1);
}

TEST_F(ListWidgetTest, PaintingCostsTheVisibleRowsNotAllRows) {
    AddRows(100000);
    int cells = 0;
    list_.OnGetCellStyle = [&cells](const TListViewItem&, int, TCellStyle&) { ++cells; };
    Vertical()->setValue(50000 * kRow + 5);
    QCoreApplication::processEvents();
    cells = 0;
    Body()->repaint();
    const int rows = Body()->height() / kRow + 2;
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, rows * list_.SectionCount());
}

TEST_F(ListWidgetTest, TheListMayGoFirstAndItsOwnerKeepsItsEvents) {
    auto list = std::make_unique<TPLXListView>();
    list->AddSection("A", 100);
    int ownerChanges = 0;
    list->OnChanged = [&ownerChanges](TListChange) { ++ownerChanges; };
    // A widget that goes first leaves the list untouched.
    std::make_unique<TPLXListViewWidget>(*list).reset();
    list->AddItem(nullptr)->Caption = "first";
    auto widget = std::make_unique<TPLXListViewWidget>(*list);
    widget->resize(200, 100);
    list->AddItem(nullptr)->Caption = "only";
    EXPECT_GT(ownerChanges, 0);
    EXPECT_EQ(widget->verticalScrollBar()->maximum(), 0);
    list.reset();
    EXPECT_EQ(widget->List(), nullptr);
    EXPECT_EQ(widget->CellText(0, 0), QString());
    widget->grab(); // paints an empty panel
    widget.reset();
}

// Records through the main window's columns: texts in their card's code
// page and column 6 red once its date has passed.
TEST_F(ListWidgetTest, PatientRowsShowTheirCodePageAndPassedDatesInRed) {
    TPLXListView patients;
    const test::FixedClock clock(egk_test::Date(2026, 3, 15));
    SetupPatientColumns(patients, clock);
    TPLXListViewWidget widget(patients);
    widget.resize(900, 200);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    // eGK texts are ISO-8859-15: 0xA6 is S with caron, 0xA4 the euro sign.
    auto egk = std::make_unique<TEGKPatient>(kCardFileName, clock);
    const std::string vd =
        egk_test::kDeclaration +
        "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>"
        "<Ende>20251231</Ende><Kostentraeger><Kostentraegerkennung>101234567"
        "</Kostentraegerkennung><Name>Kasse \xA4 Nord</Name></Kostentraeger>"
        "</Versicherungsschutz></Versicherter></UC_allgemeineVersicherungsdatenXML>";
    ASSERT_TRUE(
        egk->SetXmlData(egk_test::NewerPersonalData(
                            "<Person><Nachname>\xA6imek</Nachname><Vorname>Ana</Vorname></Person>"),
                        vd, "", egk_test::Date(2026, 1, 5)));
    // KVK texts are Windows-1252: there S with caron is 0x8A.
    TKVKPatient kvk(kCardFileName, clock);
    TKVKData data;
    data.Name = "\x8Aulc";
    data.Vorname = "Ivo";
    data.Kassenname = "BKK";
    data.GueltigBis = egk_test::Date(2027, 6, 30);
    data.ReadDate = egk_test::Date(2026, 2, 1);
    kvk.SetData(data);
    AddPatientRow(patients, *egk);
    AddPatientRow(patients, kvk);
    patients.Resort(); // by read date: the eGK first

    EXPECT_EQ(widget.CellText(0, 0), QString::fromUtf8("\xC5\xA0imek"));
    EXPECT_EQ(widget.CellText(0, 3), QString::fromUtf8("Kasse \xE2\x82\xAC Nord"));
    EXPECT_EQ(widget.CellText(1, 0), QString::fromUtf8("\xC5\xA0ulc"));

    // Column 6 starts at 790: the passed date is drawn red, the valid one black.
    const QImage body = widget.viewport()->grab().toImage();
    auto countInk = [&body](int row, auto&& test) {
        int count = 0;
        for (int y = row * kRow; y < (row + 1) * kRow; ++y)
            for (int x = 790; x < 872; ++x)
                count += test(Pixel(body, x, y)) ? 1 : 0;
        return count;
    };
    auto red = [](QRgb p) { return qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100; };
    auto black = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    EXPECT_GT(countInk(0, red), 10);
    EXPECT_EQ(countInk(0, black), 0);
    EXPECT_GT(countInk(1, black), 10);
    EXPECT_EQ(countInk(1, red), 0);
}

// At twice the pixel density every line of the artwork covers exactly two
// screen pixels and the arrows are drawn smooth, not as doubled steps.
TEST_F(ListWidgetTest, PaintsCrisplyAtTwiceThePixelRatio) {
    AddRows(3);
    list_.SetSortSection(0);
    list_.SetItemIndex(1);
    QImage image(widget_->size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    widget_->render(&image);
    auto at = [&image](int x, int y) { return Pixel(image, x, y); };
    // The header's bottom line: logical row 22.
    EXPECT_EQ(at(300, 44), colors::kHeaderLine);
    EXPECT_EQ(at(300, 45), colors::kHeaderLine);
    EXPECT_EQ(at(300, 46), colors::kBody);
    // The selected row (logical 23 + 17 .. 23 + 33): edge lines, then fill.
    EXPECT_EQ(at(520, 79), colors::kBody);
    EXPECT_EQ(at(520, 80), colors::kSelectionEdge);
    EXPECT_EQ(at(520, 81), colors::kSelectionEdge);
    EXPECT_EQ(at(520, 82), colors::kSelectionFill);
    EXPECT_EQ(at(520, 113), colors::kSelectionEdge);
    EXPECT_EQ(at(520, 114), colors::kBody);
    // The up arrow's tip (logical x 49..50 at row 2) is half covered at the
    // very top: smooth edges give in-between shades there.
    int partial = 0;
    for (int x = 92; x < 106; ++x)
        for (int y = 4; y < 12; ++y) {
            const QRgb p = at(x, y);
            partial += (p != colors::kArrow && qGray(p) < qGray(colors::kHeaderTop) - 10) ? 1 : 0;
        }
    EXPECT_GT(partial, 0);
}

} // namespace
} // namespace orvena
