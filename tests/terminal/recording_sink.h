/*
 * Collects terminal events in memory and lets tests run queued main-thread work until a condition
 * holds or time runs out. RecordingSink stores each Report as a ReportedEvent, compared with the
 * defaulted equality, and PrintTo makes gtest show failing events with the code in hex.
 */
#pragma once

#include "terminal/main_thread_invoker.h"
#include "terminal/terminal_events.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace orvena::test {

struct ReportedEvent {
    TerminalEvent event;
    std::uint32_t code;
    std::string name;
    friend bool operator==(const ReportedEvent&, const ReportedEvent&) = default;
};

inline void PrintTo(const ReportedEvent& e, std::ostream* os) {
    *os << "{" << static_cast<int>(e.event) << ", 0x" << std::hex << e.code << std::dec << ", \""
        << e.name << "\"}";
}

class RecordingSink : public TerminalEventSink {
public:
    void Report(TerminalEvent event, std::uint32_t code, std::string_view name) override {
        events.push_back({event, code, std::string(name)});
    }
    std::vector<ReportedEvent> events;
};

// Plays the main thread until `done` holds or the time is up.
inline bool PumpUntil(QueuedInvoker& invoker, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // done is checked before each slice, so a condition that already holds returns true at once.
    // The deadline is only tested while done is false.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        invoker.ProcessPending(std::chrono::milliseconds(10));
    }
    return true;
}

// Unlike PumpUntil, pumps for the whole duration, for checks that something did not happen.
inline void PumpFor(QueuedInvoker& invoker, std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        invoker.ProcessPending(std::chrono::milliseconds(10));
}

} // namespace orvena::test
