#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvena {

// Reads a DEFLATE stream least significant bit first through a 64-bit buffer.
//
// After Refill either at least 56 bits are buffered or every byte of the input
// is: so "n > Available()" right after a refill (and after taking at most
// 56 - n bits since) is exactly "fewer than n bits remain in the stream".
// Bits above Available() are either the stream's own next bits or zero past
// its end, never anything else, so a table lookup on Peek() near the end sees
// the real bits padded with zeros.
class TBitReader {
public:
    TBitReader(const unsigned char* begin, const unsigned char* end)
        : Begin(begin), Next(begin), End(end) {}

    void Refill() {
        if (End - Next >= 8) {
            Bits |= LoadWord(Next) << Count;
            // Whole bytes only; the part of the next byte that did not fit
            // is loaded again, with the same bits, by the next refill.
            Next += (63 - Count) >> 3;
            Count |= 56;
            return;
        }
        while (Count < 56 && Next < End) {
            Bits |= std::uint64_t{*Next++} << Count;
            Count += 8;
        }
    }

    std::uint64_t Peek() const { return Bits; }
    std::uint32_t Available() const { return Count; }
    void Consume(std::uint32_t count) {
        Bits >>= count;
        Count -= count;
    }
    // Takes `count` (at most 32) bits; the caller checked Available().
    std::uint32_t Take(std::uint32_t count) {
        const auto value = static_cast<std::uint32_t>(Bits & ((std::uint64_t{1} << count) - 1));
        Consume(count);
        return value;
    }

    // Reads a number of `count` bits (at most 16); false, with the position
    // unchanged, when fewer bits remain.
    bool TryRead(std::uint32_t count, std::uint32_t& value) {
        Refill();
        if (count > Count)
            return false;
        value = Take(count);
        return true;
    }

    // Index of the next unread bit from the start of the input.
    std::size_t BitPosition() const { return static_cast<std::size_t>(Next - Begin) * 8 - Count; }

    // Restarts at a byte; the caller keeps `byteIndex` within the input.
    void SeekByte(std::size_t byteIndex) {
        Next = Begin + byteIndex;
        Bits = 0;
        Count = 0;
    }

private:
    static std::uint64_t LoadWord(const unsigned char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = ByteSwap(word);
        return word;
    }
    static std::uint64_t ByteSwap(std::uint64_t word) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | (word & 0xFF);
            word >>= 8;
        }
        return swapped;
    }

    const unsigned char* Begin;
    const unsigned char* Next;
    const unsigned char* End;
    std::uint64_t Bits = 0;
    std::uint32_t Count = 0;
};

} // namespace orvena
