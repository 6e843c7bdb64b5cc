/*
 * Tests the record-file layer. ValueOfLine takes the text after a line's first '=' and trims it.
 * ScanRecordFile finds named lines and counts lines. The KVK and eGK readers turn each kind of
 * malformed line into its own RecordFileStatus. Valid files come from a record written under a
 * fixed clock through RecordFileLines. One line is then replaced, and the joined text is read back
 * under a later clock, so the read date checked afterwards must come from the file's stamp line.
 * ReadRecordFile picks the record kind by header, and the bytes it was given must match what
 * RecordFileBytes writes again.
 */
#include "decode/hex.h"
#include "records/record_file.h"
#include "records/record_lines.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;
using test::KVKTemplateBuilder;

// Encodes a calendar moment as a TDateTime; if encoding fails, the test is flagged and 0 is
// returned.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

// Gives the template bytes as hex text, two digits per byte, so a 256-byte template gives 512
// digits.
std::string TemplateHex(const ByteString& bytes) {
    return BinToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The value starts after the first '=', so "a=b" survives whole. Trimming removes blanks, tabs,
// control characters such as \x01 and embedded NULs. A line without '=' gives an empty value.
TEST(ValueOfLineTest, TextAfterTheFirstEqualsSignTrimmed) {
    const struct {
        std::string_view line, value;
    } cases[] = {
        {"Name=Muster", "Muster"},
        {"Name= \t Muster Mann \x01", "Muster Mann"},
        {"Name=a=b", "a=b"},
        {"Name=", ""},
        {"Name", ""},
        {"=x", "x"},
        {std::string_view("PD=\0<a/>\0", 9), "<a/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueOfLine(c.line), c.value) << c.line;
}

// The name must be followed directly by '=': "Eingelesen =wrong" and " GD=..." do not match, and
// "Template" has no '=' at all. Names match without regard to case, and the first match wins, so
// "gd=second" is ignored. The eight lines are EGK, Eingelesen, Template, eingelesen, " GD", the
// empty line between \n and \r, GD and gd.
TEST(ScanRecordFileTest, FindsTheFirstLineByNameWithoutCaseAndCountsLines) {
    const std::string content = "EGK\r\n"
                                "Eingelesen =wrong\n"
                                "Template\r"
                                "eingelesen= 05.12.2026 - 14.07.09 \r\n"
                                " GD=untrimmed name\n\r"
                                "GD=first\r\n"
                                "gd=second";
    constexpr std::array<std::string_view, 4> names = {"Eingelesen", "GD", "Template", "PD"};
    std::array<std::optional<std::string_view>, 4> values;
    const RecordFileScan scan = ScanRecordFile(content, names, values, 100);
    // firstLine is the header without its line end.
    EXPECT_EQ(scan.firstLine, "EGK");
    EXPECT_EQ(scan.lineCount, 8u); // "\n\r" is two breaks
    EXPECT_EQ(values[0], "05.12.2026 - 14.07.09");
    EXPECT_EQ(values[1], "first");
    EXPECT_EQ(values[2], std::nullopt);
    EXPECT_EQ(values[3], std::nullopt);

    // An empty text has no lines, a final line end opens no new line, and "\r\n" counts as a
    // single break.
    std::array<std::optional<std::string_view>, 1> none;
    EXPECT_EQ(ScanRecordFile("", {}, none, 5).lineCount, 0u);
    EXPECT_EQ(ScanRecordFile("KVK\r\n", {}, none, 5).lineCount, 1u);
    EXPECT_EQ(ScanRecordFile("KVK\r\n\r\n", {}, none, 5).lineCount, 2u);
}

// A valid KVK record file, as lines without their line ends.
TLineList KVKFileLines() {
    // The clock supplies the read date written into the stamp line, 05.12.2026 - 14.07.09.
    FixedClock clock(At(2026, 12, 5, 14, 7, 9));
    TKVKPatient record(kCardFileName, clock);
    EXPECT_TRUE(record.LoadFromCardData(KVKTemplateBuilder::Standard().Build()));
    return RecordFileLines(record);
}

// Puts lineEnd after every line, including the last, as the writer does.
std::string Join(const TLineList& lines, std::string_view lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + std::string(lineEnd);
    return text;
}

// Each case replaces one line of a valid file: 0 the header, 1 the read stamp, 2 the template, 12
// a readable line. The header must be exactly "KVK". Key names ignore case, but a blank before '='
// counts as a missing stamp. A stamp that parses to day zero or to no calendar date is bad.
TEST(ReadKVKRecordFileTest, FollowsTheReadingRules) {
    const TLineList valid = KVKFileLines();
    ASSERT_EQ(valid.size(), 20u);
    // Pads the template to 256 bytes, giving 512 hex digits, the longest length accepted. One more
    // digit gives TemplateTooLong. This assumes the built template has at most 256 bytes.
    ByteString padded = KVKTemplateBuilder::Standard().Build();
    padded.append(256 - padded.size(), '\0');
    const struct {
        std::string what;
        std::size_t line;
        std::string text;
        RecordFileStatus status;
    } cases[] = {
        {"valid", 0, "KVK", RecordFileStatus::Loaded},
        {"lower-case header", 0, "kvk", RecordFileStatus::WrongHeader},
        {"blank before header", 0, " KVK", RecordFileStatus::WrongHeader},
        {"blank after header", 0, "KVK ", RecordFileStatus::WrongHeader},
        {"eGK header", 0, "EGK", RecordFileStatus::WrongHeader},
        {"lower-case key", 1, "eingelesen=05.12.2026 - 14.07.09", RecordFileStatus::Loaded},
        {"blank before equals", 1, "Eingelesen =05.12.2026 - 14.07.09",
         RecordFileStatus::NoReadStamp},
        {"stamp of day zero", 1, "Eingelesen=30.12.1899 - 00.00.00",
         RecordFileStatus::BadReadStamp},
        {"no calendar date", 1, "Eingelesen=31.11.2026 - 14.07.09", RecordFileStatus::BadReadStamp},
        {"empty template", 2, "Template=  ", RecordFileStatus::NoTemplate},
        {"no template line", 2, "Templat=00", RecordFileStatus::NoTemplate},
        {"512 digits", 2, "Template=" + TemplateHex(padded), RecordFileStatus::Loaded},
        {"513 digits", 2, "Template=" + TemplateHex(padded) + "0",
         RecordFileStatus::TemplateTooLong},
        {"template that does not decode", 2, "Template=6003800141", RecordFileStatus::NotDecoded},
        // The readable lines are never read back.
        {"readable line changed", 12, "Name=Anders", RecordFileStatus::Loaded},
    };
    // A clock years after the stamp, so a read date equal to the stamp proves it was taken from
    // the file.
    FixedClock clock(At(2030, 1, 1));
    for (const auto& c : cases) {
        TLineList lines = valid;
        lines[c.line] = c.text;
        const auto load = ReadKVKRecordFile(Join(lines), "Name.KVK", clock);
        EXPECT_EQ(load.status, c.status) << c.what;
        // A record is returned exactly when the status is Loaded.
        EXPECT_EQ(load.record != nullptr, c.status == RecordFileStatus::Loaded) << c.what;
        if (load.record) {
            EXPECT_EQ(load.record->FileName(), "Name.KVK");
            EXPECT_EQ(load.record->Data().Name.str(), "Mustermann") << c.what;
            EXPECT_EQ(load.record->GetReadDate(), At(2026, 12, 5, 14, 7, 9)) << c.what;
        }
    }
    // Empty text fails the header check. "KVK" alone passes it and fails at the stamp, so the
    // header is checked first.
    EXPECT_EQ(ReadKVKRecordFile("", "a.kvk", clock).status, RecordFileStatus::WrongHeader);
    EXPECT_EQ(ReadKVKRecordFile("KVK", "a.kvk", clock).status, RecordFileStatus::NoReadStamp);
}

TEST(ReadKVKRecordFileTest, AcceptsEveryKindOfLineEnd) {
    const TLineList lines = KVKFileLines();
    FixedClock clock(At(2030, 1, 1));
    // Each line end is tried both with and without a final line end.
    for (const std::string_view end : {"\r\n", "\n", "\r"}) {
        const std::string content = Join(lines, end);
        EXPECT_EQ(ReadKVKRecordFile(content, "a.kvk", clock).status, RecordFileStatus::Loaded);
        // Without the final line end as well.
        EXPECT_EQ(ReadKVKRecordFile(content.substr(0, content.size() - end.size()), "a.kvk", clock)
                      .status,
                  RecordFileStatus::Loaded);
    }
}

// Builds an eGK record whose personal-data document holds only an ID and a surname, with an empty
// second document. A read date of 0 makes the record use the clock's time, as the read-date check
// below expects.
TLineList EGKFileLines() {
    FixedClock clock(At(2026, 12, 5, 14, 7, 9));
    TEGKPatient record(kCardFileName, clock);
    EXPECT_TRUE(record.SetXmlData(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><UC_PersoenlicheVersichertendatenXML>"
        "<Versicherten_ID>A123456789</Versicherten_ID><Nachname>Muster</Nachname>"
        "</UC_PersoenlicheVersichertendatenXML>",
        "", "\x6A\x82", 0));
    return RecordFileLines(record);
}

// Indices 0 to 4 hold the header, the stamp, and the PD, VD and GD lines. Five lines are enough
// and four are too few. The documents are looked up by name anywhere in the file, ignoring case. A
// missing GD line fails, an empty GD loads, and an empty PD does not decode. A stamp line without
// '=' counts as missing, and one that does not parse counts as bad.
TEST(ReadEGKRecordFileTest, FollowsTheReadingRules) {
    const TLineList valid = EGKFileLines();
    ASSERT_EQ(valid.size(), 53u);
    const struct {
        std::string what;
        TLineList lines;
        RecordFileStatus status;
    } cases[] = {
        {"valid", valid, RecordFileStatus::Loaded},
        {"only the first five lines", TLineList(valid.begin(), valid.begin() + 5),
         RecordFileStatus::Loaded},
        {"four lines", TLineList(valid.begin(), valid.begin() + 4), RecordFileStatus::TooFewLines},
        {"lower-case header",
         [&] {
             TLineList l = valid;
             l[0] = "egk";
             return l;
         }(),
         RecordFileStatus::WrongHeader},
        {"GD line missing",
         [&] {
             TLineList l = valid;
             l[4] = "G D=";
             return l;
         }(),
         RecordFileStatus::MissingDocument},
        {"VD found later, any case",
         [&] {
             TLineList l = valid;
             l[3] = "V D=";
             l.push_back("vd=");
             return l;
         }(),
         RecordFileStatus::Loaded},
        {"empty GD value",
         [&] {
             TLineList l = valid;
             l[4] = "GD=";
             return l;
         }(),
         RecordFileStatus::Loaded},
        {"empty PD value",
         [&] {
             TLineList l = valid;
             l[2] = "PD=  ";
             return l;
         }(),
         RecordFileStatus::NotDecoded},
        {"no read stamp",
         [&] {
             TLineList l = valid;
             l[1] = "Eingelesen";
             return l;
         }(),
         RecordFileStatus::NoReadStamp},
        {"unreadable stamp",
         [&] {
             TLineList l = valid;
             l[1] = "Eingelesen=heute";
             return l;
         }(),
         RecordFileStatus::BadReadStamp},
    };
    FixedClock clock(At(2030, 1, 1));
    for (const auto& c : cases) {
        const auto load = ReadEGKRecordFile(Join(c.lines), "Name.EGK", clock);
        EXPECT_EQ(load.status, c.status) << c.what;
        if (load.record) {
            EXPECT_EQ(load.record->FileName(), "Name.EGK");
            EXPECT_EQ(load.record->Data().Nachname.str(), "Muster") << c.what;
            EXPECT_EQ(load.record->GetReadDate(), At(2026, 12, 5, 14, 7, 9)) << c.what;
        }
    }
}

// For both kinds, reading and then writing must reproduce the exact input bytes. A second read of
// the written bytes must give equal data. The reference dynamic_cast throws std::bad_cast if the
// reader chose the wrong kind.
TEST(ReadRecordFileTest, PicksTheKindByTheHeaderAndRoundTrips) {
    FixedClock clock(At(2030, 1, 1));
    for (const TLineList& lines : {KVKFileLines(), EGKFileLines()}) {
        const std::string content = Join(lines);
        const auto load = ReadRecordFile(content, "a", clock);
        ASSERT_EQ(load.status, RecordFileStatus::Loaded) << lines[0];
        EXPECT_EQ(RecordFileBytes(*load.record), content);
        const auto again = ReadRecordFile(RecordFileBytes(*load.record), "b", clock);
        ASSERT_TRUE(again.record);
        if (lines[0] == "KVK")
            EXPECT_TRUE(dynamic_cast<const TKVKPatient&>(*again.record)
                            .SameData(dynamic_cast<const TKVKPatient&>(*load.record)));
        else
            EXPECT_TRUE(dynamic_cast<const TEGKPatient&>(*again.record)
                            .SameData(dynamic_cast<const TEGKPatient&>(*load.record)));
    }
    // An unknown header fails even when a valid stamp follows it.
    EXPECT_EQ(ReadRecordFile("XYZ\r\nEingelesen=01.01.2026 - 00.00.00\r\n", "a", clock).status,
              RecordFileStatus::WrongHeader);
    EXPECT_EQ(ReadRecordFile("", "a", clock).status, RecordFileStatus::WrongHeader);
}

} // namespace
} // namespace orvena
