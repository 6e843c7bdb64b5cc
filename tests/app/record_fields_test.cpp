// The detail pages' field rules, without widgets: record files in, the text
// and highlight of every display field out.
#include "app/record_display/date_pattern.h"
#include "app/record_display/record_fields.h"
#include "app/record_display_fixture.h"
#include "ui/catalogue/catalogue.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

using display_test::At;
using display_test::LoadRecord;
using enum DisplayField;

struct Shown {
    DisplayField field;
    std::string text;
    bool highlighted = false;
};

// Every field that is not listed must show nothing and stay white, the
// fields of the other card kind included.
void ExpectFields(const TRecordFields& actual, const std::vector<Shown>& expected,
                  const std::string& context) {
    for (const FieldLayout& layout : DisplayFields()) {
        Shown want{layout.field, "", false};
        for (const Shown& listed : expected) {
            if (listed.field == layout.field)
                want = listed;
        }
        EXPECT_EQ(actual[layout.field].text, want.text) << context << ", " << layout.name;
        EXPECT_EQ(actual[layout.field].highlighted, want.highlighted)
            << context << ", " << layout.name;
    }
}

struct RecordCase {
    std::string file;
    std::string now;
    Language language;
    std::vector<Shown> shown;
};

void ExpectRecordCases(const std::vector<RecordCase>& cases) {
    for (const RecordCase& c : cases) {
        const auto record = LoadRecord(c.file);
        ASSERT_NE(record, nullptr) << c.file;
        ExpectFields(RecordFields(record.get(), At(c.now), c.language), c.shown,
                     c.file + " at " + c.now);
    }
}

