#include "decode/inflate.h"
#include "decode/inflate_huffman.h"
#include "decode/reference/inflate_reference.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace orvena {
namespace {

ByteString operator""_b(const char* bytes, std::size_t size) {
    return ByteString(bytes, size);
}

// Writes a DEFLATE bit stream: numbers least significant bit first, Huffman
// codes most significant bit first.
class TBitWriter {
public:
    void Bits(std::uint32_t value, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            PutBit((value >> i) & 1u);
    }
    void Code(std::uint32_t code, std::uint32_t length) {
        for (std::uint32_t i = length; i-- > 0;)
            PutBit((code >> i) & 1u);
    }
    void Header(bool final, std::uint32_t type) {
        Bits(final ? 1 : 0, 1);
        Bits(type, 2);
    }
    void AlignedBytes(const ByteString& bytes) {
        Used = 8;
        Out += bytes;
    }
    // Fills the last byte with ones: under the fixed code fewer than eight
    // ones are no complete code, whereas zeros could read as end-of-block.
    void PadWithOnes() {
        while (Used < 8)
            PutBit(1);
    }
    const ByteString& Bytes() const { return Out; }

private:
    void PutBit(std::uint32_t bit) {
        if (Used == 8) {
            Out.push_back('\0');
            Used = 0;
        }
        Out.back() = static_cast<char>(static_cast<unsigned char>(Out.back()) | (bit << Used));
        ++Used;
    }

