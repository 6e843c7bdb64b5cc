/*
 * Checks how an electronic health card record turns its personal, insurance and protected XML
 * documents into field lines, record files and file names. Every case runs against a fixed clock.
 * Each test fills a TEGKPatient through SetXmlData, then reads it back in one of two ways.
 * WriteFields gives 48 key=value lines. RecordFileLines and RecordFileBytes give the 53-line file.
 * LineValue finds a field by its key prefix so most checks do not depend on position, while a few
 * tests pin indices, such as 6 for sex and 4 for the raw protected data.
 */
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"
#include "records/record_lines.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace orvena {
namespace {

using test::FixedClock;

// Builds a TDateTime from calendar parts; a date TryEncodeDateTime refuses counts as a test
// failure, so a mistyped case date cannot pass unnoticed.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

// Shared by every document; with ISO-8859-15 the single byte \xFC used in a name below is a valid
// character.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

// Wraps a fragment of Person elements in a full personal data document whose Versicherten_ID
// X110411675 reappears in file names and reloaded records.
std::string PersonalData(std::string_view person) {
    return kDeclaration +
           "<UC_PersoenlicheVersichertendatenXML><Versicherter>"
           "<Versicherten_ID>X110411675</Versicherten_ID><Person>" +
           std::string(person) + "</Person></Versicherter></UC_PersoenlicheVersichertendatenXML>";
}

// Its Kostentraegerkennung 109500969 is the number that appears in the built file name.
const std::string kInsuranceData =
    kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>"
                   "<Beginn>20200101</Beginn><Kostentraeger><Kostentraegerkennung>109500969"
                   "</Kostentraegerkennung><Name>Kasse</Name></Kostentraeger></Versicherungsschutz>"
                   "</Versicherter></UC_allgemeineVersicherungsdatenXML>";

// Gueltig_bis 20261231 is expected back as 31.12.2026; DMP, group and status are expected
// verbatim.
const std::string kProtectedData =
    kDeclaration + "<UC_geschuetzteVersichertendatenXML><Zuzahlungsstatus><Status>1</Status>"
                   "<Gueltig_bis>20261231</Gueltig_bis></Zuzahlungsstatus>"
                   "<Besondere_Personengruppe>04</Besondere_Personengruppe><DMP>01</DMP>"
                   "</UC_geschuetzteVersichertendatenXML>";

const std::string kStandardPerson = "<Geburtsdatum>19640812</Geburtsdatum><Vorname>Erika</Vorname>"
                                    "<Nachname>Mustermann</Nachname><Geschlecht>W</Geschlecht>";

// The value of the line with `key` (text up to and including "=").
std::string LineValue(const TLineList& lines, std::string_view key) {
    // The first line with the prefix wins; an absent key adds a failure and returns "", so a check
    // for an empty value still fails when the line is missing.
    for (const std::string& line : lines)
        if (line.starts_with(key))
            return line.substr(key.size());
    ADD_FAILURE() << "no line " << key;
    return {};
}

class EGKPatientTest : public ::testing::Test {
protected:
    // Records loaded with read date 0 take this time, 5 Dec 2026 14:07:09.
    FixedClock clock_{At(2026, 12, 5, 14, 7, 9)};
};

TEST_F(EGKPatientTest, DatesOfDayZeroOrEarlierAreWrittenEmpty) {
    // As the cases show, both YYYYMMDD and DDMMYYYY text are read. 30.12.1899 is day 0: it, any
    // earlier date and a missing element all give an empty value, while 31.12.1899, day 1, is
    // written.
    const struct {
        std::string person;
        std::string written;
    } cases[] = {
        {"<Nachname>A</Nachname>", ""},
        {"<Geburtsdatum>01011850</Geburtsdatum>", ""},
        {"<Geburtsdatum>30121899</Geburtsdatum>", ""},
        {"<Geburtsdatum>31121899</Geburtsdatum>", "31.12.1899"},
        {"<Geburtsdatum>01011900</Geburtsdatum>", "01.01.1900"},
        {"<Geburtsdatum>19640812</Geburtsdatum>", "12.08.1964"},
    };
    for (const auto& c : cases) {
        TEGKPatient record(kCardFileName, clock_);
        ASSERT_TRUE(record.SetXmlData(PersonalData(c.person), "", "", 0));
        TLineList fields;
        record.WriteFields(fields);
        // All 48 lines are written even when nearly every element is missing.
        ASSERT_EQ(fields.size(), 48u);
        EXPECT_EQ(LineValue(fields, "Geburtsdatum="), c.written) << c.person;
        // Without insurance data both coverage dates stay empty.
        EXPECT_EQ(LineValue(fields, "Versichert ab="), "");
        EXPECT_EQ(LineValue(fields, "Versichert bis="), "");
    }
}

TEST_F(EGKPatientTest, ProtectedLinesAreEmptyWithoutProtectedData) {
    TEGKPatient with(kCardFileName, clock_);
    ASSERT_TRUE(with.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, kProtectedData, 0));
    TLineList lines;
    with.WriteFields(lines);
    EXPECT_EQ(LineValue(lines, "DMP="), "01");
    EXPECT_EQ(LineValue(lines, "Besondere_Personengruppe="), "04");
    EXPECT_EQ(LineValue(lines, "Zuzahlungsstatus_Status="), "1");
    EXPECT_EQ(LineValue(lines, "Zuzahlungsstatus_Gueltig_bis="), "31.12.2026");

