#pragma once

#include "decode/byte_string.h"
#include "tools/cardsim/core/deflate_writer.h"

#include <cstdint>
#include <string>

namespace orvena::cardsim {

struct GzipOptions {
    DeflateOptions deflate;
    // Stored as FNAME when not empty (cut at a zero byte, which the field
    // cannot hold).
    std::string fileName;
    std::uint32_t modificationTime = 0;
    std::uint8_t operatingSystem = 0xFF; // unknown
};

// One gzip member (RFC 1952): header, DEFLATE data, CRC-32 and ISIZE.
ByteString GzipCompress(ByteView data, const GzipOptions& options = {});

} // namespace orvena::cardsim
