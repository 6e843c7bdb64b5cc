// The body half of the list: rows, selection, visible rows, sorting and the
// update bracket.
#include "ui/listview/list_view.h"

#include "ui/listview/row_sort.h"

#include <algorithm>

namespace orvena {

// Tells the owning list, which adjusts hiddenCount_ and drops its visible-row cache.
void TListViewItem::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    owner_->ItemVisibilityChanged(visible);
}

std::string_view TListViewItem::ColumnText(int column) const {
    if (column == 0)
        return Caption;
    // Column k > 0 reads SubItems[k - 1]. With two sub-items, column 3 or more, or a negative
    // column, gives an empty view.
    if (column < 0 || static_cast<std::size_t>(column) > SubItems.size())
        return {};
    return SubItems[static_cast<std::size_t>(column - 1)];
}

TListViewItem* TPLXListView::AddItem(TPatient* data) {
    // Not std::make_unique: the constructor is private to the list.
    items_.push_back(std::unique_ptr<TListViewItem>(new TListViewItem(*this, data)));
    rowData_.push_back(data);
    // A valid cache is extended with the new last row instead of being rebuilt.
    if (visibleRowsValid_)
        visibleRows_.push_back(Count() - 1);
    Notify(TListChange::Rows);
    return items_.back().get();
}

void TPLXListView::DeleteItem(int index) {
    if (index < 0 || index >= Count())
        return;
    // hiddenCount_ counts hidden rows still in the list. The shortcuts in RowAtVisiblePosition and
    // VisiblePositionOfRow rely on it reaching 0 exactly.
    if (!items_[static_cast<std::size_t>(index)]->Visible())
        --hiddenCount_;
    items_.erase(items_.begin() + index);
    rowData_.erase(rowData_.begin() + index);
    visibleRowsValid_ = false;
    Notify(TListChange::Rows);

    // The row that followed the deleted one now has its index. The search goes upward from there
    // to the nearest visible row and ends at -1, no selection, if there is none.
    if (index == itemIndex_) {
        int next = std::min(index, Count() - 1);
        while (next >= 0 && !items_[static_cast<std::size_t>(next)]->Visible())
            --next;
        SetItemIndex(next);
    } else if (index < itemIndex_) {
        // The selected row moved up by one; the selection goes with it
        // rather than landing on the row that followed it.
        SetItemIndex(itemIndex_ - 1);
    }
}

void TPLXListView::DeleteItemsOf(const std::function<bool(const TPatient* data)>& remove) {
    const TListViewItem* selected = Selected();
    bool selectedGone = false;
    std::size_t kept = 0;
    // Compacts in one pass, keeping order: kept rows move down over removed ones, and the tail is
    // cut after the loop.
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (remove(rowData_[index])) {
            if (!items_[index]->Visible())
                --hiddenCount_;
            selectedGone = selectedGone || items_[index].get() == selected;
            continue;
        }
        if (kept != index) {
            items_[kept] = std::move(items_[index]);
            rowData_[kept] = rowData_[index];
        }
        ++kept;
    }
    // Nothing was removed, so there is no notification and the selection is untouched.
    if (kept == items_.size())
        return;
    items_.resize(kept);
    rowData_.resize(kept);
    visibleRowsValid_ = false;
    Notify(TListChange::Rows);
    if (selectedGone || selected == nullptr) {
        SetItemIndex(-1);
        return;
    }
    // The selected item survives the moves as the same object, so it is found again by pointer at
    // its new index.
    for (std::size_t index = 0; index < items_.size(); ++index)
        if (items_[index].get() == selected) {
            SetItemIndex(static_cast<int>(index));
            break;
        }
}

void TPLXListView::Clear() {
    const bool hadSelection = itemIndex_ >= 0;
    items_.clear();
    rowData_.clear();
    itemIndex_ = -1;
    hiddenCount_ = 0;
    visibleRowsValid_ = false;
    visibleRows_.clear();
    Notify(TListChange::Rows);
    // The selection is cleared directly, so the callback fires only when there was a selection to
    // lose.
    if (hadSelection)
        FireItemSelected();
}

TListViewItem* TPLXListView::Items(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

int TPLXListView::IndexOfData(const TPatient* data) const {
    const auto found = std::find(rowData_.begin(), rowData_.end(), data);
    return found == rowData_.end() ? -1 : static_cast<int>(found - rowData_.begin());
}

void TPLXListView::SetItemIndex(int index) {
    // Any out-of-range index becomes -1. The callback fires even when the index did not change.
    itemIndex_ = index >= 0 && index < Count() ? index : -1;
    Notify(TListChange::Selection);
    FireItemSelected();
}

void TPLXListView::FireItemSelected() {
    if (OnItemSelected)
        OnItemSelected(Selected(), itemIndex_);
}

void TPLXListView::SelectPrevious() {
    // Also covers no selection (-1) and the first row.
    if (itemIndex_ < 1)
        return;
    int previous = itemIndex_ - 1;
    while (previous >= 0 && !items_[static_cast<std::size_t>(previous)]->Visible())
        --previous;
    if (previous < 0)
        return;
    SetItemIndex(previous);
    // Moving up reveals the row at the view's top edge; SelectNext, moving down, reveals it at the
    // bottom edge.
    RequestScroll(VisiblePositionOfRow(previous), TScrollEdge::Top);
}

void TPLXListView::SelectNext() {
    // With no selection (-1), the search begins at row 0.
    int next = itemIndex_ + 1;
    while (next < Count() && !items_[static_cast<std::size_t>(next)]->Visible())
        ++next;
    if (next >= Count())
        return;
    SetItemIndex(next);
    RequestScroll(VisiblePositionOfRow(next), TScrollEdge::Bottom);
}

void TPLXListView::ItemVisibilityChanged(bool visible) {
    hiddenCount_ += visible ? -1 : 1;
    visibleRowsValid_ = false;
    Notify(TListChange::Rows);
}

const std::vector<int>& TPLXListView::VisibleRows() const {
    // Rebuilt lazily in ascending row order, which the binary search in VisiblePositionOfRow
    // relies on.
    if (!visibleRowsValid_) {
        visibleRows_.clear();
        visibleRows_.reserve(static_cast<std::size_t>(VisibleCount()));
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->Visible())
                visibleRows_.push_back(static_cast<int>(i));
        visibleRowsValid_ = true;
    }
    return visibleRows_;
}

