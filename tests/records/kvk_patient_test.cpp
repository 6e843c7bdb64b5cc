/*
 * Checks the insurance card record built from raw card bytes. Two input forms are covered: a
 * tagged template that begins with 0x60 and ends in an XOR checksum, and the terminal's fixed text
 * form. Tests load data through LoadFromCardData, LoadFromBuffer or LoadFromTemplateText, or set
 * fields and call RebuildTemplate. They then check the raw image, the hex template text, the 17
 * field lines, the 20-line record file and the built file name. KVKTemplateBuilder supplies a
 * valid standard template that Set and Remove alter by tag, while FixedText and StandardFixedText
 * build the fixed form by hand.
 */
#include "decode/hex.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"
#include "records/record_lines.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;
using test::KVKTemplateBuilder;

// Builds a TDateTime; a date TryEncodeDateTime refuses fails the test.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

std::string ToHex(ByteView bytes) {
    // Two hex digits per byte, the form TemplateHex and the Template= line are compared with.
    return BinToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The terminal's fixed text form: fields blank-padded to their widths, the
// checksum character that makes the first 219 bytes XOR to 0, the read date.
ByteString FixedText(std::initializer_list<std::string_view> fields, std::string_view readDate) {
    // Sixteen widths summing to 218. Fields are taken in this order, and each must fit its width.
    static constexpr std::size_t kWidths[] = {28, 7,  12, 5,  4, 3, 15, 28,
                                              15, 28, 8,  28, 3, 7, 23, 4};
    ByteString text;
    std::size_t i = 0;
    for (std::string_view field : fields) {
        text += field;
        text.append(kWidths[i++] - field.size(), ' ');
    }
    EXPECT_EQ(text.size(), 218u);
    // The XOR of the 218 bytes, which makes all 219 XOR to zero; the eight-digit read date follows
    // as DDMMYYYY.
    text.push_back(static_cast<char>(KVKTemplateBuilder::Xor(text)));
    text += readDate;
    return text;
}

ByteString StandardFixedText(std::string_view name, std::string_view readDate) {
    // Only the name and read date vary; the birth date 12081964 and the first name "Erika" stay
    // fixed.
    return FixedText({"Techniker Krankenkasse", "1234567", "123456789012", "12345", "1000", "1", "",
                      "Erika", "", name, "12081964", "Hauptstr. 1", "D", "80331", "M}nchen",
                      "1226"},
                     readDate);
}

class KVKPatientTest : public ::testing::Test {
protected:
    FixedClock clock_{At(2026, 12, 5, 14, 7, 9)};
};

TEST_F(KVKPatientTest, LoadFromBufferKeepsAtMost256Bytes) {
    ByteString image = KVKTemplateBuilder::Standard().Build();
    // 300 bytes are padded out from the standard template; LoadFromBuffer keeps only the first
    // 256, and the read date comes from the clock.
    image.append(300 - image.size(), '\0');
    TKVKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(record.LoadFromBuffer(image));
    EXPECT_EQ(record.RawLength(), 256u);
    EXPECT_EQ(record.TemplateHex(), ToHex(ByteView(image).substr(0, 256)));
    EXPECT_EQ(record.GetReadDate(), clock_.value);
}

TEST_F(KVKPatientTest, CommandAnswerWithoutReadDateElementIsKeptWhole) {
    ByteString answer = KVKTemplateBuilder::Standard().Build();
    // LoadFromCardData does not cut this 200-byte answer.
    answer.append(200 - answer.size(), '\0');
    TKVKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(record.LoadFromCardData(answer));
    EXPECT_EQ(record.RawLength(), 200u);
    const TLineList lines = RecordFileLines(record);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[2], "Template=" + ToHex(answer));
    // Nine characters of "Template=" plus 200 bytes as 400 hex digits.
    EXPECT_EQ(lines[2].size(), 9u + 400u);
}

