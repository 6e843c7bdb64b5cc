#pragma once

#include "decode/byte_string.h"

#include <cstddef>

namespace orvena {

// Where one tag-length-value element of KVK data ends, by the short length
// rule the image and card-data walks use: a length byte below 0x80 is the
// length; otherwise its low two bits count the length bytes that follow (high
// byte first, kept to 16 bits) and the value starts 2 + (byte & 0x7F) bytes
// after the tag.
struct KVKElementStep {
    std::size_t valueStart = 0;
    std::size_t next = 0; // the position of the following element
};

// False when a byte the step needs lies outside `bytes`. No wrap-around: the
// positions are plain offsets.
bool StepKVKElement(ByteView bytes, std::size_t position, KVKElementStep& step);

} // namespace orvena
