/*
 * Converts between hexadecimal text and bytes. HexDigitValue classifies each character,
 * HexByteCount and HexToBin skip every non-digit, and the ToHex functions print upper-case pairs.
 */
#include "decode/hex.h"

namespace orvena {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::size_t HexByteCount(std::string_view text) {
    std::size_t digits = 0;
    for (char c : text)
        if (HexDigitValue(c) >= 0)
            ++digits;
    // Rounding up counts a lone last digit as a whole byte, e.g. 3 digits give 2 bytes.
    return (digits + 1) / 2;
}

std::size_t HexToBin(std::string_view text, std::uint8_t* target, std::size_t capacity) {
    // Dropping every non-digit first means the pairs never hold an invalid
    // digit, so the conversion only stops at the capacity.
    std::size_t written = 0;
    int high = -1;
    for (char c : text) {
        const int value = HexDigitValue(c);
        if (value < 0)
            continue;
        if (high < 0) {
            high = value;
            continue;
        }
        // Checked only once a pair is complete, so a full target stops the loop before any further
        // byte is written.
        if (written == capacity)
            return written;
        target[written++] = static_cast<std::uint8_t>(high << 4 | value);
        high = -1;
    }
    // A lone last digit becomes the high nibble, e.g. "ABC" gives 0xAB and then 0xC0.
    if (high >= 0 && written < capacity)
        target[written++] = static_cast<std::uint8_t>(high << 4);
    return written;
}

std::string ByteToHex(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string BinToHex(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i)
        out += ByteToHex(bytes[i]);
    return out;
}

} // namespace orvena
