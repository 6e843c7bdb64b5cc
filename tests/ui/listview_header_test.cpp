/*
 * Checks the list view's column header and the free geometry helpers it relies on. The fixture
 * lays out three sections 160, 140 and 90 wide, so their edges fall at 160, 300 and 390, and it
 * logs each OnColumnResize call as an (index, width) pair. The header tests drive width setting,
 * drag resizing, hit testing and change announcements against those edges. The ListGeometryTest
 * cases call ScrollTopToShow, WheelScroll and ElideText directly, with numbers that assume
 * 17-pixel rows.
 */
#include "ui/listview/list_geometry.h"
#include "ui/listview/list_view.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

class ListViewHeaderTest : public ::testing::Test {
protected:
    ListViewHeaderTest() {
        view_.AddSection("Name", 160);
        view_.AddSection("Vorname", 140);
        view_.AddSection("Karte", 90);
        // Also checks that the passed index agrees with the section's own Index; resized_ gets
        // only widths that were taken, so its size counts accepted changes.
        view_.OnColumnResize = [this](const TSection& section, int index) {
            EXPECT_EQ(section.Index, index);
            resized_.push_back({index, section.Width});
        };
    }

    // Dereferences without a null check, so pass only indices of existing sections.
    int Width(int index) const { return view_.Sections(index)->Width; }

    TPLXListView view_;
    std::vector<std::pair<int, int>> resized_; // index, new width
};

TEST_F(ListViewHeaderTest, TheWidthSetterTakesOnlyNewWidthsOfAtLeast21) {
    const struct {
        int width;
        bool taken;
    } cases[] = {{10, false}, {0, false},  {-30, false}, {20, false},
                 {21, true},  {21, false}, {300, true},  {160, true}};
    // The cases run in order on section 0, so before is the last accepted width: 160 through the
    // four refusals, then 21, which makes the second 21 an unchanged width that is refused and
    // fires nothing.
    for (const auto& c : cases) {
        resized_.clear();
        const int before = Width(0);
        EXPECT_EQ(view_.SetSectionWidth(0, c.width), c.taken) << c.width;
        EXPECT_EQ(Width(0), c.taken ? c.width : before) << c.width;
        EXPECT_EQ(resized_.size(), c.taken ? 1u : 0u) << c.width;
    }
    EXPECT_FALSE(view_.SetSectionWidth(3, 100));
    EXPECT_FALSE(view_.SetSectionWidth(-1, 100));
}

TEST_F(ListViewHeaderTest, AddedSectionsAreAtLeast20Wide) {
    // AddSection returns the new index; both 5 and 20 come out as 20, one below the setter's
    // minimum of 21.
    EXPECT_EQ(view_.Sections(view_.AddSection("x", 5))->Width, 20);
    EXPECT_EQ(view_.Sections(view_.AddSection("y", 20))->Width, 20);
    EXPECT_EQ(view_.Sections(4)->Index, 4);
    EXPECT_EQ(view_.Sections(4)->Caption, "y");
}

TEST_F(ListViewHeaderTest, DraggingNeverMakesASectionNarrowerThan21) {
    // Section 1 spans 160..300.
    view_.BeginSectionResize(1, 300);
    EXPECT_EQ(view_.ResizingSection(), 1);
    // The grab was at the right edge, x 300, so the width is x minus the left edge 160: 250 gives
    // 90.
    view_.DragSectionResize(250);
    EXPECT_EQ(Width(1), 90);
    view_.DragSectionResize(181); // width 21
    EXPECT_EQ(Width(1), 21);
    view_.DragSectionResize(180); // 20: refused, the drag goes on from here
    EXPECT_EQ(Width(1), 21);
    view_.DragSectionResize(100); // left of 160 + 20: ignored
    EXPECT_EQ(Width(1), 21);
    view_.DragSectionResize(200);
    EXPECT_EQ(Width(1), 41);
    view_.EndSectionResize();
    // After EndSectionResize no section is being resized, so a drag changes nothing and fires no
    // callback.
    view_.DragSectionResize(400);
    EXPECT_EQ(Width(1), 41);
    EXPECT_EQ(resized_, (std::vector<std::pair<int, int>>{{1, 90}, {1, 21}, {1, 41}}));
}

TEST_F(ListViewHeaderTest, FindsSectionsAndResizeZonesOfVisibleSections) {
    const struct {
        int x;
        int under;   // SectionAt(x)
        int pressed; // SectionAt(x, kResizeZone)
        int zone;    // ResizeZoneAt(x)
    } cases[] = {
        {0, -1, -1, -1}, {1, 0, -1, -1},   {4, 0, 0, -1},     {156, 0, 0, -1},
        {157, 0, -1, 0}, {160, -1, -1, 0}, {163, 1, -1, 0},   {164, 1, 1, -1},
        {299, 1, -1, 1}, {390, -1, -1, 2}, {394, -1, -1, -1}, {-5, -1, -1, -1},
    };
    // Each edge e has a resize zone from e-3 to e+3 that names the section to its left, and the
    // outer left edge at 0 has none. SectionAt returns -1 exactly on an edge, and with kResizeZone
    // it also drops the three pixels inside each edge, so section 0 is pressable only from 4 to
    // 156.
    for (const auto& c : cases) {
        EXPECT_EQ(view_.SectionAt(c.x), c.under) << c.x;
        EXPECT_EQ(view_.SectionAt(c.x, TPLXListView::kResizeZone), c.pressed) << c.x;
        EXPECT_EQ(view_.ResizeZoneAt(c.x), c.zone) << c.x;
    }
    EXPECT_EQ(view_.SectionWidth(), 390);

    // Hiding section 0 shifts the others left, so section 2 starts at 140, the only inner edge
    // zone is around 140, and 160 now lies inside section 2.
    view_.SetSectionVisible(0, false);
    EXPECT_EQ(view_.SectionWidth(), 230);
    EXPECT_EQ(view_.SectionLeft(2), 140);
    EXPECT_EQ(view_.SectionAt(10), 1);
    EXPECT_EQ(view_.ResizeZoneAt(140), 1);
    EXPECT_EQ(view_.ResizeZoneAt(160), -1);
}

