/*
 * Exercises the list view's rows: sorting by a section's text, keeping the selection on its item
 * through sorts and deletions, stepping the selection past hidden rows with scroll requests,
 * deferred sorting inside nested updates, and the mapping between rows, visible positions and
 * attached records. The fixture adds three sections and logs each OnItemSelected, OnChanged and
 * OnScrollRequest call. ClearEvents empties those logs, so each check sees only the events of the
 * step under test. Rows are told apart by caption, and pixel numbers assume 17-pixel rows.
 */
#include "records/kvk_patient.h"
#include "support/fixed_clock.h"
#include "ui/listview/list_view.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace orvena {
namespace {

// A list with three columns whose rows are named by their caption, and a
// record of every event it fires.
class ListViewTest : public ::testing::Test {
protected:
    struct Selection {
        std::string caption; // "-" for no row
        int index;
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    ListViewTest() {
        view_.AddSection("A", 100);
        view_.AddSection("B", 80);
        view_.AddSection("C", 60);
        view_.OnItemSelected = [this](TListViewItem* item, int index) {
            selections_.push_back({item != nullptr ? item->Caption : "-", index});
        };
        view_.OnChanged = [this](TListChange change) { changes_.push_back(change); };
        // Receives the visible position to bring into view and the edge to align it with.
        view_.OnScrollRequest = [this](int position, TScrollEdge edge) {
            scrolls_.push_back({position, edge});
        };
    }

    // Passes no record, so these rows carry no data for IndexOfData; the caption and sub-items are
    // set after AddItem, and adding alone does not place a row in sort order.
    TListViewItem* Add(std::string caption, std::vector<std::string> subItems = {}) {
        TListViewItem* item = view_.AddItem(nullptr);
        item->Caption = std::move(caption);
        item->SubItems = std::move(subItems);
        return item;
    }

    void AddAll(std::initializer_list<const char*> captions) {
        for (const char* caption : captions)
            Add(caption);
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < view_.Count(); ++i)
            captions.push_back(view_.Items(i)->Caption);
        return captions;
    }

    std::string SelectedCaption() const {
        return view_.Selected() != nullptr ? view_.Selected()->Caption : "-";
    }

    void ClearEvents() {
        selections_.clear();
        changes_.clear();
        scrolls_.clear();
    }

