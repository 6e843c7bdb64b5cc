// The detail pages' field rules, without widgets: KVK record files, the
// highlight of passed dates, captions and date patterns.
#include "app/record_display/date_pattern.h"
#include "app/record_display/record_fields.h"
#include "app/record_display_fixture.h"
#include "app/record_fields_expect.h"
#include "ui/catalogue/catalogue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

using display_test::At;
using display_test::ExpectRecordCases;
using display_test::LoadRecord;
using enum DisplayField;

TEST(RecordFieldsTest, KVKRecordFiles) {
    // Each case loads its file, builds the fields at the given time and in the given language, and
    // compares every field of both card kinds through ExpectFields, so any field left out of a
    // list must come out empty and white. The second case has a validity date before its time and
    // so is highlighted, and it has neither title nor name affix. The last case shows the insurant
    // status 9 bare, and English turns the bracketed meanings into English words.
    ExpectRecordCases({
        {"records/kvk_commands.kvk",
         "05.12.2026 - 14.07.09",
         Language::German,
         {{EditKkName, "AOK Baden-Württemberg"},
          {EditKkNum, "6800123"},
          {EditVKNR, "23456"},
          {EditStatErg, "1 (Westkasse)"},
          {EditRisiko, "000"},
          {EditKVKGueltDat, "2029-12-31"},
          {EditVersNum, "100234567"},
          {EditVersStat, "1 (Mitglied)"},
          {EditKVKTitel, "Dr."},
          {EditKVKVorname, "Jürgen"},
          {EditKVKNameZus, "von"},
          {EditKVKName, "Müller-Lüdenscheidt"},
          {EditKVKGebDat, "1958-07-03"},
          {EditKVKAdresse, "Königstraße 12"},
          {EditKVKPLZ, "70173"},
          {EditKVKOrt, "Stuttgart"},
          {EditKVKLand, "D"}}},
        // Statusergänzung 5 has no meaning and stands alone.
        {"records/kvk_fixed_text.kvk",
         "01.03.2024 - 08.00.00",
         Language::English,
         {{EditKkName, "BKK Gesundheit Süd"},
          {EditKkNum, "8765432"},
          {EditVKNR, "12345"},
          {EditStatErg, "5"},
          {EditRisiko, "000"},
          {EditKVKGueltDat, "2024-02-28", true},
          {EditVersNum, "987654321098"},
          {EditVersStat, "3 (Co-insured dependant)"},
          {EditKVKVorname, "Brünhilde"},
          {EditKVKName, "Straßburger"},
          {EditKVKGebDat, "1960-02-29"},
          {EditKVKAdresse, "Am Mühlbach 3a"},
          {EditKVKPLZ, "79100"},
          {EditKVKOrt, "Freiburg im Breisgau"},
          {EditKVKLand, "D"}}},
        {"display/kvk_sva.kvk",
         "14.02.2026 - 10.30.00",
         Language::German,
         {{EditKkName, "AOK Nordwest/SVA"},
          {EditKkNum, "3306512"},
          {EditVKNR, "17201"},
          {EditStatErg, "7 (SVA)"},
          {EditRisiko, "401"},
          {EditKVKGueltDat, "2025-12-31", true},
          {EditVersNum, "540119823"},
          {EditVersStat, "5 (Rentner)"},
          {EditKVKVorname, "Ivana"},
          {EditKVKName, "Kovacevic"},
          {EditKVKGebDat, "1952-03-08"},
          {EditKVKAdresse, "Hafenstraße 4"},
          {EditKVKPLZ, "24103"},
          {EditKVKOrt, "Kiel"},
          {EditKVKLand, "D"}}},
        {"display/kvk_bvg.kvk",
         "14.02.2026 - 10.30.00",
         Language::English,
         {{EditKkName, "Landesamt Soziale Dienste/BVG"},
          {EditKkNum, "1060000"},
          {EditVKNR, "04711"},
          {EditStatErg, "6 (BVG)"},
          {EditRisiko, "000"},
          {EditKVKGueltDat, "2027-06-30"},
          {EditVersNum, "100000017"},
          {EditVersStat, "9"},
          {EditKVKTitel, "Prof."},
          {EditKVKVorname, "Gerd"},
          {EditKVKNameZus, "von"},
          {EditKVKName, "Habermann"},
          {EditKVKGebDat, "1931-11-02"},
          {EditKVKAdresse, "Mühlenweg 1"},
          {EditKVKPLZ, "23552"},
          {EditKVKOrt, "Lübeck"},
          {EditKVKLand, "D"}}},
    });
}