TEST(RecordFieldsTest, EGKRecordFiles) {
    ExpectRecordCases({
        {"records/egk_v52.egk",
         "31.03.2026 - 17.45.30",
         Language::German,
         {{EditTitel, "Dr. med."},
          {EditVorname, "Mareike Šárka"},
          {EditName, "Weißgärber-Öztürk"},
          {EditVorsatz, "von der"},
          {EditZusatz, "Freifrau"},
          {EditGeschlecht, "weiblich"},
          {EditGebDat, "12.04.1965"},
          {EditVersNr, "T412578903"},
          {EditStrasse1, "Schönauer Straße"},
          {EditHausNr1, "17a"},
          {EditPLZ1, "79539"},
          {EditOrt1, "Lörrach"},
          {EditAdresszusatz1, "c/o Bäckerei Höfer & Söhne"},
          {EditLand1, "D"},
          {EditPLZ2, "4002"},
          {EditOrt2, "Basel"},
          {EditPostfach2, "2817"},
          {EditLand2, "CH"},
          {EditDMP, "Asthma Bronchiale"},
          {EditSpecialPersons, "Sozialhilfeempfaenger"},
          {EditZZBefreiung, "Ja"},
          {EditZZValidTo, "31.12.2025", true},
          {EditVersart, "Familienversicherter"},
          {EditRechtskreis, "West"},
          {EditKennungAKT, "109910007"},
          {EditNameAKT, "BKK-Abrechnungsstelle Süd"},
          {EditRisikoeGK, "ohne Erwerbsminderungsrente"},
          {EditAmbulant, "Nein"},
          {EditStation, "Ja"},
          {EditWOP, "52"},
          {EditIPNr, "T412578903"},
          {EditVersichertAb, "12.04.2021"},
          {EditVersichertBis, "31.12.2028"},
          {EditNameKT, "Oberrheinische Betriebskrankenkasse"},
          {EditKennungKT, "108833355"},
          {EditLandKT, "D"}}},
        // The code bytes are the decoder's (Versichertenart 5 is code 3,
        // Rechtskreis 9 code 1, a 0 for the refunds code 2).
        {"records/egk_v50.egk",
         "31.12.2030 - 23.59.59",
         Language::English,
         {{EditTitel, "Prof. Dr."},
          {EditVorname, "Hans-Günther"},
          {EditName, "Kößler"},
          {EditVorsatz, "zu"},
          {EditZusatz, "Graf"},
          {EditGeschlecht, "male"},
          {EditGebDat, "30.11.1949"},
          {EditVersNr, "H509362814"},
          {EditStrasse1, "Königsbrücker Straße"},
          {EditHausNr1, "58"},
          {EditPLZ1, "01099"},
          {EditOrt1, "Dresden"},
          {EditAdresszusatz1, "Hinterhaus, 3. OG"},
          {EditLand1, "D"},
          {EditPLZ2, "01001"},
          {EditOrt2, "Dresden"},
          {EditPostfach2, "12 03 45"},
          {EditLand2, "D"},
          {EditDMP, "Coronary cardiopathy"},
          {EditSpecialPersons, "Federal Care Law"},
          {EditZZBefreiung, "No"},
          {EditVersart, "Retiree"},
          {EditRechtskreis, "East"},
          {EditKennungAKT, "101570104"},
          {EditNameAKT, "Abrechnungszentrum Elbe-Röder & Partner"},
          {EditRisikoeGK, "no sample participation"},
          {EditAmbulant, "Yes"},
          {EditStation, "No"},
          {EditWOP, "98"},
          {EditIPNr, "H509362814"},
          {EditVersichertAb, "01.07.2008"},
          {EditVersichertBis, "31.12.2030"},
          {EditNameKT, "Gesundheitskasse Elbe-Röder"},
          {EditKennungKT, "101575519"},
          {EditLandKT, "D"}}},
        // No protected data: the whole group stays empty, no "Nein".
        {"records/egk_v52_pkv_no_gvd.egk",
         "01.04.2026 - 09.00.00",
         Language::German,
         {{EditVorname, "Jörg"},
          {EditName, "Kuhnhäuser"},
          {EditGeschlecht, "männlich"},
          {EditGebDat, "03.11.1978"},
          {EditVersNr, "P803164725"},
          {EditStrasse1, "Eppendorfer Landstraße"},
          {EditHausNr1, "104"},
          {EditPLZ1, "20249"},
          {EditOrt1, "Hamburg"},
          {EditLand1, "D"},
          {EditBeihilfe, "PBeaKK (Postbeamtenkrankenkasse)"},
          {EditTarif, "Basistraif"},
          {EditUnterkunft, "Zweibettzimmer"},
          {EditBehandlung, "Chefarzt"},
          {EditClinicCard, "Nein"},
          {EditUnterkunftProz, "100 %"},
          {EditBehandlungProz, "100 %"},
          {EditUnterkunftMax, "150,00 € €"},
          {EditIPNr, "P803164725"},
          {EditVersichertAb, "01.01.2023"},
          {EditNameKT, "Elbufer Private Krankenversicherung a.G."},
          {EditKennungKT, "168140346"},
          {EditLandKT, "D"}}},
        {"records/egk_v50_pkv_terminal.egk",
         "15.11.2025 - 11.11.11",
         Language::English,
         {{EditVorname, "Liesel"},
          {EditName, "Überreiter"},
          {EditGeschlecht, "female"},
          {EditGebDat, "19.07.1983"},
          {EditVersNr, "R706128453"},
          {EditStrasse1, "Sendlinger Straße"},
          {EditHausNr1, "23"},
          {EditPLZ1, "80331"},
          {EditOrt1, "München"},
          {EditLand1, "D"},
          {EditBeihilfe, "Allowance"},
          {EditTarif, "Rate PSKV"},
          {EditUnterkunft, "Single or twin room supplement"},
          {EditBehandlung, "General medical services"},
          {EditClinicCard, "Yes"},
          {EditUnterkunftProz, "80 %"},
          {EditBehandlungProz, "80 %"},
          {EditUnterkunftMax, "120,00 € €"},
          {EditIPNr, "R706128453"},
          {EditVersichertAb, "01.01.2010"},
          {EditNameKT, "Isartal Private Krankenversicherung AG"},
          {EditKennungKT, "168140002"},
          {EditLandKT, "D"}}},
        // The characters in which ISO-8859-15 differs from Windows-1252; an
        // exemption without a date shows "Ja" and no date; Rechtskreis 2,
        // Kostenerstattung 2 and Besondere_Personengruppe 09 have no code.
        {"display/egk_exempt_no_date.egk",
         "14.02.2026 - 10.30.00",
         Language::German,
         {{EditTitel, "Dipl.-Ing."},
          {EditVorname, "Šárka Žofie €"},
          {EditName, "Œlkers"},
          {EditGebDat, "23.07.1991"},
          {EditVersNr, "Z204817365"},
          {EditStrasse1, "Am Wall"},
          {EditHausNr1, "120"},
          {EditPLZ1, "28195"},
          {EditOrt1, "Bremen"},
          {EditLand1, "D"},
          {EditDMP, "COPD (Chronisch Obstruktive Bronchitis)"},
          {EditZZBefreiung, "Ja"},
          {EditVersart, "Mitglied"},
          {EditRisikoeGK, "mit Erwerbsminderungsrente"},
          {EditAmbulant, "Ja"},
          {EditWOP, "17"},
          {EditIPNr, "Z204817365"},
          {EditVersichertAb, "01.01.2020"},
          {EditVersichertBis, "30.06.2026"},
          {EditNameKT, "Weser-Ems Krankenkasse"},
          {EditKennungKT, "103456789"},
          {EditLandKT, "D"}}},
    });
}

