// Complete cards against record files written out by hand from the format
// tables: the writer must give them byte for byte, and reading each file back
// must rebuild the same record and the same bytes.
#include "decode/egk_card.h"
#include "decode/text.h"
#include "records/record_file.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;

// Opens at the end (ate) so that tellg gives the file size, then seeks back and reads the whole
// file in binary. A missing file flags the test but does not stop it.
std::string ReadData(const std::string& relative) {
    std::ifstream in(std::string(ORVENA_TEST_DATA) + "/" + relative,
                     std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in) << relative;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A result of 0 means the stamp did not parse, and the test is flagged.
TDateTime Stamp(std::string_view text) {
    const TDateTime value = ParseReadStamp(text);
    EXPECT_NE(value, 0) << text;
    return value;
}

// A document as a card read hands it on: trimmed, laid out in lines, flattened.
std::string AsCardRead(const std::string& document) {
    // Trims the whole document first, then lays it out in lines, then joins the trimmed lines
    // without any separator.
    return JoinTrimmedLines(LayOutDocumentLines(TrimView(document)));
}

template <class Record>
void ExpectReadBackGivesSameRecordAndBytes(const Record& written, const std::string& expected) {
    // A different clock and file name, so the read date and name must come from the file and from
    // the name argument.
    FixedClock otherDay(Stamp("01.01.2030 - 00.00.00"));
    // The kind is chosen by the header, so the .KVK name is also used for eGK files.
    const auto load = ReadRecordFile(expected, "20260101_Record_File.KVK", otherDay);
    ASSERT_EQ(load.status, RecordFileStatus::Loaded) << DescribeRecordFileStatus(load.status);
    // Gives null if the reader built the other record kind.
    const auto* read = dynamic_cast<const Record*>(load.record.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->FileName(), "20260101_Record_File.KVK");
    EXPECT_TRUE(read->SameData(written));
    EXPECT_EQ(RecordFileBytes(*read), expected);
}

TEST(RecordFixtureTest, KVKReadByCommandsKeepsTheWholeAnswer) {
    FixedClock clock(Stamp("05.12.2026 - 14.07.09"));
    TKVKPatient record(kCardFileName, clock);
    ASSERT_TRUE(record.LoadFromCardData(ReadData("records/kvk_commands.bin")));
    // The record keeps the whole 256-byte card answer.
    EXPECT_EQ(record.RawLength(), 256u);
    const std::string expected = ReadData("records/kvk_commands.kvk");
    EXPECT_EQ(RecordFileBytes(record), expected);
    ExpectReadBackGivesSameRecordAndBytes(record, expected);
}

TEST(RecordFixtureTest, KVKFixedTextGetsARebuiltTemplateAndItsOwnReadDate) {
    FixedClock clock(Stamp("05.12.2026 - 14.07.09"));
    TKVKPatient record(kCardFileName, clock);
    ASSERT_TRUE(record.LoadFromCardData(ReadData("records/kvk_fixed_text.bin")));
    const std::string expected = ReadData("records/kvk_fixed_text.kvk");
    EXPECT_EQ(RecordFileBytes(record), expected);
    ExpectReadBackGivesSameRecordAndBytes(record, expected);
}

struct EGKFixture {
    // An empty name stands for an empty document text, not for a file.
    std::string pd, vd, gd; // files under tests/data/egk, "" for an empty text
    std::string stamp;
    std::string expected;
};

TEST(RecordFixtureTest, EGKCardsOfBothGenerationsWithAndWithoutProtectedData) {
    const EGKFixture fixtures[] = {
        {"v50_pd.xml", "v50_vd.xml", "v50_gvd.xml", "02.01.2026 - 08.15.00", "egk_v50.egk"},
        {"v52_pd.xml", "v52_vd.xml", "v52_gvd.xml", "31.03.2026 - 17.45.30", "egk_v52.egk"},
        {"v52_pkv_pd.xml", "v52_pkv_vd.xml", "gvd_absent.bin", "01.04.2026 - 09.00.00",
         "egk_v52_pkv_no_gvd.egk"},
        {"v50_pkv_pd.xml", "v50_pkv_vd.xml", "", "15.11.2025 - 11.11.11",
         "egk_v50_pkv_terminal.egk"},
    };
    FixedClock clock(Stamp("05.12.2026 - 14.07.09"));
    for (const EGKFixture& f : fixtures) {
        SCOPED_TRACE(f.expected);
        const auto document = [](const std::string& name) {
            return name.empty() ? std::string() : AsCardRead(ReadData("egk/" + name));
        };
        TEGKPatient record(kCardFileName, clock);
        ASSERT_TRUE(
            record.SetXmlData(document(f.pd), document(f.vd), document(f.gd), Stamp(f.stamp)));
        const std::string expected = ReadData("records/" + f.expected);
        EXPECT_EQ(RecordFileBytes(record), expected);
        ExpectReadBackGivesSameRecordAndBytes(record, expected);
    }
}

} // namespace
} // namespace orvena
