#pragma once

#include <cstdint>
#include <functional>

namespace orvena {

class TReaderObject; // the reader a card sits in; opaque to the card decoders

// Sends one command APDU to the card and receives its answer. `responseLength`
// holds the buffer's capacity on entry and the bytes received on return. 0 is
// success; anything else is the transport's error code, passed on unchanged.
using TTransmitCallback = std::function<std::uint32_t(
    TReaderObject* reader, std::uint16_t commandLength, const std::uint8_t* command,
    std::uint32_t& responseLength, std::uint8_t* response)>;

// Card commands share one APDU buffer size.
inline constexpr std::uint32_t kApduBufferSize = 261;

} // namespace orvena