TEST(RecordFieldsTest, KVKRecordFiles) {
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
    struct Case {
        std::string file;
        DisplayField field;
        std::string now;
        bool highlighted;
    };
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
    for (const Case& c : cases) {
        const auto record = LoadRecord(c.file);
        ASSERT_NE(record, nullptr);
        const TRecordFields fields = RecordFields(record.get(), At(c.now), Language::German);
        EXPECT_FALSE(fields[c.field].text.empty());
        EXPECT_EQ(fields[c.field].highlighted, c.highlighted)
            << c.file << ", " << LayoutOf(c.field).name << " at " << c.now;
    }
}

// Every code of every coded eGK field, with the values just outside.
TEST(RecordFieldsTest, CodedEGKFieldsShowTheirValueTexts) {
    struct Case {
        DisplayField field;
        std::function<void(TEGKData&, int)> set;
        std::vector<std::string> texts; // for the codes 1, 2, ...
    };
    const Case cases[] = {
        {EditGeschlecht, [](TEGKData& d, int c) { d.Geschlecht = c; }, {"männlich", "weiblich"}},
        {EditDMP,
         [](TEGKData& d, int c) { d.Prot.DMPCode = static_cast<std::uint8_t>(c); },
         {"Diabetes Mellitus Typ 2", "Brustkrebs", "Koronare Herzkrankheit",
          "Diabetes Mellitus Typ 1", "Asthma Bronchiale",
          "COPD (Chronisch Obstruktive Bronchitis)"}},
        {EditSpecialPersons,
         [](TEGKData& d, int c) {
             d.Prot.BesonderePersonengruppeCode = static_cast<std::uint8_t>(c);
         },
         {"Sozialhilfeempfaenger", "Bundesversorgungsgesetz",
          "Sozialversicherungsabkommen, Personen zeitweise im Inland",
          "Sozialversicherungsabkommen, Abrechnung nach Aufwand",
          "Sozialversicherungsabkommen, deutsch-niederländische Grenzgänger",
          "Sozialversicherungsabkommen, Abrechnung pauschal"}},
        {EditVersart,
         [](TEGKData& d, int c) { d.VersichertenartCode = static_cast<std::uint8_t>(c); },
         {"Mitglied", "Familienversicherter", "Rentner"}},
        {EditRechtskreis,
         [](TEGKData& d, int c) { d.RechtskreisCode = static_cast<std::uint8_t>(c); },
         {"Ost", "West"}},
        {EditRisikoeGK,
         [](TEGKData& d, int c) { d.VersichertenstatusRSACode = static_cast<std::uint8_t>(c); },
         {"keine Teilnahme an der Stichprobe", "mit Erwerbsminderungsrente",
          "ohne Erwerbsminderungsrente"}},
        {EditAmbulant,
         [](TEGKData& d, int c) { d.KostenerstattungAmbulantCode = static_cast<std::uint8_t>(c); },
         {"Ja", "Nein"}},
        {EditStation,
         [](TEGKData& d, int c) {
             d.KostenerstattungStationaerCode = static_cast<std::uint8_t>(c);
         },
         {"Ja", "Nein"}},
        {EditBeihilfe,
         [](TEGKData& d, int c) { d.BeihilfeCode = static_cast<std::uint8_t>(c); },
         {"Beihilfe", "PBeaKK (Postbeamtenkrankenkasse)",
          "KVB (Krankenversorgung der Bundesbahnbeamten)"}},
        {EditTarif,
         [](TEGKData& d, int c) { d.VerbandstarifCode = static_cast<std::uint8_t>(c); },
         {"Standardtarif ST", "Tarif PSKV", "Basistraif"}},
        {EditUnterkunft,
         [](TEGKData& d, int c) { d.WahlleistungUnterkunftCode = static_cast<std::uint8_t>(c); },
         {"Einbettzimmer", "Zweibettzimmer", "Mehrbettzimmer", "Ein- und Zweibettzimmerzuschlag"}},
        {EditBehandlung,
         [](TEGKData& d, int c) { d.WahlleistungAerztlichCode = static_cast<std::uint8_t>(c); },
         {"Chefarzt", "Allgemeine ärztliche Leistungen"}},
        {EditClinicCard,
         [](TEGKData& d, int c) { d.ClinicCardCode = static_cast<std::uint8_t>(c); },
         {"Ja", "Nein"}},
    };
    for (const Case& c : cases) {
        const int last = static_cast<int>(c.texts.size());
        for (int code = 0; code <= last + 1; ++code) {
            TEGKData data;
            data.Prot.Vorhanden = true;
            data.Prot.Zuzahlungsstatus = "0";
            c.set(data, code);
            const std::string expected = code >= 1 && code <= last ? c.texts[code - 1] : "";
            EXPECT_EQ(EGKRecordFields(data, 0, Language::German)[c.field].text, expected)
                << LayoutOf(c.field).name << " code " << code;
        }
    }
}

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
    for (const Case& c : cases) {
        TKVKData data;
        data.Kassenname = "IKK classic";
        data.Statusergaenzung = c.code;
        const TRecordFields fields = KVKRecordFields(data, 0, Language::German);
        EXPECT_EQ(fields[EditStatErg].text, c.shown) << "code " << c.code;
        EXPECT_EQ(fields[EditKkName].text, c.fundName) << "code " << c.code;
    }
    TKVKData english;
    english.Statusergaenzung = "C";
    EXPECT_EQ(KVKRecordFields(english, 0, Language::English)[EditStatErg].text,
              "C (Eastern insurance, DMP = 2)");
}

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
    TDateTime first1900 = 0;
    ASSERT_TRUE(TryEncodeDate(1900, 1, 1, first1900));
    const TDateTime now = At("01.06.2026 - 12.00.00");

    TEGKData egk;
    egk.Geburtsdatum = 1.0;
    egk.VersichertAb = 1.0;
    egk.VersichertBis = 1.0;
    TRecordFields fields = EGKRecordFields(egk, now, Language::German);
    for (DisplayField field : {EditGebDat, EditVersichertAb, EditVersichertBis})
        EXPECT_EQ(fields[field], ShownField{}) << LayoutOf(field).name;

    egk.Geburtsdatum = first1900;
    EXPECT_EQ(EGKRecordFields(egk, now, Language::German)[EditGebDat].text, "01.01.1900");

    TKVKData kvk;
    fields = KVKRecordFields(kvk, now, Language::German);
    EXPECT_EQ(fields[EditKVKGueltDat], ShownField{});
    EXPECT_EQ(fields[EditKVKGebDat], ShownField{});
}

