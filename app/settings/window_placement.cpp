/*
 * Converts between the main window's geometry and the flat integer values stored under the
 * settings key, and fits a stored geometry onto a screen. PlacementOfWindow builds the record from
 * the window's state. SaveWindowPlacement writes its fields and the column widths inside one
 * TSettingsUpdate, so they reach the file in a single write. ReadWindowPlacement and
 * ReadColumnWidths read them back with defaults. ComputeRestoredPlacement treats a missing flags
 * or show command as nothing stored and otherwise clamps each axis with FitSpan;
 * RestoreWindowPlacement chains reading and fitting.
 */
#include "app/settings/window_placement.h"

#include <algorithm>
#include <string>

namespace orvena {

namespace {

std::string ColumnValueName(int column) {
    // The column number is written in decimal: column 3 gives "Section3".
    return "Section" + std::to_string(column);
}

// Hand-edited stores may hold any 32-bit value; the clamping below runs in
// 64 bits so that no sum overflows, and ends inside the work area.
struct TSpan {
    std::int64_t low;
    std::int64_t high;
};

// One axis of the restore rule: raise the start to the area's start, make
// the span at least `minimum` long, cut it at the area's end, and where the
// cut made it too short, pull the start back so the window keeps its
// minimum size flush with that end (never before the area's start).
TSpan FitSpan(TSpan span, std::int64_t areaLow, std::int64_t areaHigh, std::int64_t minimum) {
    span.low = std::max(span.low, areaLow);
    span.high = std::max(span.high, span.low + minimum);
    span.high = std::min(span.high, areaHigh);
    // Trace with area 0..1920, minimum 908, span 1500..1800: high grows to 2408, is cut to 1920,
    // then low moves back to 1012, giving width 908. An area narrower than the minimum keeps low
    // at its start and the span stays short.
    if (span.low + minimum > span.high)
        span.low = std::max(span.high - minimum, areaLow);
    return span;
}

} // namespace

TWindowPlacement PlacementOfWindow(const TRect& normal, WindowState state,
                                   bool restoresToMaximized) {
    TWindowPlacement placement;
    // The restore-to-maximised flag is only set for a minimised window; a maximised one says so in
    // its show command.
    placement.flags =
        state == WindowState::Minimized && restoresToMaximized ? kPlacementRestoreToMaximized : 0;
    switch (state) {
    case WindowState::Normal:
        placement.showCommand = kShowNormal;
        break;
    case WindowState::Minimized:
        placement.showCommand = kShowMinimized;
        break;
    case WindowState::Maximized:
        placement.showCommand = kShowMaximized;
        break;
    }
    placement.minPosition = {-1, -1};
    placement.maxPosition = {-1, -1};
    placement.normalPosition = normal;
    return placement;
}

TWindowPlacement ReadWindowPlacement(const TSettingsStore& store) {
    TWindowPlacement placement;
    // A missing flags or show command reads as kPlacementNotStored, which ComputeRestoredPlacement
    // treats as nothing saved.
    placement.flags = ReadSettingInt(store, "wpf", kPlacementNotStored);
    placement.showCommand = ReadSettingInt(store, "wps", kPlacementNotStored);
    placement.minPosition = {ReadSettingInt(store, "wpminx", 0),
                             ReadSettingInt(store, "wpminy", 0)};
    placement.maxPosition = {ReadSettingInt(store, "wpmaxx", 0),
                             ReadSettingInt(store, "wpmaxy", 0)};
    placement.normalPosition = {ReadSettingInt(store, "wpnl", 0), ReadSettingInt(store, "wpnt", 0),
                                ReadSettingInt(store, "wpnr", 0), ReadSettingInt(store, "wpnb", 0)};
    return placement;
}

TColumnWidths ReadColumnWidths(const TSettingsStore& store) {
    // Each column without a stored value keeps its default width.
    TColumnWidths widths = kDefaultColumnWidths;
    for (int column = 0; column < kColumnCount; ++column) {
        auto& width = widths[static_cast<std::size_t>(column)];
        width = ReadSettingInt(store, ColumnValueName(column), width);
    }
    return widths;
}

void SaveWindowPlacement(TSettingsStore& store, const TWindowPlacement& placement,
                         const TColumnWidths& columnWidths) {
    // The update's destructor flushes once when it ends, after the column widths too; inside an
    // outer update the outermost one flushes instead.
    const TSettingsUpdate update(store);
    WriteSettingInt(store, "wpf", placement.flags);
    WriteSettingInt(store, "wps", placement.showCommand);
    WriteSettingInt(store, "wpminx", placement.minPosition.x);
    WriteSettingInt(store, "wpminy", placement.minPosition.y);
    WriteSettingInt(store, "wpmaxx", placement.maxPosition.x);
    WriteSettingInt(store, "wpmaxy", placement.maxPosition.y);
    WriteSettingInt(store, "wpnl", placement.normalPosition.left);
    WriteSettingInt(store, "wpnt", placement.normalPosition.top);
    WriteSettingInt(store, "wpnr", placement.normalPosition.right);
    WriteSettingInt(store, "wpnb", placement.normalPosition.bottom);
    for (int column = 0; column < kColumnCount; ++column)
        WriteSettingInt(store, ColumnValueName(column),
                        columnWidths[static_cast<std::size_t>(column)]);
}

TPlacementTarget ComputeRestoredPlacement(const TWindowPlacement& placement,
                                          const TRect& workArea) {
    TPlacementTarget target;
    // Either field missing leaves place false and the window where it is.
    if (placement.flags == kPlacementNotStored || placement.showCommand == kPlacementNotStored)
        return target;
    const TRect& stored = placement.normalPosition;
    // Widening to 64 bits keeps span.low + minimum from overflowing for stored values near the int
    // limits.
    const TSpan horizontal =
        FitSpan({stored.left, stored.right}, workArea.left, workArea.right, kMainFormMinWidth);
    const TSpan vertical =
        FitSpan({stored.top, stored.bottom}, workArea.top, workArea.bottom, kMainFormMinHeight);
    target.place = true;
    target.normal = {static_cast<int>(horizontal.low), static_cast<int>(vertical.low),
                     static_cast<int>(horizontal.high), static_cast<int>(vertical.high)};
    // The flags must equal the restore-to-maximised value exactly; other set bits do not count.
    target.maximized =
        placement.showCommand == kShowMaximized || placement.flags == kPlacementRestoreToMaximized;
    return target;
}

TWindowRestore RestoreWindowPlacement(const TSettingsStore& store, const TRect& workArea) {
    TWindowRestore restore;
    restore.placement = ComputeRestoredPlacement(ReadWindowPlacement(store), workArea);
    restore.columnWidths = ReadColumnWidths(store);
    return restore;
}

} // namespace orvena
