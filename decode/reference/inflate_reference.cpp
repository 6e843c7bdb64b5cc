/*
 * Inflates a DEFLATE stream, finding each Huffman code by trying every code length in turn through
 * THuffmanTree::Lookup. TBitCursor reads the working bytes least significant bit first.
 * ReadDynamicTrees builds the literal/length and distance trees from a dynamic block header, and
 * DecodeData turns symbols into literals and back-references appended to one shared output string.
 * InflateByLinearSearch ignores the last four input bytes and loops over blocks until the
 * final-block bit or the end of the data. A failed block gives up only its own output.
 */
#include "decode/reference/inflate_reference.h"

#include "decode/inflate_huffman.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvena {
namespace {

// Length symbols 257-285 index these at symbol - 257. Symbol 266 gives index 9: base 13 plus 1
// extra bit, so the length is 13 or 14.
constexpr std::array<std::uint32_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbol 4 has base 5 and 1 extra bit, so the distance is 5 or 6.
constexpr std::array<std::uint32_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                          4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                          9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the header's 3-bit code-length lengths arrive; positions not sent stay 0.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Byte index and bit index into the working buffer; a read that cannot be
// satisfied leaves both unchanged.
class TBitCursor {
public:
    explicit TBitCursor(ByteView work) : Work(work) {}

    std::size_t Remaining() const {
        if (ByteIndex >= Work.size())
            return 0;
        // Example: with 10 bytes, ByteIndex 3 and BitIndex 5 leave 7 * 8 - 5 = 51 bits.
        return (Work.size() - ByteIndex) * 8 - BitIndex;
    }

    // A number, least significant bit first.
    bool Read(std::uint32_t count, std::uint32_t& value) {
        // The check comes first because NextBit itself has no bound check, and it keeps the cursor
        // still on failure.
        if (Remaining() < count)
            return false;
        value = 0;
        for (std::uint32_t i = 0; i < count; ++i)
            value |= NextBit() << i;
        return true;
    }

    // A Huffman code, first bit most significant; does not move.
    std::uint32_t PeekCode(std::uint32_t count) const {
        // The copy walks ahead without a bound check, so the caller must confirm Remaining()
        // first, as DecodeSymbol does.
        TBitCursor copy = *this;
        std::uint32_t code = 0;
        for (std::uint32_t i = 0; i < count; ++i)
            code = (code << 1) | copy.NextBit();
        return code;
    }

    void Skip(std::uint32_t count) {
        // Used only after a PeekCode of the same count has been checked.
        for (std::uint32_t i = 0; i < count; ++i)
            NextBit();
    }

    // The unread bits of a partly used byte are dropped.
    void AlignToByte() {
        if (BitIndex != 0) {
            ++ByteIndex;
            BitIndex = 0;
        }
    }

