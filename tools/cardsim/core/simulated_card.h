#pragma once

#include "decode/byte_string.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvena::cardsim {

// Status words the simulated cards answer with.
namespace sw {
inline constexpr std::uint16_t kSuccess = 0x9000;
inline constexpr std::uint16_t kEndOfFileReached = 0x6282;
inline constexpr std::uint16_t kWrongLength = 0x6700;
inline constexpr std::uint16_t kNoCurrentEF = 0x6986;
inline constexpr std::uint16_t kFileNotFound = 0x6A82;
inline constexpr std::uint16_t kIncorrectP1P2 = 0x6A86;
inline constexpr std::uint16_t kWrongOffset = 0x6B00;
inline constexpr std::uint16_t kUnknownInstruction = 0x6D00;
inline constexpr std::uint16_t kUnknownClass = 0x6E00;
} // namespace sw

// A card as a reader sees it: an ATR and one answer (response data followed
// by the two status bytes) for every command APDU.
class SimulatedCard {
public:
    virtual ~SimulatedCard() = default;
    virtual ByteString Answer(ByteView commandApdu) = 0;
    virtual ByteString Atr() const = 0;
};

// Helpers for card implementations.
ByteString StatusWordBytes(std::uint16_t statusWord);
ByteString WithStatusWord(ByteView data, std::uint16_t statusWord);
// The answer to a READ BINARY of `length` bytes at `offset` of `file`: the
// bytes and 9000; the bytes up to the end and 6282 when the read reaches
// past it; 6B00 when the offset is at or beyond the end.
ByteString ReadBinaryAnswer(ByteView file, std::size_t offset, std::size_t length);

// A command or answer as the project writes commands: upper-case byte pairs
// separated by blanks ("00 A4 04 0C 06 D2 76 00 00 01 02").
std::string FormatApdu(ByteView bytes);

// An ATR for a T=1 processor card with the given historical bytes (at most
// 15): TS 3B, T0, TD1 80, TD2 01, the historical bytes and the check byte.
ByteString ProcessorCardAtr(ByteView historicalBytes);

} // namespace orvena::cardsim