    ByteString Out;
    std::uint32_t Used = 8;
};

constexpr std::array<std::uint32_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint32_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                          4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                          9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of a symbol.
void FixedSymbol(TBitWriter& out, std::uint32_t symbol) {
    if (symbol < 144)
        out.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        out.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        out.Code(symbol - 256, 7);
    else
        out.Code(0xC0 + symbol - 280, 8);
}

void FixedText(TBitWriter& out, const std::string& text) {
    for (const char c : text)
        FixedSymbol(out, static_cast<unsigned char>(c));
}

void FixedMatch(TBitWriter& out, std::uint32_t length, std::uint32_t distance) {
    std::size_t l = kLengthBase.size() - 1;
    while (kLengthBase[l] > length)
        --l;
    FixedSymbol(out, 257 + static_cast<std::uint32_t>(l));
    out.Bits(length - kLengthBase[l], kLengthExtra[l]);
    std::size_t d = kDistanceBase.size() - 1;
    while (kDistanceBase[d] > distance)
        --d;
    out.Code(static_cast<std::uint32_t>(d), 5);
    out.Bits(distance - kDistanceBase[d], kDistanceExtra[d]);
}

// A fixed-code block holding `text`, closed by the end-of-block code.
void FixedBlock(TBitWriter& out, bool final, const std::string& text) {
    out.Header(final, 1);
    FixedText(out, text);
    FixedSymbol(out, 256);
}

struct TCodeLengthItem {
    std::uint32_t Symbol;
    std::uint32_t Extra;
};

// A dynamic block header whose code-length code gives all 19 symbols length
// 5, so symbol s is sent as the 5-bit code s.
void DynamicHeader(TBitWriter& out, bool final, std::uint32_t hlit, std::uint32_t hdist,
                   const std::vector<TCodeLengthItem>& items) {
    out.Header(final, 2);
    out.Bits(hlit, 5);
    out.Bits(hdist, 5);
    out.Bits(15, 4);
    for (int i = 0; i < 19; ++i)
        out.Bits(5, 3);
    for (const TCodeLengthItem& item : items) {
        out.Code(item.Symbol, 5);
        if (item.Symbol == 16)
            out.Bits(item.Extra, 2);
        else if (item.Symbol == 17)
            out.Bits(item.Extra, 3);
        else if (item.Symbol == 18)
            out.Bits(item.Extra, 7);
    }
}

// Literal lengths 'a' 'b' 256 257 = 2 (codes 00 01 10 11), HLIT = 1, with
// `tail` giving the rest: the length of 257 and the distance lengths.
std::vector<TCodeLengthItem> TwoBitLiterals(std::vector<TCodeLengthItem> tail) {
    std::vector<TCodeLengthItem> items = {{18, 86}, {2, 0}, {2, 0}, {18, 127}, {18, 8}, {2, 0}};
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
}

std::uint32_t Crc(const ByteString& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

ByteString LittleEndian32(std::uint32_t value) {
    ByteString bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

const ByteString kPlainHeader("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);

// A gzip member with a correct trailer for `data` around a DEFLATE stream.
ByteString Member(const ByteString& deflate, const ByteString& data) {
    return kPlainHeader + deflate + LittleEndian32(Crc(data)) +
           LittleEndian32(static_cast<std::uint32_t>(data.size()));
}

ByteString WithGarbageTrailer(const ByteString& deflate) {
    return deflate + "\xDE\xAD\xBE\xEF\x01\x02\x03\x04"_b;
}

ByteString Decode(const ByteString& member) {
    return Inflate(SkipGzipHeader(member));
}

TEST(SkipGzipHeader, HeaderFieldsAreSkippedInTheirOrder) {
    const ByteString body = "DEFLATE";
    const ByteString base("\x1F\x8B\x08", 3);
    const ByteString tail("\x00\x00\x00\x00\x00\x03", 6);
    const auto header = [&](unsigned flags) { return base + static_cast<char>(flags) + tail; };
    const ByteString extra = "\x03\x00"_b + "xyz";
    const ByteString name = ByteString("card.xml") + '\0';
    const ByteString comment = ByteString("comment") + '\0';
    const ByteString headerCrc = "\x12\x34";
    const ByteString extra258 = "\x02\x01"_b + ByteString(258, 'E');
    const ByteString allFields = header(2 | 4 | 8 | 16) + extra + name + comment + headerCrc;

    struct TCase {
        const char* Name;
        ByteString Input;
        ByteString Expected;
    };
    const std::vector<TCase> cases = {
        {"no flags", header(0) + body, body},
        {"FEXTRA", header(4) + extra + body, body},
        {"FEXTRA with XLEN 0x0102", header(4) + extra258 + body, body},
        {"FNAME", header(8) + name + body, body},
        {"FCOMMENT", header(16) + comment + body, body},
        {"FHCRC", header(2) + headerCrc + body, body},
        {"all fields", allFields + body, body},
        {"reserved bits ignored", header(0xE0 | 8) + name + body, body},
        {"not gzip", "plain deflate data", "plain deflate data"},
        {"wrong second magic byte", "\x1F\x8C\x08\x00"_b + tail + body,
         "\x1F\x8C\x08\x00"_b + tail + body},
        {"shorter than 11 bytes", header(0), header(0)},
        {"one byte behind the header", header(0) + "x", "x"},
        {"FEXTRA without XLEN", header(4) + "\x05", header(4) + "\x05"},
        {"FEXTRA longer than the data", header(4) + "\x09\x00"_b + "abc",
         header(4) + "\x09\x00"_b + "abc"},
        {"FEXTRA is the whole rest", header(4) + extra, header(4) + extra},
        {"FNAME without zero byte", header(8) + "card.xml", header(8) + "card.xml"},
        {"FNAME is the whole rest", header(8) + name, header(8) + name},
        {"FCOMMENT without zero byte", header(16) + "text", header(16) + "text"},
        {"FHCRC is the whole rest", header(2) + headerCrc, header(2) + headerCrc},
        {"FHCRC with one byte left", header(2) + "\x12", header(2) + "\x12"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SkipGzipHeader(c.Input), c.Expected) << c.Name;
}

// The edge cases of the decoder, each as a whole member and its result.
TEST(Inflate, EdgeCases) {
    struct TCase {
        const char* Name;
        ByteString Member;
        ByteString Expected;
    };
    std::vector<TCase> cases;

    TBitWriter single;
    FixedBlock(single, true, "a");
    // Three DEFLATE bytes plus ISIZE make 7 bytes; one byte less is too short.
    cases.push_back({"7 bytes decode", single.Bytes() + "\x01\x00\x00\x00"_b, "a"});
    cases.push_back({"6 bytes yield nothing", single.Bytes() + "\x01\x00\x00"_b, ""});
    cases.push_back({"empty input", "", ""});

    const ByteString text = "<Versicherter><Nachname>Muster</Nachname></Versicherter>";
    TBitWriter fixedText;
    FixedBlock(fixedText, true, text);
    const ByteString member = Member(fixedText.Bytes(), text);
    cases.push_back({"fixed block", member, text});
    ByteString badTrailer = member;
    badTrailer[badTrailer.size() - 1] ^= 0x55;
    badTrailer[badTrailer.size() - 6] ^= 0x55;
    cases.push_back({"wrong CRC-32 and ISIZE", badTrailer, text});
    ByteString named = member;
    named[3] = 8;
    named.insert(10, ByteString("doc.xml") + '\0');
    cases.push_back({"FNAME member", named, text});
    cases.push_back({"bare stream without header", WithGarbageTrailer(fixedText.Bytes()), text});

    TBitWriter stored;
    stored.Header(true, 0);
    stored.AlignedBytes("\x05\x00\x12\x34"_b + "hello");
    cases.push_back({"stored block with wrong NLEN", WithGarbageTrailer(stored.Bytes()), "hello"});

    TBitWriter reserved;
    reserved.Header(false, 3);
    FixedBlock(reserved, true, "final");
    cases.push_back({"type 3 then final block", WithGarbageTrailer(reserved.Bytes()), "final"});

    TBitWriter blocks;
    FixedBlock(blocks, false, "abcdefgh");
    blocks.Header(false, 0);
    blocks.AlignedBytes("\x03\x00\xFC\xFF"_b + "XYZ");
    blocks.Header(true, 1);
    FixedMatch(blocks, 8, 11);
    FixedMatch(blocks, 4, 4);
    FixedSymbol(blocks, 256);
    cases.push_back({"matches into earlier blocks", WithGarbageTrailer(blocks.Bytes()),
                     "abcdefghXYZabcdefghefgh"});

    TBitWriter run;
    run.Header(true, 1);
    FixedText(run, "a");
    FixedMatch(run, 5, 1);
    FixedSymbol(run, 256);
    cases.push_back({"length 5 at distance 1", WithGarbageTrailer(run.Bytes()), "aaaaaa"});

    for (const std::uint32_t symbol : {286u, 287u}) {
        TBitWriter longest;
        longest.Header(true, 1);
        FixedText(longest, "a");
        FixedSymbol(longest, symbol);
        longest.Code(0, 5);
        FixedSymbol(longest, 256);
        cases.push_back({"fixed symbols 286 and 287 are length 258",
                         WithGarbageTrailer(longest.Bytes()), ByteString(259, 'a')});
    }

    for (const std::uint32_t code : {30u, 31u}) {
        TBitWriter badDistance;
        FixedBlock(badDistance, false, "kept");
        badDistance.Header(true, 1);
        FixedText(badDistance, "lost");
        FixedSymbol(badDistance, 257);
        badDistance.Code(code, 5);
        FixedSymbol(badDistance, 256);
        cases.push_back(
            {"distance codes 30 and 31 fail", WithGarbageTrailer(badDistance.Bytes()), "kept"});
    }

    TBitWriter tooFar;
    FixedBlock(tooFar, false, "ab");
    tooFar.Header(true, 1);
    FixedText(tooFar, "c");
    FixedMatch(tooFar, 3, 4);
    FixedSymbol(tooFar, 256);
    cases.push_back({"distance before the first byte", WithGarbageTrailer(tooFar.Bytes()), "ab"});
    TBitWriter justReaches;
    FixedBlock(justReaches, false, "ab");
    justReaches.Header(true, 1);
    FixedText(justReaches, "c");
    FixedMatch(justReaches, 3, 3);
    FixedSymbol(justReaches, 256);
    cases.push_back(
        {"distance to the first byte", WithGarbageTrailer(justReaches.Bytes()), "abcabc"});

    TBitWriter onlyDamaged;
    onlyDamaged.Header(true, 1);
    FixedText(onlyDamaged, "abc");
    FixedMatch(onlyDamaged, 3, 10);
    FixedSymbol(onlyDamaged, 256);
    cases.push_back({"only block damaged", WithGarbageTrailer(onlyDamaged.Bytes()), ""});

    // The damaged middle block fails right after its distance; its BFINAL is
    // clear, so the next header is read from there.
    TBitWriter middle;
    FixedBlock(middle, false, "first");
    middle.Header(false, 1);
    FixedText(middle, "second");
    FixedMatch(middle, 3, 100);
    FixedBlock(middle, true, "third");
    cases.push_back({"second of three damaged", WithGarbageTrailer(middle.Bytes()), "firstthird"});

    TBitWriter finalDamaged;
    FixedBlock(finalDamaged, false, "first");
    finalDamaged.Header(true, 1);
    FixedMatch(finalDamaged, 3, 100);
    FixedBlock(finalDamaged, true, "never");
    cases.push_back(
        {"damaged final block ends decoding", WithGarbageTrailer(finalDamaged.Bytes()), "first"});

    TBitWriter cutOff;
    FixedBlock(cutOff, false, "whole");
    cutOff.Header(true, 1);
    FixedText(cutOff, "cut off before its end code");
    cutOff.PadWithOnes();
    cases.push_back({"bits run out", cutOff.Bytes() + "\x00\x00\x00\x00"_b, "whole"});

    // Stored data cut short: what the working buffer holds is copied, and
    // that includes the CRC-32 in front of ISIZE.
    TBitWriter shortStored;
    shortStored.Header(true, 0);
    shortStored.AlignedBytes("\x0A\x00\xF5\xFF"_b + "abc");
    cases.push_back({"stored block longer than the data",
                     shortStored.Bytes() + "CRC!" + "\x0A\x00\x00\x00"_b, "abcCRC!"});
    TBitWriter noLen;
    FixedBlock(noLen, false, "xy");
    noLen.Header(false, 0);
    cases.push_back({"stored LEN cut off", noLen.Bytes() + "\x07" + "SIZE", "xy"});

    TBitWriter crossing;
    // "Repeat 3 times" gives 257 and then distances 0 and 1 length 2.
    DynamicHeader(crossing, true, 1, 2, TwoBitLiterals({{16, 0}, {0, 0}}));
    crossing.Code(0, 2); // 'a'
    crossing.Code(1, 2); // 'b'
    crossing.Code(3, 2); // length 3
    crossing.Code(1, 2); // distance 2
    crossing.Code(2, 2); // end of block
    cases.push_back({"repeat across the literal and distance lengths",
                     WithGarbageTrailer(crossing.Bytes()), "ababa"});

    TBitWriter overrun;
    FixedBlock(overrun, false, "ok");
    DynamicHeader(overrun, true, 1, 2, TwoBitLiterals({{16, 0}, {17, 0}}));
    overrun.Code(0, 2);
    overrun.Code(2, 2);
    cases.push_back({"repeat past the last length", WithGarbageTrailer(overrun.Bytes()), "ok"});

    TBitWriter repeatFirst;
    FixedBlock(repeatFirst, false, "ok");
    DynamicHeader(repeatFirst, true, 0, 0, {{16, 0}});
    cases.push_back({"repeat code 16 first", WithGarbageTrailer(repeatFirst.Bytes()), "ok"});

    // Distance 1 has no code in this incomplete distance code.
    TBitWriter incomplete;
    FixedBlock(incomplete, false, "ok");
    DynamicHeader(incomplete, true, 1, 0, TwoBitLiterals({{2, 0}, {1, 0}}));
    incomplete.Code(0, 2);
    incomplete.Code(3, 2);
    incomplete.Code(1, 1);
    incomplete.Code(2, 2);
    cases.push_back({"bits matching no code", WithGarbageTrailer(incomplete.Bytes()), "ok"});

    for (const TCase& c : cases) {
        EXPECT_EQ(Decode(c.Member), c.Expected) << c.Name;
        EXPECT_EQ(InflateByLinearSearch(SkipGzipHeader(c.Member)), c.Expected) << c.Name;
    }
}

// Tables must find exactly what trying each length from the shortest finds,
// failures included, on any code: incomplete, over-subscribed or empty, and
// with fewer bits left than the longest code.
TEST(DecodeTable, AgreesWithLinearSearchOnArbitraryCodes) {
    std::mt19937 random(20240517);
    std::array<std::uint32_t, 288> templates{};
    for (std::uint32_t symbol = 0; symbol < templates.size(); ++symbol)
        templates[symbol] = inflate_table::MakeEntry(0, inflate_table::kSymbol, 0, symbol);

    int overSubscribed = 0;
    int incomplete = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::uint32_t symbols = trial % 3 == 0 ? 288 : 1 + random() % 40;
        const std::uint32_t maxLength = 1 + random() % 15;
        const std::uint32_t zeroPercent = random() % 100;
        TIntArray lengths(symbols);
        std::vector<std::uint8_t> tableLengths(symbols);
        for (std::uint32_t i = 0; i < symbols; ++i) {
            tableLengths[i] = random() % 100 < zeroPercent
                                  ? 0
                                  : static_cast<std::uint8_t>(1 + random() % maxLength);
            lengths[i] = tableLengths[i];
        }
        THuffmanTree tree;
        tree.Build(lengths);
        double kraft = 0;
        for (const auto length : lengths)
            kraft += length == 0 ? 0.0 : 1.0 / static_cast<double>(1u << length);
        overSubscribed += kraft > 1.0;
        incomplete += kraft < 1.0;

        TDecodeTable table;
        const std::uint32_t rootBits = 1 + random() % 10;
        table.Build(tableLengths.data(), tableLengths.size(), rootBits, templates.data());

        for (int probe = 0; probe < 40; ++probe) {
            const std::uint32_t available = random() % 20;
            const std::uint64_t high = random();
            const std::uint64_t bits =
                (high << 32 | random()) & ((std::uint64_t{1} << available) - 1);
            std::int32_t expectedSymbol = -1;
            std::uint32_t expectedLength = 0;
            for (std::uint32_t n = tree.MinLength; n <= tree.MaxLength && n <= available; ++n) {
                std::uint32_t code = 0;
                for (std::uint32_t i = 0; i < n; ++i)
                    code = (code << 1) | static_cast<std::uint32_t>((bits >> i) & 1);
                const std::int32_t symbol = tree.Lookup(n, code);
                if (symbol >= 0) {
                    expectedSymbol = symbol;
                    expectedLength = n;
                    break;
                }
            }
            const std::uint32_t entry = table.Find(bits);
            const bool found = inflate_table::EntryLength(entry) <= available;
            ASSERT_EQ(found, expectedSymbol >= 0) << "trial " << trial << " probe " << probe;
            if (found) {
                ASSERT_EQ(inflate_table::EntryValue(entry),
                          static_cast<std::uint32_t>(expectedSymbol));
                ASSERT_EQ(inflate_table::EntryLength(entry), expectedLength);
            }
        }
    }
    // The random codes must have covered both kinds of malformed code.
    EXPECT_GT(overSubscribed, 100);
    EXPECT_GT(incomplete, 100);
}

TEST(HuffmanTree, CompactedListsGiveTheSameCode) {
    const TIntArray lengths = {3, 3, 3, 3, 3, 2, 4, 4, 0, 0};
    THuffmanTree full;
    full.Build(lengths);
    TIntArray compactLengths;
    TIntArray symbols;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] != 0) {
            compactLengths.push_back(lengths[i]);
            symbols.push_back(static_cast<std::int32_t>(i));
        }
    }
    THuffmanTree compact;
    compact.BuildWithSymbols(compactLengths, symbols);
    EXPECT_EQ(full.MinLength, 2u);
    EXPECT_EQ(full.MaxLength, 4u);
    // RFC 1951 3.2.2's example: F = 00, A = 010, G = 1110.
    EXPECT_EQ(full.Lookup(2, 0), 5);
    EXPECT_EQ(full.Lookup(3, 2), 0);
    EXPECT_EQ(full.Lookup(4, 14), 6);
    EXPECT_EQ(full.Lookup(0, 0), -1);
    for (const auto& entry : full.Entries) {
        if (entry.Length != 0) {
            EXPECT_EQ(compact.Lookup(static_cast<std::uint32_t>(entry.Length),
                                     static_cast<std::uint32_t>(entry.Code)),
                      entry.Symbol);
        }
    }
    THuffmanTree empty;
    empty.Build(TIntArray(19, 0));
    EXPECT_EQ(empty.MinLength, THuffmanTree::kEmptyMinLength);
    EXPECT_EQ(empty.MaxLength, 0u);
}

ByteString ZlibGzip(const ByteString& data, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 31, 8, strategy), Z_OK);
    ByteString out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Damaged streams take every failure path; the table decoder and the direct
