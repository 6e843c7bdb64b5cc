#include "app/shell/tray_clicks.h"

namespace orvena {

TrayAction TTrayClicks::DoubleClick(std::int64_t nowMs) {
    if (busy_)
        return TrayAction::None;
    pendingSince_.reset();
    doubleClickAt_ = nowMs;
    return TrayAction::ShowWindow;
}

TrayAction TTrayClicks::LeftButtonUp(std::int64_t nowMs) {
    if (busy_)
        return TrayAction::None;
    // The double-click time is kept, so that every release in that span is
    // swallowed, not only the first.
    if (doubleClickAt_ && nowMs - *doubleClickAt_ < kAfterDoubleClickMs) {
        pendingSince_.reset();
        return TrayAction::None;
    }
    pendingSince_ = nowMs;
    doubleClickAt_.reset();
    return TrayAction::None;
}

TrayAction TTrayClicks::RightButtonUp() {
    if (busy_)
        return TrayAction::None;
    // Otherwise the waiting click would open the menu a second time once
    // this one has closed.
    pendingSince_.reset();
    return TrayAction::OpenMenu;
}

bool TTrayClicks::Tick(std::int64_t nowMs) {
    if (busy_ || !pendingSince_ || nowMs - *pendingSince_ <= kMenuDelayMs)
        return false;
    pendingSince_.reset();
    return true;
}

} // namespace orvena
