#include "decode/kvk_card.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;
using test::KVKTemplateBuilder;

TDateTime Date(int y, int m, int d) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, value));
    return value;
}

std::string UpperHex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

class KVKTemplateTest : public ::testing::Test {
protected:
    bool Decode(ByteView bytes) {
        return DecodeKVKTemplate(KVKTemplateBuilder::ToRaw(bytes), data, clock);
    }
    bool Decode(const KVKTemplateBuilder& builder) { return Decode(builder.Build()); }

    FixedClock clock{46361.5}; // 05.12.2026 12:00
    TKVKData data;
};

TEST_F(KVKTemplateTest, CompleteCardDecodesEveryField) {
    const ByteString bytes = KVKTemplateBuilder::Standard().Build();
    ASSERT_TRUE(Decode(bytes));
    EXPECT_EQ(data.Kassenname.str(), "AOK BY");
    EXPECT_EQ(data.Kassennummer.str(), "1234567");
    EXPECT_EQ(data.VKNummer.str(), "12345");
    EXPECT_EQ(data.Versichertenummer.str(), "123456789012");
    EXPECT_EQ(data.Status.str(), "1000");
    EXPECT_EQ(data.Statusergaenzung.str(), "1");
    EXPECT_EQ(data.Titel.str(), "Dr.");
    EXPECT_EQ(data.Vorname.str(), "Erika");
    EXPECT_EQ(data.Zusatz.str(), "von");
    EXPECT_EQ(data.Name.str(), "Mustermann");
    EXPECT_EQ(data.Geburtsdatum, Date(1964, 8, 12));
    EXPECT_EQ(data.Strasse.str(), "Weg 1");
    EXPECT_EQ(data.Land.str(), "D");
    EXPECT_EQ(data.PLZ.str(), "80331");
    EXPECT_EQ(data.Ort.str(), "M\xFCnchen");
    EXPECT_EQ(data.GueltigBis, Date(2026, 12, 31));
    EXPECT_EQ(data.Checksumme.str(), UpperHex(static_cast<std::uint8_t>(bytes.back())));
    EXPECT_EQ(data.ReadDate, clock.value);
}

TEST_F(KVKTemplateTest, AnyChangedChecksumBitIsRejected) {
    const ByteString good = KVKTemplateBuilder::Standard().Build();
    for (int bit = 0; bit < 8; ++bit) {
        ByteString bad = good;
        bad.back() = static_cast<char>(bad.back() ^ (1 << bit));
        EXPECT_FALSE(Decode(bad)) << "bit " << bit;
        // What was decoded stays for the caller to look at.
        EXPECT_EQ(data.Name.str(), "Mustermann");
        EXPECT_EQ(data.ReadDate, 0);
    }
}

TEST_F(KVKTemplateTest, ChecksumCoversTheBytesBeforeItsValueOnly) {
    // The checksum element need not be last: bytes behind it are not covered.
    KVKTemplateBuilder builder = KVKTemplateBuilder::Standard().Remove(0x8D);
    ByteString bytes = builder.Build();
    bytes[1] = static_cast<char>(bytes[1] + 6); // room for 8D 04 "1226" behind the checksum
    bytes.back() = static_cast<char>(KVKTemplateBuilder::Xor(bytes.substr(0, bytes.size() - 1)));
    bytes += "\x8D\x04"
             "1226";
    EXPECT_TRUE(Decode(bytes));
    EXPECT_EQ(data.GueltigBis, Date(2026, 12, 31));
}

TEST_F(KVKTemplateTest, RepeatedElementsAreRejected) {
    struct Case {
        std::uint8_t tag;
        const char* value;
    };
    // Each second value would be valid on its own.
    const Case cases[] = {{0x85, "Max"},   {0x84, "Prof."},    {0x8A, "A"},    {0x80, "BKK"},
                          {0x8B, "12345"}, {0x88, "01011990"}, {0x8D, "0130"}, {0x90, "2"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Add(c.tag, c.value)))
            << std::hex << int{c.tag};
    }
    // The builder closes with a correct checksum element; one more before it
    // is a repeat too.
    EXPECT_FALSE(
        Decode(KVKTemplateBuilder::Standard().AddVerbatim(std::string("\x8E\x01\x00", 3))));
}

TEST_F(KVKTemplateTest, OptionalElementsMayBeMissingAndLandDefaultsToD) {
    KVKTemplateBuilder builder = KVKTemplateBuilder::Standard();
    builder.Remove(0x89).Remove(0x84).Remove(0x85).Remove(0x86).Remove(0x8A);
    ASSERT_TRUE(Decode(builder));
    EXPECT_EQ(data.Land.str(), "D");
    EXPECT_TRUE(data.Vorname.empty());
    EXPECT_TRUE(data.Strasse.empty());

    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Set(0x8A, "A")));
    EXPECT_EQ(data.Land.str(), "A");
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Set(0x8A, "")));
    EXPECT_EQ(data.Land.str(), "D");
}

