#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvena {

using TIntArray = std::vector<std::int32_t>;

// One canonical Huffman code as a list of (length, code, symbol) triples, one
// per position of the length list it was built from. Finding a symbol here is
// a linear search; the decoder proper uses TDecodeTable built from it.
class THuffmanTree {
public:
    struct TEntry {
        std::int32_t Length;
        std::int32_t Code;
        std::int32_t Symbol;
    };

    static constexpr std::uint32_t kEmptyMinLength = 0xFFFFFFFFu;

    std::uint32_t MinLength = kEmptyMinLength;
    std::uint32_t MaxLength = 0;
    std::vector<TEntry> Entries;

    // lengths[i] is the code length (0 to 15) of symbol i.
    void Build(const TIntArray& lengths);
    // As Build, then the i-th triple gets symbols[i] as its symbol.
    void BuildWithSymbols(const TIntArray& lengths, const TIntArray& symbols);
    // The symbol of the first triple with this length and code; -1 for none.
    std::int32_t Lookup(std::uint32_t length, std::uint32_t code) const;
};

namespace inflate_table {

// A table entry packs what one lookup needs into 32 bits:
//   bits 0-6   code length to consume; kUnmatched when no code matches
//   bits 8-10  kind
//   bits 11-15 extra bits that follow (length and distance symbols), or the
//              width of the second-level table a link points to
//   bits 16-31 value: literal byte, base length, base distance, code-length
//              symbol, or the offset of the second-level table
// kUnmatched is larger than any bit count the reader can hold, so a single
// "length > available bits" test rejects both unmatched bits and bits that
// run out.
constexpr std::uint32_t kUnmatched = 0x7F;

enum TKind : std::uint32_t {
    kLiteral = 0,
    kLength = 1,
    kEndOfBlock = 2,
    kLink = 3,
    kDistance = 4,
    kBadDistance = 5,
    kSymbol = 6,
};

constexpr std::uint32_t MakeEntry(std::uint32_t length, std::uint32_t kind, std::uint32_t extra,
                                  std::uint32_t value) {
    return length | (kind << 8) | (extra << 11) | (value << 16);
}
constexpr std::uint32_t EntryLength(std::uint32_t entry) {
    return entry & 0x7F;
}
constexpr std::uint32_t EntryKind(std::uint32_t entry) {
    return (entry >> 8) & 0x7;
}
constexpr std::uint32_t EntryExtra(std::uint32_t entry) {
    return (entry >> 11) & 0x1F;
}
constexpr std::uint32_t EntryValue(std::uint32_t entry) {
    return entry >> 16;
}

constexpr std::uint32_t kUnmatchedEntry = MakeEntry(kUnmatched, kSymbol, 0, 0);

// What each symbol of an alphabet decodes to, without the code length.
const std::uint32_t* LiteralLengthTemplates(); // 288 symbols
const std::uint32_t* DistanceTemplates();      // 32 symbols
const std::uint32_t* CodeLengthTemplates();    // 19 symbols

} // namespace inflate_table

// Lookup table for one canonical code: the next bits of the stream (least
// significant bit first) index a first-level table of RootBits bits; codes
// longer than that continue in second-level tables. Where the code is
// over-subscribed several codes can be prefixes of the same bits: the shortest
// one wins, which is what trying each length from the shortest gives.
class TDecodeTable {
public:
    // lengths[i] (0 to 15) is the code length of symbol i (at most 320
    // symbols), assigned codes as THuffmanTree::Build does; templates[i] is
    // what symbol i decodes to.
    void Build(const std::uint8_t* lengths, std::size_t count, std::uint32_t maxRootBits,
               const std::uint32_t* templates);

    // The entry for the code at the start of `bits`. Bits beyond the end of
    // the stream must read as zero; the caller rejects an entry whose length
    // exceeds the bits that really remain.
    std::uint32_t Find(std::uint64_t bits) const {
        std::uint32_t entry = Entries[bits & RootMask];
        if (inflate_table::EntryKind(entry) == inflate_table::kLink) {
            const std::uint64_t sub =
                (bits >> RootBits) & ((std::uint64_t{1} << inflate_table::EntryExtra(entry)) - 1);
            entry = Entries[inflate_table::EntryValue(entry) + sub];
        }
        return entry;
    }

private:
    std::vector<std::uint32_t> Entries;
    std::uint32_t RootBits = 0;
    std::uint64_t RootMask = 0;
};

} // namespace orvena
