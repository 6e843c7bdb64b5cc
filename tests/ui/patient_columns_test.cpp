/*
 * Checks how patient records become list-view rows and columns. RowTexts turns a record into a
 * caption plus sub-items, FormatListDate and FormatListReadDate render dates, JoinNamePrefix
 * builds the surname, and SetupPatientColumns and AddPatientRow fill a TPLXListView. Records come
 * either from fixture files decoded by ReadRecordFile or from eGK XML assembled by MakeEGK. Every
 * record is built under a FixedClock, so validity colours and read dates do not depend on the real
 * time. The list-view tests follow the main window's order: columns are set up first, then rows
 * are added inside BeginUpdate/EndUpdate, or singly and followed by Resort.
 */
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"
#include "support/egk_documents.h"
#include "support/fixed_clock.h"
#include "ui/catalogue/catalogue.h"
#include "ui/listview/patient_columns.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvena {
namespace {

using egk_test::kDeclaration;
using test::FixedClock;

// Builds a TDateTime from calendar parts. A rejected combination fails the current test through
// EXPECT_TRUE but still returns 0, which the date formatters show as an empty text.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

// Flattens a row into column order, caption first and then every sub-item, so that a single vector
// comparison checks a whole row.
std::vector<std::string> AllTexts(const TPatientRowTexts& row) {
    std::vector<std::string> texts{row.Caption};
    texts.insert(texts.end(), row.SubItems.begin(), row.SubItems.end());
    return texts;
}

// Opening at the end (ios::ate) lets tellg give the file size for one read. A load status other
// than Loaded only fails an expectation, so the caller still gets whatever record came back,
// possibly null; callers therefore assert on it before use.
std::unique_ptr<TPatient> ReadRecord(const std::string& name, const Clock& clock) {
    std::ifstream in(std::string(ORVENA_TEST_DATA) + "/records/" + name,
                     std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in) << name;
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    auto load = ReadRecordFile(content, name, clock);
    EXPECT_EQ(load.status, RecordFileStatus::Loaded) << name;
    return std::move(load.record);
}

// An eGK of the newer generation with the given person and insurance elements.
std::unique_ptr<TEGKPatient> MakeEGK(const std::string& person, const std::string& cover,
                                     TDateTime readDate, const Clock& clock) {
    // Wraps the given cover elements in the insurance-data document, with the same XML declaration
    // as the card documents use.
    const std::string vd =
        kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>" +
        cover + "</Versicherungsschutz></Versicherter></UC_allgemeineVersicherungsdatenXML>";
    auto record = std::make_unique<TEGKPatient>(kCardFileName, clock);
    // SetXmlData's result is only checked, not acted on: the record is returned even if the XML is
    // refused.
    EXPECT_TRUE(record->SetXmlData(egk_test::NewerPersonalData("<Person>" + person + "</Person>"),
                                   vd, "", readDate));
    return record;
}

// An insurer with an identifier and a name. The tests expect this name in the insurance column as
// long as no billing insurer is nested inside it.
const std::string kInsurer = "<Kostentraeger><Kostentraegerkennung>101234567"
                             "</Kostentraegerkennung><Name>Kasse Nord</Name></Kostentraeger>";

using Texts = std::vector<std::string>;

// Each fixture file must yield exactly its seven column texts. The cases cover a name prefix
// joined to the surname and a card without a prefix, a billing insurer or an end of cover, which
// leaves the last column empty.
TEST(PatientColumnsTest, FixtureRecordsGiveTheirRows) {
    FixedClock clock(At(2026, 6, 1));
    // Literals are split after a hex escape wherever the next letter is a hex digit, because the
    // escape would otherwise swallow that letter.
    const struct {
        std::string file;
        Texts texts;
    } cases[] = {
        {"egk_v52.egk",
         {"von der Wei\xDFg\xE4rber-\xD6zt\xFCrk", "Mareike \xA6\xE1rka", "1965-04-12",
          "BKK-Abrechnungsstelle S\xFC"
          "d",
          "EGK", "2026-03-31 - 17:45:30", "2028-12-31"}},
        // No Vorsatzwort, no billing insurer, no end of cover.
        {"egk_v52_pkv_no_gvd.egk",
         {"Kuhnh\xE4user", "J\xF6rg", "1978-11-03", "Elbufer Private Krankenversicherung a.G.",
          "EGK", "2026-04-01 - 09:00:00", ""}},
        {"kvk_commands.kvk",
         {"M\xFCller-L\xFC"
          "denscheidt",
          "J\xFCrgen", "1958-07-03", "AOK Baden-W\xFCrttemberg", "KVK", "2026-12-05 - 14:07:09",
          "2029-12-31"}},
        // Read by the mobile terminal: midnight, shown without a time.
        {"kvk_fixed_text.kvk",
         {"Stra\xDF"
          "burger",
          "Br\xFCnhilde", "1960-02-29",
          "BKK Gesundheit S\xFC"
          "d",
          "KVK", "2011-02-01", "2024-02-28"}},
    };
    // ASSERT_NE stops the test at the first fixture that yields no record. The file name is
    // streamed into each message to tell the cases apart.
    for (const auto& c : cases) {
        const auto record = ReadRecord(c.file, clock);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(AllTexts(RowTexts(*record)), c.texts) << c.file;
    }
}

// The table shows that both parts are trimmed and that no blank is added when either part is
// empty. Only the plain ASCII apostrophe suppresses the blank.
TEST(PatientColumnsTest, NamePrefixJoinsWithABlankUnlessItEndsWithAnApostrophe) {
    const struct {
        std::string prefix;
        std::string surname;
        std::string expected;
    } cases[] = {
        {"von", "Muster", "von Muster"},
        {"d'", "Artagnan", "d'Artagnan"},
        {"von der", "Heide", "von der Heide"},
        {"", "Muster", "Muster"},
        {"von", "", "von"},
        {" von ", " Muster ", "von Muster"},
        {"", "", ""},
        {"O\x92", "Neill", "O\x92 Neill"}, // 0x92 is no apostrophe in ISO-8859-15
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinNamePrefix(c.prefix, c.surname), c.expected) << c.prefix << c.surname;

    // The same through a decoded card.
    FixedClock clock(At(2026, 6, 1));
    // The same rule applied through a decoded eGK: the Vorsatzwort element becomes the prefix in
    // the caption.
    const auto record = MakeEGK("<Nachname>Artagnan</Nachname><Vorsatzwort>d'</Vorsatzwort>",
                                kInsurer, At(2026, 5, 4, 10, 0, 0), clock);
    EXPECT_EQ(RowTexts(*record).Caption, "d'Artagnan");
    const auto von = MakeEGK("<Nachname>Muster</Nachname><Vorsatzwort>von</Vorsatzwort>", kInsurer,
                             At(2026, 5, 4, 10, 0, 0), clock);
    EXPECT_EQ(RowTexts(*von).Caption, "von Muster");
}

// The first card has no birth date and no end of cover, so those columns stay empty; read exactly
// at midnight, its read date shows only the date. The second card nests a billing insurer, which
// takes over the insurance column, and is read one second after midnight, which is already enough
// for the time to appear.
TEST(PatientColumnsTest, EGKWithoutDatesAndWithOnlyTheInsurerAtMidnight) {
    FixedClock clock(At(2026, 6, 1));
    const auto record = MakeEGK("<Vorname>Erika</Vorname><Nachname>Muster</Nachname>", kInsurer,
                                At(2026, 5, 4), clock);
    EXPECT_EQ(AllTexts(RowTexts(*record)),
              (Texts{"Muster", "Erika", "", "Kasse Nord", "EGK", "2026-05-04", ""}));

    const auto billed =
        MakeEGK("<Nachname>Muster</Nachname>",
                "<Ende>20251231</Ende><Kostentraeger><Kostentraegerkennung>101234567"
                "</Kostentraegerkennung><Name>Kasse Nord</Name><AbrechnenderKostentraeger>"
                "<Kostentraegerkennung>109910007</Kostentraegerkennung><Name>Abrechnung West</Name>"
                "</AbrechnenderKostentraeger></Kostentraeger>",
                At(2026, 5, 4, 0, 0, 1), clock);
    // The sub-item index is the column number minus one, because the caption holds column 0: [2]
    // is insurance, [4] the read date and [5] the end of validity.
    const TPatientRowTexts row = RowTexts(*billed);
    EXPECT_EQ(row.SubItems[2], "Abrechnung West");
    EXPECT_EQ(row.SubItems[4], "2026-05-04 - 00:00:01");
    EXPECT_EQ(row.SubItems[5], "2025-12-31");
}

// A KVK date of zero, like any value below it, counts as missing and gives an empty text rather
// than a date at the start of the TDateTime range.
TEST(PatientColumnsTest, KVKDatesOfZeroOrEarlierAreEmpty) {
    FixedClock clock(At(2026, 6, 1));
    TKVKPatient record(kCardFileName, clock);
    TKVKData data;
    data.Name = "Muster";
    data.Vorname = "Max";
    data.Kassenname = "AOK";
    data.Geburtsdatum = 0;
    data.GueltigBis = -3;
    data.ReadDate = At(2026, 1, 2, 23, 59, 59);
    record.SetData(data);
    EXPECT_EQ(AllTexts(RowTexts(record)),
              (Texts{"Muster", "Max", "", "AOK", "KVK", "2026-01-02 - 23:59:59", ""}));
}

// Values of 0 or below give empty texts, while 1 is already a real date. FormatListReadDate adds "
// - hh:mm:ss" only when the value has a time part: a single second past midnight shows it, an
// exact midnight does not.
TEST(PatientColumnsTest, DateTexts) {
    const struct {
        TDateTime value;
        std::string date;
        std::string readDate;
    } cases[] = {
        {0, "", ""},
        {-1.5, "", ""},
        {1, "1899-12-31", "1899-12-31"},
        {At(2024, 2, 29), "2024-02-29", "2024-02-29"},
        {At(2024, 2, 29, 0, 0, 1), "2024-02-29", "2024-02-29 - 00:00:01"},
        {At(2024, 2, 29, 12, 5, 0), "2024-02-29", "2024-02-29 - 12:05:00"},
        {At(9999, 12, 31, 23, 59, 59), "9999-12-31", "9999-12-31 - 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatListDate(c.value), c.date) << c.value;
        EXPECT_EQ(FormatListReadDate(c.value), c.readDate) << c.value;
    }
}

// A small language switch for one test.
class GermanTexts {
public:
    // Saves the current language before switching, so the destructor restores it even when a test
    // fails partway. Copying is deleted so that the restore happens exactly once.
    GermanTexts() : previous_(CurrentLanguage()) { SetCurrentLanguage(Language::German); }
    ~GermanTexts() { SetCurrentLanguage(previous_); }
    GermanTexts(const GermanTexts&) = delete;
    GermanTexts& operator=(const GermanTexts&) = delete;

private:
    Language previous_;
};

// SetupPatientColumns must create seven columns with fixed German captions and widths. The
// read-date column (index 5) must be marked ascending both on its section and on the view; every
// other section stays unsorted.
TEST(PatientColumnsTest, TheMainWindowsColumnsStartSortedByReadDate) {
    GermanTexts german;
    FixedClock clock(At(2026, 6, 1, 9, 30, 0));
    TPLXListView view;
    SetupPatientColumns(view, clock);
    const struct {
        std::string caption;
        int width;
    } expected[] = {{"Name", 160},         {"Vorname", 140}, {"Geburtsdatum", 90},
                    {"Versicherung", 180}, {"Karte", 90},    {"Eingelesen am", 130},
                    {"G\xFCltig bis", 82}};
    ASSERT_EQ(view.SectionCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(view.Sections(i)->Caption, expected[i].caption);
        EXPECT_EQ(view.Sections(i)->Width, expected[i].width);
        EXPECT_EQ(view.Sections(i)->SortOrder, i == 5 ? TSortOrder::soUp : TSortOrder::soNone);
    }
    EXPECT_EQ(view.SortSection(), 5);
    EXPECT_EQ(view.SortOrder(), TSortOrder::soUp);
}

// The main window's flow: a reload inside an update, then single reads that
// keep the order and the selection.
TEST(PatientColumnsTest, RowsStaySortedByReadDateAsRecordsArrive) {
    FixedClock clock(At(2026, 6, 1));
    TPLXListView view;
    SetupPatientColumns(view, clock);
    std::vector<std::unique_ptr<TPatient>> records;
    for (const char* file : {"kvk_commands.kvk", "egk_v52.egk", "kvk_fixed_text.kvk"})
        records.push_back(ReadRecord(file, clock));

    // Rows added between BeginUpdate and EndUpdate come out ordered by read date ascending,
    // whatever the insertion order. The vector keeps ownership of the records; rows only point at
    // them through Data().
    view.BeginUpdate();
    for (const auto& record : records)
        AddPatientRow(view, *record);
    view.EndUpdate();
    ASSERT_EQ(view.Count(), 3);
    EXPECT_EQ(view.Items(0)->Data(), records[2].get()); // 2011
    EXPECT_EQ(view.Items(1)->Data(), records[1].get()); // March 2026
    EXPECT_EQ(view.Items(2)->Data(), records[0].get()); // December 2026
    // Selecting the middle row sets up the check that a later insert plus Resort keeps the
    // selection on the same record, not on the same index.
    view.SetItemIndex(1);

    // This card's read date falls between those of the two older fixtures, so after Resort it
    // lands at index 1. That pushes the selected record from index 1 to index 2.
    records.push_back(MakeEGK("<Nachname>Muster</Nachname>", kInsurer, At(2020, 1, 1), clock));
    AddPatientRow(view, *records.back());
    view.Resort();
    EXPECT_EQ(view.Items(1)->Data(), records.back().get());
    EXPECT_EQ(view.Selected()->Data(), records[1].get());
    EXPECT_EQ(view.ItemIndex(), 2);

    // After the selected row is deleted, the selection moves to the row that now holds its index,
    // here the record read last.
    view.DeleteItem(view.IndexOfData(records[1].get()));
    EXPECT_EQ(view.Selected()->Data(), records[0].get());
}

// A validity date before the clock's day is red (255); the clock's own day and later ones are not,
// and a missing date (0) is never red. The read-date column is never coloured. KVK rows are drawn
// in Windows-1252 and eGK rows in Latin9.
TEST(PatientColumnsTest, PastValidityDatesAreRedAndTextsKeepTheirCodePage) {
    FixedClock clock(At(2026, 6, 1, 9, 30, 0));
    TPLXListView view;
    SetupPatientColumns(view, clock);
    TKVKData data;
    const struct {
        TDateTime validUntil;
        int color;
    } cases[] = {{At(2026, 5, 31), 255}, {At(2026, 6, 1), 0}, {At(2027, 1, 1), 0}, {0, 0}};
    for (const auto& c : cases) {
        // One record per case is added and then removed with Clear, so each item is checked on an
        // empty view. The data struct is reused, so fields this loop does not set keep their
        // previous values.
        TKVKPatient record(kCardFileName, clock);
        data.GueltigBis = c.validUntil;
        data.ReadDate = At(2026, 1, 1);
        record.SetData(data);
        TListViewItem* item = AddPatientRow(view, record);
        EXPECT_EQ(view.CellStyle(*item, kValidUntilColumn).Color, c.color) << c.validUntil;
        EXPECT_EQ(view.CellStyle(*item, kReadDateColumn).Color, 0);
        EXPECT_EQ(view.CellStyle(*item, 0).Charset, TTextCharset::Windows1252);
        view.Clear();
    }

    // An eGK whose cover ends the day before the clock is red as well, so the colour rule is the
    // same for both card types.
    const auto egk = MakeEGK("<Nachname>Muster</Nachname>", "<Ende>20260531</Ende>" + kInsurer,
                             At(2026, 1, 1), clock);
    TListViewItem* item = AddPatientRow(view, *egk);
    EXPECT_EQ(view.CellStyle(*item, kValidUntilColumn).Color, 255);
    EXPECT_EQ(view.CellStyle(*item, 3).Charset, TTextCharset::Latin9);
    EXPECT_EQ(view.CellStyle(*item, 3).Color, 0);
}

} // namespace
} // namespace orvena
