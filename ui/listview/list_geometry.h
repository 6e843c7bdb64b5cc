#pragma once

#include "ui/listview/list_view.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvena {

// Pixel rules of the list that need no drawing surface, for the widget.

// The vertical scroll position after a scroll request: unchanged when the
// row at `visiblePosition` lies completely inside [top, top + viewHeight),
// else the row's top (Top) or the position that puts its bottom at the
// view's bottom (Bottom), never below 0. `viewHeight` excludes a shown
// horizontal scroll bar.
int ScrollTopToShow(int visiblePosition, TScrollEdge edge, int top, int viewHeight);

// One wheel message: a row up for a delta of 0 or more, a row down for a
// negative one, kept within 0..maxTop.
int WheelScroll(int top, int wheelDelta, int maxTop);

// A caption or cell text fitted to its column: when its width + 10 reaches
// the column width, characters come off its end until it fits with "..."
// appended (at least one character stays). `textWidth` measures in pixels.
std::string ElideText(std::string_view text, int columnWidth,
                      const std::function<int(std::string_view)>& textWidth);

} // namespace orvena
