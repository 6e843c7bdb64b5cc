#include "decode/inflate.h"

#include "decode/inflate_bits.h"
#include "decode/inflate_huffman.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace orvena {
namespace {

using namespace inflate_table;

constexpr unsigned char kGzipId1 = 0x1F;
constexpr unsigned char kGzipId2 = 0x8B;
constexpr std::size_t kGzipFixedHeaderSize = 10;
constexpr unsigned kFlagHeaderCrc = 2;
constexpr unsigned kFlagExtra = 4;
constexpr unsigned kFlagName = 8;
constexpr unsigned kFlagComment = 16;

constexpr std::size_t kSizeFieldBytes = 4; // ISIZE, the last field of the trailer

constexpr std::uint32_t kLiteralRootBits = 11;
constexpr std::uint32_t kDistanceRootBits = 8;
constexpr std::uint32_t kCodeLengthRootBits = 7;

constexpr std::uint32_t kMaxMatchLength = 258;
// Room kept free behind the output for one match plus the 8-byte overshoot
// of the word-wise match copy.
constexpr std::size_t kMatchRoom = kMaxMatchLength + 16;
// Two bits can expand to one 258-byte match, so no stream yields more than
// this many output bytes per input byte.
constexpr std::size_t kMaxExpansion = 1032;
// The trailer's size field only sizes the first allocation, and not beyond
// this (it is never trusted).
constexpr std::size_t kMaxSizeHint = std::size_t{64} << 20;

constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

struct TFixedTables {
    TDecodeTable Literals;
    TDecodeTable Distances;
};

const TFixedTables& FixedTables() {
    static const TFixedTables tables = [] {
        TFixedTables built;
        std::array<std::uint8_t, 288> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        built.Literals.Build(lengths.data(), lengths.size(), kLiteralRootBits,
                             LiteralLengthTemplates());
        std::array<std::uint8_t, 32> distanceLengths{};
        distanceLengths.fill(5);
        built.Distances.Build(distanceLengths.data(), distanceLengths.size(), kDistanceRootBits,
                              DistanceTemplates());
        return built;
    }();
    return tables;
}

// Copies a match byte by byte in effect: an overlapping match repeats the
// bytes it has just written. The caller keeps 8 bytes of room behind it.
inline void CopyMatch(char* destination, std::size_t distance, std::size_t length) {
    const char* source = destination - distance;
    if (distance >= 8) {
        for (std::size_t i = 0; i < length; i += 8)
            std::memcpy(destination + i, source + i, 8);
    } else if (distance == 1) {
        std::memset(destination, *source, length);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            destination[i] = source[i];
    }
}

// One call of Inflate: the working buffer (the input without ISIZE), the
// reader, the decoding tables and the output. A block appends to the output as it goes;
// a failing block is cut off again at BlockStart.
class TInflater {
public:
    explicit TInflater(ByteView work)
        : Work(reinterpret_cast<const unsigned char*>(work.data())), WorkSize(work.size()),
          Reader(Work, Work + WorkSize) {}

    // Running out of memory fails the block being decoded and ends decoding:
    // the result holds the blocks completed before it.
    ByteString Run(std::uint32_t sizeHint) {
        try {
            ReserveInitial(sizeHint);
            DecodeBlocks();
        } catch (const std::bad_alloc&) {
            Produced = BlockStart;
        }
        Output.resize(Produced);
        // A size field that promised far more than the stream held must not
        // leave the caller holding the unused memory.
        if (Output.capacity() - Produced > Produced / 4 + 4096) {
            try {
                Output.shrink_to_fit();
            } catch (const std::bad_alloc&) {
            }
        }
        return std::move(Output);
    }

private:
    enum class TBlockEnd { Continue, Stop };

    void ReserveInitial(std::uint32_t sizeHint) {
        const std::size_t bound = WorkSize * kMaxExpansion;
        std::size_t initial = std::min({std::size_t{sizeHint}, bound, kMaxSizeHint});
        initial = std::max(initial, std::min(WorkSize * 4, kMaxSizeHint));
        try {
            Output.resize(initial + kMatchRoom);
        } catch (const std::bad_alloc&) {
            Output.resize(kMatchRoom * 4);
        }
    }

    void EnsureRoom(std::size_t room) {
        if (Output.size() - Produced >= room)
            return;
        Output.resize(std::max(Output.size() * 2, Produced + room));
    }

