/*
 * Computes list scroll positions and elided texts from the row height and a supplied width
 * function, so the rules hold without a drawing surface.
 */
#include "ui/listview/list_geometry.h"

#include <algorithm>

namespace orvena {

int ScrollTopToShow(int visiblePosition, TScrollEdge edge, int top, int viewHeight) {
    if (visiblePosition < 0)
        return top;
    const int rowTop = visiblePosition * TPLXListView::kRowHeight;
    const int rowBottom = rowTop + TPLXListView::kRowHeight;
    // With rows h high, position 10 spans 10h to 11h. The scroll is left alone if that span fits
    // in the view; otherwise the row's top or bottom is moved to meet the view's edge.
    if (rowTop >= top && rowBottom <= top + viewHeight)
        return top;
    if (edge == TScrollEdge::Top)
        return rowTop;
    return std::max(0, rowBottom - viewHeight);
}

int WheelScroll(int top, int wheelDelta, int maxTop) {
    // Each message moves exactly one row, whatever the delta's size.
    const int step = wheelDelta >= 0 ? -TPLXListView::kRowHeight : TPLXListView::kRowHeight;
    // Clamping to max(0, maxTop) keeps the range valid when the content is shorter than the view.
    return std::clamp(top + step, 0, std::max(0, maxTop));
}

std::string ElideText(std::string_view text, int columnWidth,
                      const std::function<int(std::string_view)>& textWidth) {
    constexpr int kPadding = 10; // 5 pixels either side
    if (textWidth(text) + kPadding < columnWidth)
        return std::string(text);
    std::string shortened(text);
    std::string candidate = shortened + "...";
    while (textWidth(candidate) + kPadding > columnWidth && shortened.size() >= 2) {
        shortened.pop_back();
        candidate = shortened + "...";
    }
    return candidate;
}

} // namespace orvena