    // A short non-XML byte string and an empty string both count as no protected data. The GD line
    // still carries the text exactly as given.
    for (const std::string& gd : {std::string("\x6A\x82"), std::string()}) {
        TEGKPatient without(kCardFileName, clock_);
        ASSERT_TRUE(without.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, gd, 0));
        const TLineList file = RecordFileLines(without);
        // 53 lines, of which the four protected ones are the last.
        ASSERT_EQ(file.size(), 53u);
        EXPECT_EQ(file[4], "GD=" + gd);
        EXPECT_EQ(file[49], "DMP=");
        EXPECT_EQ(file[50], "Besondere_Personengruppe=");
        EXPECT_EQ(file[51], "Zuzahlungsstatus_Status=");
        EXPECT_EQ(file[52], "Zuzahlungsstatus_Gueltig_bis=");
    }
}

TEST_F(EGKPatientTest, SexLineIsMOnlyForMale) {
    const struct {
        std::string value;
        std::string line;
    } cases[] = {{"M", "Geschlecht=M"},
                 {"1", "Geschlecht=M"},
                 {"W", "Geschlecht=W"},
                 {"X", "Geschlecht=W"},
                 {"", "Geschlecht=W"}};
    // Only "M" and "1" give M; any other value, including an empty element, gives W.
    for (const auto& c : cases) {
        TEGKPatient record(kCardFileName, clock_);
        ASSERT_TRUE(record.SetXmlData(
            PersonalData("<Nachname>A</Nachname><Geschlecht>" + c.value + "</Geschlecht>"), "", "",
            0));
        TLineList fields;
        record.WriteFields(fields);
        EXPECT_EQ(fields[6], c.line) << c.value;
    }
}

// A nonzero read date passed to SetXmlData is kept and SetReadDate can replace it; passing 0 takes
// the clock's time instead.
TEST_F(EGKPatientTest, ReadDateIsKeptOrTakenFromTheClock) {
    TEGKPatient given(kCardFileName, clock_);
    ASSERT_TRUE(given.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, "",
                                 At(2025, 1, 2, 3, 4, 5)));
    EXPECT_EQ(given.GetReadDate(), At(2025, 1, 2, 3, 4, 5));
    given.SetReadDate(At(2024, 6, 7));
    EXPECT_EQ(given.GetReadDate(), At(2024, 6, 7));

    TEGKPatient now(kCardFileName, clock_);
    ASSERT_TRUE(now.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, "", 0));
    EXPECT_EQ(now.GetReadDate(), clock_.value);
}

