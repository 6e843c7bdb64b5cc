#pragma once

// Where the main window was at the last real close of the program, and the
// widths of the list's columns: saved into the store then, and turned back
// into a window geometry whenever the window is shown again. Pure
// computation; the window applies the result.

#include "app/settings/settings_store.h"

#include <array>
#include <cstdint>

namespace orvena {

// The main window never gets smaller than this.
inline constexpr int kMainFormMinWidth = 908;
inline constexpr int kMainFormMinHeight = 680;

// Stored flags or show command of this value: no placement was ever saved.
inline constexpr int kPlacementNotStored = 65535;
// Show commands and flags of the platform's placement record.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowWindow = 5;
inline constexpr int kPlacementRestoreToMaximized = 2;

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom lie one past the window: width = right - left.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The platform's window placement record, field by field as it is stored.
struct TWindowPlacement {
    int flags = kPlacementNotStored;
    int showCommand = kPlacementNotStored;
    TPoint minPosition;
    TPoint maxPosition;
    TRect normalPosition;
    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

enum class WindowState : std::uint8_t { Normal, Minimized, Maximized };

// The record for a window whose restored geometry is `normal`. A minimised
// window that will come back maximised carries the restore-to-maximised
// flag. There are no icon or maximised positions here; they read as -1.
TWindowPlacement PlacementOfWindow(const TRect& normal, WindowState state,
                                   bool restoresToMaximized = false);

inline constexpr int kColumnCount = 7;
using TColumnWidths = std::array<int, kColumnCount>;
inline constexpr TColumnWidths kDefaultColumnWidths = {160, 140, 90, 180, 90, 130, 82};

TWindowPlacement ReadWindowPlacement(const TSettingsStore& store);
// The stored widths as they are (also too small ones, which the list's
// width setter ignores), the default width where none is stored.
TColumnWidths ReadColumnWidths(const TSettingsStore& store);

// Writes the placement's values, then the column widths, in one file write.
void SaveWindowPlacement(TSettingsStore& store, const TWindowPlacement& placement,
                         const TColumnWidths& columnWidths);

struct TPlacementTarget {
    bool place = false; // false: nothing stored, the window stays where it is
    TRect normal;       // the restored geometry
    bool maximized = false;
    friend bool operator==(const TPlacementTarget&, const TPlacementTarget&) = default;
};

// The geometry for a stored placement on a screen whose usable area is
// `workArea`: inside it where it fits, at least the minimum size, and
// maximised when it was maximised or was to come back maximised.
TPlacementTarget ComputeRestoredPlacement(const TWindowPlacement& placement, const TRect& workArea);

struct TWindowRestore {
    TPlacementTarget placement;
    TColumnWidths columnWidths = kDefaultColumnWidths;
};

// Everything the window needs to show itself as it was at the last real
// close, read from the store each time.
TWindowRestore RestoreWindowPlacement(const TSettingsStore& store, const TRect& workArea);

} // namespace orvena
