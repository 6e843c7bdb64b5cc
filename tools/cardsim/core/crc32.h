#pragma once

#include "decode/byte_string.h"

#include <cstdint>

namespace orvena::cardsim {

// The CRC-32 of a gzip trailer (reflected polynomial 0xEDB88320). Pass the
// previous result as `crc` to continue over several pieces.
std::uint32_t Crc32(ByteView data, std::uint32_t crc = 0);

} // namespace orvena::cardsim
