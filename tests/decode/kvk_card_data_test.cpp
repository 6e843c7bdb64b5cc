/*
 * Checks how a card answer becomes insurance data, a raw image and a form. An answer holding a
 * template is decoded as a template and its bytes are kept. Any other answer is read as the
 * terminal's fixed text form, by positions. The fixture's Decode passes the same data, image, form
 * and fixed clock to every call, so each test reads what the last call left. KVKTemplateBuilder
 * supplies a valid template and FixedTextBuilder a fixed text with its checksum. Further tests
 * walk ExtractKVKTemplate over images that start with a header, and DecodeKVKTemplateBytes over
 * bare template bytes.
 */
#include "decode/kvk_card.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <gtest/gtest.h>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;
using test::KVKTemplateBuilder;

// Converts a calendar date through TryEncodeDate; a date that fails to encode marks the test
// failed and yields 0.
TDateTime Date(int y, int m, int d) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, value));
    return value;
}

// Copies only the first RawLength bytes of the image buffer, so comparisons ignore whatever lies
// beyond them.
ByteString ImageBytes(const TKVKCardImage& image) {
    return ByteString(reinterpret_cast<const char*>(image.RawData.data()), image.RawLength);
}

class KVKCardDataTest : public ::testing::Test {
protected:
    bool Decode(ByteView bytes) { return DecodeKVKCardData(bytes, data, image, form, clock); }

    // A fixed time lets read dates that fall back to the present moment compare exactly against
    // clock.value.
    FixedClock clock{46361.75}; // 05.12.2026 18:00
    TKVKData data;
    TKVKCardImage image;
    // Starts at FixedText, so a Template result shows that the decoder set the form itself.
    KVKDataForm form = KVKDataForm::FixedText;
};

TEST_F(KVKCardDataTest, TemplateFormKeepsTheWholeAnswerWithoutReadDate) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    // Bytes behind the template that hold no 0x91 element are kept too.
    const ByteString answer = card + "\x90\x00\x00";
    ASSERT_TRUE(Decode(answer));
    EXPECT_EQ(form, KVKDataForm::Template);
    EXPECT_EQ(ImageBytes(image), answer);
    EXPECT_EQ(data.Name.str(), "Mustermann");
    EXPECT_EQ(data.ReadDate, clock.value);
}

// The read date element behind the template is 91 08 followed by eight DDMMYYYY digits. It counts
// only when at least 27 bytes follow the template, here 2 + 8 + 17. With 26 bytes, or with a day
// that does not exist, the clock's present moment is used. In every case the image stops at the
// template's end.
TEST_F(KVKCardDataTest, TerminalReadDateNeedsTwentySevenBytesBehindTheTemplate) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    struct Case {
        std::string behind;
        TDateTime readDate;
    };
    const std::string date = "\x91\x08"
                             "01022011";
    const Case cases[] = {
        {date + std::string(17, '\0'), Date(2011, 2, 1)}, // 27 bytes
        {date + std::string(40, 'x'), Date(2011, 2, 1)},
        {date + std::string(16, '\0'), 0}, // 26 bytes: now
        {date, 0},
        {"\x91\x08"
         "31022011" +
             std::string(17, '\0'),
         0}, // no such day: now
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Decode(card + c.behind)) << c.behind.size();
        EXPECT_EQ(form, KVKDataForm::Template);
        EXPECT_EQ(ImageBytes(image), card);
        // A case's 0 means the read date falls back to the clock.
        EXPECT_EQ(data.ReadDate, c.readDate != 0 ? c.readDate : clock.value) << c.behind.size();
    }
}

TEST_F(KVKCardDataTest, ReadDateElementIsFoundOnlyAtAnElementPosition) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    // A 0x93 element first: the template ends at the 0x91 element behind it,
    // and the date is taken from the first 0x91 byte of that rest.
    const ByteString answer =
        card + "\x93\x01\x91" + "\x91\x08" + "24122020" + std::string(20, ' ');
    ASSERT_TRUE(Decode(answer));
    // card.size() + 3 is the template plus the three-byte element 93 01 91; the 0x91 inside that
    // element's value is not taken as an element.
    EXPECT_EQ(image.RawLength, card.size() + 3);
    // 30 bytes follow the image's end (2 + 8 + 20), which is enough for the date.
    EXPECT_EQ(data.ReadDate, Date(2020, 12, 24));
}

