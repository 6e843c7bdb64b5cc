// The eGK page's field rules, without widgets: record files and decoded
// documents in, the text and highlight of every display field out.
#include "app/record_display/record_fields.h"
#include "app/record_display_fixture.h"
#include "app/record_fields_expect.h"
#include "ui/catalogue/catalogue.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

using display_test::At;
using display_test::ExpectRecordCases;
using display_test::LoadRecord;
using enum DisplayField;

TEST(RecordFieldsTest, EGKRecordFiles) {
    // Each case gives a record file, the "now" stamp, a language and the expected field texts; a
    // third value of true marks an expected highlight. Example: in egk_v52, 31.12.2025 is past on
    // 31.03.2026 and is highlighted. In egk_v50, cover ending 31.12.2030 is still current at
    // 23.59.59 that day and is not highlighted.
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

// Every code of every coded eGK field, with the values just outside.
TEST(RecordFieldsTest, CodedEGKFieldsShowTheirValueTexts) {
    // One coded field: a setter that writes a code into the data, and the German texts for the
    // codes 1, 2 and upwards, in order.
    struct Case {
        DisplayField field;
        std::function<void(TEGKData&, int)> set;
        std::vector<std::string> texts; // for the codes 1, 2, ...
    };
    // Gender is set as a plain int, and every other code is set as a single byte.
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
        // Codes run from 0 to one past the last text, so each field is also tried just below and
        // just above its range. Example: gender has two texts, so codes 0 to 3 are tried, and 0
        // and 3 must show nothing.
        for (int code = 0; code <= last + 1; ++code) {
            // A new record for each code, so nothing carries over from the code before.
            TEGKData data;
            // Vorhanden plus a non-empty Zuzahlungsstatus makes the protected group show; without
            // that, DMP and the special-persons field would stay empty for every code.
            data.Prot.Vorhanden = true;
            data.Prot.Zuzahlungsstatus = "0";
            c.set(data, code);
            const std::string expected = code >= 1 && code <= last ? c.texts[code - 1] : "";
            // No date is set here, so 0 is passed as "now".
            EXPECT_EQ(EGKRecordFields(data, 0, Language::German)[c.field].text, expected)
                << LayoutOf(c.field).name << " code " << code;
        }
    }
}

// Without protected data nothing of the group shows, whatever the record's
// flags hold. The decoder marks every decoded card as having protected data;
// a card that delivered no document for them leaves the three texts empty.
TEST(RecordFieldsTest, ProtectedDataGroupOnlyWithProtectedData) {
    // Exemption, date and DMP code are set, but Vorhanden is false and all three document texts
    // are empty.
    TEGKData data;
    data.Prot.Zuzahlungsbefreit = true;
    data.Prot.ZuzahlungGueltigBis = At("31.12.2025 - 00.00.00");
    data.Prot.DMPCode = 1;
    const TDateTime now = At("01.06.2026 - 12.00.00");
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));
    // Vorhanden alone is not enough while the three texts are empty.
    data.Prot.Vorhanden = true;
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));
    // A text alone is not enough while Vorhanden is false.
    data.Prot.Vorhanden = false;
    data.Prot.Zuzahlungsstatus = "1";
    EXPECT_TRUE(
        EGKRecordFields(data, now, Language::German).GroupEmpty(FieldGroup::ProtDataGroupBox));

    // Any one of the document's texts makes the group show.
    for (std::string TProtEGKData::*text : {&TProtEGKData::Zuzahlungsstatus, &TProtEGKData::DMP,
                                            &TProtEGKData::BesonderePersonengruppe}) {
        TEGKData present = data;
        present.Prot.Vorhanden = true;
        // Zuzahlungsstatus is cleared first so that only the member under test is non-empty; when
        // that member is Zuzahlungsstatus itself, the next line sets it again.
        present.Prot.Zuzahlungsstatus.clear();
        present.Prot.*text = "1";
        const TRecordFields fields = EGKRecordFields(present, now, Language::German);
        // Once the group shows, its texts come from the codes and flags, not from the string set.
        // DMPCode 1 gives the first DMP text, the exemption flag gives "Ja", and 31.12.2025 is
        // before 01.06.2026, so the date is highlighted.
        EXPECT_EQ(fields[EditDMP].text, "Diabetes Mellitus Typ 2");
        EXPECT_EQ(fields[EditZZBefreiung].text, "Ja");
        EXPECT_EQ(fields[EditZZValidTo], (ShownField{"31.12.2025", true}));
    }

    data.Prot.Vorhanden = true;
    // An exemption whose date is 0 still shows "Ja", and the date field stays empty and
    // unhighlighted.
    data.Prot.ZuzahlungGueltigBis = 0;
    TRecordFields fields = EGKRecordFields(data, now, Language::German);
    EXPECT_EQ(fields[EditZZBefreiung].text, "Ja");
    EXPECT_EQ(fields[EditZZValidTo], ShownField{});

    // A date without the exemption belongs to nobody.
    data.Prot.Zuzahlungsbefreit = false;
    // Zuzahlungsstatus "0" keeps the group showing while the exemption is cleared. Only "No"
    // appears, and the date is dropped.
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
    // Ten characters plus " %" make exactly 12.
    data.PKV_Prozentsatz_Wahlleistung_Unterkunft = "1234567890";
    // The stored currency byte shows as €, and the display appends its own " €".
    data.PKV_Hoechstsatz_Wahlleistung_Unterkunft = "99999,99\xA4";
    // Only the treatment maximum is set here; the treatment percentage has no value, so its field
    // stays empty.
    data.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung = "3,5";
    const TRecordFields fields = EGKRecordFields(data, 0, Language::German);
    EXPECT_EQ(fields[EditUnterkunftProz].text, "1234567890 %");
    EXPECT_EQ(fields[EditUnterkunftMax].text, "99999,99€ €");
    EXPECT_EQ(fields[EditBehandlungProz].text, "");
    // The treatment maximum has no field: nothing else shows.
    EXPECT_TRUE(fields.GroupEmpty(FieldGroup::GKVGroupBox));
    EXPECT_TRUE(fields.GroupEmpty(FieldGroup::AllgVersGroupBox));
}

} // namespace
} // namespace orvena
