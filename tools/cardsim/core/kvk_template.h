#pragma once

#include "decode/byte_string.h"

#include <cstdint>
#include <vector>

namespace orvena::cardsim {

// One data element of a KVK template; the value is in DIN 66003 characters.
struct KVKElement {
    std::uint8_t tag;
    ByteString value;
};

// The template 0x60 holding `elements` in the given order and, last, the
// checksum element 8E 01 whose byte makes the XOR of all template bytes zero.
// Lengths below 0x80 take one byte, longer ones the 0x81 or 0x82 form.
ByteString BuildKVKTemplate(const std::vector<KVKElement>& elements);

} // namespace orvena::cardsim
