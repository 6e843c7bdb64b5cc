// The header half of the list: sections, their widths and the drag that
// changes them, and the sort order cycle a click on a section runs.
#include "ui/listview/list_view.h"

#include <algorithm>

namespace orvena {

// Clamps the width to kMinWidth, so AddSection("Name", 5) gets width 20. The index is the count
// before the push, so a section's Index always equals its position in sections_; the functions
// below return it as a position.
int TPLXListView::AddSection(std::string_view caption, int width) {
    TSection section;
    section.Caption.assign(caption);
    section.Index = SectionCount();
    section.Width = std::max(width, TSection::kMinWidth);
    sections_.push_back(std::move(section));
    Notify(TListChange::Sections);
    return sections_.back().Index;
}

const TSection* TPLXListView::Sections(int index) const {
    if (index < 0 || index >= SectionCount())
        return nullptr;
    return &sections_[static_cast<std::size_t>(index)];
}

TSection* TPLXListView::MutableSection(int index) {
    if (index < 0 || index >= SectionCount())
        return nullptr;
    return &sections_[static_cast<std::size_t>(index)];
}

// The floor here is kMinSetWidth (21), one above AddSection's 20, so a section added at 20 cannot
// be set back to 20 later. Listeners hear Notify(Sections) before OnColumnResize.
bool TPLXListView::SetSectionWidth(int index, int width) {
    TSection* section = MutableSection(index);
    if (section == nullptr || width < kMinSetWidth || width == section->Width)
        return false;
    section->Width = width;
    Notify(TListChange::Sections);
    if (OnColumnResize)
        OnColumnResize(*section, index);
    return true;
}

// Only caption, pressed and sort-order changes come through here and reach OnSectionChanged.
// Visibility, alignment and hot state send only Notify(Sections).
void TPLXListView::SectionChanged(const TSection& section) {
    Notify(TListChange::Sections);
    if (OnSectionChanged)
        OnSectionChanged(section);
}

void TPLXListView::SetSectionCaption(int index, std::string_view caption) {
    TSection* section = MutableSection(index);
    if (section == nullptr || section->Caption == caption)
        return;
    section->Caption.assign(caption);
    SectionChanged(*section);
}

void TPLXListView::SetSectionVisible(int index, bool visible) {
    TSection* section = MutableSection(index);
    if (section == nullptr || section->Visible == visible)
        return;
    section->Visible = visible;
    Notify(TListChange::Sections);
}

void TPLXListView::SetSectionAlignment(int index, TSectionAlignment alignment) {
    TSection* section = MutableSection(index);
    if (section == nullptr || section->Alignment == alignment)
        return;
    section->Alignment = alignment;
    Notify(TListChange::Sections);
}

void TPLXListView::SetSectionPressed(int index, bool pressed) {
    TSection* section = MutableSection(index);
    if (section == nullptr || section->Pressed == pressed)
        return;
    section->Pressed = pressed;
    SectionChanged(*section);
}

void TPLXListView::SetSectionHot(int index, bool hot) {
    TSection* section = MutableSection(index);
    if (section == nullptr || section->Hot == hot)
        return;
    section->Hot = hot;
    Notify(TListChange::Sections);
}

// Returns early when the order is unchanged, so SetSortSection's loop fires events only for
// sections whose arrow actually changes.
void TPLXListView::SetSectionSortOrder(TSection& section, TSortOrder order) {
    if (section.SortOrder == order)
        return;
    section.SortOrder = order;
    SectionChanged(section);
}

int TPLXListView::SectionWidth() const {
    int width = 0;
    for (const TSection& section : sections_)
        if (section.Visible)
            width += section.Width;
    return width;
}

// Counts only visible sections before `index`. An invisible index yields the left edge it would
// have, and an index past the end yields the total width.
int TPLXListView::SectionLeft(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < SectionCount(); ++i)
        if (sections_[static_cast<std::size_t>(i)].Visible)
            left += sections_[static_cast<std::size_t>(i)].Width;
    return left;
}

// The bounds are strict, so a point on a boundary belongs to no section. With widths 160 and 140
// and margin 3, section 0 answers for x 4..156 and x = 160 gives -1.
int TPLXListView::SectionAt(int x, int margin) const {
    int left = 0;
    for (const TSection& section : sections_) {
        if (!section.Visible)
            continue;
        const int right = left + section.Width;
        if (x > left + margin && x < right - margin)
            return section.Index;
        left = right;
    }
    return -1;
}

// The bounds are inclusive and the first match wins. At the edge shared by sections 0 and 1 (x =
// 160, widths 160/140) the answer is 0, the section whose right edge that is.
int TPLXListView::ResizeZoneAt(int x) const {
    int right = 0;
    for (const TSection& section : sections_) {
        if (!section.Visible)
            continue;
        right += section.Width;
        if (x >= right - kResizeZone && x <= right + kResizeZone)
            return section.Index;
    }
    return -1;
}

// dragMinX_ is the lowest x a drag may reach. For section 1 after a 160-wide section 0, that is
// 160 + 20 = 180.
void TPLXListView::BeginSectionResize(int index, int x) {
    const TSection* section = Sections(index);
    if (section == nullptr || !section->Visible)
        return;
    resizing_ = index;
    dragX_ = x;
    dragMinX_ = SectionLeft(index) + TSection::kMinWidth;
}

// The width grows by the movement since the last accepted x. With width 140, dragX_ 300 and x 310,
// the width becomes 150. dragX_ moves on even when SetSectionWidth refuses the width.
void TPLXListView::DragSectionResize(int x) {
    const TSection* section = Sections(resizing_);
    if (section == nullptr || x < dragMinX_)
        return;
    const int width = section->Width + (x - dragX_);
    dragX_ = x;
    SetSectionWidth(resizing_, width);
}

// soUp becomes soDown, and soNone or soDown becomes soUp. The loop also clears every other
// section's arrow. OnColumnSort runs before sortSection_ and sortOrder_ are stored, so its handler
// still reads the previous values.
void TPLXListView::SetSortSection(int index) {
    TSection* clicked = MutableSection(index);
    if (clicked == nullptr)
        return;
    const TSortOrder order =
        clicked->SortOrder == TSortOrder::soUp ? TSortOrder::soDown : TSortOrder::soUp;
    for (TSection& section : sections_)
        SetSectionSortOrder(section, section.Index == index ? order : TSortOrder::soNone);
    if (OnColumnSort)
        OnColumnSort(index, order);
    sortSection_ = index;
    sortOrder_ = order;
    SortRows();
}

// Puts the arrow back on the sort section in case it was cleared. When sortSection_ is -1,
// MutableSection returns nullptr and only SortRows runs.
void TPLXListView::Resort() {
    if (TSection* section = MutableSection(sortSection_))
        SetSectionSortOrder(*section, sortOrder_);
    SortRows();
}

} // namespace orvena
