#pragma once

// What the tray icon's mouse clicks mean: a single left click opens the menu
// after a short wait, so that a double click can show the window instead; a
// right click opens the menu at once. Times are milliseconds of any steady
// clock, passed in so that the rules can be tested without waiting.

#include <cstdint>
#include <optional>

namespace orvena {

enum class TrayAction { None, ShowWindow, OpenMenu };

class TTrayClicks {
public:
    // A left click waits longer than this for a double click.
    static constexpr std::int64_t kMenuDelayMs = 250;
    // Every button release this soon after a double click belongs to it.
    static constexpr std::int64_t kAfterDoubleClickMs = 500;

    // Marks the click handler as running for its lifetime (the menu runs
    // its own event loop, in which further clicks could arrive): the mouse
    // calls then answer None and change nothing, and Tick waits.
    class BusyScope {
    public:
        explicit BusyScope(TTrayClicks& clicks) : clicks_(clicks), wasBusy_(clicks.busy_) {
            clicks_.busy_ = true;
        }
        ~BusyScope() { clicks_.busy_ = wasBusy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TTrayClicks& clicks_;
        bool wasBusy_;
    };

    // Cancels a waiting click and shows the window.
    TrayAction DoubleClick(std::int64_t nowMs);
    // Starts the wait for the menu, unless it ends a double click.
    TrayAction LeftButtonUp(std::int64_t nowMs);
    // Opens the menu at once; a waiting click is covered by it.
    TrayAction RightButtonUp();
    // From the program's timer: true once a click has waited more than
    // kMenuDelayMs, which is then used up (open the menu).
    bool Tick(std::int64_t nowMs);

    bool ClickPending() const { return pendingSince_.has_value(); }
    bool Busy() const { return busy_; }

private:
    std::optional<std::int64_t> pendingSince_;
    std::optional<std::int64_t> doubleClickAt_;
    bool busy_ = false;
};

} // namespace orvena