    TPLXListView view_;
    std::vector<Selection> selections_;
    std::vector<TListChange> changes_;
    std::vector<std::pair<int, TScrollEdge>> scrolls_;
};

using Strings = std::vector<std::string>;

TEST_F(ListViewTest, ClicksCycleTheSortOrderAndResetTheOtherSections) {
    AddAll({"b", "c", "a"});
    std::vector<std::pair<int, TSortOrder>> sorts;
    view_.OnColumnSort = [&sorts](int index, TSortOrder order) { sorts.push_back({index, order}); };
    std::vector<int> changedSections;
    view_.OnSectionChanged = [&](const TSection& section) {
        changedSections.push_back(section.Index);
    };

    // The first click on a section sorts up, and each further click on it flips the order; each of
    // these clicks fires OnColumnSort with the new order.
    view_.SetSortSection(0);
    EXPECT_EQ(view_.Sections(0)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(Captions(), (Strings{"a", "b", "c"}));
    view_.SetSortSection(0);
    EXPECT_EQ(view_.Sections(0)->SortOrder, TSortOrder::soDown);
    EXPECT_EQ(Captions(), (Strings{"c", "b", "a"}));
    view_.SetSortSection(0);
    EXPECT_EQ(view_.Sections(0)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(Captions(), (Strings{"a", "b", "c"}));

    changedSections.clear();
    // Moving to another section resets the old one's arrow, so OnSectionChanged reports 0 and 2
    // but not 1, which had no arrow.
    view_.SetSortSection(2);
    EXPECT_EQ(view_.Sections(0)->SortOrder, TSortOrder::soNone);
    EXPECT_EQ(view_.Sections(1)->SortOrder, TSortOrder::soNone);
    EXPECT_EQ(view_.Sections(2)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(changedSections, (std::vector<int>{0, 2}));
    EXPECT_EQ(view_.SortSection(), 2);
    EXPECT_EQ(view_.SortOrder(), TSortOrder::soUp);

    const std::vector<std::pair<int, TSortOrder>> expected = {{0, TSortOrder::soUp},
                                                              {0, TSortOrder::soDown},
                                                              {0, TSortOrder::soUp},
                                                              {2, TSortOrder::soUp}};
    EXPECT_EQ(sorts, expected);

    // Indices outside the sections are ignored: no OnColumnSort fires and the sort section stays
    // 2.
    view_.SetSortSection(3); // no such section
    view_.SetSortSection(-1);
    EXPECT_EQ(sorts.size(), 4u);
    EXPECT_EQ(view_.SortSection(), 2);
}

TEST_F(ListViewTest, SortsByTheColumnsTextWithMissingSubItemsAsEmpty) {
    Add("r1", {"x", "b"});
    Add("r2", {"y"}); // no text in column 2
    Add("r3", {"z", "a"});
    // Column k above 0 sorts by SubItems[k - 1]; r2 has no second sub-item, so it compares as
    // empty, leading when ascending (empty < a < b) and trailing when descending.
    view_.SetSortSection(2);
    EXPECT_EQ(Captions(), (Strings{"r2", "r3", "r1"}));
    view_.SetSortSection(2);
    EXPECT_EQ(Captions(), (Strings{"r1", "r3", "r2"}));
    view_.SetSortSection(1);
    EXPECT_EQ(Captions(), (Strings{"r1", "r2", "r3"}));
}

TEST_F(ListViewTest, SortsLettersIgnoringCaseAndOtherBytesByValue) {
    // 0xC4 and 0xE4 are the upper and lower umlaut A in both code pages;
    // only ASCII letters fold, so they stay apart and after every ASCII byte.
    AddAll({"\xE4pfel", "Zebra", "apfel", "\xC4rger", "Birne", "_x", "birke", "Apfel2"});
    // Since _x comes before apfel, letters compare in lower case, because the underscore lies
    // between the upper and lower case ASCII letters; a shorter prefix comes first, and birke
    // precedes Birne by k < n.
    view_.SetSortSection(0);
    EXPECT_EQ(Captions(), (Strings{"_x", "apfel", "Apfel2", "birke", "Birne", "Zebra", "\xC4rger",
                                   "\xE4pfel"}));
}

TEST_F(ListViewTest, KeepsEveryRowWhenKeysAreEqualAndTheSelectionOnItsRow) {
    // Forty rows whose captions are equal after case folding, plus other, which sorts ahead of
    // them because o < s.
    for (int i = 0; i < 40; ++i)
        Add(i % 3 == 0 ? "Same" : (i % 3 == 1 ? "same" : "SAME"), {std::to_string(i)});
    Add("other");
    view_.SetItemIndex(17);
    const TListViewItem* selected = view_.Selected();
    view_.SetSortSection(0);
    EXPECT_EQ(view_.Items(0)->Caption, "other");
    std::vector<std::string> numbers;
    // The order among equal keys is not checked, only that every number survives the sort.
    for (int i = 1; i < view_.Count(); ++i)
        numbers.push_back(view_.Items(i)->SubItems[0]);
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(numbers, expected);
    // Selected() returns the same item object, so the selection followed its row, not its old
    // index.
    EXPECT_EQ(view_.Selected(), selected);
}

TEST_F(ListViewTest, ResortKeepsTheSelectedRowAndAnnouncesItsNewIndex) {
    AddAll({"d", "a", "c", "b"});
    view_.SetSortSection(0); // a b c d
    view_.SetItemIndex(1);
    ClearEvents();

    // Clicking the sort section again reverses to d c b a; b moves from 1 to 2, and one
    // OnItemSelected reports it.
    view_.SetSortSection(0); // d c b a
    EXPECT_EQ(view_.ItemIndex(), 2);
    EXPECT_EQ(SelectedCaption(), "b");
    EXPECT_EQ(selections_, (std::vector<Selection>{{"b", 2}}));
}

TEST_F(ListViewTest, AnAddedRowTakesItsPlaceInTheOrderAndTheSelectionFollows) {
    AddAll({"m", "c", "x"});
    view_.SetSortSection(0); // c m x
    view_.SetItemIndex(1);
    ClearEvents();

    Add("a");
    EXPECT_EQ(view_.ItemIndex(), 1); // adding alone does not sort
    // Resort reapplies the current order without flipping it; a lands first and pushes m from 1 to
    // 2.
    view_.Resort();
    EXPECT_EQ(Captions(), (Strings{"a", "c", "m", "x"}));
    EXPECT_EQ(view_.ItemIndex(), 2);
    EXPECT_EQ(SelectedCaption(), "m");
    EXPECT_EQ(selections_, (std::vector<Selection>{{"m", 2}}));
}

TEST_F(ListViewTest, ResortShowsTheArrowOfTheCurrentOrder) {
    AddAll({"b", "a"});
    view_.SetSortSection(1);
    view_.SetSortSection(1); // soDown
    int changed = 0;
    view_.OnSectionChanged = [&changed](const TSection&) { ++changed; };
    // Resort keeps soDown and announces no section, because the arrow already matches.
    view_.Resort();
    EXPECT_EQ(changed, 0); // the arrow is already there
    EXPECT_EQ(view_.Sections(1)->SortOrder, TSortOrder::soDown);
}

TEST_F(ListViewTest, FewerThanTwoRowsAreNotSortedAndNoEventFires) {
    Add("only");
    view_.SetItemIndex(0);
    ClearEvents();
    // With one row nothing is reordered, so neither a selection event nor a Rows change fires.
    view_.SetSortSection(0);
    EXPECT_TRUE(selections_.empty());
    EXPECT_TRUE(std::find(changes_.begin(), changes_.end(), TListChange::Rows) == changes_.end());
}

TEST_F(ListViewTest, DeletingARowMovesTheSelectionByTheRule) {
    // Rows a..e; a "-" in `hidden` marks an invisible row.
    const struct {
        std::string hidden;
        int selected;
        int deleted;
        std::string expected; // caption selected afterwards, "-" for none
        int expectedIndex;
        bool fires;
    } cases[] = {
        {"", 2, 2, "d", 2, true},       // the row after it
        {"", 4, 4, "d", 3, true},       // the new last row
        {"", 0, 0, "b", 0, true},       //
        {"----", 4, 4, "-", -1, true},  // no visible row left
        {"   -", 2, 2, "b", 1, true},   // d hidden: the visible row before it
        {"    -", 3, 3, "c", 2, true},  // e (now last) hidden
        {"--- -", 3, 3, "-", -1, true}, // only hidden rows before
        {"", 3, 1, "d", 2, true},       // a row before: the selection follows
        {"", 1, 3, "b", 1, false},      // a row after: nothing happens
        {"", -1, 2, "-", -1, false},    // no selection stays none
        {"", 2, 7, "c", 2, false},      // outside the list
        {"", 2, -1, "c", 2, false},     //
    };
    // Each case rebuilds rows a..e so no hidden rows or deletions carry over. With d hidden and c
    // selected, deleting c leaves the invisible d at index 2, so the selection falls back to b at
    // 1. With a, b, c and e hidden, deleting d finds no visible neighbour, so nothing is selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden + " selected " + std::to_string(c.selected) + " deleted " +
                     std::to_string(c.deleted));
        view_.Clear();
        AddAll({"a", "b", "c", "d", "e"});
        for (std::size_t i = 0; i < c.hidden.size(); ++i)
            if (c.hidden[i] == '-')
                view_.Items(static_cast<int>(i))->SetVisible(false);
        view_.SetItemIndex(c.selected);
        ClearEvents();

        // Only a deletion at or before the selection changes it; a later or out-of-range index
        // fires nothing.
        view_.DeleteItem(c.deleted);
        EXPECT_EQ(view_.ItemIndex(), c.expectedIndex);
        EXPECT_EQ(SelectedCaption(), c.expected);
        if (c.fires) {
            EXPECT_EQ(selections_, (std::vector<Selection>{{c.expected, c.expectedIndex}}));
        } else {
            EXPECT_TRUE(selections_.empty());
        }
    }
}

TEST_F(ListViewTest, DeletingTheOnlyRowLeavesNoSelection) {
    Add("a");
    view_.SetItemIndex(0);
    ClearEvents();
    // Removing the last row takes the selection with it, reported as no item at index -1.
    view_.DeleteItem(0);
    EXPECT_EQ(view_.Count(), 0);
    EXPECT_EQ(selections_, (std::vector<Selection>{{"-", -1}}));
}

TEST_F(ListViewTest, SelectPreviousAndNextStopAtTheEdgesAndAskForScrolling) {
    const struct {
        std::string hidden;
        int from;
        bool next;
        int expected; // ItemIndex afterwards
        int scrollTo; // visible position asked for, -1 for no request
    } cases[] = {
        {"", -1, true, 0, 0},      // from no selection: the first row
        {"", 2, true, 3, 3},       //
        {"", 4, true, 4, -1},      // the last row: nothing
        {"", -1, false, -1, -1},   // no selection: nothing
        {"", 0, false, 0, -1},     // the first row: nothing
        {"", 3, false, 2, 2},      //
        {"- -", -1, true, 1, 0},   // invisible rows are skipped
        {"- -", 1, true, 3, 1},    //
        {"- -", 3, false, 1, 0},   //
        {"-", 1, false, 1, -1},    // only invisible rows before
        {"   -", 2, true, 4, 3},   //
        {"    -", 3, true, 3, -1}, // only invisible rows after
    };
    // scrollTo is a visible position, not a row index: with a and c hidden, stepping next from b
    // lands on d, which is row 3 but visible position 1. Next asks to align the bottom edge and
    // previous the top edge; when no visible row lies in that direction, no events fire.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden + " from " + std::to_string(c.from) + (c.next ? " next" : " prev"));
        view_.Clear();
        AddAll({"a", "b", "c", "d", "e"});
        for (std::size_t i = 0; i < c.hidden.size(); ++i)
            if (c.hidden[i] == '-')
                view_.Items(static_cast<int>(i))->SetVisible(false);
        view_.SetItemIndex(c.from);
        ClearEvents();

        if (c.next)
            view_.SelectNext();
        else
            view_.SelectPrevious();
        EXPECT_EQ(view_.ItemIndex(), c.expected);
        if (c.scrollTo < 0) {
            EXPECT_TRUE(scrolls_.empty());
            EXPECT_TRUE(selections_.empty());
        } else {
            const TScrollEdge edge = c.next ? TScrollEdge::Bottom : TScrollEdge::Top;
            EXPECT_EQ(scrolls_, (std::vector<std::pair<int, TScrollEdge>>{{c.scrollTo, edge}}));
            EXPECT_EQ(selections_.size(), 1u);
        }
    }
}

TEST_F(ListViewTest, NestedUpdatesSortOnceAtTheOutermostEnd) {
    // Setting the sort section on an empty list still makes section 0 the ascending sort section,
    // which the outermost EndUpdate applies later.
    view_.SetSortSection(0);
    ClearEvents();
    view_.BeginUpdate();
    view_.BeginUpdate();
    AddAll({"c", "a", "b"});
    view_.SetItemIndex(0);
    // While updating, Resort and new rows leave the order alone and OnChanged stays quiet.
    view_.Resort();
    EXPECT_EQ(Captions(), (Strings{"c", "a", "b"}));
    // Closing the inner level only lowers the nesting depth.
    view_.EndUpdate();
    EXPECT_EQ(Captions(), (Strings{"c", "a", "b"}));
    EXPECT_TRUE(changes_.empty());
    EXPECT_EQ(selections_, (std::vector<Selection>{{"c", 0}})); // events still fire

    // The outermost EndUpdate sorts once, fires a single Rows change and reports c moving from 0
    // to 2.
    view_.EndUpdate();
    EXPECT_EQ(Captions(), (Strings{"a", "b", "c"}));
    EXPECT_EQ(changes_, (std::vector<TListChange>{TListChange::Rows}));
    EXPECT_EQ(selections_, (std::vector<Selection>{{"c", 0}, {"c", 2}}));

    ClearEvents();
    view_.EndUpdate(); // unbalanced: ignored
    EXPECT_TRUE(changes_.empty());
    EXPECT_FALSE(view_.Updating());
}

TEST_F(ListViewTest, AClickDuringAnUpdateSortsAtItsEnd) {
    AddAll({"b", "a"});
    view_.BeginUpdate();
    // The arrow changes at once, while the reordering waits for EndUpdate.
    view_.SetSortSection(0);
    EXPECT_EQ(view_.Sections(0)->SortOrder, TSortOrder::soUp);
    EXPECT_EQ(Captions(), (Strings{"b", "a"}));
    view_.EndUpdate();
    EXPECT_EQ(Captions(), (Strings{"a", "b"}));
}

TEST_F(ListViewTest, SetItemIndexAnnouncesEveryChangeAndTakesOnlyRows) {
    AddAll({"a", "b"});
    // Each call fires OnItemSelected, even the repeated index 1; the indices 2 and -5 select no
    // row and report -1.
    view_.SetItemIndex(1);
    view_.SetItemIndex(1);
    view_.SetItemIndex(2);
    view_.SetItemIndex(-5);
    EXPECT_EQ(selections_, (std::vector<Selection>{{"b", 1}, {"b", 1}, {"-", -1}, {"-", -1}}));
    EXPECT_EQ(view_.Items(2), nullptr);
    EXPECT_EQ(view_.Items(-1), nullptr);
    EXPECT_EQ(view_.Sections(3), nullptr);

    view_.SetItemIndex(0);
    ClearEvents();
    // Clear announces the lost selection, while clearing an empty list with no selection fires
    // nothing.
    view_.Clear();
    EXPECT_EQ(view_.Count(), 0);
    EXPECT_EQ(selections_, (std::vector<Selection>{{"-", -1}}));
    ClearEvents();
    view_.Clear();
    EXPECT_TRUE(selections_.empty());
}

TEST_F(ListViewTest, IndexOfDataFindsTheRowOfARecord) {
    test::FixedClock clock;
    TKVKPatient first(kCardFileName, clock);
    TKVKPatient second(kCardFileName, clock);
    view_.AddItem(&first)->Caption = "b";
    view_.AddItem(&second)->Caption = "a";
    // After the sort, a, which holds second, is row 0; IndexOfData looks rows up by record
    // pointer, and nullptr matches no row here.
    view_.SetSortSection(0);
    EXPECT_EQ(view_.IndexOfData(&first), 1);
    EXPECT_EQ(view_.IndexOfData(&second), 0);
    EXPECT_EQ(view_.IndexOfData(nullptr), -1);
}

// The visible-row mapping and the rows' records against a recount after
// each step of a long random mix of additions, deletions, visibility
// changes and sorts.
TEST_F(ListViewTest, VisibleRowsAndRecordsFollowEveryChange) {
    test::FixedClock clock;
    std::vector<std::unique_ptr<TKVKPatient>> records;
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, so every run repeats the same steps; the
    // low 16 bits are dropped before reducing modulo bound.
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned action = next(10);
        // Actions 0..3 add, 4..5 delete, 6..8 set visibility (visible two times in three) and 9
        // sorts; an empty list always adds, so next never gets a zero bound.
        if (action < 4 || view_.Count() == 0) {
            records.push_back(std::make_unique<TKVKPatient>(kCardFileName, clock));
            view_.AddItem(records.back().get())->Caption =
                std::string(1, static_cast<char>('a' + next(26)));
        } else if (action < 6)
            view_.DeleteItem(static_cast<int>(next(static_cast<unsigned>(view_.Count()))));
        else if (action < 9)
            view_.Items(static_cast<int>(next(static_cast<unsigned>(view_.Count()))))
                ->SetVisible(next(3) != 0);
        else
            view_.SetSortSection(0);

        std::vector<int> visible;
        for (int i = 0; i < view_.Count(); ++i)
            if (view_.Items(i)->Visible())
                visible.push_back(i);
        ASSERT_EQ(view_.VisibleCount(), static_cast<int>(visible.size())) << step;
        // Each visible row adds 17 pixels to ContentHeight.
        ASSERT_EQ(view_.ContentHeight(), view_.VisibleCount() * 17);
        for (std::size_t p = 0; p < visible.size(); ++p) {
            ASSERT_EQ(view_.RowAtVisiblePosition(static_cast<int>(p)), visible[p]) << step;
            ASSERT_EQ(view_.VisiblePositionOfRow(visible[p]), static_cast<int>(p)) << step;
        }
        // One past the last visible position maps to no row.
        ASSERT_EQ(view_.RowAtVisiblePosition(static_cast<int>(visible.size())), -1);
        for (int i = 0; i < view_.Count(); ++i) {
            if (!view_.Items(i)->Visible()) {
                ASSERT_EQ(view_.VisiblePositionOfRow(i), -1) << step;
            }
            // Each row's record must lead back to its current index, through sorts and the shifts
            // that deletions cause.
            ASSERT_EQ(view_.IndexOfData(view_.Items(i)->Data()), i) << step;
        }
    }
}

TEST_F(ListViewTest, RowAtYCountsOnlyVisibleRows) {
    AddAll({"a", "b", "c"});
    view_.Items(1)->SetVisible(false);
    const struct {
        int y;
        int row;
    } cases[] = {{-1, -1}, {0, 0}, {16, 0}, {17, 2}, {33, 2}, {34, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(view_.RowAtY(c.y), c.row) << c.y;
}

TEST_F(ListViewTest, ChangesAreAnnouncedForTheWidget) {
    Add("a");
    Add("b")->SetVisible(false);
    view_.SetItemIndex(0);
    view_.SetSectionHot(1, true);
    view_.SetSectionHot(1, true); // no change
    view_.DeleteItem(1);
    // The two AddItem calls and hiding b give the three Rows changes, and SetItemIndex gives
    // Selection. The first hot change gives Sections while the repeat gives none, and deleting the
    // hidden b gives Rows without touching the selection at 0.
    const std::vector<TListChange> expected = {TListChange::Rows,     TListChange::Rows,
                                               TListChange::Rows,     TListChange::Selection,
                                               TListChange::Sections, TListChange::Rows};
    EXPECT_EQ(changes_, expected);
}

} // namespace
} // namespace orvena