TEST_F(KVKTemplateTest, EachRequiredElementMustBePresent) {
    for (std::uint8_t tag : {0x80, 0x81, 0x8F, 0x82, 0x83, 0x90, 0x87, 0x88, 0x8B, 0x8C, 0x8D}) {
        EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Remove(tag))) << std::hex << int{tag};
    }
    // Without any checksum element the template cannot be valid either.
    ByteString noChecksum = KVKTemplateBuilder::Standard().Build();
    noChecksum.resize(noChecksum.size() - 3);
    noChecksum[1] = static_cast<char>(noChecksum[1] - 3);
    EXPECT_FALSE(Decode(noChecksum));
}

TEST_F(KVKTemplateTest, TextClassMapsDin66003LettersAndRejectsOtherBytes) {
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Set(0x80, "[\\]{|}~ &'()+-./_09Zz")));
    EXPECT_EQ(data.Kassenname.str(), "\xC4\xD6\xDC\xE4\xF6\xFC\xDF &'()+-./_09Zz");

    for (char bad : {',', '*', ':', '@', '^', '`', '\x1F', '\x7F', '\xC4', '\xFF'}) {
        std::string name = "AOK BY";
        name[3] = bad;
        EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Set(0x80, name))) << int{bad};
        EXPECT_EQ(data.Kassenname.str(), "AOK-BY");
    }
    // Statusergänzung is a text element too.
    EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Set(0x90, "*")));
}

TEST_F(KVKTemplateTest, DigitClassReplacesBadBytesWithoutRejecting) {
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Set(0x81, "12a4+-7").Set(0x83, "1 0[")));
    EXPECT_EQ(data.Kassennummer.str(), "12-4+-7");
    EXPECT_EQ(data.Status.str(), "1-0-");
}

TEST_F(KVKTemplateTest, LengthFormsAndErrors) {
    const std::string name28(28, 'K');
    // 0x81 0x1C encodes 28.
    ASSERT_TRUE(
        Decode(KVKTemplateBuilder::Standard().Remove(0x80).AddVerbatim("\x80\x81\x1C" + name28)));
    EXPECT_EQ(data.Kassenname.str(), name28);
    // 0x82 with two length bytes, high byte first.
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Remove(0x87).AddVerbatim(
        std::string("\x87\x82\x00\x05", 4) + "Meier")));
    EXPECT_EQ(data.Name.str(), "Meier");

    // Any other first length byte is an error with length 0, the value
    // starting 2 + (byte & 0x7F) bytes after the tag: the walk still ends
    // exactly at the template's end, only the error rejects the card.
    for (int lengthByte : {0x80, 0x83, 0x84, 0xC0, 0xFF}) {
        std::string element = {'\x85', static_cast<char>(lengthByte)};
        element.append(static_cast<std::size_t>(lengthByte & 0x7F), '\0');
        EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Remove(0x85).AddVerbatim(element)))
            << std::hex << lengthByte;
        EXPECT_TRUE(data.Vorname.empty());
        EXPECT_EQ(data.Name.str(), "Mustermann");
    }
}

TEST_F(KVKTemplateTest, LengthErrorSkipsTheAnnouncedBytes) {
    // 0x84 0x83 skips three bytes; if they were read as elements the walk
    // would meet a duplicate Name instead and the fields would differ.
    ByteString bytes =
        KVKTemplateBuilder::Standard().Remove(0x84).AddVerbatim("\x84\x83\x87\x01X").Build();
    EXPECT_FALSE(Decode(bytes));
    EXPECT_EQ(data.Name.str(), "Mustermann");
    EXPECT_TRUE(data.Titel.empty());
}

