/*
 * Builds the Huffman decoding structures of the DEFLATE decoder: templates saying what each
 * literal/length, distance and code-length symbol decodes to, and canonical codes derived from
 * lists of code lengths. THuffmanTree::Build and TDecodeTable::Build assign codes the same way, so
 * both agree on every symbol's code. TDecodeTable::Build ORs each code's length into its symbol's
 * template and writes the entry into every first-level slot the code's bit-reversed form selects;
 * longer codes go to second-level tables reached through link entries. ReverseBits converts
 * between codes sent most significant bit first and the reader's least significant bit first
 * order.
 */
#include "decode/inflate_huffman.h"

#include <algorithm>
#include <array>

namespace orvena {
namespace {

constexpr std::uint32_t kMaxCodeLength = 15;
// Caps the symbol count TDecodeTable::Build accepts and sizes its sorted array: 288 literal/length
// symbols plus 32 distance symbols.
constexpr std::size_t kMaxSymbols = 288 + 32;

// Indexed by length symbol minus 257. For example, symbol 265 is index 8: base 11 with 1 extra
// bit, so lengths 11 to 12.
constexpr std::array<std::uint32_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by distance symbol. For example, symbol 4 has base 5 with 1 extra bit, so distances 5 to
// 6.
constexpr std::array<std::uint32_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                          4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                          9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

using namespace inflate_table;

// Templates leave the length field at 0; TDecodeTable::Build ORs in the actual code length.
constexpr std::array<std::uint32_t, 288> MakeLiteralLengthTemplates() {
    std::array<std::uint32_t, 288> templates{};
    for (std::uint32_t symbol = 0; symbol < 256; ++symbol)
        templates[symbol] = MakeEntry(0, kLiteral, 0, symbol);
    // End of block carries no value or extra bits.
    templates[256] = MakeEntry(0, kEndOfBlock, 0, 0);
    for (std::uint32_t i = 0; i < kLengthBase.size(); ++i)
        templates[257 + i] = MakeEntry(0, kLength, kLengthExtra[i], kLengthBase[i]);
    // Only the fixed code can hold 286 and 287; they stand for the longest match.
    templates[286] = MakeEntry(0, kLength, 0, 258);
    templates[287] = MakeEntry(0, kLength, 0, 258);
    return templates;
}

constexpr std::array<std::uint32_t, 32> MakeDistanceTemplates() {
    std::array<std::uint32_t, 32> templates{};
    for (std::uint32_t i = 0; i < kDistanceBase.size(); ++i)
        templates[i] = MakeEntry(0, kDistance, kDistanceExtra[i], kDistanceBase[i]);
    // Distance symbols 30 and 31 have no base, so decoding either yields kBadDistance rather than
    // a distance.
    templates[30] = MakeEntry(0, kBadDistance, 0, 0);
    templates[31] = MakeEntry(0, kBadDistance, 0, 0);
    return templates;
}

// A code-length symbol decodes to its own number, for the caller to interpret.
constexpr std::array<std::uint32_t, 19> MakeCodeLengthTemplates() {
    std::array<std::uint32_t, 19> templates{};
    for (std::uint32_t symbol = 0; symbol < templates.size(); ++symbol)
        templates[symbol] = MakeEntry(0, kSymbol, 0, symbol);
    return templates;
}

// Computed at compile time, so lookups never build tables at run time.
constexpr auto kLiteralLengthTemplates = MakeLiteralLengthTemplates();
constexpr auto kDistanceTemplates = MakeDistanceTemplates();
constexpr auto kCodeLengthTemplates = MakeCodeLengthTemplates();

// Huffman codes are sent most significant bit first, the bit reader hands out
// the stream least significant bit first.
constexpr std::array<std::uint8_t, 256> MakeByteReversal() {
    // Entry i holds byte i with its eight bits in reverse order.
    std::array<std::uint8_t, 256> reversal{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t reversed = 0;
        for (std::uint32_t bit = 0; bit < 8; ++bit)
            reversed |= ((byte >> bit) & 1u) << (7 - bit);
        reversal[byte] = static_cast<std::uint8_t>(reversed);
    }
    return reversal;
}
constexpr auto kByteReversal = MakeByteReversal();

// `length` (1 to 16) low bits of `code`, in reverse order.
std::uint32_t ReverseBits(std::uint32_t code, std::uint32_t length) {
    // Reverses all 16 low bits, then drops the surplus. For example, code 6 (110) with length 3:
    // byte 6 reverses to 0x60, giving 0x6000, and 0x6000 >> 13 = 3 (011).
    const std::uint32_t reversed16 =
        (std::uint32_t{kByteReversal[code & 0xFF]} << 8) | kByteReversal[(code >> 8) & 0xFF];
    return reversed16 >> (16 - length);
}

} // namespace

namespace inflate_table {
// Gives other files access to the constexpr templates; the header states each array's size.
const std::uint32_t* LiteralLengthTemplates() {
    return kLiteralLengthTemplates.data();
}
const std::uint32_t* DistanceTemplates() {
    return kDistanceTemplates.data();
}
const std::uint32_t* CodeLengthTemplates() {
    return kCodeLengthTemplates.data();
}
} // namespace inflate_table

// Starts from the empty state, so a tree can be rebuilt in place.
void THuffmanTree::Build(const TIntArray& lengths) {
    MinLength = kEmptyMinLength;
    MaxLength = 0;
    Entries.clear();
    Entries.reserve(lengths.size());

    // Lengths outside 1 to 15 are not counted, so count[0] stays 0 and does not shift the first
    // codes.
    std::array<std::uint32_t, kMaxCodeLength + 1> count{};
    for (const std::int32_t length : lengths) {
        if (length <= 0 || static_cast<std::uint32_t>(length) > kMaxCodeLength)
            continue;
        const auto unsignedLength = static_cast<std::uint32_t>(length);
        ++count[unsignedLength];
        MinLength = std::min(MinLength, unsignedLength);
        MaxLength = std::max(MaxLength, unsignedLength);
    }

    std::array<std::uint32_t, kMaxCodeLength + 1> next{};
    std::uint32_t code = 0;
    for (std::uint32_t length = 1; length <= MaxLength; ++length) {
        // Each length's first code follows the shorter codes, doubled. For lengths {2,1,3,3}:
        // next[1]=0, next[2]=(0+1)*2=2, next[3]=(2+1)*2=6.
        code = (code + count[length - 1]) * 2;
        next[length] = code;
    }

    // One triple per input position, unused symbols included, so Entries[i] always belongs to
    // lengths[i]. BuildWithSymbols relies on this. For the example above, the codes are 10, 0, 110
    // and 111.
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::int32_t length = lengths[i];
        const auto symbol = static_cast<std::int32_t>(i);
        if (length <= 0 || static_cast<std::uint32_t>(length) > kMaxCodeLength) {
            Entries.push_back({0, 0, symbol});
            continue;
        }
        const auto assigned = next[static_cast<std::size_t>(length)]++;
        Entries.push_back({length, static_cast<std::int32_t>(assigned), symbol});
    }
}