// linear-search decoder must agree on every one of them.
TEST(Inflate, AgreesWithLinearSearchOnDamagedStreams) {
    std::mt19937 random(7);
    std::vector<ByteString> seeds;
    ByteString text;
    for (int i = 0; text.size() < 800; ++i)
        text += "<Ort>Musterstadt " + std::to_string(i % 17) + "</Ort>\n";
    ByteString binary(400, '\0');
    for (auto& c : binary)
        c = static_cast<char>(random() % 7);
    for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
        seeds.push_back(ZlibGzip(text, 6, strategy));
        seeds.push_back(ZlibGzip(binary, 9, strategy));
    }
    seeds.push_back(ZlibGzip(text.substr(0, 300), 0, Z_DEFAULT_STRATEGY));

    int nonEmpty = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        ByteString input;
        if (trial % 8 == 0) {
            input.resize(random() % 64);
            for (auto& c : input)
                c = static_cast<char>(random());
        } else {
            input = seeds[random() % seeds.size()];
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
                input[random() % input.size()] ^= static_cast<char>(1u << (random() % 8));
            if (random() % 3 == 0)
                input.resize(random() % input.size());
        }
        const ByteString fast = Decode(input);
        ASSERT_EQ(fast, InflateByLinearSearch(SkipGzipHeader(input))) << "trial " << trial;
        nonEmpty += !fast.empty();
    }
    EXPECT_GT(nonEmpty, 800);
}

} // namespace
} // namespace orvena