// Without protected data nothing of the group shows, whatever the record's
// flags hold. The decoder marks every decoded card as having protected data;
// a card that delivered no document for them leaves the three texts empty.
TEST(RecordFieldsTest, ProtectedDataGroupOnlyWithProtectedData) {
    TEGKData data;
    data.Prot.Zuzahlungsbefreit = true;
    data.Prot.ZuzahlungGueltigBis = At("31.12.2025 - 00.00.00");
    data.Prot.DMPCode = 1;
    const TDateTime now = At("01.06.2026 - 12.00.00");
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));
    data.Prot.Vorhanden = true;
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));
    data.Prot.Vorhanden = false;
    data.Prot.Zuzahlungsstatus = "1";
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));

    // Any one of the document's texts makes the group show.
    for (std::string TProtEGKData::*text : {&TProtEGKData::Zuzahlungsstatus, &TProtEGKData::DMP,
                                            &TProtEGKData::BesonderePersonengruppe}) {
        TEGKData present = data;
        present.Prot.Vorhanden = true;
        present.Prot.Zuzahlungsstatus.clear();
        present.Prot.*text = "1";
        const TRecordFields fields = EGKRecordFields(present, now, Language::German);
        EXPECT_EQ(fields[EditDMP].text, "Diabetes Mellitus Typ 2");
        EXPECT_EQ(fields[EditZZBefreiung].text, "Ja");
        EXPECT_EQ(fields[EditZZValidTo], (ShownField{"31.12.2025", true}));
    }

    data.Prot.Vorhanden = true;
    data.Prot.ZuzahlungGueltigBis = 0;
    TRecordFields fields = EGKRecordFields(data, now, Language::German);
    EXPECT_EQ(fields[EditZZBefreiung].text, "Ja");
    EXPECT_EQ(fields[EditZZValidTo], ShownField{});

    // A date without the exemption belongs to nobody.
    data.Prot.Zuzahlungsbefreit = false;
    data.Prot.Zuzahlungsstatus = "0";
    data.Prot.ZuzahlungGueltigBis = At("31.12.2025 - 00.00.00");
    fields = EGKRecordFields(data, now, Language::English);
    EXPECT_EQ(fields[EditZZBefreiung].text, "No");
    EXPECT_EQ(fields[EditZZValidTo], ShownField{});
}

