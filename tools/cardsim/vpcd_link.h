#pragma once

#include "decode/byte_string.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvena::cardsim {

// The virtual reader driver's side of a card: a TCP connection to the
// driver's port. Connecting inserts the card, closing withdraws it. Every
// message is a two-byte big-endian length and a payload; a one-byte payload
// is a control (0 power off, 1 power on, 2 reset, 4 send the ATR), anything
// longer a command APDU to answer.
class VpcdLink {
public:
    VpcdLink() = default;
    ~VpcdLink();
    VpcdLink(const VpcdLink&) = delete;
    VpcdLink& operator=(const VpcdLink&) = delete;

    // Keeps trying until the driver listens or the time is up.
    bool Connect(std::uint16_t port, std::chrono::milliseconds patience);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    enum class Control : std::uint8_t { PowerOff = 0, PowerOn = 1, Reset = 2, SendAtr = 4 };
    struct Message {
        std::optional<Control> control; // set for a control message
        ByteString apdu;                // otherwise the command
    };
    enum class Wait { Message, Timeout, Closed };

    // Waits up to `timeout` for the next message.
    Wait Receive(Message& message, std::chrono::milliseconds timeout);
    bool Send(ByteView payload);

private:
    bool ReadExactly(std::uint8_t* buffer, std::size_t length);

    int fd_ = -1;
};

} // namespace orvena::cardsim