int TPLXListView::RowAtVisiblePosition(int position) const {
    if (position < 0 || position >= VisibleCount())
        return -1;
    // With no hidden rows, visible positions and row indices coincide, and the cache is never
    // built.
    if (hiddenCount_ == 0)
        return position;
    return VisibleRows()[static_cast<std::size_t>(position)];
}

int TPLXListView::VisiblePositionOfRow(int index) const {
    const TListViewItem* item = Items(index);
    if (item == nullptr || !item->Visible())
        return -1;
    if (hiddenCount_ == 0)
        return index;
    const std::vector<int>& rows = VisibleRows();
    // Example: rows 0 to 4 with row 1 hidden give {0, 2, 3, 4}, so row 3 is found at position 2.
    return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), index) - rows.begin());
}

int TPLXListView::RowAtY(int y) const {
    if (y < 0)
        return -1;
    // y counts from the first visible row's top, and each kRowHeight band is one visible position.
    return RowAtVisiblePosition(y / kRowHeight);
}

TCellStyle TPLXListView::CellStyle(const TListViewItem& item, int column) const {
    TCellStyle style;
    if (OnGetCellStyle)
        OnGetCellStyle(item, column, style);
    return style;
}

bool TPLXListView::SortRows() {
    // Deferred inside an update bracket. There is nothing to sort without a sort column or with
    // fewer than two rows.
    if (updateCount_ > 0 || sortSection_ < 0 || items_.size() < 2)
        return false;
    const TListViewItem* selected = Selected();

    std::vector<TSortEntry> entries;
    entries.reserve(items_.size());
    // Each entry keeps the original index, so after sorting the items and their data can be moved
    // together in the new order.
    for (std::size_t i = 0; i < items_.size(); ++i)
        entries.push_back(
            MakeSortEntry(items_[i]->ColumnText(sortSection_), static_cast<std::uint32_t>(i)));
    SortEntries(entries, sortOrder_ == TSortOrder::soUp);

    std::vector<std::unique_ptr<TListViewItem>> sorted;
    std::vector<const TPatient*> sortedData;
    sorted.reserve(items_.size());
    sortedData.reserve(items_.size());
    for (const TSortEntry& entry : entries) {
        sorted.push_back(std::move(items_[entry.row]));
        sortedData.push_back(rowData_[entry.row]);
    }
    items_.swap(sorted);
    rowData_.swap(sortedData);
    visibleRowsValid_ = false;
    Notify(TListChange::Rows);

    if (selected != nullptr) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == selected) {
                // Set directly: the index changes but the selected item does not, so only the
                // callback fires, without a Selection notification.
                itemIndex_ = static_cast<int>(i);
                break;
            }
        FireItemSelected();
    }
    return true;
}

void TPLXListView::Notify(TListChange change) {
    if (updateCount_ > 0) {
        // One bit per change kind, so repeated changes inside the bracket collapse into one.
        pendingChanges_ |= 1u << static_cast<unsigned>(change);
        return;
    }
    if (OnChanged)
        OnChanged(change);
    // By index: an observer that joins meanwhile must not invalidate the walk.
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->ListChanged(change);
}

void TPLXListView::RequestScroll(int visiblePosition, TScrollEdge edge) {
    if (OnScrollRequest)
        OnScrollRequest(visiblePosition, edge);
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->ListScrollRequest(visiblePosition, edge);
}

TPLXListView::~TPLXListView() {
    // Copied: an observer may leave while it hears of the end.
    const std::vector<TListViewObserver*> observers = observers_;
    for (TListViewObserver* observer : observers)
        observer->ListDestroyed();
}

void TPLXListView::AddObserver(TListViewObserver& observer) {
    // A second registration of the same observer is ignored, so it hears each change once.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void TPLXListView::RemoveObserver(TListViewObserver& observer) {
    std::erase(observers_, &observer);
}

void TPLXListView::EndUpdate() {
    // Only the outermost EndUpdate acts. A call with the count already at 0 does nothing.
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    const unsigned pending = pendingChanges_;
    pendingChanges_ = 0;
    // Of the pending bits, only Sections is replayed here. Rows are announced by the sort or, if
    // the sort does not run, directly.
    if (pending & (1u << static_cast<unsigned>(TListChange::Sections)))
        Notify(TListChange::Sections);
    // A sort announces the rows itself.
    if (!SortRows())
        Notify(TListChange::Rows);
}

} // namespace orvena