TEST_F(KVKPatientTest, FixedTextWithInvalidReadDateWritesDayZeroAndDoesNotLoadBack) {
    TKVKPatient record(kCardFileName, clock_);
    // 31022011 is no calendar date, so the read date is 0.
    ASSERT_TRUE(record.LoadFromCardData(StandardFixedText("Mustermann", "31022011")));
    EXPECT_EQ(record.GetReadDate(), 0);
    const ByteString file = RecordFileBytes(record);
    // Day 0 is written as 30.12.1899, and ReadKVKRecordFile refuses that stamp, so such a file can
    // be written but not loaded back.
    EXPECT_EQ(RecordFileLines(record)[1], "Eingelesen=30.12.1899 - 00.00.00");
    EXPECT_EQ(ReadKVKRecordFile(file, "x.kvk", clock_).status, RecordFileStatus::BadReadStamp);
}

TEST_F(KVKPatientTest, RebuiltTemplateOfFixedTextDecodesBackToTheSameData) {
    // Short and long forms of the template length (below and from 128 on).
    const ByteString texts[] = {
        StandardFixedText("Mustermann", "01022011"),
        FixedText({"Allgemeine Ortskrankenkasse", "1234567", "123456789012", "123", "1", "1",
                   "Prof. Dr. med.", "Karl-Theodor Maria Nikolaus", "Freiherr von",
                   "Gro~-Schwarzenberg-Waldstein", "01011950", "Schlo~allee am Stadtpark 123", "A",
                   "1234567", "Sankt Johann im Pongau", "0190"},
                  "15062010"),
        // Dates that give no calendar date are still carried by the template.
        FixedText({"Techniker Krankenkasse", "1234567", "123456789012", "12345", "1000", "1", "",
                   "Erika", "", "Mustermann", "31021964", "Hauptstr. 1", "D", "80331", "M}nchen",
                   "1326"},
                  "01022011"),
    };
    for (const ByteString& text : texts) {
        TKVKPatient record(kCardFileName, clock_);
        ASSERT_TRUE(record.LoadFromCardData(text));
        const TKVKCardImage& image = record.Image();
        ASSERT_EQ(image.RawData[0], 0x60);
        // Short form: RawData[1] is the length n and RawLength is 2 + n. Long form: RawData[1] is
        // 0x81, RawData[2] is n and RawLength is 3 + n. The second text is long enough to need the
        // long form.
        const std::size_t lengthBytes = image.RawData[1] == 0x81 ? 2 : 1;
        EXPECT_EQ(image.RawLength, 1 + lengthBytes + image.RawData[lengthBytes]);
        // Checksumme holds the hex of the template's last byte.
        EXPECT_EQ(record.Data().Checksumme.str(), ByteToHex(image.RawData[image.RawLength - 1]));

        TKVKPatient reread("x.kvk", clock_);
        // Reloading the rebuilt hex under another file name with the same read date must give
        // equal data.
        ASSERT_TRUE(reread.LoadFromTemplateText(record.TemplateHex(), record.GetReadDate()));
        EXPECT_TRUE(reread.SameData(record)) << record.TemplateHex();
    }
}

TEST_F(KVKPatientTest, RebuildTemplatePadsNumbersOmitsEmptyTextsAndKeepsMissingDates) {
    // Only a few fields are set; texts left empty get no element in the rebuilt template.
    TKVKData data;
    data.Kassenname = "AOK";
    data.Kassennummer = "1234567";
    data.VKNummer = "12";
    data.Versichertenummer = "123456";
    data.Status = "1";
    data.Statusergaenzung = "1";
    data.Name = "\xC4rger";
    data.Ort = "K\xF6ln";
    TKVKPatient record(kCardFileName, clock_);
    record.SetData(data);
    record.RebuildTemplate();
    // The expectations show how fields are written. The number is padded with leading zeros to
    // five digits and Status is padded on the right to four. \xC4 and \xF6 become '[' and '|'. A
    // missing birth date is written as day 0.
    const ByteString body = "\x80\x03"
                            "AOK"
                            "\x81\x07"
                            "1234567"
                            "\x8F\x05"
                            "00012"
                            "\x82\x06"
                            "123456"
                            "\x83\x04"
                            "1000"
                            "\x90\x01"
                            "1"
                            "\x87\x05"
                            "[rger"
                            "\x88\x08"
                            "30121899" // day 0, which reads back as no date
                            "\x8C\x04"
                            "K|ln"
                            "\x8D\x04"
                            "0000"; // month 0: no date
    // The length byte counts the body plus three bytes: the 0x8E tag, its length byte 0x01 and the
    // checksum byte.
    ByteString expected =
        "\x60" + std::string(1, static_cast<char>(body.size() + 3)) + body + "\x8E\x01";
    // The checksum is the XOR of everything before it, so the whole template XORs to zero.
    expected.push_back(static_cast<char>(KVKTemplateBuilder::Xor(expected)));
    EXPECT_EQ(record.TemplateHex(), ToHex(expected));
    EXPECT_EQ(record.Data().Checksumme.str(), ToHex(expected.substr(expected.size() - 1)));
    // The padded values are written back into the data, not only into the template.
    EXPECT_EQ(record.Data().VKNummer.str(), "00012");
    EXPECT_EQ(record.Data().Status.str(), "1000");
}