TEST_F(ListViewHeaderTest, CaptionPressedAndArrowChangesAreAnnounced) {
    std::vector<std::string> changed;
    // Only caption, pressed and sort-arrow changes reach this callback; the repeated caption and
    // the hot and alignment changes add nothing, though the latter two still store their values.
    view_.OnSectionChanged = [&changed](const TSection& section) {
        changed.push_back(section.Caption);
    };
    view_.SetSectionCaption(2, "Card");
    view_.SetSectionCaption(2, "Card");
    view_.SetSectionPressed(0, true);
    view_.SetSectionHot(1, true);
    view_.SetSectionAlignment(1, TSectionAlignment::Right);
    view_.SetSortSection(1);
    EXPECT_EQ(changed, (std::vector<std::string>{"Card", "Name", "Vorname"}));
    EXPECT_TRUE(view_.Sections(1)->Hot);
    EXPECT_EQ(view_.Sections(1)->Alignment, TSectionAlignment::Right);
}

TEST(ListGeometryTest, ScrollsARowIntoViewOnlyWhenNotCompletelyVisible) {
    const struct {
        int position;
        TScrollEdge edge;
        int top;
        int height;
        int expected;
    } cases[] = {
        {5, TScrollEdge::Bottom, 0, 170, 0},   // rows 0..9 visible
        {9, TScrollEdge::Bottom, 0, 170, 0},   // the last completely visible row
        {10, TScrollEdge::Bottom, 0, 170, 17}, // bottom edge of row 10 at the view's bottom
        {10, TScrollEdge::Bottom, 0, 160, 27}, // view not a multiple of a row
        {3, TScrollEdge::Top, 68, 170, 51},    // above: to the top
        {4, TScrollEdge::Top, 68, 170, 68},    //
        {4, TScrollEdge::Top, 70, 170, 68},    // partly hidden at the top
        {0, TScrollEdge::Bottom, 0, 10, 7},    // a view lower than a row
        {0, TScrollEdge::Bottom, 40, 170, 0},  //
        {-1, TScrollEdge::Top, 40, 170, 40},   // no row
    };
    // Row 10 spans 170..187, so showing it at the bottom of a 160-high view needs top 187 - 160 =
    // 27; rows already completely inside the view leave top unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ScrollTopToShow(c.position, c.edge, c.top, c.height), c.expected)
            << c.position << " " << c.top << " " << c.height;
}

TEST(ListGeometryTest, TheWheelMovesOneRowWithinTheRange) {
    const struct {
        int top;
        int delta;
        int maxTop;
        int expected;
    } cases[] = {{34, 120, 100, 17}, {34, 0, 100, 17}, {10, 120, 100, 0}, {34, -120, 100, 51},
                 {90, -1, 100, 100}, {0, -120, 0, 0},  {0, -120, -5, 0}};
    // Only the sign of delta matters here: 120 and 0 move top up 17, while -120 and -1 move it
    // down 17, and the result stays within 0..maxTop, with a negative maxTop acting as 0.
    for (const auto& c : cases)
        EXPECT_EQ(WheelScroll(c.top, c.delta, c.maxTop), c.expected) << c.top << " " << c.delta;
}

TEST(ListGeometryTest, LongTextsAreShortenedWithAnEllipsis) {
    const auto sixPixels = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
    const struct {
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"Mustermann-L\xFC"
         "denscheidt",
         60, "Muste..."},     // 8 characters: 48 + 10 <= 60
        {"Anna", 60, "Anna"}, // 24 + 10 < 60
        {"Annabelle", 65, "Annabelle"},
        {"Annabelle", 64, "Annabe..."}, // width + 10 reaching the column shortens
        {"Annabelle", 60, "Annab..."},
        {"Annabelle", 10, "A..."}, // at least one character stays
        {"", 5, "..."},
    };
    // With six pixels per byte the ellipsis measures 18. Text stays whole while its width plus 10
    // is below the column width (54 + 10 < 65); otherwise the longest prefix is kept whose width
    // with the ellipsis plus 10 fits, as 36 + 18 + 10 = 64 for Annabe... at 64.
    for (const auto& c : cases)
        EXPECT_EQ(ElideText(c.text, c.width, sixPixels), c.expected) << c.text << " " << c.width;
}

} // namespace
} // namespace orvena