    void DecodeBlocks() {
        for (;;) {
            std::uint32_t final = 0;
            std::uint32_t type = 0;
            if (!Reader.TryRead(1, final) || !Reader.TryRead(2, type))
                return;
            BlockStart = Produced;
            if (type == 0) {
                if (StoredBlock() == TBlockEnd::Stop)
                    return;
            } else if (type == 1) {
                const TFixedTables& fixed = FixedTables();
                if (!DecodeCodes(fixed.Literals, fixed.Distances))
                    Produced = BlockStart;
            } else if (type == 2) {
                if (!ReadDynamicTables() || !DecodeCodes(LiteralTable, DistanceTable))
                    Produced = BlockStart;
            }
            // Type 3 is reserved: nothing is read or produced for it.
            if (final != 0 || CurrentByteIsLast(Reader.BitPosition() / 8))
                return;
        }
    }

    bool CurrentByteIsLast(std::size_t byteIndex) const { return byteIndex + 1 >= WorkSize; }

    // NLEN is skipped without comparing it to LEN, and a block longer than the
    // data copies what there is. When LEN itself is cut off the block adds
    // nothing; decoding then stops anyway, as the position is at the last
    // byte or beyond it.
    TBlockEnd StoredBlock() {
        const std::size_t start = (Reader.BitPosition() + 7) / 8;
        if (WorkSize - start < 2)
            return TBlockEnd::Stop;
        const std::size_t length = Work[start] | (std::size_t{Work[start + 1]} << 8);
        const std::size_t dataStart = start + 4;
        if (dataStart < WorkSize) {
            const std::size_t copied = std::min(length, WorkSize - dataStart);
            EnsureRoom(copied + kMatchRoom);
            std::memcpy(Output.data() + Produced, Work + dataStart, copied);
            Produced += copied;
        }
        const std::size_t next = dataStart + length;
        if (CurrentByteIsLast(next))
            return TBlockEnd::Stop;
        Reader.SeekByte(next);
        return TBlockEnd::Continue;
    }