TEST_F(KVKPatientTest, TemplateTextIgnoresBlanksAndLetterCase) {
    const ByteString bytes = KVKTemplateBuilder::Standard().Build();
    std::string spaced;
    // Lower-cases every digit and adds a blank after each pair, since the size before a blank is
    // always 2 modulo 3.
    for (char c : ToHex(bytes)) {
        spaced += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (spaced.size() % 3 == 2)
            spaced += ' ';
    }
    TKVKPatient plain("a.kvk", clock_);
    TKVKPatient loose("b.kvk", clock_);
    ASSERT_TRUE(plain.LoadFromTemplateText(ToHex(bytes), At(2026, 1, 2, 3, 4, 5)));
    ASSERT_TRUE(loose.LoadFromTemplateText(spaced, At(2026, 1, 2, 3, 4, 5)));
    EXPECT_TRUE(loose.SameData(plain));
    // The loose text is read as the same bytes and gives the plain hex form back.
    EXPECT_EQ(loose.TemplateHex(), ToHex(bytes));
}

TEST_F(KVKPatientTest, TemplateTextOfMoreThan256BytesIsRefused) {
    ByteString bytes = KVKTemplateBuilder::Standard().Build();
    bytes.append(256 - bytes.size(), '\0');
    TKVKPatient record("a.kvk", clock_);
    EXPECT_TRUE(record.LoadFromTemplateText(ToHex(bytes), At(2026, 1, 2)));
    // 513 digits (an odd count) and 514 digits (257 bytes) are both refused; 256 bytes is the
    // limit.
    EXPECT_FALSE(record.LoadFromTemplateText(ToHex(bytes) + "0", At(2026, 1, 2)));
    EXPECT_FALSE(record.LoadFromTemplateText(ToHex(bytes) + "00", At(2026, 1, 2)));
}

TEST_F(KVKPatientTest, BirthDateZeroIsWrittenAsDayZero) {
    TKVKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(
        record.LoadFromCardData(KVKTemplateBuilder::Standard().Set(0x88, "00000000").Build()));
    EXPECT_EQ(record.Data().Geburtsdatum, 0);
    TLineList fields;
    record.WriteFields(fields);
    ASSERT_EQ(fields.size(), 17u);
    // Unlike the EGK record, which writes such dates empty, this one writes day 0 as 30.12.1899.
    EXPECT_EQ(fields[10], "Geburtsdatum=30.12.1899");
}