TEST_F(KVKCardDataTest, InvalidTemplateFailsButKeepsItsBytes) {
    ByteString card = KVKTemplateBuilder::Standard().Build();
    // Flipping bit 0x40 of the last byte, the checksum value, breaks the XOR check while every
    // field stays readable.
    card.back() = static_cast<char>(card.back() ^ 0x40);
    EXPECT_FALSE(Decode(card));
    EXPECT_EQ(form, KVKDataForm::Template);
    EXPECT_EQ(ImageBytes(image), card);
    EXPECT_EQ(data.Name.str(), "Mustermann");
}

TEST_F(KVKCardDataTest, LongAnswerKeeps256Bytes) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    // 300 bytes with zeros behind the template: the image is clamped to 256 bytes, and with no
    // 0x91 element the read date comes from the clock.
    const ByteString answer = card + std::string(300 - card.size(), '\0');
    ASSERT_TRUE(Decode(answer));
    EXPECT_EQ(image.RawLength, 256u);
    EXPECT_EQ(data.ReadDate, clock.value);
}

// The terminal's fixed text form: fields at fixed 1-based positions, a
// checksum character at 219 that makes the XOR of bytes 1-219 zero, and the
// read date at 220-227.
class FixedTextBuilder {
public:
    // 227 spaces cover positions 1 to 227, and the last eight hold the read date.
    FixedTextBuilder() : text_(227, ' ') {}
    // first is 1-based, so Put(1, ...) writes at index 0; value.size() characters are overwritten
    // in place.
    FixedTextBuilder& Put(std::size_t first, std::string_view value) {
        text_.replace(first - 1, value.size(), value);
        return *this;
    }
    static FixedTextBuilder Standard() {
        FixedTextBuilder builder;
        // Braces, brackets, the bar and the tilde are how this form writes umlauts and sharp s;
        // the test below expects them mapped, so 'J}rgen' becomes Jürgen. Position 182 stays
        // blank, so Land decodes to its default D.
        builder.Put(1, "AOK Bayern")
            .Put(29, "1234567")
            .Put(36, "123456789012")
            .Put(48, "12345")
            .Put(53, "1000")
            .Put(57, "1")
            .Put(60, "Dr.")
            .Put(75, "J}rgen")
            .Put(103, "von")
            .Put(118, "M|ller-[berg")
            .Put(146, "12081964")
            .Put(154, "Stra~e 1")
            .Put(185, "80331")
            .Put(192, "M}nchen")
            .Put(215, "1226")
            .Put(220, "01022011");
        return builder;
    }
    // The text with the checksum character set.
    ByteString Build() const {
        ByteString text = text_;
        // The old checksum byte is zeroed first so it does not enter the XOR. The new value then
        // makes bytes 1-219 XOR to zero: if bytes 1-218 XOR to 0x35, the checksum character is
        // 0x35.
        text[218] = 0;
        text[218] = static_cast<char>(KVKTemplateBuilder::Xor(ByteView(text).substr(0, 219)));
        return text;
    }

private:
    ByteString text_;
};

TEST_F(KVKCardDataTest, FixedTextFormByPositions) {
    const ByteString text = FixedTextBuilder::Standard().Build();
    ASSERT_TRUE(Decode(text));
    EXPECT_EQ(form, KVKDataForm::FixedText);
    // The fixed text form keeps no raw image.
    EXPECT_EQ(image.RawLength, 0u);
    EXPECT_EQ(data.Kassenname.str(), "AOK Bayern");
    EXPECT_EQ(data.Kassennummer.str(), "1234567");
    EXPECT_EQ(data.Versichertenummer.str(), "123456789012");
    EXPECT_EQ(data.VKNummer.str(), "12345");
    EXPECT_EQ(data.Status.str(), "1000");
    EXPECT_EQ(data.Statusergaenzung.str(), "1");
    EXPECT_EQ(data.Titel.str(), "Dr.");
    EXPECT_EQ(data.Vorname.str(), "J\xFCrgen");
    EXPECT_EQ(data.Zusatz.str(), "von");
    EXPECT_EQ(data.Name.str(), "M\xF6ller-\xC4"
                               "berg");
    EXPECT_EQ(data.Geburtsdatum, Date(1964, 8, 12));
    EXPECT_EQ(data.Strasse.str(), "Stra\xDF"
                                  "e 1");
    EXPECT_EQ(data.Land.str(), "D");
    EXPECT_EQ(data.PLZ.str(), "80331");
    EXPECT_EQ(data.Ort.str(), "M\xFCnchen");
    EXPECT_EQ(data.GueltigBis, Date(2026, 12, 31));
    // Here Checksumme holds the checksum character itself, not hex text.
    EXPECT_EQ(data.Checksumme.str(), text.substr(218, 1));
    // The terminal's date at midnight, not the present moment.
    EXPECT_EQ(data.ReadDate, Date(2011, 2, 1));
}