TEST_F(EGKPatientTest, EmptyPersonalDataDoNotDecode) {
    TEGKPatient record(kCardFileName, clock_);
    // Without personal data the load fails and the read date stays 0.
    EXPECT_FALSE(record.SetXmlData("", kInsuranceData, kProtectedData, 0));
    EXPECT_EQ(record.GetReadDate(), 0);
}

TEST_F(EGKPatientTest, SameCardAtTwoTimesIsTheSamePersonButNotTheSameData) {
    TEGKPatient first(kCardFileName, clock_);
    TEGKPatient second(kCardFileName, clock_);
    TEGKPatient again(kCardFileName, clock_);
    ASSERT_TRUE(first.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, kProtectedData,
                                 At(2026, 3, 31, 12)));
    ASSERT_TRUE(second.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, kProtectedData,
                                  At(2026, 4, 1, 12)));
    ASSERT_TRUE(again.SetXmlData(PersonalData(kStandardPerson), kInsuranceData, kProtectedData,
                                 At(2026, 3, 31, 12)));
    // SameData includes the read date, so one day apart differs, while IsSamePerson ignores it.
    EXPECT_FALSE(first.SameData(second));
    EXPECT_TRUE(first.IsSamePerson(second));
    EXPECT_TRUE(first.SameData(again));

    TEGKPatient otherBirth(kCardFileName, clock_);
    ASSERT_TRUE(otherBirth.SetXmlData(
        PersonalData("<Geburtsdatum>19640813</Geburtsdatum><Nachname>Mustermann</Nachname>"),
        kInsuranceData, kProtectedData, At(2026, 3, 31, 12)));
    // A birth date one day off is another person even with the same name and card data.
    EXPECT_FALSE(first.IsSamePerson(otherBirth));

    TKVKPatient kvk(kCardFileName, clock_);
    ASSERT_TRUE(kvk.LoadFromCardData(test::KVKTemplateBuilder::Standard().Build()));
    // A KVK record is never the same person as an EGK one, in either direction.
    EXPECT_FALSE(first.IsSamePerson(kvk));
    EXPECT_FALSE(kvk.IsSamePerson(first));
}

TEST_F(EGKPatientTest, FileNameFromReadDateNamesAndNumbers) {
    TEGKPatient record(kCardFileName, clock_);
    ASSERT_TRUE(record.SetXmlData(PersonalData("<Nachname>O'Neil/M\xFCller?</Nachname>"),
                                  kInsuranceData, "", At(2026, 12, 5, 23, 59, 59)));
    // Worked example: the date part comes from the read date only, so 23:59:59 still gives
    // 20261205. '/' and '?' become '_', while the apostrophe and \xFC stay. With no first name the
    // parts join as "M\xFCller_" + "_" + "" + "_", then the cost bearer number, the card ID and
    // the counter padded to five digits.
    EXPECT_EQ(record.BuildFileName(3), "20261205_O'Neil_M\xFCller___109500969_X110411675_00003");
}

TEST_F(EGKPatientTest, LineBreaksInTextsCannotAddLines) {
    TEGKPatient record(kCardFileName, clock_);
    // CR and LF in names, and a protected data text of only CR LF, must not start new lines.
    ASSERT_TRUE(record.SetXmlData(
        PersonalData("<Nachname>A\r\nVersicherten_ID=Z999</Nachname><Vorname>B\nC</Vorname>"),
        kInsuranceData, "\r\n", 0));
    const ByteString file = RecordFileBytes(record);
    // The file keeps its 53 lines, each ending in CR LF, and reading it back finds the original ID
    // rather than the injected one.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 53);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 53);
    const auto load = ReadEGKRecordFile(file, "a.egk", clock_);
    ASSERT_EQ(load.status, RecordFileStatus::Loaded);
    EXPECT_EQ(load.record->Data().Versicherten_ID.str(), "X110411675");
}

} // namespace
} // namespace orvena
