#pragma once

#include "records/patient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The list control's state and rules without drawing: header sections,
// rows, sorting, selection and the mapping of rows to the visible rows that
// the widget paints. The widget that draws it refers to one of these,
// forwards mouse and keyboard to it and repaints when it hears of a change
// as a TListViewObserver. Main thread only.

enum class TSortOrder : std::uint8_t { soNone = 0, soUp = 1, soDown = 2 };

enum class TSectionAlignment : std::uint8_t { Left = 0, Right = 1, Center = 2 };

// One column of the header. Read through TPLXListView::Sections; changed
// only through the list, so that its events fire.
struct TSection {
    static constexpr int kMinWidth = 20;

    std::string Caption;
    int Index = 0; // position in the header
    int Width = kMinWidth;
    bool Visible = true; // invisible sections take no room anywhere
    bool Pressed = false;
    bool Hot = false;
    TSortOrder SortOrder = TSortOrder::soNone;
    TSectionAlignment Alignment = TSectionAlignment::Left;
};

// The byte encoding a cell's text is drawn in: record texts stay in their
// card's code page until the widget shows them.
enum class TTextCharset : std::uint8_t { Windows1252, Latin9 };

struct TCellStyle {
    int Color = 0; // 0x00BBGGRR, as the event log's kinds: 0 black, 255 red
    TTextCharset Charset = TTextCharset::Windows1252;
};

class TPLXListView;

// One row: the text of column 0, the texts of the further columns and the
// attached record, which the list never owns or frees.
class TListViewItem {
public:
    std::string Caption;
    std::vector<std::string> SubItems; // entry k is the text of column k + 1

    // Fixed when the row is added, so that the list can find rows by record
    // without visiting every row.
    TPatient* Data() const { return data_; }

    bool Visible() const { return visible_; }
    // Invisible rows take no room and are skipped by row positions.
    void SetVisible(bool visible);

    // Column 0 the caption, column k sub-item k - 1, empty when missing.
    std::string_view ColumnText(int column) const;

private:
    friend class TPLXListView;
    TListViewItem(TPLXListView& owner, TPatient* data) : data_(data), owner_(&owner) {}

    TPatient* data_;
    TPLXListView* owner_;
    bool visible_ = true;
};

// What the widget has to redo on OnChanged.
enum class TListChange : std::uint8_t {
    Rows,      // rows added, removed, reordered, shown or hidden: scroll range and body
    Selection, // the selected row: body
    Sections,  // header sections: header, column widths and alignments of the body
};

// Where SelectPrevious / SelectNext want the newly selected row when it is
// not completely inside the visible part of the body.
enum class TScrollEdge : std::uint8_t { Top, Bottom };

// A party that follows the list besides its owner's events, such as the
// widget that draws it: the owner keeps OnChanged and OnScrollRequest for
// itself, observers hear the same after them. An observer leaves with
// RemoveObserver before it goes; a list that goes first says so, and the
// observer must not touch it afterwards.
class TListViewObserver {
public:
    virtual void ListChanged(TListChange change) = 0;
    virtual void ListScrollRequest(int visiblePosition, TScrollEdge edge) = 0;
    virtual void ListDestroyed() = 0;

protected:
    ~TListViewObserver() = default;
};

class TPLXListView {
public:
    static constexpr int kRowHeight = 17;
    // A press this close to a section's right edge starts resizing it.
    static constexpr int kResizeZone = 3;
    // The smallest width the width setter takes.
    static constexpr int kMinSetWidth = 21;

    // Events, empty by default.
    // item nullptr and index -1 for "no selection".
    std::function<void(TListViewItem* item, int index)> OnItemSelected;
    std::function<void(int sectionIndex, TSortOrder order)> OnColumnSort;
    std::function<void(const TSection& section, int sectionIndex)> OnColumnResize;
    // Caption, pressed state or sort arrow of the section changed.
    std::function<void(const TSection& section)> OnSectionChanged;
    // Asked before a cell is drawn; style holds the defaults.
    std::function<void(const TListViewItem& item, int column, TCellStyle& style)> OnGetCellStyle;
    // Make the row at this visible position the top or bottom visible row
    // when it is not completely visible now (see ScrollTopToShow).
    std::function<void(int visiblePosition, TScrollEdge edge)> OnScrollRequest;
    // Held back while an update is open; the outermost EndUpdate sends Rows.
    std::function<void(TListChange change)> OnChanged;

    TPLXListView() = default;
    ~TPLXListView();
    TPLXListView(const TPLXListView&) = delete;
    TPLXListView& operator=(const TPLXListView&) = delete;

    // Observers are told in the order they came; adding one twice or
    // removing an unknown one does nothing.
    void AddObserver(TListViewObserver& observer);
    void RemoveObserver(TListViewObserver& observer);

    // --- Sections --------------------------------------------------------

    // Appends a section; a width below 20 becomes 20. Returns its index.
    int AddSection(std::string_view caption, int width);
    int SectionCount() const { return static_cast<int>(sections_.size()); }
    // nullptr outside 0..SectionCount()-1.
    const TSection* Sections(int index) const;

    // The setter of a drag and of restored widths: takes only a width that
    // differs from the current one and is at least 21; then fires
    // OnColumnResize. False when nothing changed.
    bool SetSectionWidth(int index, int width);
    void SetSectionCaption(int index, std::string_view caption);
    void SetSectionVisible(int index, bool visible);
    void SetSectionAlignment(int index, TSectionAlignment alignment);
    void SetSectionPressed(int index, bool pressed);
    void SetSectionHot(int index, bool hot);