// eGK dates count whole days (the last day is still valid); a KVK is valid
// through its whole last day, to the second.
TEST(RecordFieldsTest, HighlightStartsTheDayAfterTheLastValidDay) {
    // One date field of one loaded file, the time to show it at, and whether it must be
    // highlighted then.
    struct Case {
        std::string file;
        DisplayField field;
        std::string now;
        bool highlighted;
    };
    // The eGK fields turn highlighted at the first second of the day after the last valid day. The
    // KVK field is still white at the midnight that starts the next day, turns highlighted one
    // second later at 00.00.01, and stays so on later days.
    const Case cases[] = {
        {"records/egk_v52.egk", EditVersichertBis, "30.12.2028 - 12.00.00", false},
        {"records/egk_v52.egk", EditVersichertBis, "31.12.2028 - 00.00.00", false},
        {"records/egk_v52.egk", EditVersichertBis, "31.12.2028 - 23.59.59", false},
        {"records/egk_v52.egk", EditVersichertBis, "01.01.2029 - 00.00.00", true},
        {"records/egk_v52.egk", EditZZValidTo, "31.12.2025 - 23.59.59", false},
        {"records/egk_v52.egk", EditZZValidTo, "01.01.2026 - 00.00.00", true},
        {"records/kvk_commands.kvk", EditKVKGueltDat, "31.12.2029 - 00.00.00", false},
        {"records/kvk_commands.kvk", EditKVKGueltDat, "31.12.2029 - 23.59.59", false},
        {"records/kvk_commands.kvk", EditKVKGueltDat, "01.01.2030 - 00.00.00", false},
        {"records/kvk_commands.kvk", EditKVKGueltDat, "01.01.2030 - 00.00.01", true},
        {"records/kvk_commands.kvk", EditKVKGueltDat, "17.01.2030 - 09.00.00", true},
    };
    // German is fixed here since only the highlight is checked; each case loads its file afresh.
    for (const Case& c : cases) {
        const auto record = LoadRecord(c.file);
        ASSERT_NE(record, nullptr);
        const TRecordFields fields = RecordFields(record.get(), At(c.now), Language::German);
        // A date that failed to show would also be white, so the text is checked first; otherwise
        // a missing value could pass as not yet highlighted.
        EXPECT_FALSE(fields[c.field].text.empty());
        EXPECT_EQ(fields[c.field].highlighted, c.highlighted)
            << c.file << ", " << LayoutOf(c.field).name << " at " << c.now;
    }
}

// The supplement code becomes the code followed by its meaning in brackets. Digits give a region,
// or for 6, 7 and 8 a kind that is also appended to the fund name after a slash, while upper-case
// letters add a region and a DMP number. A lower-case letter, an unknown digit and the empty code
// show as given, and the fund name stays unchanged.
TEST(RecordFieldsTest, StatusSupplementShowsCodeMeaningAndDMP) {
    struct Case {
        std::string code;
        std::string shown;
        std::string fundName;
    };
    const Case cases[] = {
        {"1", "1 (Westkasse)", "IKK classic"},
        {"6", "6 (BVG)", "IKK classic/BVG"},
        {"7", "7 (SVA)", "IKK classic/SVA"},
        {"8", "8 (SVA)", "IKK classic/SVA"},
        {"9", "9 (Ostkasse)", "IKK classic"},
        {"M", "M (Westkasse, DMP = 1)", "IKK classic"},
        {"X", "X (Ostkasse, DMP = 1)", "IKK classic"},
        {"A", "A (Westkasse, DMP = 2)", "IKK classic"},
        {"C", "C (Ostkasse, DMP = 2)", "IKK classic"},
        {"K", "K (Westkasse, DMP = 3)", "IKK classic"},
        {"L", "L (Ostkasse, DMP = 3)", "IKK classic"},
        {"E", "E (Westkasse, DMP = 4)", "IKK classic"},
        {"N", "N (Ostkasse, DMP = 4)", "IKK classic"},
        {"m", "m", "IKK classic"},
        {"4", "4", "IKK classic"},
        {"", "", "IKK classic"},
    };
    // Only the fund name and the code are set, and every other member keeps its default; the time
    // passed is 0 since neither field checked here is a date.
    for (const Case& c : cases) {
        TKVKData data;
        data.Kassenname = "IKK classic";
        data.Statusergaenzung = c.code;
        const TRecordFields fields = KVKRecordFields(data, 0, Language::German);
        EXPECT_EQ(fields[EditStatErg].text, c.shown) << "code " << c.code;
        EXPECT_EQ(fields[EditKkName].text, c.fundName) << "code " << c.code;
    }
    // The same code in English changes only the words in brackets, and the DMP number stays.
    TKVKData english;
    english.Statusergaenzung = "C";
    EXPECT_EQ(KVKRecordFields(english, 0, Language::English)[EditStatErg].text,
              "C (Eastern insurance, DMP = 2)");
}

