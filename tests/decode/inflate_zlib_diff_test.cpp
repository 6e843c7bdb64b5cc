// Differential test: every member zlib writes must decode to exactly what
// zlib's own inflate gives for it.
#include "decode/inflate.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace orvena {
namespace {

struct TFlush {
    std::size_t At;
    int Kind;
    int NewLevel = -1; // >= 0: change the level (and so start a new block) here
};

struct TGzipOptions {
    int Level = Z_DEFAULT_COMPRESSION;
    int Strategy = Z_DEFAULT_STRATEGY;
    int WindowBits = 15;
    int MemLevel = 8;
    bool Name = false;
    bool Extra = false;
    bool Comment = false;
    bool HeaderCrc = false;
    std::vector<TFlush> Flushes;
};

Bytef* BytePointer(const ByteString& data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
}

ByteString Gzip(const ByteString& data, const TGzipOptions& options) {
    z_stream stream{};
    if (deflateInit2(&stream, options.Level, Z_DEFLATED, 16 + options.WindowBits, options.MemLevel,
                     options.Strategy) != Z_OK) {
        ADD_FAILURE() << "deflateInit2";
        return {};
    }
    ByteString name = "versichertendaten.xml";
    ByteString comment = "eGK container";
    ByteString extra("AB\x04\x00test", 8);
    gz_header header{};
    header.os = 3;
    if (options.Name)
        header.name = BytePointer(name);
    if (options.Comment)
        header.comment = BytePointer(comment);
    if (options.Extra) {
        header.extra = BytePointer(extra);
        header.extra_len = static_cast<uInt>(extra.size());
    }
    header.hcrc = options.HeaderCrc ? 1 : 0;
    deflateSetHeader(&stream, &header);

    ByteString out;
    std::vector<char> chunk(1 << 16);
    const auto pump = [&](int flush) {
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&stream, flush);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    std::size_t fed = 0;
    for (const TFlush& flush : options.Flushes) {
        const std::size_t at = std::min(flush.At, data.size());
        stream.next_in = BytePointer(data) + fed;
        stream.avail_in = static_cast<uInt>(at - fed);
        fed = at;
        if (flush.NewLevel >= 0) {
            pump(Z_BLOCK);
            deflateParams(&stream, flush.NewLevel, options.Strategy);
        }
        pump(flush.Kind);
    }
    stream.next_in = BytePointer(data) + fed;
    stream.avail_in = static_cast<uInt>(data.size() - fed);
    pump(Z_FINISH);
    deflateEnd(&stream);
    return out;
}

ByteString ZlibGunzip(const ByteString& member) {
    z_stream stream{};
    inflateInit2(&stream, 16 + 15);
    stream.next_in = BytePointer(member);
    stream.avail_in = static_cast<uInt>(member.size());
    ByteString out;
    std::vector<char> chunk(1 << 16);
    int status = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (status == Z_OK);
    inflateEnd(&stream);
    EXPECT_EQ(status, Z_STREAM_END);
    return out;
}

::testing::AssertionResult SameBytes(const ByteString& actual, const ByteString& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto mismatch =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << (mismatch.first - actual.begin());
}

// Compresses with zlib and checks the member against zlib's inflate and the
// original data.
::testing::AssertionResult RoundTrips(const ByteString& data, const TGzipOptions& options) {
    const ByteString member = Gzip(data, options);
    const ByteString expected = ZlibGunzip(member);
    if (expected != data)
        return ::testing::AssertionFailure() << "zlib itself does not round-trip";
    return SameBytes(Inflate(SkipGzipHeader(member)), expected);
}

ByteString GermanText(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {
        "Versicherter", "Krankenkasse", "die", "der",     "und",          "Anschrift",
        "Postleitzahl", "Musterstadt",  "mit", "Gültig",  "Zuzahlung",    "befreit",
        "Hauptstraße",  "ab",           "bis", "Quartal", "Kostenträger", "Nummer"};
    std::mt19937 random(seed);
    ByteString text;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        text += random() % 11 == 0 ? ".\n" : " ";
        if (random() % 29 == 0)
            text += std::to_string(random() % 100000);
    }
    text.resize(size);
    return text;
}

ByteString EgkLikeXml(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    ByteString xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?>"
                     "<UC_PersoenlicheVersichertendatenXML CDM_VERSION=\"5.2.0\" "
                     "xmlns=\"http://ws.gematik.de/fa/vsdm/vsd/v5.2\">";
    while (xml.size() + 200 < size) {
        // One draw per statement: the order of the draws stays fixed.
        const auto id = std::to_string(100000000 + random() % 899999999);
        const auto year = std::to_string(10 + random() % 90);
        const auto month = std::to_string(1 + random() % 9);
        const auto day = std::to_string(random() % 10);
        const char* sex = random() % 2 ? "W" : "M";
        const auto postcode = std::to_string(10000 + random() % 89999);
        const auto number = std::to_string(1 + random() % 200);
        xml += "<Versicherter><Versicherten_ID>X" + id +
               "</Versicherten_ID><Person><Geburtsdatum>19" + year + "0" + month + "1" + day +
               "</Geburtsdatum><Vorname>Erika</Vorname><Nachname>Mustermann</Nachname>"
               "<Geschlecht>" +
               sex + "</Geschlecht><StrassenAdresse><Postleitzahl>" + postcode +
               "</Postleitzahl><Ort>Berlin</Ort><Land><Wohnsitzlaendercode>D"
               "</Wohnsitzlaendercode></Land><Strasse>Friedrichstraße</Strasse>"
               "<Hausnummer>" +
               number + "</Hausnummer></StrassenAdresse></Person></Versicherter>\n";
    }
    xml += "</UC_PersoenlicheVersichertendatenXML>";
    return xml;
}