TEST_F(KVKPatientTest, FileNameFromReadDateNamesAndNumbers) {
    TKVKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(record.LoadFromCardData(KVKTemplateBuilder::Standard()
                                            .Remove(0x85)
                                            .Set(0x87, "Muster")
                                            .Set(0x81, "1234567")
                                            .Set(0x82, "123456789012")
                                            .Build()));
    // Name "Muster" comes first, then an empty part where the removed element was, then the two
    // numbers and the counter padded to five digits, so 1 gives 00001 and 99999 stays.
    EXPECT_EQ(record.BuildFileName(1), "20261205_Muster__1234567_123456789012_00001");
    EXPECT_EQ(record.BuildFileName(99999), "20261205_Muster__1234567_123456789012_99999");

    // The fixed text form is not checked, so any byte can reach the name.
    TKVKPatient odd(kCardFileName, clock_);
    ASSERT_TRUE(odd.LoadFromCardData(StandardFixedText("A/B?C:D\x01"
                                                       "E",
                                                       "05122026")));
    // '/', '?' and \x01 become '_' while ':' stays. The following "E" is the first letter of
    // "Erika", and the date comes from the fixed text's read date 05122026.
    EXPECT_EQ(odd.BuildFileName(2), "20261205_A_B_C:D_E_E_1234567_123456789012_00002");
}

TEST_F(KVKPatientTest, LineBreaksInFieldsCannotAddLines) {
    TKVKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(record.LoadFromCardData(StandardFixedText("Evil\r\nKassennummer=9", "05122026")));
    const TLineList lines = RecordFileLines(record);
    ASSERT_EQ(lines.size(), 20u);
    // CR and LF each become a blank, so the injected key stays inside the Name value.
    EXPECT_EQ(lines[12], "Name=Evil  Kassennummer=9");
    const ByteString file = JoinRecordLines(lines);
    // Still 20 lines, each ending in CR LF.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 20);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 20);
}

TEST_F(KVKPatientTest, SameCardAtTwoTimesIsTheSamePersonButNotTheSameData) {
    const ByteString card = KVKTemplateBuilder::Standard().Build();
    // One second later is enough for SameData to differ.
    FixedClock later(At(2026, 12, 5, 14, 7, 10));
    TKVKPatient first(kCardFileName, clock_);
    TKVKPatient second(kCardFileName, later);
    ASSERT_TRUE(first.LoadFromCardData(card));
    ASSERT_TRUE(second.LoadFromCardData(card));
    EXPECT_FALSE(first.SameData(second));
    EXPECT_TRUE(first.IsSamePerson(second));

    TKVKPatient other(kCardFileName, clock_);
    ASSERT_TRUE(other.LoadFromCardData(KVKTemplateBuilder::Standard().Set(0x82, "123456").Build()));
    EXPECT_FALSE(first.IsSamePerson(other));
    TKVKPatient same(kCardFileName, clock_);
    ASSERT_TRUE(same.LoadFromCardData(card));
    EXPECT_TRUE(first.SameData(same));
}

TEST_F(KVKPatientTest, RejectedCardDataLoadNothing) {
    ByteString broken = KVKTemplateBuilder::Standard().Build();
    // Flipping the lowest bit of the checksum byte breaks the XOR; neither loader accepts the
    // result.
    broken.back() = static_cast<char>(broken.back() ^ 1);
    TKVKPatient record(kCardFileName, clock_);
    EXPECT_FALSE(record.LoadFromCardData(broken));
    EXPECT_FALSE(record.LoadFromBuffer(broken));
    ByteString fixed = StandardFixedText("Mustermann", "05122026");
    // A fixed text whose first byte is changed is refused as well.
    fixed[0] = 'X';
    EXPECT_FALSE(record.LoadFromCardData(fixed));
}

TEST_F(KVKPatientTest, FileNameIsKeptAsGivenAndMatchedWithoutCase) {
    TKVKPatient record("20261205_Muster_E_1234567_123456789012_00001.KVK", clock_);
    EXPECT_EQ(record.FileName(), "20261205_Muster_E_1234567_123456789012_00001.KVK");
    // HasFileName compares without letter case, extension included.
    EXPECT_TRUE(record.HasFileName("20261205_muster_e_1234567_123456789012_00001.kvk"));
    record.SetFileName("Neu.kvk");
    EXPECT_EQ(record.FileName(), "Neu.kvk");
    // "neu.egk" differs from "Neu.kvk" in its extension, not only in case.
    EXPECT_FALSE(record.HasFileName("neu.egk"));
}

} // namespace
} // namespace orvena
