/*
 * Computes the reflected CRC-32 by looking up a compile-time table once per byte. Inverting on
 * entry and exit lets the previous result be passed back in to continue.
 */
#include "tools/cardsim/core/crc32.h"

#include <array>

namespace orvena::cardsim {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

} // namespace

std::uint32_t Crc32(ByteView data, std::uint32_t crc) {
    // Undoing the final inversion of a chained result restores the running register; zero starts a
    // fresh sum.
    crc = ~crc;
    for (char c : data)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace orvena::cardsim
