/*
 * Keeps the run's event lines: each is stamped with the clock's time, appended to a vector that
 * only grows, handed to the optional callback and returned; the last two lines feed the status
 * bar.
 */
#include "app/controller/event_log.h"

#include <cstdio>

namespace orvena {

std::string FormatClockTime(TDateTime value) {
    const TimeParts t = DecodeTime(value);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

TEventLog::TEventLog(const Clock& clock, std::function<void(const TEventLine&)> onLine)
    : clock_(clock), onLine_(std::move(onLine)) {}

const TEventLine& TEventLog::Add(std::string_view message, int kind) {
    TEventLine line;
    line.text = FormatClockTime(clock_.Now()) + " - " + std::string(message);
    line.kind = kind;
    lines_.push_back(std::move(line));
    if (onLine_)
        onLine_(lines_.back());
    return lines_.back();
}

TEventLog::StatusRows TEventLog::Rows() const {
    StatusRows rows;
    if (lines_.size() == 1) {
        rows.upper = &lines_[0];
    } else if (lines_.size() >= 2) {
        // With three lines, upper is lines_[1] and lower is lines_[2]; the pointers point into
        // lines_, so a later Add that reallocates the vector can leave them dangling.
        rows.upper = &lines_[lines_.size() - 2];
        rows.lower = &lines_.back();
    }
    return rows;
}

} // namespace orvena