// Renames triples by position; when `symbols` is shorter, the later triples keep their index as
// symbol.
void THuffmanTree::BuildWithSymbols(const TIntArray& lengths, const TIntArray& symbols) {
    Build(lengths);
    const std::size_t count = std::min(Entries.size(), symbols.size());
    for (std::size_t i = 0; i < count; ++i)
        Entries[i].Symbol = symbols[i];
}

// Zero-length triples are skipped, so code 0 of an unused symbol never matches.
std::int32_t THuffmanTree::Lookup(std::uint32_t length, std::uint32_t code) const {
    for (const TEntry& entry : Entries) {
        if (entry.Length != 0 && static_cast<std::uint32_t>(entry.Length) == length &&
            static_cast<std::uint32_t>(entry.Code) == code)
            return entry.Symbol;
    }
    return -1;
}

void TDecodeTable::Build(const std::uint8_t* lengths, std::size_t count, std::uint32_t maxRootBits,
                         const std::uint32_t* templates) {
    // Clamping keeps symbol indices within `sorted`.
    count = std::min(count, kMaxSymbols);
    std::array<std::uint32_t, kMaxCodeLength + 1> lengthCount{};
    for (std::size_t symbol = 0; symbol < count; ++symbol)
        ++lengthCount[lengths[symbol] & kMaxCodeLength];
    // Unused symbols get no code, just as THuffmanTree::Build skips them.
    lengthCount[0] = 0;
    // Ends at 0 when no symbol has a code. The table is then two unmatched entries.
    std::uint32_t maxLength = kMaxCodeLength;
    while (maxLength > 0 && lengthCount[maxLength] == 0)
        --maxLength;

    // Canonical codes as THuffmanTree::Build assigns them; the symbols sorted
    // by length (and by symbol within a length, the order of their codes).
    std::array<std::uint32_t, kMaxCodeLength + 1> firstCode{};
    // firstIndex[length] is where the symbols of that length start in `sorted`; firstIndex[length
    // + 1] is where they end.
    std::array<std::uint32_t, kMaxCodeLength + 2> firstIndex{};
    std::uint32_t code = 0;
    for (std::uint32_t length = 1; length <= maxLength; ++length) {
        code = (code + lengthCount[length - 1]) * 2;
        firstCode[length] = code;
        firstIndex[length + 1] = firstIndex[length] + lengthCount[length];
    }
    std::array<std::uint16_t, kMaxSymbols> sorted{};
    // A counting sort by length. Scanning symbols in ascending order keeps each length's symbols
    // in code order.
    std::array<std::uint32_t, kMaxCodeLength + 2> fill = firstIndex;
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
        const std::uint32_t length = lengths[symbol] & kMaxCodeLength;
        if (length != 0)
            sorted[fill[length]++] = static_cast<std::uint16_t>(symbol);
    }

    // At least one root bit, so the table is never empty. For example, maxRootBits 9 and maxLength
    // 7 give 7 root bits and 128 slots.
    RootBits = std::min(maxRootBits, std::max<std::uint32_t>(maxLength, 1));
    RootMask = (std::uint64_t{1} << RootBits) - 1;
    const std::uint32_t rootSize = 1u << RootBits;
    // Every second-level table has this same width. For example, maxLength 15 with 9 root bits
    // gives 6 bits and 64 slots.
    const std::uint32_t subBits = maxLength > RootBits ? maxLength - RootBits : 0;
    // Slots that no code reaches keep kUnmatchedEntry, whose length exceeds any available bit
    // count.
    Entries.assign(rootSize, kUnmatchedEntry);

    // Canonical codes are prefix-free even when the lengths over-subscribe
    // the code space: the codes of each length start behind every prefix
    // of a shorter code, and the codes that no longer fit in their length
    // (code >= 2^length) can never be read. So no slot is claimed by two
    // codes, and the code a slot holds is the one that trying the lengths in
    // order finds.
    for (std::uint32_t length = 1; length <= maxLength; ++length) {
        for (std::uint32_t index = firstIndex[length]; index < firstIndex[length + 1]; ++index) {
            const std::uint32_t symbol = sorted[index];
            const std::uint32_t symbolCode = firstCode[length] + (index - firstIndex[length]);
            if (symbolCode >= (1u << length))
                break; // this and the later codes of this length cannot be read
            const std::uint32_t entry = templates[symbol] | length;

            if (length <= RootBits) {
                // Repeats the entry for every value of the bits above the code. For example,
                // length 3 and code 6 fill slots 3, 11, 19 and so on up to rootSize.
                for (std::uint32_t slot = ReverseBits(symbolCode, length); slot < rootSize;
                     slot += 1u << length)
                    Entries[slot] = entry;
                continue;
            }

            // The code's first RootBits bits, reversed, select the root slot shared by all codes
            // with that prefix.
            const std::uint32_t rootSlot = ReverseBits(symbolCode >> (length - RootBits), RootBits);
            // The first long code with a given prefix appends a second-level table; later codes
            // with that prefix reuse it through the link's value.
            if (EntryKind(Entries[rootSlot]) != kLink) {
                const auto offset = static_cast<std::uint32_t>(Entries.size());
                Entries.resize(Entries.size() + (std::size_t{1} << subBits), kUnmatchedEntry);
                Entries[rootSlot] = MakeEntry(RootBits, kLink, subBits, offset);
            }
            const std::uint32_t offset = EntryValue(Entries[rootSlot]);
            const std::uint32_t restLength = length - RootBits;
            const std::uint32_t rest = symbolCode & ((1u << restLength) - 1);
            // Same replication as the root fill, over the code's remaining bits within the
            // second-level table.
            for (std::uint32_t slot = ReverseBits(rest, restLength); slot < (1u << subBits);
                 slot += 1u << restLength)
                Entries[offset + slot] = entry;
        }
    }
}

} // namespace orvena