ByteString RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    ByteString bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Few distinct bytes in runs and repeated records: long matches, short
// distances (1 to 7) and the run-length strategy's favourite input.
ByteString StructuredBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    ByteString bytes;
    while (bytes.size() < size) {
        const auto value = static_cast<char>(random() % 5);
        const bool longRun = random() % 8 == 0;
        const std::size_t run = 1 + random() % (longRun ? 400 : 9);
        if (random() % 3 == 0 && bytes.size() > 16) {
            const std::size_t distance = 1 + random() % std::min<std::size_t>(bytes.size(), 7);
            for (std::size_t i = 0; i < run; ++i)
                bytes.push_back(bytes[bytes.size() - distance]);
        } else {
            bytes.append(run, value);
        }
    }
    bytes.resize(size);
    return bytes;
}

struct TSample {
    const char* Name;
    ByteString Data;
};

const std::vector<TSample>& Samples() {
    static const std::vector<TSample> samples = {
        {"text", GermanText(24000, 1)},
        {"xml", EgkLikeXml(8192, 2)},
        {"binary", RandomBytes(6000, 3)},
        {"structured", StructuredBytes(30000, 4)},
        {"empty", ""},
        {"one byte", "x"},
        {"zeros", ByteString(70000, '\0')},
    };
    return samples;
}

TEST(InflateZlibDiff, AllLevelsAndStrategies) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const TSample& sample : Samples()) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : strategies) {
                TGzipOptions options;
                options.Level = level;
                options.Strategy = strategy;
                EXPECT_TRUE(RoundTrips(sample.Data, options))
                    << sample.Name << " level " << level << " strategy " << strategy;
            }
        }
    }
}

TEST(InflateZlibDiff, HeaderFields) {
    const ByteString xml = EgkLikeXml(3000, 5);
    for (unsigned fields = 0; fields < 16; ++fields) {
        TGzipOptions options;
        options.Name = (fields & 1) != 0;
        options.Extra = (fields & 2) != 0;
        options.Comment = (fields & 4) != 0;
        options.HeaderCrc = (fields & 8) != 0;
        EXPECT_TRUE(RoundTrips(xml, options)) << "header fields " << fields;
    }
}

TEST(InflateZlibDiff, SeveralBlocksAndFlushes) {
    const ByteString text =
        GermanText(200000, 6) + StructuredBytes(50000, 7) + RandomBytes(3000, 8);
    const int flushKinds[] = {Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_PARTIAL_FLUSH, Z_BLOCK};
    for (const int kind : flushKinds) {
        TGzipOptions options;
        options.Level = 6;
        for (std::size_t at = 1; at < text.size(); at = at * 3 + 1000)
            options.Flushes.push_back({at, kind});
        EXPECT_TRUE(RoundTrips(text, options)) << "flush " << kind;
    }
    // A change of level mid-stream ends the block; stored (level 0) and fixed
    // or dynamic blocks then alternate.
    TGzipOptions levels;
    levels.Flushes = {{5000, Z_NO_FLUSH, 0},
                      {9000, Z_NO_FLUSH, 9},
                      {60000, Z_NO_FLUSH, 1},
                      {120000, Z_NO_FLUSH, 0},
                      {121000, Z_NO_FLUSH, 4}};
    EXPECT_TRUE(RoundTrips(text, levels));
    // The smallest memory level makes zlib end a block every few hundred
    // symbols.
    for (const int level : {1, 6, 9}) {
        TGzipOptions small;
        small.Level = level;
        small.MemLevel = 1;
        EXPECT_TRUE(RoundTrips(text, small)) << "level " << level;
    }
    // Stored blocks hold at most 65535 bytes, so this takes several.
    TGzipOptions stored;
    stored.Level = 0;
    EXPECT_TRUE(RoundTrips(RandomBytes(200000, 9), stored));
}

TEST(InflateZlibDiff, WindowSizes) {
    const ByteString data =
        GermanText(40000, 10) + StructuredBytes(40000, 11) + GermanText(40000, 10);
    for (int windowBits = 9; windowBits <= 15; ++windowBits) {
        TGzipOptions options;
        options.WindowBits = windowBits;
        options.Level = 9;
        EXPECT_TRUE(RoundTrips(data, options)) << "window bits " << windowBits;
    }
}

TEST(InflateZlibDiff, ManySmallRandomMembers) {
    std::mt19937 random(12);
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (int trial = 0; trial < 600; ++trial) {
        const std::size_t size = random() % 3000;
        ByteString data;
        switch (random() % 4) {
        case 0:
            data = GermanText(size, static_cast<std::uint32_t>(trial));
            break;
        case 1:
            data = EgkLikeXml(size, static_cast<std::uint32_t>(trial));
            break;
        case 2:
            data = RandomBytes(size, static_cast<std::uint32_t>(trial));
            break;
        default:
            data = StructuredBytes(size, static_cast<std::uint32_t>(trial));
            break;
        }
        TGzipOptions options;
        options.Level = static_cast<int>(random() % 10);
        options.Strategy = strategies[random() % 5];
        options.MemLevel = 1 + static_cast<int>(random() % 9);
        options.WindowBits = 9 + static_cast<int>(random() % 7);
        options.Name = random() % 2 == 0;
        options.HeaderCrc = random() % 2 == 0;
        if (random() % 3 == 0 && size > 10)
            options.Flushes.push_back({random() % size, Z_SYNC_FLUSH});
        ASSERT_TRUE(RoundTrips(data, options)) << "trial " << trial;
    }
}

} // namespace
} // namespace orvena