// The status text splits after its first character: that character gives the insurant kind, with
// its meaning when it is known, and the rest is the risk code, kept as written. So "3117" gives
// kind 3 with its meaning and risk "117", "5 9" keeps the blank in " 9", "2000" shows the bare 2,
// and a one-character status leaves the risk empty.
TEST(RecordFieldsTest, StatusGivesInsurantKindAndRiskCode) {
    struct Case {
        std::string status;
        std::string kind;
        std::string risk;
    };
    const Case cases[] = {
        {"1000", "1 (Mitglied)", "000"}, {"3117", "3 (Familienversicherter)", "117"},
        {"5 9", "5 (Rentner)", " 9"},    {"2000", "2", "000"},
        {"1", "1 (Mitglied)", ""},       {"", "", ""},
    };
    for (const Case& c : cases) {
        TKVKData data;
        data.Status = c.status;
        const TRecordFields fields = KVKRecordFields(data, 0, Language::German);
        EXPECT_EQ(fields[EditVersStat].text, c.kind) << "status '" << c.status << "'";
        EXPECT_EQ(fields[EditRisiko].text, c.risk) << "status '" << c.status << "'";
    }
}

// 0 is "no date" on both card kinds; the eGK dates show only after 31.12.1899.
TEST(RecordFieldsTest, MissingDatesShowNothingAndAreNeverHighlighted) {
    // The serial value of the first day that must show is taken from the encoder rather than
    // written out.
    TDateTime first1900 = 0;
    ASSERT_TRUE(TryEncodeDate(1900, 1, 1, first1900));
    const TDateTime now = At("01.06.2026 - 12.00.00");

    TEGKData egk;
    // All three eGK dates must treat 1.0 as missing: each field has to equal a default ShownField,
    // which also rules out a highlight on the expiry date although the time given lies later.
    egk.Geburtsdatum = 1.0;
    egk.VersichertAb = 1.0;
    egk.VersichertBis = 1.0;
    TRecordFields fields = EGKRecordFields(egk, now, Language::German);
    for (DisplayField field : {EditGebDat, EditVersichertAb, EditVersichertBis})
        EXPECT_EQ(fields[field], ShownField{}) << LayoutOf(field).name;

    // The first day of the range does show, in the German date pattern.
    egk.Geburtsdatum = first1900;
    EXPECT_EQ(EGKRecordFields(egk, now, Language::German)[EditGebDat].text, "01.01.1900");

    // A default TKVKData leaves both KVK dates at 0, and these must show nothing too.
    TKVKData kvk;
    fields = KVKRecordFields(kvk, now, Language::German);
    EXPECT_EQ(fields[EditKVKGueltDat], ShownField{});
    EXPECT_EQ(fields[EditKVKGebDat], ShownField{});
}

// Without a record the no-data page is chosen, and RecordFields still returns fields with every
// group empty; a loaded eGK or KVK file selects its own page.
TEST(RecordFieldsTest, NoRecordShowsTheEmptyPage) {
    EXPECT_EQ(PageForRecord(nullptr), DetailPage::NoData);
    const TRecordFields fields = RecordFields(nullptr, 0, Language::German);
    for (const GroupLayout& group : DisplayGroups())
        EXPECT_TRUE(fields.GroupEmpty(group.group)) << group.name;
    EXPECT_EQ(PageForRecord(LoadRecord("records/egk_v52.egk").get()), DetailPage::eGK);
    EXPECT_EQ(PageForRecord(LoadRecord("records/kvk_commands.kvk").get()), DetailPage::KVK);
}