TEST_F(KVKCardDataTest, FixedTextFieldsAreTrimmedAndCut) {
    FixedTextBuilder builder = FixedTextBuilder::Standard();
    // Statusergaenzung at 57 receives ' 2', which is trimmed to '2'; the '3' at 59 is not part of
    // it. Ort receives 23 characters ending at 214 and is cut to 22.
    builder.Put(57, " 23").Put(182, " A ").Put(192, "Garmisch-Partenkirchen1");
    builder.Put(1, "  X" + std::string(25, ' '));
    ASSERT_TRUE(Decode(builder.Build()));
    EXPECT_EQ(data.Statusergaenzung.str(), "2");
    EXPECT_EQ(data.Land.str(), "A");
    EXPECT_EQ(data.Ort.str(), "Garmisch-Partenkirchen");
    EXPECT_EQ(data.Kassenname.str(), "X");
    // Nothing else is checked in this form.
    ASSERT_TRUE(Decode(builder.Put(1, "A*B,C").Build()));
    EXPECT_EQ(data.Kassenname.str(), "A*B,C");
}

TEST_F(KVKCardDataTest, FixedTextFailures) {
    ByteString broken = FixedTextBuilder::Standard().Build();
    // Flipping one bit at position 101 breaks the XOR, yet the fields are still filled.
    broken[100] = static_cast<char>(broken[100] ^ 0x01);
    EXPECT_FALSE(Decode(broken));
    EXPECT_EQ(form, KVKDataForm::FixedText);
    EXPECT_EQ(data.Kassenname.str(), "AOK Bayern");

    // Shorter than the 219 bytes the checksum covers, even when what is
    // there XORs to zero.
    EXPECT_FALSE(Decode(ByteString(218, '\0')));
    EXPECT_FALSE(Decode(""));
    EXPECT_EQ(form, KVKDataForm::FixedText);
}

TEST_F(KVKCardDataTest, FixedTextReadDateIsZeroWhenInvalidOrMissing) {
    // 219 bytes cover only the checksum, while 223 and 226 hold part of the date. None of them
    // gives a date, but the text still decodes.
    for (std::size_t length : {219u, 223u, 226u}) {
        const ByteString text = FixedTextBuilder::Standard().Build().substr(0, length);
        ASSERT_TRUE(Decode(text)) << length;
        EXPECT_EQ(data.ReadDate, 0) << length;
    }
    // Day 32 does not exist, so the read date is 0 rather than the clock's time.
    ASSERT_TRUE(Decode(FixedTextBuilder::Standard().Put(220, "32012011").Build()));
    EXPECT_EQ(data.ReadDate, 0);
}

