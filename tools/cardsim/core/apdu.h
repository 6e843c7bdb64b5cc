#pragma once

#include "decode/byte_string.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvena::cardsim {

// A short command APDU (ISO/IEC 7816-4 cases 1 to 4) taken apart.
struct CommandApdu {
    std::uint8_t cla = 0;
    std::uint8_t ins = 0;
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
    ByteView data;
    // Expected answer length; Le 00 means 256. Empty when the command has no Le.
    std::optional<std::size_t> expectedLength;
};

// Empty for commands shorter than four bytes or whose Lc does not match
// their length (extended lengths are not supported).
std::optional<CommandApdu> ParseCommandApdu(ByteView bytes);

} // namespace orvena::cardsim