TEST(RecordFieldsTest, DatePatterns) {
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDate(1970, 2, 1, date));
    // The catalogue's date pattern gives the same form in both languages: day, month and
    // four-digit year, each padded.
    EXPECT_EQ(FormatDatePattern(date, Text(TextId::fmtDate, Language::German)), "01.02.1970");
    EXPECT_EQ(FormatDatePattern(date, Text(TextId::fmtDate, Language::English)), "01.02.1970");
    EXPECT_EQ(FormatDatePattern(date, "yyyy-mm-dd"), "1970-02-01");
    // Single letters drop the padding, yy keeps the last two year digits, and the 0.75 of a day is
    // ignored.
    EXPECT_EQ(FormatDatePattern(date + 0.75, "d.m.yy"), "1.2.70");
    // Text in single or double quotes is copied without its quotes, so mm inside quotes stays
    // literal.
    EXPECT_EQ(FormatDatePattern(date, "'Tag' dd, \"mm\""), "Tag 01, mm");
    // Upper-case letters work like lower-case ones, and a double quote left open copies the rest
    // of the pattern as text.
    EXPECT_EQ(FormatDatePattern(date, "DD/MM/YYYY \"open"), "01/02/1970 open");
}

// The captions of the window, read against the catalogue's own wording.
TEST(RecordFieldsTest, EveryFieldHasItsCaption) {
    // Each group's fields in display order, with their German captions.
    struct GroupFields {
        FieldGroup group;
        std::vector<std::pair<DisplayField, std::string>> fields;
    };
    // The German table lists the fields in exactly the order of DisplayFields, grouped by box, so
    // it fixes the order, group and caption of every field at once.
    const GroupFields german[] = {
        {FieldGroup::AllgDataGroupBox,
         {{EditTitel, "Titel:"},
          {EditVorname, "Vorname:"},
          {EditName, "Name:"},
          {EditVorsatz, "Vorsatzwort:"},
          {EditZusatz, "Namenszusatz:"},
          {EditGeschlecht, "Geschlecht:"},
          {EditGebDat, "Geburtsdatum:"},
          {EditVersNr, "Versichertennummer:"}}},
        {FieldGroup::Adresse1GB,
         {{EditStrasse1, "Straße:"},
          {EditHausNr1, "Nr.:"},
          {EditPLZ1, "PLZ:"},
          {EditOrt1, "Ort:"},
          {EditAdresszusatz1, "Adresszusatz:"},
          {EditPostfach1, "Postfach:"},
          {EditLand1, "Land:"}}},
        {FieldGroup::Adresse2GB,
         {{EditStrasse2, "Straße:"},
          {EditHausNr2, "Nr.:"},
          {EditPLZ2, "PLZ:"},
          {EditOrt2, "Ort:"},
          {EditAdresszusatz2, "Adresszusatz:"},
          {EditPostfach2, "Postfach:"},
          {EditLand2, "Land:"}}},
        {FieldGroup::ProtDataGroupBox,
         {{EditDMP, "DMP-Kennzeichnung:"},
          {EditSpecialPersons, "Besondere Personengruppe:"},
          {EditZZBefreiung, "Zuzahlungsbefreiung (§62 SGB V):"},
          {EditZZValidTo, "Gültig bis:"}}},
        {FieldGroup::GKVGroupBox,
         {{EditVersart, "Versichertenart:"},
          {EditRechtskreis, "Rechtskreis:"},
          {EditKennungAKT, "Kennung abrechnender Kostenträger:"},
          {EditNameAKT, "Name abrechnender Kostenträger:"},
          {EditRisikoeGK, "Risikostrukturausgleich:"},
          {EditAmbulant, "Kostenerstattung ambulant:"},
          {EditStation, "Kostenerstattung stationär:"},
          {EditWOP, "WOP:"}}},
        {FieldGroup::PKVGroupBox,
         {{EditBeihilfe, "Beihilfeberechtigung:"},
          {EditTarif, "Tarifkennzeichen:"},
          {EditUnterkunft, "Wahlleistung Unterkunft:"},
          {EditBehandlung, "Wahlleistung Behandlung:"},
          {EditClinicCard, "Teilnahme ClinicCard:"},
          {EditUnterkunftProz, "Prozentwert Unterkunft:"},
          {EditBehandlungProz, "Prozentwert Behandlung:"},
          {EditUnterkunftMax, "Höchstsatz Unterkunft:"}}},
        {FieldGroup::AllgVersGroupBox,
         {{EditIPNr, "Versichertennummer:"},
          {EditVersichertAb, "Versichert ab:"},
          {EditVersichertBis, "Versichert bis:"},
          {EditNameKT, "Name Kostenträger:"},
          {EditKennungKT, "Kennung Kostenträger:"},
          {EditLandKT, "Land Kostenträger:"}}},
        {FieldGroup::KVKVersicherungGroupBox,
         {{EditKkName, "Name:"},
          {EditKkNum, "IK-Nr:"},
          {EditVKNR, "VK-Nr:"},
          {EditStatErg, "Status:"},
          {EditRisiko, "Kennziffer für Risikostrukturausgleich:"}}},
        {FieldGroup::KVKKartenGroupBox, {{EditKVKGueltDat, "Gültig bis:"}}},
        {FieldGroup::KVKVersicherterGroupBox,
         {{EditVersNum, "Nummer:"},
          {EditVersStat, "Status:"},
          {EditKVKTitel, "Titel:"},
          {EditKVKVorname, "Vorname:"},
          {EditKVKNameZus, "Zusatz:"},
          {EditKVKName, "Name:"},
          {EditKVKGebDat, "Geburtsdatum:"},
          {EditKVKAdresse, "Adresse:"},
          {EditKVKPLZ, "PLZ:"},
          {EditKVKOrt, "Ort:"},
          {EditKVKLand, "Land:"}}},
    };
    // position walks DisplayFields in step with the table.
    std::size_t position = 0;
    for (const GroupFields& group : german) {
        for (const auto& [field, caption] : group.fields) {
            // ASSERT_LT ends the test before it indexes past the end, should the table hold more
            // entries than there are fields.
            ASSERT_LT(position, kDisplayFieldCount);
            EXPECT_EQ(DisplayFields()[position].field, field) << LayoutOf(field).name;
            EXPECT_EQ(LayoutOf(field).group, group.group) << LayoutOf(field).name;
            EXPECT_EQ(FieldCaption(field, Language::German), caption) << LayoutOf(field).name;
            ++position;
        }
    }
    // Equality here shows the table is not shorter either, so every field is covered exactly once.
    EXPECT_EQ(position, kDisplayFieldCount);
    // English captions are set per field: the two postal-code captions differ in letter case.
    EXPECT_EQ(FieldCaption(EditKVKNameZus, Language::English), "Name affix:");
    EXPECT_EQ(FieldCaption(EditKVKPLZ, Language::English), "ZIP code:");
    EXPECT_EQ(FieldCaption(EditPLZ1, Language::English), "Zip code:");

    // Each group with the page it sits on and its captions in both languages; every caption
    // carries a blank at each end.
    const std::tuple<FieldGroup, FieldPage, std::string, std::string> groups[] = {
        {FieldGroup::AllgDataGroupBox, FieldPage::EGKVersicherter, " Allgemeine Daten ",
         " General Data "},
        {FieldGroup::Adresse1GB, FieldPage::EGKVersicherter, " Adresse 1 ", " Address 1 "},
        {FieldGroup::Adresse2GB, FieldPage::EGKVersicherter, " Adresse 2 ", " Address 2 "},
        {FieldGroup::ProtDataGroupBox, FieldPage::EGKVersicherter, " Geschützte Daten ",
         " Protected Data "},
        {FieldGroup::GKVGroupBox, FieldPage::EGKVersicherung, " Gesetzliche Krankenversicherung ",
         " Compulsory Health Insurance "},
        {FieldGroup::PKVGroupBox, FieldPage::EGKVersicherung, " Private Krankenversicherung ",
         " Private Health Insurance "},
        {FieldGroup::AllgVersGroupBox, FieldPage::EGKVersicherung,
         " Allgemeine Versicherungsdaten ", " General Insurance Data "},
        {FieldGroup::KVKVersicherungGroupBox, FieldPage::KVK, " Krankenkasse ",
         " Health insurance fund "},
        {FieldGroup::KVKKartenGroupBox, FieldPage::KVK, " Karte ", " Card "},
        {FieldGroup::KVKVersicherterGroupBox, FieldPage::KVK, " Versicherter ", " Insurant "},
    };
    // LayoutOf also takes a group, and the page it gives must match the table.
    for (const auto& [group, page, germanCaption, englishCaption] : groups) {
        EXPECT_EQ(LayoutOf(group).page, page) << LayoutOf(group).name;
        EXPECT_EQ(GroupCaption(group, Language::German), germanCaption);
        EXPECT_EQ(GroupCaption(group, Language::English), englishCaption);
    }
}

} // namespace
} // namespace orvena