TEST_F(KVKTemplateTest, ElementLengthsOutsideTheirRangeAreRejected) {
    struct Case {
        std::uint8_t tag;
        std::string value;
        bool valid;
    };
    const Case cases[] = {
        {0x80, "A", false},
        {0x80, "AB", true},
        {0x80, std::string(28, 'A'), true},
        {0x80, std::string(29, 'A'), false},
        {0x81, "123456", false},
        {0x81, "12345678", false},
        {0x8F, "1234", false},
        {0x82, "12345", false},
        {0x82, "123456", true},
        {0x82, "1234567890123", false},
        {0x83, "100", false},
        {0x90, "", false},
        {0x90, "12", false},
        {0x84, std::string(15, 'T'), true},
        {0x84, std::string(16, 'T'), false},
        {0x85, "", true},
        {0x85, std::string(29, 'V'), false},
        {0x86, std::string(16, 'Z'), false},
        {0x87, "M", false},
        {0x88, "1208196", false},
        {0x89, std::string(29, 'S'), false},
        {0x8A, "DEUX", false},
        {0x8B, "803", false},
        {0x8B, "8033112", true},
        {0x8B, "80331123", false},
        {0x8C, "M", false},
        {0x8C, std::string(22, 'O'), true},
        {0x8C, std::string(23, 'O'), false},
        {0x8D, "12261", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(KVKTemplateBuilder::Standard().Set(c.tag, c.value)), c.valid)
            << std::hex << int{c.tag} << " length " << std::dec << c.value.size();
    }
    // A too long text is kept cut to the field's capacity.
    EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Set(0x80, std::string(29, 'A'))));
    EXPECT_EQ(data.Kassenname.str(), std::string(28, 'A'));
}

TEST_F(KVKTemplateTest, ChecksumElementMustHoldOneByte) {
    ByteString bytes = KVKTemplateBuilder::Standard().Build();
    // Replace "8E 01 cs" by "8E 02 cs xx" with a checksum that still matches.
    bytes.resize(bytes.size() - 3);
    bytes[1] = static_cast<char>(bytes[1] + 1);
    bytes += "\x8E\x02";
    bytes.push_back(static_cast<char>(KVKTemplateBuilder::Xor(bytes)));
    bytes.push_back('\x00');
    EXPECT_FALSE(Decode(bytes));
}

TEST_F(KVKTemplateTest, TemplateLengthMustEndExactlyAtTheLastElement) {
    const ByteString good = KVKTemplateBuilder::Standard().Build();
    // (+2 would make the zero bytes behind the template an empty element.)
    for (int delta : {-2, -1, 1, 3}) {
        ByteString bytes = good;
        bytes[1] = static_cast<char>(bytes[1] + delta);
        // Keep the checksum right for the changed header.
        bytes.back() =
            static_cast<char>(KVKTemplateBuilder::Xor(bytes.substr(0, bytes.size() - 1)));
        EXPECT_FALSE(Decode(bytes)) << delta;
    }
    // Bytes behind the template's end are not read.
    EXPECT_TRUE(Decode(good + "\x85\x02XY"));
    EXPECT_EQ(data.Vorname.str(), "Erika");
}

TEST_F(KVKTemplateTest, FirstByteMustBeTheTemplateTag) {
    ByteString bytes = KVKTemplateBuilder::Standard().Build();
    bytes[0] = '\x61';
    EXPECT_FALSE(Decode(bytes));
    EXPECT_TRUE(data.Name.empty());
    EXPECT_TRUE(data.Land.empty());
}

TEST_F(KVKTemplateTest, UnknownTagsAreSkipped) {
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().AddVerbatim("\x91\x03"
                                                                  "abc\x7F\x01X")));
    EXPECT_EQ(data.Name.str(), "Mustermann");
}

TEST_F(KVKTemplateTest, LongTemplatesUseTheTwoByteHeader) {
    KVKTemplateBuilder builder = KVKTemplateBuilder::Standard();
    builder.Set(0x80, std::string(28, 'A')).Set(0x85, std::string(28, 'B'));
    builder.Set(0x87, std::string(28, 'C')).Set(0x89, std::string(28, 'D'));
    const ByteString bytes = builder.Build();
    ASSERT_EQ(bytes[1], '\x81');
    EXPECT_TRUE(Decode(bytes));
}

TEST_F(KVKTemplateTest, ReadTimeIsSetOnlyWhenValidAndStillZero) {
    data.ReadDate = 1234.25;
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard()));
    EXPECT_EQ(data.ReadDate, 1234.25);

    data.ReadDate = 0;
    EXPECT_FALSE(Decode(KVKTemplateBuilder::Standard().Remove(0x87)));
    EXPECT_EQ(data.ReadDate, 0);
}

TEST_F(KVKTemplateTest, PreviousFieldsAreClearedBeforeDecoding) {
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard()));
    ASSERT_TRUE(Decode(KVKTemplateBuilder::Standard().Remove(0x85).Remove(0x8A)));
    EXPECT_TRUE(data.Vorname.empty());
}

