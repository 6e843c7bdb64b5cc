/*
 * Feeds commands to the held card, injects faults and records each exchange. Transmit numbers
 * commands from 1 with commandsSeen_, which ClearTrace does not reset, so injection and pull
 * numbers count every command ever sent. For each command a pulled card's error comes first, then
 * an injected answer, then the card. TransmitCallback wraps Transmit for a decoder's buffer-based
 * callback.
 */
#include "tools/cardsim/core/simulated_reader.h"

#include <cstring>
#include <utility>

namespace orvena::cardsim {

void SimulatedReader::InjectAnswer(std::size_t commandNumber, ByteString answer) {
    // A second injection for the same command number replaces the first.
    injectedAnswers_[commandNumber] = std::move(answer);
}

void SimulatedReader::InjectStatusWord(std::size_t commandNumber, std::uint16_t statusWord) {
    InjectAnswer(commandNumber, StatusWordBytes(statusWord));
}

void SimulatedReader::InjectEmptyAnswer(std::size_t commandNumber) {
    InjectAnswer(commandNumber, ByteString());
}

void SimulatedReader::PullCardAfter(std::size_t commandCount, std::uint32_t transportError) {
    pullAfter_ = commandCount;
    pullError_ = transportError;
}

std::uint32_t SimulatedReader::Transmit(ByteView command, ByteString& answer) {
    const std::size_t number = ++commandsSeen_;
    answer.clear();
    std::uint32_t error = 0;
    // E.g. after PullCardAfter(3, e), commands 1 to 3 proceed and command 4 onward gets e with an
    // empty answer; the pull wins over an answer injected for the same number.
    if (pullAfter_ && number > *pullAfter_) {
        error = pullError_;
    } else if (const auto injected = injectedAnswers_.find(number);
               injected != injectedAnswers_.end()) {
        answer = injected->second;
    } else {
        answer = card_->Answer(command);
    }
    // Every command is traced, injected and failed ones included, and before the callback checks
    // the buffer size.
    trace_.push_back({ByteString(command), answer, error});
    return error;
}

TTransmitCallback SimulatedReader::TransmitCallback() {
    return [this](TReaderObject*, std::uint16_t commandLength, const std::uint8_t* command,
                  std::uint32_t& responseLength, std::uint8_t* response) -> std::uint32_t {
        ByteString answer;
        const std::uint32_t error =
            Transmit(ByteView(reinterpret_cast<const char*>(command), commandLength), answer);
        if (error != 0)
            return error;
        // responseLength holds the buffer's capacity on entry and the answer's length on success;
        // when the buffer is too small, neither it nor responseLength is changed.
        if (answer.size() > responseLength)
            return kInsufficientBuffer;
        std::memcpy(response, answer.data(), answer.size());
        responseLength = static_cast<std::uint32_t>(answer.size());
        return 0;
    };
}

std::vector<std::string> SimulatedReader::CommandTexts() const {
    std::vector<std::string> texts;
    texts.reserve(trace_.size());
    for (const TraceEntry& entry : trace_)
        texts.push_back(FormatApdu(entry.command));
    return texts;
}

} // namespace orvena::cardsim
