/*
 * Turns bytes into a raw DEFLATE stream in two passes. Tokenize first reduces the whole input to
 * literals and back references by greedy hash-chain matching. DeflateCompress then groups whole
 * tokens into blocks and writes each through BitWriter as either a fixed-Huffman or a stored
 * block. Because tokenizing comes before blocking, a match may reach into bytes of an earlier
 * block. The base and extra-bit tables map a match length or distance to its code number and extra
 * bits.
 */
#include "tools/cardsim/core/deflate_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orvena::cardsim {
namespace {

// Matches reach back at most this far; also the size of Tokenize's ring of chain links, indexed by
// position modulo it.
constexpr std::size_t kWindowSize = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
// Caps the candidates tried per position, trading match quality for speed.
constexpr int kMaxChain = 128;
constexpr int kHashBits = 15;
// A stored block's 16-bit LEN field limits it to this many bytes.
constexpr std::size_t kMaxStoredBlock = 65535;

// Index i is length code 257+i, and the extra bits hold length minus base; e.g. length 20 has base
// 19 (index 12, code 269) and 2 extra bits holding 1.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Index i is distance code i; e.g. distance 100 has base 97 (code 13) and 5 extra bits holding 3.
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// One LZ77 token: a literal byte (distance 0) or a back reference.
struct Token {
    std::uint16_t lengthOrLiteral;
    std::uint16_t distance;
};

// Input bytes a token covers: one for a literal, its length for a match.
std::size_t TokenInputLength(const Token& token) {
    return token.distance == 0 ? 1 : token.lengthOrLiteral;
}

// Index of the last table entry whose base does not exceed `value`.
template <std::size_t N>
std::size_t CodeIndex(const std::array<std::uint16_t, N>& bases, std::size_t value) {
    // Callers pass lengths of at least 3 and distances of at least 1, so upper_bound never returns
    // begin and the minus one cannot wrap; 258 gives end, so index 28.
    const auto it = std::upper_bound(bases.begin(), bases.end(), value);
    return static_cast<std::size_t>(it - bases.begin()) - 1;
}

class BitWriter {
public:
    // Numbers go least significant bit first.
    void Put(std::uint32_t bits, int count) {
        // count_ is below 8 after every call, so the 64-bit buffer has room for any 32-bit field
        // above the pending bits.
        buffer_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += count;
        while (count_ >= 8) {
            out_.push_back(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void PutCode(std::uint32_t code, int length) {
        // Reverses the low length bits so that Put, which sends low bits first, emits the code's
        // top bit first; e.g. 110 of length 3 becomes 011.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Put(reversed, length);
    }
    void AlignToByte() {
        if (count_ > 0)
            Put(0, 8 - count_);
    }
    // Bypasses the bit buffer, so it is only valid with no pending bits; WriteStoredBlock aligns
    // first.
    void PutBytes(ByteView bytes) { out_.append(bytes); }
    int PendingBits() const { return count_; }
    ByteString Finish() {
        AlignToByte();
        return std::move(out_);
    }

private:
    ByteString out_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

// Fixed literal/length code of RFC 1951, 3.2.6: (code, length).
std::pair<std::uint32_t, int> FixedLiteralCode(std::uint32_t symbol) {
    // E.g. literal 65 gets 0x30+65 = 0x71 in 8 bits, end-of-block 256 gets 0 in 7 bits, and length
    // code 269 gets 13 in 7 bits.
    if (symbol < 144)
        return {0x30 + symbol, 8};
    if (symbol < 256)
        return {0x190 + symbol - 144, 9};
    if (symbol < 280)
        return {symbol - 256, 7};
    return {0xC0 + symbol - 280, 8};
}

// Bit cost of a token under fixed codes, compared against the stored cost; e.g. length 20 at
// distance 100 costs 7+2+5+5 = 19 bits.
std::size_t FixedTokenBits(const Token& token) {
    if (token.distance == 0)
        return static_cast<std::size_t>(FixedLiteralCode(token.lengthOrLiteral).second);
    const std::size_t li = CodeIndex(kLengthBase, token.lengthOrLiteral);
    const std::size_t di = CodeIndex(kDistanceBase, token.distance);
    return static_cast<std::size_t>(FixedLiteralCode(257 + static_cast<std::uint32_t>(li)).second) +
           kLengthExtra[li] + 5 + kDistanceExtra[di];
}

void WriteFixedToken(BitWriter& bits, const Token& token) {
    if (token.distance == 0) {
        const auto [code, length] = FixedLiteralCode(token.lengthOrLiteral);
        bits.PutCode(code, length);
        return;
    }
    const std::size_t li = CodeIndex(kLengthBase, token.lengthOrLiteral);
    const auto [code, length] = FixedLiteralCode(257 + static_cast<std::uint32_t>(li));
    bits.PutCode(code, length);
    // Extra bits go least significant first, unlike Huffman codes, hence Put rather than PutCode.
    bits.Put(token.lengthOrLiteral - kLengthBase[li], kLengthExtra[li]);
    const std::size_t di = CodeIndex(kDistanceBase, token.distance);
    bits.PutCode(static_cast<std::uint32_t>(di), 5);
    bits.Put(token.distance - kDistanceBase[di], kDistanceExtra[di]);
}

std::uint32_t Hash3(ByteView data, std::size_t pos) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[pos + i]));
    };
    const std::uint32_t key = b(0) << 16 | b(1) << 8 | b(2);
    // Multiplies the packed three bytes and keeps the top kHashBits bits as the bucket; callers
    // ensure three bytes remain at pos.
    return (key * 2654435761u) >> (32 - kHashBits);
}

// Greedy LZ77 with hash chains; every position with three bytes ahead is
// entered into its chain, matched ones included.
std::vector<Token> Tokenize(ByteView data) {
    std::vector<Token> tokens;
    // head holds the newest position per bucket, -1 when the bucket is empty; previous links each
    // position to the older position that shared its bucket.
    std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
    std::vector<std::int64_t> previous(kWindowSize, -1);
    const std::size_t size = data.size();
    const auto insert = [&](std::size_t pos) {
        // The last two positions cannot start a three-byte hash and stay out of the chains.
        if (pos + kMinMatch > size)
            return;
        const std::uint32_t h = Hash3(data, pos);
        previous[pos % kWindowSize] = head[h];
        head[h] = static_cast<std::int64_t>(pos);
    };

    std::size_t pos = 0;
    while (pos < size) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (pos + kMinMatch <= size) {
            const std::size_t maxLength = std::min(kMaxMatch, size - pos);
            std::int64_t candidate = head[Hash3(data, pos)];
            for (int chain = 0; chain < kMaxChain && candidate >= 0; ++chain) {
                const auto from = static_cast<std::size_t>(candidate);
                // Chains run from newer to older positions, so once one candidate is outside the
                // window, all later ones are too.
                if (pos - from > kWindowSize)
                    break;
                std::size_t length = 0;
                // The compare may run past pos into the bytes being matched, giving overlapping
                // matches such as a run of one repeated byte at distance 1.
                while (length < maxLength && data[from + length] == data[pos + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = pos - from;
                    if (length == maxLength)
                        break;
                }
                const std::int64_t next = previous[from % kWindowSize];
                // A slot reused by a newer position ends the chain.
                if (next >= candidate)
                    break;
                candidate = next;
            }
        }
        // Greedy: the longest match here is taken at once, without trying a later start; anything
        // shorter than 3 becomes a literal.
        if (bestLength >= kMinMatch) {
            tokens.push_back(
                {static_cast<std::uint16_t>(bestLength), static_cast<std::uint16_t>(bestDistance)});
            // Every covered position is inserted so that later matches can start inside this one.
            for (std::size_t i = 0; i < bestLength; ++i)
                insert(pos + i);
            pos += bestLength;
        } else {
            tokens.push_back({static_cast<unsigned char>(data[pos]), 0});
            insert(pos);
            ++pos;
        }
    }
    return tokens;
}

// Writes header bits 1 or 0 then 00, pads to a byte, then LEN and its complement NLEN as 16-bit
// little-endian values, then the bytes unchanged.
void WriteStoredBlock(BitWriter& bits, ByteView block, bool final) {
    bits.Put(final ? 1 : 0, 1);
    bits.Put(0, 2);
    bits.AlignToByte();
    const auto length = static_cast<std::uint32_t>(block.size());
    bits.Put(length, 16);
    bits.Put(~length & 0xFFFF, 16);
    bits.PutBytes(block);
}

} // namespace

