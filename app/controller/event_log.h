#pragma once

#include "decode/date_time.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// Event kinds are the colours the status bar draws a line in.
inline constexpr int kEventNormal = 0;      // black
inline constexpr int kEventHighlight = 255; // red, for the one notice that needs attention

// One event: "hh:nn:ss - message" (Windows-1252) and its kind.
struct TEventLine {
    std::string text;
    int kind = kEventNormal;
};

// The run's event list. It only grows; it is written to a file only on
// request. Each new line is also handed to `onLine` (the program writes it to
// standard output, where the desktop session's journal keeps it).
class TEventLog {
public:
    explicit TEventLog(const Clock& clock, std::function<void(const TEventLine&)> onLine = {});

    const TEventLine& Add(std::string_view message, int kind = kEventNormal);
    const std::vector<TEventLine>& Lines() const { return lines_; }

    // The status bar's two event rows: the older line above, the newer
    // below. The run's first line stands in the upper row until a second
    // one comes.
    struct StatusRows {
        const TEventLine* upper = nullptr;
        const TEventLine* lower = nullptr;
    };
    StatusRows Rows() const;

private:
    const Clock& clock_;
    std::function<void(const TEventLine&)> onLine_;
    std::vector<TEventLine> lines_;
};

// "hh:nn:ss" of a date-time value.
std::string FormatClockTime(TDateTime value);

} // namespace orvena
