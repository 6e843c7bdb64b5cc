/*
 * Builds small card documents by hand to check single decoding rules that the fixture cards do not
 * reach. NewerPersonalData, OlderPersonalData, NewerInsuranceData, OlderInsuranceData and
 * ProtectedData wrap a fragment into a full document. Nest turns a slash path and a text into the
 * nested elements. The tests cover address order, how a document's generation is chosen from its
 * key element and then kept, alternative element names, EGKTextToDate, the Geschlecht mapping,
 * code bytes beside their texts, protected-data codes and exemption, and cutting texts to field
 * size. Table-driven tests loop over cases and name each failing input in the message.
 */
#include "decode/egk_data.h"
#include "support/egk_documents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace orvena {
namespace {

using namespace egk_test;

// Postfach of the first and street of the second older Anschrift, which the
// fixture cards leave empty.
TEST(EGKPaths, OlderAddressesAreTakenInDocumentOrder) {
    // In the older layout, the Anschrift elements sit directly in the document. The first one
    // fills the address 1 fields and the second fills address 2, whether they hold a Postfach or
    // an Adresse with Strasse, Hausnummer and Anschriftenzusatz.
    TEGKData data = Decode(OlderPersonalData("<Anschrift><Ort>Kiel</Ort><Postfach>4711</Postfach>"
                                             "</Anschrift><Anschrift><Ort>Eutin</Ort><Adresse>"
                                             "<Strasse>Markt</Strasse><Hausnummer>3</Hausnummer>"
                                             "<Anschriftenzusatz>Laden</Anschriftenzusatz>"
                                             "</Adresse></Anschrift>"),
                           "", "");
    // Versicherten_ID is supplied by OlderPersonalData, and Prot.Vorhanden comes from the empty
    // protected document.
    EXPECT_EQ(Describe(data), "Ort1=Kiel\n"
                              "Postfach1=4711\n"
                              "Ort2=Eutin\n"
                              "Strasse2=Markt\n"
                              "Hausnr2=3\n"
                              "Anschriftenzusatz2=Laden\n"
                              "Versicherten_ID=X110000002\n"
                              "Prot.Vorhanden=1\n");
}

// A document is read as the newer generation when its key element sits under Versicherter. Once
// one generation is chosen, elements placed where only the other generation has them are ignored.
TEST(EGKGeneration, AKnownGenerationIsNeverLeftForTheOther) {
    // Newer key, older Nachname: the older path is not tried.
    TEGKData mixedPerson =
        Decode(kDeclaration + "<UC_PersoenlicheVersichertendatenXML><Versicherter>"
                              "<Versicherten_ID>X1</Versicherten_ID></Versicherter>"
                              "<Nachname>Alt</Nachname></UC_PersoenlicheVersichertendatenXML>",
               "", "");
    EXPECT_EQ(mixedPerson.Versicherten_ID.str(), "X1");
    // Nachname sits directly under the root, the older place for it. Because the newer key
    // matched, the field stays empty.
    EXPECT_EQ(mixedPerson.Nachname.str(), "");

    // Both keys: read as the newer generation.
    TEGKData bothKeys =
        Decode(kDeclaration + "<UC_PersoenlicheVersichertendatenXML>"
                              "<Versicherten_ID>OLD</Versicherten_ID><Vorname>Alt</Vorname>"
                              "<Versicherter><Versicherten_ID>NEW</Versicherten_ID><Person>"
                              "<Vorname>Neu</Vorname></Person></Versicherter>"
                              "</UC_PersoenlicheVersichertendatenXML>",
               "", "");
    // With both keys present, the newer generation wins. The older Versicherten_ID OLD and Vorname
    // Alt are ignored.
    EXPECT_EQ(bothKeys.Versicherten_ID.str(), "NEW");
    EXPECT_EQ(bothKeys.Vorname.str(), "Neu");

    // The same for the insurance data: newer key, older Name.
    TEGKData olderNameInNewerDocument =
        Decode(NewerPersonalData(""),
               kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherter>"
                              "<Versicherungsschutz><Kostentraeger><Kostentraegerkennung>1"
                              "</Kostentraegerkennung></Kostentraeger></Versicherungsschutz>"
                              "</Versicherter><Versicherungsschutz><Name>Alt</Name>"
                              "</Versicherungsschutz></UC_allgemeineVersicherungsdatenXML>",
               "");
    // The newer key element nested under Versicherter/Versicherungsschutz/Kostentraeger selects
    // the newer insurance layout. The Name placed directly under Versicherungsschutz is therefore
    // not read.
    EXPECT_EQ(olderNameInNewerDocument.KostentraegerKennung.str(), "1");
    EXPECT_EQ(olderNameInNewerDocument.KostentraegerName.str(), "");
}

// Neither document has its generation's key element, so no generation is chosen. Even a Nachname
// placed in both layouts is skipped, and only Prot.Vorhanden is set, by the empty protected
// document.
TEST(EGKGeneration, WithoutKeyElementNothingIsRead) {
    TEGKData data = Decode(
        kDeclaration + "<UC_PersoenlicheVersichertendatenXML><Nachname>Ohne</Nachname>"
                       "<Versicherter><Person><Nachname>Ohne</Nachname></Person></Versicherter>"
                       "</UC_PersoenlicheVersichertendatenXML>",
        kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherungsschutz>"
                       "<Name>Ohne</Name><Begin>20200101</Begin></Versicherungsschutz>"
                       "</UC_allgemeineVersicherungsdatenXML>",
        "");
    // Only Prot.Vorhanden is set; nothing from either document appears.
    EXPECT_EQ(Describe(data), "Prot.Vorhanden=1\n");
}

// The newer insurance layout accepts both the name without underscores and the name with
// underscores. When both are present, the underscored one's value is kept: 2 rather than 1 below.
TEST(EGKPaths, HoechstsatzUnterkunftTakesTheNameWithoutUnderscores) {
    const std::string stationaer = "Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/";
    TEGKData alternativeOnly = Decode(
        NewerPersonalData(""),
        NewerInsuranceData(Nest(stationaer + "HoechstsatzWahlleistungUnterkunft", "95,50")), "");
    EXPECT_EQ(alternativeOnly.PKV_Hoechstsatz_Wahlleistung_Unterkunft.str(), "95,50");

    TEGKData both =
        Decode(NewerPersonalData(""),
               NewerInsuranceData(
                   "<Zusatzinfos><ZusatzinfosPKV><StationaereLeistungen>"
                   "<HoechstsatzWahlleistungUnterkunft>1</HoechstsatzWahlleistungUnterkunft>"
                   "<Hoechstsatz_Wahlleistung_Unterkunft>2</Hoechstsatz_Wahlleistung_Unterkunft>"
                   "</StationaereLeistungen></ZusatzinfosPKV></Zusatzinfos>"),
               "");
    EXPECT_EQ(both.PKV_Hoechstsatz_Wahlleistung_Unterkunft.str(), "2");

    // The older generation knows only the name with underscores.
    TEGKData older = Decode(
        NewerPersonalData(""),
        OlderInsuranceData(Nest(
            "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/HoechstsatzWahlleistungUnterkunft",
            "95,50")),
        "");
    // The older layout's path with the name without underscores yields nothing.
    EXPECT_EQ(older.PKV_Hoechstsatz_Wahlleistung_Unterkunft.str(), "");
}

// Year 0 means EGKTextToDate is expected to return 0, that is, no date.
struct TDateCase {
    const char* Text;
    int Year, Month, Day; // Year 0: no date
};

// The cases fix the reading order. The first 8 bytes are read as yyyymmdd when the year is from
// 1901 on and the month is in range; otherwise they are read as ddmmyyyy. For example, "31121999"
// gives month 19 as yyyymmdd, so it becomes 31.12.1999. "19122000" gives month 20, so it becomes
// 19.12.2000. "19000101" has year 1900, and as ddmmyyyy its month 00 fails, giving 0. Any
// non-digit yields 0.
TEST(EGKDate, TextToDate) {
    const TDateCase cases[] = {
        {"19650412", 1965, 4, 12},
        {"12041965", 1965, 4, 12},
        // Every year from 1901 on reads as yyyymmdd; dates from 2020 on are
        // those of cards in use.
        {"20210412", 2021, 4, 12},
        {"19010101", 1901, 1, 1},
        {"99991231", 9999, 12, 31},
        {"31121999", 1999, 12, 31},
        {"19122000", 2000, 12, 19},
        {"29022020", 2020, 2, 29},
        {"29022021", 0, 0, 0},
        {"19000101", 0, 0, 0},
        {"19650230", 0, 0, 0},
        // A yyyymmdd reading in range that does not exist is not read again as
        // ddmmyyyy (19.02.0230 would exist).
        {"19020230", 0, 0, 0},
        {"", 0, 0, 0},
        {"00000000", 0, 0, 0},
        // Short texts: the parts take the bytes there are.
        {"1965041", 1965, 4, 1},
        {"1965", 0, 0, 0},
        // Only the first 8 bytes count.
        {"19650412T0930", 1965, 4, 12},
        {"12.04.1965", 0, 0, 0},
        {"2021-04-12", 0, 0, 0},
        {"19xx0412", 0, 0, 0},
    };
    for (const TDateCase& item : cases) {
        // Date builds the expected TDateTime; a no-date case compares against 0.
        TDateTime expected = item.Year == 0 ? 0 : Date(item.Year, item.Month, item.Day);
        EXPECT_EQ(EGKTextToDate(item.Text), expected) << '"' << item.Text << '"';
    }
}

// M, m and maennlich map to 1, and W, w and weiblich map to 2. Digit texts are read as numbers, so
// "02" gives 2, "5" gives 5 and "-1" gives -1. Other letters and empty text give 0.
TEST(EGKPersonalData, Geschlecht) {
    const std::pair<const char*, int> cases[] = {
        {"M", 1},        {"m", 1}, {"maennlich", 1}, {"W", 2}, {"w", 2},
        {"weiblich", 2}, {"2", 2}, {"1", 1},         {"5", 5}, {"02", 2},
        {"-1", -1},      {"X", 0}, {"D", 0},         {"", 0},  {"0", 0},
    };
    for (const auto& [text, expected] : cases) {
        TEGKData data = Decode(NewerPersonalData(Nest("Person/Geschlecht", text)), "", "");
        EXPECT_EQ(data.Geschlecht, expected) << '"' << text << '"';
    }
}

// The member pointers let one loop check each code byte together with the text field it comes
// from.
struct TCodeCase {
    const char* Path; // below Versicherter
    const char* Text;
    // Points at the code byte that TEGKData derives from the element's text.
    std::uint8_t TEGKData::*Code;
    int Expected;
    // Points at the field that keeps the element text as given.
    std::string TEGKData::*Stored;
};

// Each code byte renumbers the card's text, and a text outside the known values gives 0. For
// example, Kostenerstattung "0" gives 2 and "1" gives 1, and Rechtskreis "9" gives 1 and "1" gives
// 2. A leading zero or plus sign is accepted ("09" and "+9" give 1), but trailing letters are not
// ("9a" gives 0).
TEST(EGKInsuranceData, CodeBytesAndTheirTexts) {
    const char* const ambulant =
        "Zusatzinfos/ZusatzinfosGKV/Zusatzinfos_Abrechnung_GKV/Kostenerstattung_ambulant";
    const char* const stationaer =
        "Zusatzinfos/ZusatzinfosGKV/Zusatzinfos_Abrechnung_GKV/Kostenerstattung_stationaer";
    const char* const art = "Zusatzinfos/ZusatzinfosGKV/Versichertenart";
    const char* const kreis = "Zusatzinfos/ZusatzinfosGKV/Rechtskreis";
    const char* const rsa = "Zusatzinfos/ZusatzinfosGKV/Versichertenstatus_RSA";
    const char* const beihilfe = "Zusatzinfos/ZusatzinfosPKV/Beihilfeberechtigung/Kennzeichnung";
    const char* const tarif = "Zusatzinfos/ZusatzinfosPKV/PKV_Verbandstarif";
    const char* const unterkunft =
        "Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/Stationaere_Wahlleistung_Unterkunft";
    const char* const aerztlich = "Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
                                  "Stationaere_Wahlleistung_aerztliche_Behandlung";
    const char* const clinic =
        "Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/Teilnahme_ClinicCard_Verfahren";
    using D = TEGKData;
    const TCodeCase cases[] = {
        {ambulant, "0", &D::KostenerstattungAmbulantCode, 2, &D::Kostenerstattung_ambulant},
        {ambulant, "1", &D::KostenerstattungAmbulantCode, 1, &D::Kostenerstattung_ambulant},
        {ambulant, "2", &D::KostenerstattungAmbulantCode, 0, &D::Kostenerstattung_ambulant},
        {stationaer, "0", &D::KostenerstattungStationaerCode, 2, &D::Kostenerstattung_stationaer},
        {stationaer, "1", &D::KostenerstattungStationaerCode, 1, &D::Kostenerstattung_stationaer},
        {art, "1", &D::VersichertenartCode, 1, &D::Versichertenart},
        {art, "3", &D::VersichertenartCode, 2, &D::Versichertenart},
        {art, "5", &D::VersichertenartCode, 3, &D::Versichertenart},
        {art, "2", &D::VersichertenartCode, 0, &D::Versichertenart},
        {kreis, "9", &D::RechtskreisCode, 1, &D::Rechtskreis},
        {kreis, "1", &D::RechtskreisCode, 2, &D::Rechtskreis},
        {kreis, "4", &D::RechtskreisCode, 0, &D::Rechtskreis},
        {kreis, "09", &D::RechtskreisCode, 1, &D::Rechtskreis},
        {kreis, "+9", &D::RechtskreisCode, 1, &D::Rechtskreis},
        {kreis, "9a", &D::RechtskreisCode, 0, &D::Rechtskreis},
        {kreis, "West", &D::RechtskreisCode, 0, &D::Rechtskreis},
        {rsa, "0", &D::VersichertenstatusRSACode, 1, &D::Versichertenstatus_RSA},
        {rsa, "1", &D::VersichertenstatusRSACode, 2, &D::Versichertenstatus_RSA},
        {rsa, "2", &D::VersichertenstatusRSACode, 3, &D::Versichertenstatus_RSA},
        {rsa, "3", &D::VersichertenstatusRSACode, 0, &D::Versichertenstatus_RSA},
        {beihilfe, "1", &D::BeihilfeCode, 1, &D::PKV_Beihilfe},
        {beihilfe, "3", &D::BeihilfeCode, 3, &D::PKV_Beihilfe},
        {beihilfe, "0", &D::BeihilfeCode, 0, &D::PKV_Beihilfe},
        {tarif, "2", &D::VerbandstarifCode, 2, &D::PKV_Verbandstarif},
        {tarif, "4", &D::VerbandstarifCode, 0, &D::PKV_Verbandstarif},
        {unterkunft, "1", &D::WahlleistungUnterkunftCode, 1,
         &D::PKV_Stationaere_Wahlleistung_Unterkunft},
        {unterkunft, "4", &D::WahlleistungUnterkunftCode, 4,
         &D::PKV_Stationaere_Wahlleistung_Unterkunft},
        {unterkunft, "5", &D::WahlleistungUnterkunftCode, 0,
         &D::PKV_Stationaere_Wahlleistung_Unterkunft},
        {aerztlich, "2", &D::WahlleistungAerztlichCode, 2,
         &D::PKV_Stationaere_Wahlleistung_aerztliche_Behandlung},
        {aerztlich, "3", &D::WahlleistungAerztlichCode, 0,
         &D::PKV_Stationaere_Wahlleistung_aerztliche_Behandlung},
        {clinic, "0", &D::ClinicCardCode, 2, &D::PKV_Teilnahme_ClinicCard_Verfahren},
        {clinic, "1", &D::ClinicCardCode, 1, &D::PKV_Teilnahme_ClinicCard_Verfahren},
        {clinic, "ja", &D::ClinicCardCode, 0, &D::PKV_Teilnahme_ClinicCard_Verfahren},
    };
    for (const TCodeCase& item : cases) {
        TEGKData data =
            Decode(NewerPersonalData(""), NewerInsuranceData(Nest(item.Path, item.Text)), "");
        // The uint8_t code is compared as an int against the expected value.
        EXPECT_EQ(data.*item.Code, item.Expected) << item.Path << " \"" << item.Text << '"';
        // The text is kept whole even when its code is 0, as with "ja" or "West".
        EXPECT_EQ(data.*item.Stored, item.Text) << item.Path;
    }
}

// Inputs for the four protected elements, followed by the expected codes and the expected
// exemption.
struct TProtectedCase {
    const char* Gruppe;
    const char* Dmp;
    const char* Status;
    const char* GueltigBis;
    int GruppeCode, DmpCode;
    bool Befreit;
    TDateTime BefreitBis;
};

// Besondere_Personengruppe maps 4 to 1, 6 to 2, 7 to 3, and 8 or 08 to 6, while 5 gives 0. DMP 7,
// 0 or x give 0. Only status "1" exempts; "01" does not. Gueltig_bis becomes a date only for an
// exempt case, in either date order: "20251231" with status 0 gives 0, and "31122025" with status
// 1 gives 31.12.2025.
TEST(EGKProtectedData, CodesAndCoPaymentExemption) {
    const TProtectedCase cases[] = {
        {"4", "1", "1", "20251231", 1, 1, true, Date(2025, 12, 31)},
        {"6", "6", "0", "20251231", 2, 6, false, 0},
        {"7", "7", "1", "", 3, 0, true, 0},
        {"8", "0", "01", "20251231", 6, 0, false, 0},
        {"5", "x", "1", "31122025", 0, 0, true, Date(2025, 12, 31)},
        {"08", "03", "", "", 6, 3, false, 0},
    };
    for (const TProtectedCase& item : cases) {
        TEGKData data = Decode(
            NewerPersonalData(""), "",
            ProtectedData(Nest("Besondere_Personengruppe", item.Gruppe) + Nest("DMP", item.Dmp) +
                          "<Zuzahlungsstatus>" + Nest("Status", item.Status) +
                          Nest("Gueltig_bis", item.GueltigBis) + "</Zuzahlungsstatus>"));
        SCOPED_TRACE(std::string(item.Gruppe) + "/" + item.Dmp + "/" + item.Status + "/" +
                     item.GueltigBis);
        // Vorhanden is set in every case, whatever the element values are.
        EXPECT_TRUE(data.Prot.Vorhanden);
        EXPECT_EQ(data.Prot.BesonderePersonengruppeCode, item.GruppeCode);
        EXPECT_EQ(data.Prot.DMPCode, item.DmpCode);
        EXPECT_EQ(data.Prot.Zuzahlungsbefreit, item.Befreit);
        EXPECT_EQ(data.Prot.ZuzahlungGueltigBis, item.BefreitBis);
        // The raw texts are kept unchanged, for example "08" next to its code 6.
        EXPECT_EQ(data.Prot.BesonderePersonengruppe, item.Gruppe);
        EXPECT_EQ(data.Prot.DMP, item.Dmp);
        EXPECT_EQ(data.Prot.Zuzahlungsstatus, item.Status);
    }
}

// An unreadable two-byte input, an empty string and an unclosed element all give Prot fields equal
// to the defaults, except that Vorhanden is true.
TEST(EGKProtectedData, NoDocumentStillCountsAsRead) {
    TProtEGKData readWithoutValues;
    readWithoutValues.Vorhanden = true;
    for (const std::string& gvd : {std::string("\x6A\x82"), std::string(), std::string("<x>")}) {
        TEGKData data = Decode(NewerPersonalData(""), "", gvd);
        EXPECT_TRUE(data.Prot == readWithoutValues) << Describe(data);
    }
}

// A text field is cut to its capacity: the 100-letter Nachname is kept to 90 and the 12-digit
// percentage to 10. The std::string text behind a code byte is kept whole.
TEST(EGKDocuments, TextsAreCutToTheirFieldsCodedTextsKeptWhole) {
    const std::string hundred(100, 'N');
    TEGKData data =
        Decode(NewerPersonalData(Nest("Person/Nachname", hundred)),
               NewerInsuranceData(Nest("Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen",
                                       Nest("Prozentsatz_Wahlleistung_Unterkunft", "123456789012") +
                                           Nest("Teilnahme_ClinicCard_Verfahren", hundred))),
               "");
    EXPECT_EQ(data.Nachname.str(), hundred.substr(0, 90));
    EXPECT_EQ(data.PKV_Prozentsatz_Wahlleistung_Unterkunft.str(), "1234567890");
    EXPECT_EQ(data.PKV_Teilnahme_ClinicCard_Verfahren, hundred);
}

} // namespace
} // namespace orvena