ByteString DeflateCompress(ByteView data, const DeflateOptions& options) {
    // Clamped so that a setting of zero or above 65535 still gives a usable block size.
    const std::size_t blockInput =
        std::clamp<std::size_t>(options.blockInputSize, 1, kMaxStoredBlock);
    const std::vector<Token> tokens = Tokenize(data);
    BitWriter bits;

    std::size_t tokenIndex = 0;
    std::size_t inputPos = 0;
    // The do-while writes one final block even for empty input; with Smallest that is a fixed
    // block of 10 bits, since a stored one would cost 40.
    do {
        // A block is a run of whole tokens covering up to blockInput bytes
        // (a match may push it a little past that, never past 65535).
        const std::size_t firstToken = tokenIndex;
        const std::size_t blockStart = inputPos;
        std::size_t fixedBits = 3 + 7; // header and end-of-block code
        while (tokenIndex < tokens.size()) {
            const std::size_t length = TokenInputLength(tokens[tokenIndex]);
            // The first token is always taken, so each block holds at least one token; e.g. with
            // blockInput 4, three literals and then a 5-byte match make one block of 8 bytes.
            if (inputPos > blockStart && (inputPos - blockStart >= blockInput ||
                                          inputPos - blockStart + length > kMaxStoredBlock))
                break;
            fixedBits += FixedTokenBits(tokens[tokenIndex]);
            inputPos += length;
            ++tokenIndex;
        }
        const bool final = tokenIndex == tokens.size();
        const ByteView block = data.substr(blockStart, inputPos - blockStart);
        // Padding after the 3 header bits: with 5 bits pending, 5+3 = 8 needs 0; with 6 pending, 9
        // needs 7.
        const std::size_t alignBits = (8 - (bits.PendingBits() + 3) % 8) % 8;
        const std::size_t storedBits = 3 + alignBits + 32 + 8 * block.size();

        const bool stored =
            options.blockType == DeflateBlockType::Stored ||
            (options.blockType == DeflateBlockType::Smallest && storedBits < fixedBits);
        if (stored) {
            WriteStoredBlock(bits, block, final);
        } else {
            bits.Put(final ? 1 : 0, 1);
            bits.Put(1, 2);
            for (std::size_t i = firstToken; i < tokenIndex; ++i)
                WriteFixedToken(bits, tokens[i]);
            bits.PutCode(0, 7); // end of block
        }
    } while (tokenIndex < tokens.size());
    return bits.Finish();
}

} // namespace orvena::cardsim
