/*
 * Checks the card simulator's gzip writer by decoding each member it writes with zlib and with the
 * program's own Inflate. The inputs run from empty to past the 32 KiB deflate window, and each is
 * written with several block types and block sizes. The generated inputs come from seeded
 * generators, so they are the same on every run. Further tests bound the output size for random
 * and repetitive data and check the header bytes written for a name, a time and an operating
 * system. The last test checks Crc32 against its standard check value, against zlib, and when one
 * CRC is continued across two pieces.
 */
#include "decode/inflate.h"
#include "tools/cardsim/core/crc32.h"
#include "tools/cardsim/core/gzip_writer.h"
#include "tools/cardsim/core/sample_cards.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <zlib.h>

namespace orvena::cardsim {
namespace {

// Decodes one gzip member with zlib, which also checks CRC-32 and ISIZE.
// Empty when zlib reports any error or the member does not end cleanly.
std::optional<ByteString> ZlibGunzip(ByteView member) {
    // 16 + MAX_WBITS makes zlib expect a gzip wrapper rather than a zlib one.
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    // zlib's input pointer is not const, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = static_cast<uInt>(member.size());
    ByteString out;
    char buffer[4096];
    int status = Z_OK;
    // Each pass refills the 4096-byte buffer and appends whatever inflate produced. The loop stops
    // on Z_STREAM_END, on an error, or on Z_BUF_ERROR when truncated input allows no progress.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Bytes left over after the member's end count as failure, so anything written past the
    // trailer is caught.
    const bool clean = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!clean)
        return std::nullopt;
    return out;
}

// The same seed gives the same bytes, and only the low eight bits of each draw are kept.
ByteString RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    ByteString out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random() & 0xFF);
    return out;
}

// Text with repeats near and far (beyond the 32 KiB window too).
ByteString RepetitiveText(std::size_t size) {
    // The fixed seed 7 makes calls with the same size return the same text. Numbers below 500 make
    // tags repeat often, and about one piece in three carries five bytes seeded from the current
    // length, so not every repeat is exact.
    ByteString out;
    std::mt19937 random(7);
    while (out.size() < size) {
        out += "<Zeile nr=\"" + std::to_string(random() % 500) + "\">";
        out += (random() % 3 == 0) ? RandomBytes(5, static_cast<unsigned>(out.size())) : "Text";
        out += "</Zeile>";
    }
    // The last piece may be cut inside a tag, so the result is exactly size bytes.
    out.resize(size);
    return out;
}

struct Input {
    const char* name;
    ByteString data;
};

std::vector<Input> Inputs() {
    // 258 is deflate's longest match length, so the zero run is five such lengths plus three. The
    // 150000-byte text has repeats far beyond the 32 KiB window.
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"run of one byte", ByteString(1000, 'a')},
        {"longest match repeated", ByteString(258 * 5 + 3, '\0')},
        {"random", RandomBytes(5000, 1)},
        {"personal data", SampleEGKDocuments().personalData},
        {"large text", RepetitiveText(150000)},
    };
}

TEST(GzipWriter, EveryBlockChoiceRoundTripsThroughZlibAndInflate) {
    // Block input sizes run from 1 up to 65535, the largest length a deflate stored block can
    // hold.
    const DeflateOptions choices[] = {
        {DeflateBlockType::Smallest, 16384}, {DeflateBlockType::FixedHuffman, 16384},
        {DeflateBlockType::Stored, 16384},   {DeflateBlockType::Smallest, 300},
        {DeflateBlockType::FixedHuffman, 1}, {DeflateBlockType::Stored, 65535},
    };
    for (const Input& input : Inputs()) {
        for (const DeflateOptions& choice : choices) {
            SCOPED_TRACE(std::string(input.name) + ", block type " +
                         std::to_string(static_cast<int>(choice.blockType)) + ", block size " +
                         std::to_string(choice.blockInputSize));
            // The member is written with an empty name, zero time and operating system byte 0xFF,
            // and both decoders must give back the input.
            const ByteString member = GzipCompress(input.data, {choice, "", 0, 0xFF});
            EXPECT_EQ(ZlibGunzip(member), input.data);
            EXPECT_EQ(Inflate(SkipGzipHeader(member)), input.data);
        }
    }
}

TEST(GzipWriter, PicksStoredBlocksForIncompressibleDataAndCompressesText) {
    const ByteString random = RandomBytes(20000, 2);
    // 20000 bytes need two stored blocks of at most 16 KiB, hence two lots of the 5-byte framing.
    const ByteString member = GzipCompress(random);
    // Header 10, trailer 8, and per 16 KiB block 5 bytes of stored-block framing.
    EXPECT_LE(member.size(), random.size() + 18 + 2 * 5);

    const ByteString text = RepetitiveText(20000);
    // The repetitive text must shrink below a third of its size.
    EXPECT_LT(GzipCompress(text).size(), text.size() / 3);
}

TEST(GzipWriter, HeaderCarriesNameTimeAndSystem) {
    GzipOptions options;
    options.fileName = "pd.xml";
    options.modificationTime = 0x01020304;
    options.operatingSystem = 3;
    const ByteString member = GzipCompress("<a/>", options);
    // The header bytes are the magic 1F 8B, method 08, a flag byte of 08 marking a file name, the
    // time 0x01020304 least significant byte first, extra flags 00 and operating system 3. The
    // name follows with its terminating zero.
    EXPECT_EQ(member.substr(0, 10), ByteString("\x1F\x8B\x08\x08\x04\x03\x02\x01\x00\x03", 10));
    EXPECT_EQ(member.substr(10, 7), ByteString("pd.xml\0", 7));
    EXPECT_EQ(ZlibGunzip(member), "<a/>");

    // A name cannot hold a zero byte; it is cut there.
    options.fileName = ByteString("ab\0cd", 5);
    EXPECT_EQ(GzipCompress("<a/>", options).substr(10, 3), ByteString("ab\0", 3));
    // Without a name, the flag byte at offset 3 stays zero.
    EXPECT_EQ(GzipCompress("<a/>", {}).at(3), '\0');
}

TEST(Crc32, MatchesTheCheckValueAndZlibAcrossPieces) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    // Empty input gives a CRC of 0.
    EXPECT_EQ(Crc32(""), 0u);
    const ByteString data = RandomBytes(3000, 3);
    const auto zlibCrc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    EXPECT_EQ(Crc32(data), zlibCrc);
    // The second argument carries the CRC of the first 1000 bytes, which the rest continues. The
    // result must equal one pass over all 3000.
    EXPECT_EQ(Crc32(ByteView(data).substr(1000), Crc32(ByteView(data).substr(0, 1000))), zlibCrc);
}

} // namespace
} // namespace orvena::cardsim