// The private-insurance figures keep their unit within 12 characters; the
// widest value the record holds (10 characters) just fits.
TEST(RecordFieldsTest, FiguresCarryTheirUnitWithinTwelveCharacters) {
    TEGKData data;
    data.PKV_Prozentsatz_Wahlleistung_Unterkunft = "1234567890";
    data.PKV_Hoechstsatz_Wahlleistung_Unterkunft = "99999,99\xA4";
    data.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung = "3,5";
    const TRecordFields fields = EGKRecordFields(data, 0, Language::German);
    EXPECT_EQ(fields[EditUnterkunftProz].text, "1234567890 %");
    EXPECT_EQ(fields[EditUnterkunftMax].text, "99999,99€ €");
    EXPECT_EQ(fields[EditBehandlungProz].text, "");
    // The treatment maximum has no field: nothing else shows.
    EXPECT_TRUE(fields.GroupEmpty(FieldGroup::GKVGroupBox));
    EXPECT_TRUE(fields.GroupEmpty(FieldGroup::AllgVersGroupBox));
}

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
    EXPECT_EQ(FormatDatePattern(date, Text(TextId::fmtDate, Language::German)), "01.02.1970");
    EXPECT_EQ(FormatDatePattern(date, Text(TextId::fmtDate, Language::English)), "01.02.1970");
    EXPECT_EQ(FormatDatePattern(date, "yyyy-mm-dd"), "1970-02-01");
    EXPECT_EQ(FormatDatePattern(date + 0.75, "d.m.yy"), "1.2.70");
    EXPECT_EQ(FormatDatePattern(date, "'Tag' dd, \"mm\""), "Tag 01, mm");
    EXPECT_EQ(FormatDatePattern(date, "DD/MM/YYYY \"open"), "01/02/1970 open");
}

// The captions of the window, read against the catalogue's own wording.
TEST(RecordFieldsTest, EveryFieldHasItsCaption) {
    // Each group's fields in display order, with their German captions.
    struct GroupFields {
        FieldGroup group;
        std::vector<std::pair<DisplayField, std::string>> fields;
    };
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
    std::size_t position = 0;
    for (const GroupFields& group : german) {
        for (const auto& [field, caption] : group.fields) {
            ASSERT_LT(position, kDisplayFieldCount);
            EXPECT_EQ(DisplayFields()[position].field, field) << LayoutOf(field).name;
            EXPECT_EQ(LayoutOf(field).group, group.group) << LayoutOf(field).name;
            EXPECT_EQ(FieldCaption(field, Language::German), caption) << LayoutOf(field).name;
            ++position;
        }
    }
    EXPECT_EQ(position, kDisplayFieldCount);
    EXPECT_EQ(FieldCaption(EditKVKNameZus, Language::English), "Name affix:");
    EXPECT_EQ(FieldCaption(EditKVKPLZ, Language::English), "ZIP code:");
    EXPECT_EQ(FieldCaption(EditPLZ1, Language::English), "Zip code:");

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
    for (const auto& [group, page, germanCaption, englishCaption] : groups) {
        EXPECT_EQ(LayoutOf(group).page, page) << LayoutOf(group).name;
        EXPECT_EQ(GroupCaption(group, Language::German), germanCaption);
        EXPECT_EQ(GroupCaption(group, Language::English), englishCaption);
    }
}

} // namespace
} // namespace orvena
