#pragma once

#include "decode/byte_string.h"
#include "decode/card_transmit.h"
#include "tools/cardsim/core/simulated_card.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvena::cardsim {

// The transport error of a transmission whose answer does not fit the
// caller's response buffer (the PC/SC code for an insufficient buffer).
inline constexpr std::uint32_t kInsufficientBuffer = 0x80100008;

// One exchange as the reader saw it.
struct TraceEntry {
    ByteString command;
    ByteString answer;            // empty after a transport error
    std::uint32_t transportError; // 0 when the command reached the card or an injected answer
};

// A reader slot holding a simulated card: passes commands to the card,
// records every exchange and injects faults. Commands are counted from 1.
// An injected answer replaces the card's: the card does not see that
// command. The card must outlive the reader, and the reader every callback
// made from it.
class SimulatedReader {
public:
    explicit SimulatedReader(SimulatedCard& card) : card_(&card) {}

    void InjectAnswer(std::size_t commandNumber, ByteString answer);
    void InjectStatusWord(std::size_t commandNumber, std::uint16_t statusWord);
    void InjectEmptyAnswer(std::size_t commandNumber);
    // The card leaves the reader after `commandCount` commands: every later
    // one fails with `transportError` and reaches no card.
    void PullCardAfter(std::size_t commandCount, std::uint32_t transportError);

    // One exchange: 0 and the answer, or a transport error.
    std::uint32_t Transmit(ByteView command, ByteString& answer);
    // The transmit callback for a card decoder. An answer longer than the
    // response buffer's capacity gives kInsufficientBuffer.
    TTransmitCallback TransmitCallback();

    const std::vector<TraceEntry>& Trace() const { return trace_; }
    // The commands sent so far, formatted as "00 B0 81 00 02".
    std::vector<std::string> CommandTexts() const;
    std::size_t CommandCount() const { return trace_.size(); }
    void ClearTrace() { trace_.clear(); }

private:
    SimulatedCard* card_;
    std::map<std::size_t, ByteString> injectedAnswers_;
    std::optional<std::size_t> pullAfter_;
    std::uint32_t pullError_ = 0;
    std::size_t commandsSeen_ = 0;
    std::vector<TraceEntry> trace_;
};

} // namespace orvena::cardsim