    // Reads the code lengths of a dynamic block and builds its two tables.
    // A repeat that would run past the HLIT + HDIST + 258 lengths fails the
    // block, as does a repeat of the previous length before there is one.
    bool ReadDynamicTables() {
        std::uint32_t literalCountField = 0;
        std::uint32_t distanceCountField = 0;
        std::uint32_t codeLengthCountField = 0;
        if (!Reader.TryRead(5, literalCountField) || !Reader.TryRead(5, distanceCountField) ||
            !Reader.TryRead(4, codeLengthCountField))
            return false;

        std::array<std::uint8_t, kCodeLengthOrder.size()> codeLengths{};
        for (std::uint32_t i = 0; i < codeLengthCountField + 4; ++i) {
            std::uint32_t length = 0;
            if (!Reader.TryRead(3, length))
                return false;
            codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(length);
        }
        CodeLengthTable.Build(codeLengths.data(), codeLengths.size(), kCodeLengthRootBits,
                              CodeLengthTemplates());

        const std::size_t literalCount = literalCountField + 257;
        const std::size_t total = literalCount + distanceCountField + 1;
        std::size_t filled = 0;
        while (filled < total) {
            Reader.Refill();
            const std::uint32_t entry = CodeLengthTable.Find(Reader.Peek());
            if (EntryLength(entry) > Reader.Available())
                return false;
            Reader.Consume(EntryLength(entry));
            const std::uint32_t symbol = EntryValue(entry);
            if (symbol < 16) {
                Lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            std::uint32_t repeatBits = 0;
            std::uint32_t repeatBase = 0;
            if (symbol == 16) {
                if (filled == 0)
                    return false;
                repeated = Lengths[filled - 1];
                repeatBits = 2;
                repeatBase = 3;
            } else if (symbol == 17) {
                repeatBits = 3;
                repeatBase = 3;
            } else {
                repeatBits = 7;
                repeatBase = 11;
            }
            std::uint32_t extra = 0;
            if (!Reader.TryRead(repeatBits, extra))
                return false;
            const std::size_t count = repeatBase + extra;
            if (count > total - filled)
                return false;
            std::fill_n(Lengths.begin() + static_cast<std::ptrdiff_t>(filled), count, repeated);
            filled += count;
        }

        LiteralTable.Build(Lengths.data(), literalCount, kLiteralRootBits,
                           LiteralLengthTemplates());
        DistanceTable.Build(Lengths.data() + literalCount, total - literalCount, kDistanceRootBits,
                            DistanceTemplates());
        return true;
    }

    // Decodes literals and matches up to the end-of-block code. False when a
    // code does not match, the bits run out, a distance code is 30 or 31, or
    // a distance reaches before the first output byte; the reader then stands
    // where the failure was found.
    bool DecodeCodes(const TDecodeTable& literals, const TDecodeTable& distances) {
        TBitReader reader = Reader;
        std::size_t produced = Produced;
        char* out = Output.data();
        std::size_t limit = Output.size() - kMatchRoom;
        bool ended = false;
        for (;;) {
            if (produced > limit) {
                Produced = produced;
                EnsureRoom(kMatchRoom);
                out = Output.data();
                limit = Output.size() - kMatchRoom;
            }
            // One refill covers a whole match: at most 15 + 5 + 15 + 13 bits.
            reader.Refill();
            std::uint32_t entry = literals.Find(reader.Peek());
            std::uint32_t codeLength = EntryLength(entry);
            if (codeLength > reader.Available())
                break;
            reader.Consume(codeLength);
            const std::uint32_t kind = EntryKind(entry);
            if (kind == kLiteral) {
                out[produced++] = static_cast<char>(EntryValue(entry));
                continue;
            }
            if (kind == kEndOfBlock) {
                ended = true;
                break;
            }
            std::uint32_t extra = EntryExtra(entry);
            if (extra > reader.Available())
                break;
            const std::uint32_t matchLength = EntryValue(entry) + reader.Take(extra);

            entry = distances.Find(reader.Peek());
            codeLength = EntryLength(entry);
            if (codeLength > reader.Available())
                break;
            reader.Consume(codeLength);
            if (EntryKind(entry) != kDistance)
                break;
            extra = EntryExtra(entry);
            if (extra > reader.Available())
                break;
            const std::size_t distance = EntryValue(entry) + reader.Take(extra);
            if (distance > produced)
                break;
            CopyMatch(out + produced, distance, matchLength);
            produced += matchLength;
        }
        Reader = reader;
        Produced = produced;
        return ended;
    }

    const unsigned char* Work;
    std::size_t WorkSize;
    TBitReader Reader;
    ByteString Output;
    std::size_t Produced = 0;
    std::size_t BlockStart = 0;

    // HLIT + 257 literal/length and HDIST + 1 distance code lengths.
    std::array<std::uint8_t, 288 + 32> Lengths{};
    TDecodeTable CodeLengthTable;
    TDecodeTable LiteralTable;
    TDecodeTable DistanceTable;
};

std::uint32_t ReadSizeField(ByteView input) {
    const auto* at = reinterpret_cast<const unsigned char*>(input.data() + input.size() - 4);
    return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

// Drops everything up to and including the first zero byte; false when there
// is none.
bool SkipZeroTerminated(ByteView& rest) {
    const std::size_t zero = rest.find('\0');
    if (zero == ByteView::npos)
        return false;
    rest.remove_prefix(zero + 1);
    return true;
}

} // namespace

ByteString SkipGzipHeader(ByteView input) {
    const auto unchanged = [input] { return ByteString(input); };
    if (input.size() < 11 || static_cast<unsigned char>(input[0]) != kGzipId1 ||
        static_cast<unsigned char>(input[1]) != kGzipId2)
        return unchanged();

    // Fields in the order the header stores them; MTIME, XFL and OS are not
    // looked at, nor is the header CRC.
    const auto flags = static_cast<unsigned char>(input[3]);
    ByteView rest = input.substr(kGzipFixedHeaderSize);
    if ((flags & kFlagExtra) != 0) {
        if (rest.size() < 2)
            return unchanged();
        const std::size_t extraLength = static_cast<unsigned char>(rest[0]) |
                                        (std::size_t{static_cast<unsigned char>(rest[1])} << 8);
        rest.remove_prefix(std::min(rest.size(), 2 + extraLength));
        if (rest.empty())
            return unchanged();
    }
    if ((flags & kFlagName) != 0 && (!SkipZeroTerminated(rest) || rest.empty()))
        return unchanged();
    if ((flags & kFlagComment) != 0 && (!SkipZeroTerminated(rest) || rest.empty()))
        return unchanged();
    if ((flags & kFlagHeaderCrc) != 0)
        rest.remove_prefix(std::min<std::size_t>(rest.size(), 2));
    if (rest.empty())
        return unchanged();
    return ByteString(rest);
}

ByteString Inflate(ByteView input) {
    if (input.size() <= 6)
        return {};
    TInflater inflater(input.substr(0, input.size() - kSizeFieldBytes));
    return inflater.Run(ReadSizeField(input));
}

} // namespace orvena