// Images start with four header bytes. The walk then skips tag-length-value elements until tag
// 0x60 and copies from there, stopping at a 0xC0 tag in an element position or at the image's end.
TEST(KVKExtract, FindsTheTemplateBehindTheHeader) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    const ByteString atr("\xA2\x13\x10\x91", 4);
    struct Case {
        const char* name;
        ByteString image;
        ByteString expected;
    };
    // Three skipped elements, one in each length form: a single length byte (02), 0x81 and one
    // byte (03), and 0x82 with two bytes high first (00 02).
    const ByteString skipped = ByteString("\x01\x02\xAA\xBB", 4) +
                               ByteString("\x02\x81\x03\x01\x02\x03", 6) +
                               ByteString("\x03\x82\x00\x02\x05\x06", 6);
    // Elements are still walked after the template. 05 01 X is one element, so the 0xC0 behind it
    // ends the copy, while the 0xC0 inside 05 02 C0 X is part of a value.
    const Case cases[] = {
        {"template right after the header", atr + card, card},
        {"elements before the template", atr + skipped + card, card},
        {"zero bytes behind the template stay", atr + card + ByteString(10, '\0'),
         card + ByteString(10, '\0')},
        {"cut at an end mark", atr + card + "\xC0\x01\x02", card},
        {"end mark after an element", atr + card + "\x05\x01X\xC0\x00", card + "\x05\x01X"},
        {"0xC0 inside an element is no mark", atr + card + "\x05\x02\xC0X", card + "\x05\x02\xC0X"},
    };
    for (const Case& c : cases) {
        TKVKCardImage out;
        ASSERT_TRUE(ExtractKVKTemplate(c.image, out)) << c.name;
        EXPECT_EQ(ImageBytes(out), c.expected) << c.name;
    }
}

TEST(KVKExtract, RejectsImagesWithoutUsableTemplate) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    const ByteString atr("\xA2\x13\x10\x91", 4);
    ByteString noTemplate = atr;
    // Empty 05 00 elements run past 256 bytes, so the walk leaves its range before it meets 0x60.
    while (noTemplate.size() < 300)
        noTemplate += ByteString("\x05\x00", 2);
    struct Case {
        const char* name;
        ByteString image;
    };
    // Positions count from the image start: 4 + 3 + 249 puts the template at 256, outside the
    // walk, and 05 82 01 00 announces 256 value bytes, reaching past 255.
    const Case cases[] = {
        {"wrong header", ByteString("\xA2\x13\x10\x92", 4) + card},
        {"header only", atr},
        {"shorter than the header", ByteString("\xA2\x13\x10", 3)},
        {"empty", ""},
        {"no template within 256 bytes", noTemplate},
        {"element reaching past 255", atr + ByteString("\x05\x82\x01\x00", 4) + card},
        {"template at position 256", atr + "\x05\x81\xF9" + ByteString(249, '\0') + card},
        {"image ends inside an element", atr + "\x05"},
        {"length bytes beyond the image", atr + "\x05\x82\x01"},
    };
    for (const Case& c : cases) {
        TKVKCardImage out;
        // A stale length that every failure must reset to 0.
        out.RawLength = 99;
        EXPECT_FALSE(ExtractKVKTemplate(c.image, out)) << c.name;
        EXPECT_EQ(out.RawLength, 0u) << c.name;
    }

    // Position 255 is still inside the walk; the copy is clamped to 256 bytes.
    TKVKCardImage out;
    // 4 + 3 + 248 = 255: the template starts at the last position the walk reaches.
    const ByteString late = atr + "\x05\x81\xF8" + ByteString(248, '\0') + card;
    ASSERT_TRUE(ExtractKVKTemplate(late, out));
    EXPECT_EQ(ImageBytes(out), card);
    const ByteString longImage = atr + card + ByteString(300, '\0');
    ASSERT_TRUE(ExtractKVKTemplate(longImage, out));
    // The copy starts behind the 4 header bytes and stops at 256 bytes although the zeros go on.
    EXPECT_EQ(ImageBytes(out), longImage.substr(4, 256));
}

TEST(KVKTemplateBytes, KeepsAtMost256BytesAndDecodes) {
    const FixedClock clock(46361.5);
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    TKVKData data;
    TKVKCardImage image;
    // Card plus 300 filler bytes: the image keeps the first 256, and the template inside them
    // still decodes.
    ASSERT_TRUE(DecodeKVKTemplateBytes(card + ByteString(300, '\xEE'), data, image, clock));
    EXPECT_EQ(image.RawLength, 256u);
    EXPECT_EQ(ImageBytes(image), (card + ByteString(300, '\xEE')).substr(0, 256));
    EXPECT_EQ(data.Name.str(), "Mustermann");

    // The caller's read time is left as it is.
    data.ReadDate = 100.5;
    ASSERT_TRUE(DecodeKVKTemplateBytes(card, data, image, clock));
    // A shorter input keeps its own length.
    EXPECT_EQ(image.RawLength, card.size());
    EXPECT_EQ(data.ReadDate, 100.5);
}

} // namespace
} // namespace orvena