TEST_F(KVKTemplateTest, DateElements) {
    struct Case {
        const char* birth;
        const char* validUntil;
        TDateTime expectedBirth;
        TDateTime expectedValidUntil;
    };
    const Case cases[] = {
        {"12081964", "0299", Date(1964, 8, 12), Date(1999, 2, 28)},
        {"29022024", "0224", Date(2024, 2, 29), Date(2024, 2, 28)},
        {"29022023", "1389", 0, 0},
        {"31042000", "0490", 0, Date(1990, 4, 30)},
        {"01011900", "1289", Date(1900, 1, 1), Date(2089, 12, 31)},
        {"00000000", "0000", 0, 0},
        {"1208196a", "0a26", 0, 0},
        {"12-81964", "0726", 0, Date(2026, 7, 31)},
        {"31121999", "1100", Date(1999, 12, 31), Date(2000, 11, 30)},
    };
    for (const Case& c : cases) {
        // A date that does not convert leaves 0 but never rejects the card.
        ASSERT_TRUE(
            Decode(KVKTemplateBuilder::Standard().Set(0x88, c.birth).Set(0x8D, c.validUntil)))
            << c.birth << " " << c.validUntil;
        EXPECT_EQ(data.Geburtsdatum, c.expectedBirth) << c.birth;
        EXPECT_EQ(data.GueltigBis, c.expectedValidUntil) << c.validUntil;
    }
}

TEST(KVKDates, TextForms) {
    EXPECT_EQ(KVKDateFromDDMMYYYY("01022011"), Date(2011, 2, 1));
    EXPECT_EQ(KVKDateFromDDMMYYYY("0102201"), 0);
    EXPECT_EQ(KVKDateFromDDMMYYYY(""), 0);
    EXPECT_EQ(KVKDateFromDDMMYYYY("01 02 2011"), 0);
    EXPECT_EQ(KVKDateFromMMYY("13"), 0);
    EXPECT_EQ(KVKDateFromMMYY("0690"), Date(1990, 6, 30));
    EXPECT_EQ(KVKDateFromMMYY("06-1"), 0);
}

TEST_F(KVKTemplateTest, WalkPastPosition255FetchesModulo256) {
    // First pass: an unknown element 0x7F hides the card's elements, then an
    // unknown element 0x7E leads to position 256 + 7, where the card's
    // elements are fetched again (modulo 256) and decoded. The checksum then
    // covers positions 0 up to past 256; it works out when the bytes from
    // the 0x7E element to 255 XOR to zero.
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    ASSERT_LT(static_cast<std::uint8_t>(card[1]), 0x80);
    const ByteString elements = card.substr(2);
    const std::size_t jump = 7 + elements.size();
    const std::size_t jumpLength = 256 + 7 - (jump + 4);
    const std::size_t end = 256 + 7 + elements.size();

    std::array<std::uint8_t, 256> raw{};
    raw[0] = 0x60;
    raw[1] = 0x82;
    raw[2] = static_cast<std::uint8_t>((end - 4) >> 8);
    raw[3] = static_cast<std::uint8_t>(end - 4);
    raw[4] = 0x7F;
    raw[5] = 0x81;
    raw[6] = static_cast<std::uint8_t>(elements.size());
    std::copy(elements.begin(), elements.end(), raw.begin() + 7);
    raw[jump] = 0x7E;
    raw[jump + 1] = 0x82;
    raw[jump + 2] = static_cast<std::uint8_t>(jumpLength >> 8);
    raw[jump + 3] = static_cast<std::uint8_t>(jumpLength);
    raw[255] = static_cast<std::uint8_t>(raw[jump] ^ raw[jump + 1] ^ raw[jump + 2] ^ raw[jump + 3]);

    ASSERT_TRUE(DecodeKVKTemplate(raw, data, clock));
    EXPECT_EQ(data.Name.str(), "Mustermann");
    EXPECT_EQ(data.Checksumme.str(), UpperHex(static_cast<std::uint8_t>(card.back())));

    // Without the balancing byte the checksum over positions 0..255 fails.
    raw[255] ^= 0x01;
    EXPECT_FALSE(DecodeKVKTemplate(raw, data, clock));
}

TEST_F(KVKTemplateTest, PositionsThatWouldWrapPast0xFFFFEndTheWalk) {
    // 4 -> 0xFF08 -> (0x1000C, 0x000C as 16 bits) -> 0xFF08 -> ... would
    // loop forever; the decoder must stop and reject.
    const ByteString looping("\x60\x82\xFF\xF0"
                             "\x00\x82\xFF\x00"
                             "\x00\x82\x01\x00"
                             "\x00\x82\xFE\xF8",
                             16);
    EXPECT_FALSE(Decode(looping));

    // A template length that carries past 0xFFFF leaves no element to walk.
    EXPECT_FALSE(Decode(ByteString("\x60\x82\xFF\xFF", 4)));
    EXPECT_EQ(data.Land.str(), "D");
}

} // namespace
} // namespace orvena
