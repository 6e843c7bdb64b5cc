#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvena {

// Command texts and stored card images are hexadecimal byte pairs. The text
// is upper-cased, every character other than 0-9/A-F dropped, an odd digit
// count gets a trailing "0"; pairs become bytes. At most `capacity` bytes are
// written to `target`; the number written is returned.
std::size_t HexToBin(std::string_view text, std::uint8_t* target, std::size_t capacity);
// The number of bytes the text converts to, without a capacity limit.
std::size_t HexByteCount(std::string_view text);

// Two upper-case hexadecimal digits per byte, no separators.
std::string BinToHex(const std::uint8_t* bytes, std::size_t length);
std::string ByteToHex(std::uint8_t byte);

} // namespace orvena