    // Header geometry in content pixels (before the horizontal scroll offset).
    // The sum of the visible sections' widths.
    int SectionWidth() const;
    // The left edge of a visible section.
    int SectionLeft(int index) const;
    // The visible section with left + margin < x < right - margin, else -1.
    // Margin 0 is the section under the mouse, kResizeZone the pressing zone.
    int SectionAt(int x, int margin = 0) const;
    // The visible section whose right edge is within kResizeZone of x, else -1.
    int ResizeZoneAt(int x) const;

    // Dragging a section's right edge. The drag never goes left of the
    // section's left edge + 20, and the width setter refuses widths below 21.
    void BeginSectionResize(int index, int x);
    void DragSectionResize(int x);
    void EndSectionResize() { resizing_ = -1; }
    int ResizingSection() const { return resizing_; }

    // --- Sorting ---------------------------------------------------------

    // A click on the section: its order goes soNone -> soUp -> soDown ->
    // soUp, every other section's to soNone; fires OnColumnSort, then sorts
    // by that column and order and keeps both.
    void SetSortSection(int index);
    int SortSection() const { return sortSection_; }
    TSortOrder SortOrder() const { return sortOrder_; }
    // Sorts again with the current column and order and shows that order's
    // arrow on the column. Nothing while an update is open (the outermost
    // EndUpdate sorts) or with fewer than 2 rows.
    void Resort();

    // --- Rows ------------------------------------------------------------

    // Appends a visible row with empty texts; sorting is the caller's
    // (Resort), so that texts can be filled in first.
    TListViewItem* AddItem(TPatient* data);
    // Nothing outside 0..Count()-1. Deleting the selected row selects the
    // row now at its position, or the new last row; when that row is
    // invisible, the nearest visible row before it; none when none. When
    // another row goes, the selection stays on its row.
    void DeleteItem(int index);
    // Deletes every row whose record `remove` picks, in one pass. The
    // selection stays on its row when that row stays, else none is selected.
    void DeleteItemsOf(const std::function<bool(const TPatient* data)>& remove);
    void Clear();

    int Count() const { return static_cast<int>(items_.size()); }
    int VisibleCount() const { return Count() - hiddenCount_; }
    // nullptr outside 0..Count()-1.
    TListViewItem* Items(int index) const;
    // The first row whose Data() is `data`, else -1.
    int IndexOfData(const TPatient* data) const;

    // --- Selection -------------------------------------------------------

    int ItemIndex() const { return itemIndex_; }
    // Fires OnItemSelected every time, also with the index already selected;
    // an index outside 0..Count()-1 means no selection.
    void SetItemIndex(int index);
    TListViewItem* Selected() const { return Items(itemIndex_); }
    // The visible row before / after the selected one, asking for the
    // scroll to the top / bottom edge. SelectPrevious does nothing without
    // a selection, SelectNext then takes the first visible row.
    void SelectPrevious();
    void SelectNext();

    // --- Visible rows ----------------------------------------------------

    // Row index of the visible row at `position`, -1 outside.
    int RowAtVisiblePosition(int position) const;
    // Visible position of a row, -1 for an invisible row or outside.
    int VisiblePositionOfRow(int index) const;
    // The row painted at content y, -1 above the first and below the last.
    int RowAtY(int y) const;
    int ContentHeight() const { return VisibleCount() * kRowHeight; }

    // The cell's colour and text encoding: the defaults, then OnGetCellStyle.
    TCellStyle CellStyle(const TListViewItem& item, int column) const;

    // --- Updates ---------------------------------------------------------

    // Nested; while open, nothing is sorted and OnChanged waits. The
    // outermost EndUpdate sorts with the current column and order and sends
    // OnChanged(Rows). An EndUpdate without BeginUpdate does nothing.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

private:
    friend class TListViewItem;

    TSection* MutableSection(int index);
    void SetSectionSortOrder(TSection& section, TSortOrder order);
    void SectionChanged(const TSection& section);
    // True when it sorted (and announced the rows).
    bool SortRows();
    void ItemVisibilityChanged(bool visible);
    void Notify(TListChange change);
    void FireItemSelected();
    void RequestScroll(int visiblePosition, TScrollEdge edge);
    const std::vector<int>& VisibleRows() const;

    std::vector<TListViewObserver*> observers_;
    std::vector<TSection> sections_;
    std::vector<std::unique_ptr<TListViewItem>> items_;
    // Data() of each row, in row order: IndexOfData scans this compact copy
    // instead of 100 000 scattered rows.
    std::vector<const TPatient*> rowData_;
    int itemIndex_ = -1;
    int sortSection_ = -1;
    TSortOrder sortOrder_ = TSortOrder::soNone;
    int updateCount_ = 0;
    unsigned pendingChanges_ = 0; // bits of TListChange held back by an update
    int hiddenCount_ = 0;         // invisible rows
    // Row indices of the visible rows, kept only while some row is hidden
    // and rebuilt on first use after a change.
    mutable std::vector<int> visibleRows_;
    mutable bool visibleRowsValid_ = false;
    int resizing_ = -1;
    int dragX_ = 0;
    int dragMinX_ = 0;
};

} // namespace orvena