    ByteView Work;
    std::size_t ByteIndex = 0;
    std::uint32_t BitIndex = 0;

private:
    std::uint32_t NextBit() {
        const std::uint32_t bit = (static_cast<unsigned char>(Work[ByteIndex]) >> BitIndex) & 1u;
        if (++BitIndex == 8) {
            BitIndex = 0;
            ++ByteIndex;
        }
        return bit;
    }
};

std::int32_t DecodeSymbol(TBitCursor& bits, const THuffmanTree& tree) {
    // Tries code lengths from shortest to longest and takes the first peeked code that maps to a
    // symbol. It returns -1 when the bits run out, or when no length matches.
    for (std::uint32_t length = tree.MinLength; length <= tree.MaxLength; ++length) {
        if (bits.Remaining() < length)
            return -1;
        const std::int32_t symbol = tree.Lookup(length, bits.PeekCode(length));
        if (symbol >= 0) {
            bits.Skip(length);
            return symbol;
        }
    }
    return -1;
}

void BuildCompacted(THuffmanTree& tree, const TIntArray& lengths, std::size_t from,
                    std::size_t to) {
    TIntArray compactLengths;
    TIntArray symbols;
    // Only nonzero lengths enter, and symbols are counted from `from`. So the entry at from + 3
    // becomes symbol 3, which makes distance symbols start at 0.
    for (std::size_t i = from; i < to; ++i) {
        if (lengths[i] != 0) {
            compactLengths.push_back(lengths[i]);
            symbols.push_back(static_cast<std::int32_t>(i - from));
        }
    }
    tree.BuildWithSymbols(compactLengths, symbols);
}

bool ReadDynamicTrees(TBitCursor& bits, THuffmanTree& literals, THuffmanTree& distances) {
    std::uint32_t hlit = 0;
    std::uint32_t hdist = 0;
    std::uint32_t hclen = 0;
    // The three header counts are stored less 257, 1 and 4 respectively.
    if (!bits.Read(5, hlit) || !bits.Read(5, hdist) || !bits.Read(4, hclen))
        return false;
    TIntArray codeLengthLengths(19, 0);
    for (std::uint32_t i = 0; i < hclen + 4; ++i) {
        std::uint32_t length = 0;
        if (!bits.Read(3, length))
            return false;
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::int32_t>(length);
    }
    THuffmanTree codeLengthTree;
    codeLengthTree.Build(codeLengthLengths);

    // Example: hlit 29 and hdist 29 give 286 literal/length entries plus 30 distance entries, so
    // 316 in all.
    const std::size_t total = hlit + 257 + hdist + 1;
    TIntArray lengths;
    while (lengths.size() < total) {
        const std::int32_t symbol = DecodeSymbol(bits, codeLengthTree);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        // Symbol 16 repeats the previous length, so it has nothing to repeat as the first entry.
        if (symbol == 16 && lengths.empty())
            return false;
        const std::int32_t value = symbol == 16 ? lengths.back() : 0;
        // Symbol 16 gives 3-6 copies of the last length, 17 gives 3-10 zeros, and 18 gives 11-138
        // zeros.
        const std::uint32_t extraBits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        const std::uint32_t base = symbol == 18 ? 11 : 3;
        std::uint32_t extra = 0;
        if (!bits.Read(extraBits, extra))
            return false;
        // A repeat that would run past the total is rejected, not cut short.
        if (lengths.size() + base + extra > total)
            return false;
        lengths.insert(lengths.end(), base + extra, value);
    }
    BuildCompacted(literals, lengths, 0, hlit + 257);
    BuildCompacted(distances, lengths, hlit + 257, total);
    return true;
}

bool DecodeData(TBitCursor& bits, const THuffmanTree& literals, const THuffmanTree& distances,
                ByteString& output) {
    for (;;) {
        const std::int32_t symbol = DecodeSymbol(bits, literals);
        if (symbol < 0)
            return false;
        if (symbol < 256) {
            output.push_back(static_cast<char>(symbol));
            continue;
        }
        if (symbol == 256)
            return true;
        std::uint32_t length = 258;
        if (symbol <= 285) {
            const auto index = static_cast<std::size_t>(symbol - 257);
            std::uint32_t extra = 0;
            if (!bits.Read(kLengthExtra[index], extra))
                return false;
            length = kLengthBase[index] + extra;
        }
        const std::int32_t distanceSymbol = DecodeSymbol(bits, distances);
        // The fixed tree has 32 five-bit distance codes; symbols 30 and 31 can decode but are
        // refused here.
        if (distanceSymbol < 0 || distanceSymbol >= 30)
            return false;
        const auto index = static_cast<std::size_t>(distanceSymbol);
        std::uint32_t extra = 0;
        if (!bits.Read(kDistanceExtra[index], extra))
            return false;
        const std::size_t distance = kDistanceBase[index] + extra;
        // The output is shared across blocks, so a back-reference may reach into earlier blocks
        // but not before the first byte.
        if (distance > output.size())
            return false;
        // Copying one byte at a time lets the length exceed the distance; distance 1 with length 5
        // repeats the last byte five times.
        for (std::uint32_t i = 0; i < length; ++i)
            output.push_back(output[output.size() - distance]);
    }
}

} // namespace

ByteString InflateByLinearSearch(ByteView input) {
    ByteString output;
    if (input.size() <= 6)
        return output;
    // Every bound below is measured against this shortened view.
    TBitCursor bits(input.substr(0, input.size() - 4));
    const std::size_t workSize = bits.Work.size();
    THuffmanTree literals;
    THuffmanTree distances;
    for (;;) {
        std::uint32_t final = 0;
        std::uint32_t type = 0;
        if (!bits.Read(1, final) || !bits.Read(2, type))
            break;
        const std::size_t blockStart = output.size();
        bool ok = true;
        // A stored block reads LEN low byte first and skips LEN and the next two bytes. It then
        // appends up to LEN bytes, and substr stops at the end of the view.
        if (type == 0) {
            bits.AlignToByte();
            if (bits.ByteIndex + 2 > workSize) {
                bits.ByteIndex = workSize; // LEN cut off: nothing to copy
            } else {
                const std::size_t length =
                    static_cast<unsigned char>(bits.Work[bits.ByteIndex]) |
                    (std::size_t{static_cast<unsigned char>(bits.Work[bits.ByteIndex + 1])} << 8);
                bits.ByteIndex += 4;
                // When this is not true, substr could throw, so nothing is appended.
                if (bits.ByteIndex < workSize)
                    output.append(bits.Work.substr(bits.ByteIndex, length));
                // ByteIndex may pass the end of the view here; Remaining() then returns 0 and the
                // block loop stops.
                bits.ByteIndex += length;
            }
        } else if (type == 1) {
            // Fixed code lengths: symbols 0-143 use 8 bits, 144-255 use 9, 256-279 use 7 and
            // 280-287 use 8. All 32 distance codes use 5 bits.
            TIntArray lengths(288, 8);
            std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
            std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
            literals.Build(lengths);
            distances.Build(TIntArray(32, 5));
            ok = DecodeData(bits, literals, distances, output);
        } else if (type == 2) {
            ok = ReadDynamicTrees(bits, literals, distances) &&
                 DecodeData(bits, literals, distances, output);
        }
        if (!ok)
            output.resize(blockStart);
        // The loop also stops once the cursor sits in the view's last byte or past it.
        if (final != 0 || bits.ByteIndex + 1 >= workSize)
            break;
    }
    return output;
}

} // namespace orvena
