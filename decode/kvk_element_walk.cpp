/*
 * Works out where one element's value starts and where the next element begins. It reads only
 * bytes inside the view and returns false before any read would pass its end.
 */
#include "decode/kvk_element_walk.h"

#include <cstdint>

namespace orvena {

bool StepKVKElement(ByteView bytes, std::size_t position, KVKElementStep& step) {
    if (position + 1 >= bytes.size())
        return false;
    const auto lengthByte = static_cast<std::uint8_t>(bytes[position + 1]);
    std::size_t length = lengthByte;
    std::size_t valueStart = position + 2;
    if (lengthByte >= 0x80) {
        const std::size_t count = lengthByte & 0x03u;
        if (position + 1 + count >= bytes.size())
            return false;
        std::uint16_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = static_cast<std::uint16_t>((value << 8) |
                                               static_cast<std::uint8_t>(bytes[position + 2 + i]));
        length = value;
        // For example, length byte 0x82 followed by 0x01 0x20 gives length 0x0120 = 288, and the
        // value starts 4 bytes after the tag. The count of length bytes and the skip both come
        // from the same length byte.
        valueStart = position + 2 + (lengthByte & 0x7Fu);
    }
    step.valueStart = valueStart;
    step.next = valueStart + length;
    return true;
}

} // namespace orvena
