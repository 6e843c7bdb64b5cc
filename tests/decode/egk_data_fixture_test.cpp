/*
 * Decodes the fixture files of four complete cards, the newer and older generation each as a
 * statutory and a private card, and compares the whole TEGKData record through Describe. Each
 * card's personal, insurance and protected documents are read with ReadFixture and passed to
 * Decode in that order. Some tests also check stored bytes directly, because the record keeps the
 * card's ISO-8859-15 text while the expected Describe text spells the characters out. Later tests
 * mix the generations document by document. They check that DecodeEGKDocuments refuses an empty
 * personal document without touching the record, and that each reader's Parse clears old values
 * first.
 */
#include "decode/egk_data.h"
#include "support/egk_documents.h"

#include <gtest/gtest.h>
#include <string>

namespace orvena {
namespace {

using namespace egk_test;

// The four fixture cards, every field of the record checked once per
// generation, statutory and private.

TEST(EGKFixtureCards, NewerStatutoryCardWithProtectedData) {
    // All three documents come from the same newer statutory card; the third argument is the
    // protected document, which fills the Prot fields.
    TEGKData data =
        Decode(ReadFixture("v52_pd.xml"), ReadFixture("v52_vd.xml"), ReadFixture("v52_gvd.xml"));
    // Fields the card leaves empty, such as Postfach1, have no line here. Each code byte goes with
    // its text further down: Kostenerstattung_ambulant 0 gives code 2, Versichertenart 3 gives 2,
    // Rechtskreis 1 gives 2, Versichertenstatus_RSA 2 gives 3, and Besondere Personengruppe 04
    // gives 1. These are the same mappings that egk_data_test checks one by one. Dates appear
    // converted, for example VersichertAb from the raw 20210412.
    EXPECT_EQ(Describe(data), "Titel=Dr. med.\n"
                              "Geburtsdatum=12.04.1965\n"
                              "Geschlecht=2\n"
                              "KostentraegerName=Oberrheinische Betriebskrankenkasse\n"
                              "Vorsatzwort=von der\n"
                              "Nachname=Weißgärber-Öztürk\n"
                              "AbrechnenderKostentraegerName=BKK-Abrechnungsstelle Süd\n"
                              "Namenszusatz=Freifrau\n"
                              "Vorname=Mareike Šárka\n"
                              "PLZ1=79539\n"
                              "Ort1=Lörrach\n"
                              "Strasse1=Schönauer Straße\n"
                              "Hausnr1=17a\n"
                              "Anschriftenzusatz1=c/o Bäckerei Höfer & Söhne\n"
                              "PLZ2=4002\n"
                              "Ort2=Basel\n"
                              "Postfach2=2817\n"
                              "KostentraegerKennung=108833355\n"
                              "Versicherten_ID=T412578903\n"
                              "AbrechnenderKostentraegerKennung=109910007\n"
                              "WOP=52\n"
                              "VersichertAb=12.04.2021\n"
                              "VersichertBis=31.12.2028\n"
                              "Land1=D\n"
                              "Land2=CH\n"
                              "Kostentraegerland=D\n"
                              "KostenerstattungAmbulantCode=2\n"
                              "KostenerstattungStationaerCode=1\n"
                              "VersichertenartCode=2\n"
                              "RechtskreisCode=2\n"
                              "VersichertenstatusRSACode=3\n"
                              "Kostenerstattung_ambulant=0\n"
                              "Kostenerstattung_stationaer=1\n"
                              "Versichertenart=3\n"
                              "Rechtskreis=1\n"
                              "Versichertenstatus_RSA=2\n"
                              "Prot.BesonderePersonengruppeCode=1\n"
                              "Prot.DMPCode=5\n"
                              "Prot.Zuzahlungsbefreit=1\n"
                              "Prot.ZuzahlungGueltigBis=31.12.2025\n"
                              "Prot.Vorhanden=1\n"
                              "Prot.BesonderePersonengruppe=04\n"
                              "Prot.DMP=05\n"
                              "Prot.Zuzahlungsstatus=1\n");
    // The card's ISO-8859-15 bytes stay as they are (Windows-1252 has the
    // S with caron at 0x8A, not 0xA6).
    EXPECT_EQ(data.Vorname.str(), "Mareike \xA6\xE1rka");
}

// gvd_absent.bin holds no protected document, yet Prot.Vorhanden is still 1 in the expected text.
// A card counts as read even when its protected document is absent.
TEST(EGKFixtureCards, NewerPrivateCardWithoutProtectedData) {
    TEGKData data = Decode(ReadFixture("v52_pkv_pd.xml"), ReadFixture("v52_pkv_vd.xml"),
                           ReadFixture("gvd_absent.bin"));
    EXPECT_EQ(Describe(data), "Geburtsdatum=03.11.1978\n"
                              "Geschlecht=1\n"
                              "KostentraegerName=Elbufer Private Krankenversicherung a.G.\n"
                              "Nachname=Kuhnhäuser\n"
                              "Vorname=Jörg\n"
                              "PLZ1=20249\n"
                              "Ort1=Hamburg\n"
                              "Strasse1=Eppendorfer Landstraße\n"
                              "Hausnr1=104\n"
                              "KostentraegerKennung=168140346\n"
                              "Versicherten_ID=P803164725\n"
                              "VersichertAb=01.01.2023\n"
                              "PKV_Prozentsatz_Wahlleistung_Unterkunft=100\n"
                              "PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung=100\n"
                              "PKV_Hoechstsatz_Wahlleistung_Unterkunft=150,00 €\n"
                              "PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung=3,5\n"
                              "Land1=D\n"
                              "Kostentraegerland=D\n"
                              "BeihilfeCode=2\n"
                              "VerbandstarifCode=3\n"
                              "WahlleistungUnterkunftCode=2\n"
                              "WahlleistungAerztlichCode=1\n"
                              "ClinicCardCode=2\n"
                              "PKV_Beihilfe=2\n"
                              "PKV_Verbandstarif=3\n"
                              "PKV_Stationaere_Wahlleistung_Unterkunft=2\n"
                              "PKV_Stationaere_Wahlleistung_aerztliche_Behandlung=1\n"
                              "PKV_Teilnahme_ClinicCard_Verfahren=0\n"
                              "Prot.Vorhanden=1\n");
    // The stored euro sign is the single byte 0xA4, its position in ISO-8859-15, while Describe
    // shows it as €.
    EXPECT_EQ(data.PKV_Hoechstsatz_Wahlleistung_Unterkunft.str(), "150,00 \xA4");
}

// Zuzahlungsstatus 0 gives no Zuzahlungsbefreit or ZuzahlungGueltigBis line. The exemption date is
// only taken when the status marks an exemption.
TEST(EGKFixtureCards, OlderStatutoryCardWithProtectedData) {
    TEGKData data =
        Decode(ReadFixture("v50_pd.xml"), ReadFixture("v50_vd.xml"), ReadFixture("v50_gvd.xml"));
    EXPECT_EQ(Describe(data),
              "Titel=Prof. Dr.\n"
              "Geburtsdatum=30.11.1949\n"
              "Geschlecht=1\n"
              "KostentraegerName=Gesundheitskasse Elbe-Röder\n"
              "Vorsatzwort=zu\n"
              "Nachname=Kößler\n"
              "AbrechnenderKostentraegerName=Abrechnungszentrum Elbe-Röder & Partner\n"
              "Namenszusatz=Graf\n"
              "Vorname=Hans-Günther\n"
              "PLZ1=01099\n"
              "Ort1=Dresden\n"
              "Strasse1=Königsbrücker Straße\n"
              "Hausnr1=58\n"
              "Anschriftenzusatz1=Hinterhaus, 3. OG\n"
              "PLZ2=01001\n"
              "Ort2=Dresden\n"
              "Postfach2=12 03 45\n"
              "KostentraegerKennung=101575519\n"
              "Versicherten_ID=H509362814\n"
              "AbrechnenderKostentraegerKennung=101570104\n"
              "WOP=98\n"
              "VersichertAb=01.07.2008\n"
              "VersichertBis=31.12.2030\n"
              "Land1=D\n"
              "Land2=D\n"
              "Kostentraegerland=D\n"
              "KostenerstattungAmbulantCode=1\n"
              "KostenerstattungStationaerCode=2\n"
              "VersichertenartCode=3\n"
              "RechtskreisCode=1\n"
              "VersichertenstatusRSACode=1\n"
              "Kostenerstattung_ambulant=1\n"
              "Kostenerstattung_stationaer=0\n"
              "Versichertenart=5\n"
              "Rechtskreis=9\n"
              "Versichertenstatus_RSA=0\n"
              "Prot.BesonderePersonengruppeCode=2\n"
              "Prot.DMPCode=3\n"
              "Prot.Vorhanden=1\n"
              "Prot.BesonderePersonengruppe=06\n"
              "Prot.DMP=03\n"
              "Prot.Zuzahlungsstatus=0\n");
}

// The protected document is an empty string here rather than a file, and Prot.Vorhanden is still
// 1, as with gvd_absent.bin.
TEST(EGKFixtureCards, OlderPrivateCardWithoutProtectedData) {
    TEGKData data = Decode(ReadFixture("v50_pkv_pd.xml"), ReadFixture("v50_pkv_vd.xml"), "");
    EXPECT_EQ(Describe(data), "Geburtsdatum=19.07.1983\n"
                              "Geschlecht=2\n"
                              "KostentraegerName=Isartal Private Krankenversicherung AG\n"
                              "Nachname=Überreiter\n"
                              "Vorname=Liesel\n"
                              "PLZ1=80331\n"
                              "Ort1=München\n"
                              "Strasse1=Sendlinger Straße\n"
                              "Hausnr1=23\n"
                              "KostentraegerKennung=168140002\n"
                              "Versicherten_ID=R706128453\n"
                              "VersichertAb=01.01.2010\n"
                              "PKV_Prozentsatz_Wahlleistung_Unterkunft=80\n"
                              "PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung=80\n"
                              "PKV_Hoechstsatz_Wahlleistung_Unterkunft=120,00 €\n"
                              "PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung=2,3\n"
                              "Land1=D\n"
                              "Kostentraegerland=D\n"
                              "BeihilfeCode=1\n"
                              "VerbandstarifCode=2\n"
                              "WahlleistungUnterkunftCode=4\n"
                              "WahlleistungAerztlichCode=2\n"
                              "ClinicCardCode=1\n"
                              "PKV_Beihilfe=1\n"
                              "PKV_Verbandstarif=2\n"
                              "PKV_Stationaere_Wahlleistung_Unterkunft=4\n"
                              "PKV_Stationaere_Wahlleistung_aerztliche_Behandlung=2\n"
                              "PKV_Teilnahme_ClinicCard_Verfahren=1\n"
                              "Prot.Vorhanden=1\n");
}

// The generation is decided separately for each document. An older personal document combined with
// a newer insurance document fills the fields from both.
TEST(EGKGeneration, EachDocumentIsRecognisedOnItsOwn) {
    TEGKData olderPersonNewerInsurance =
        Decode(ReadFixture("v50_pd.xml"), ReadFixture("v52_vd.xml"), "");
    // The Nachname is compared as raw ISO-8859-15 bytes, with 0xF6 for ö and 0xDF for ß.
    EXPECT_EQ(olderPersonNewerInsurance.Nachname.str(), "K\xF6\xDFler");
    // This value comes from the newer insurance fixture, not from the older card the Nachname
    // belongs to.
    EXPECT_EQ(olderPersonNewerInsurance.KostentraegerKennung.str(), "108833355");

    TEGKData newerPersonOlderInsurance =
        Decode(ReadFixture("v52_pd.xml"), ReadFixture("v50_vd.xml"), "");
    EXPECT_EQ(newerPersonOlderInsurance.Versicherten_ID.str(), "T412578903");
    EXPECT_EQ(newerPersonOlderInsurance.KostentraegerKennung.str(), "101575519");
}

// The insurance and protected documents are valid, yet an empty personal document makes
// DecodeEGKDocuments return false. Even the Prot fields stay at their defaults.
TEST(EGKDocuments, EmptyPersonalDataFillsNothing) {
    TEGKData data;
    EXPECT_FALSE(
        DecodeEGKDocuments("", ReadFixture("v52_vd.xml"), ReadFixture("v52_gvd.xml"), data));
    // On failure, the streamed Describe output shows whichever fields were filled.
    EXPECT_TRUE(data == TEGKData{}) << Describe(data);
}

// Parse resets every field before it reads anything. Reusing one reader object therefore never
// carries values over, and Parse returns true even for input that is not XML.
TEST(EGKReaders, ParseEmptiesEveryFieldAndAlwaysSucceeds) {
    TPDData pd;
    ASSERT_TRUE(pd.Parse(ReadFixture("v52_pd.xml")));
    // The literal is split because "\xDFe" would be read as a single hex escape; the separate "e"
    // keeps ß as one byte.
    EXPECT_EQ(pd.Strasse1, "Sch\xF6nauer Stra\xDF"
                           "e");
    // NewerPersonalData with an empty fragment still carries a Versicherten_ID. The street from
    // the previous parse is gone.
    EXPECT_TRUE(pd.Parse(NewerPersonalData("")));
    EXPECT_EQ(pd.Strasse1, "");
    EXPECT_EQ(pd.Versicherten_ID, "X110000001");
    // Plain text with no XML still parses successfully, and it empties the ID that the previous
    // call set.
    EXPECT_TRUE(pd.Parse("no document"));
    EXPECT_EQ(pd.Versicherten_ID, "");

    TVDData vd;
    ASSERT_TRUE(vd.Parse(ReadFixture("v52_vd.xml")));
    // The reader keeps the date as raw yyyymmdd text. Conversion into the record's date happens
    // later, when the record is built.
    EXPECT_EQ(vd.VersichertAb, "20210412");
    // A two-byte input that is not XML still parses successfully and clears every field.
    EXPECT_TRUE(vd.Parse("\x6A\x82"));
    EXPECT_EQ(vd.VersichertAb, "");
    EXPECT_EQ(vd.KostentraegerName, "");

    TGVDData gvd;
    ASSERT_TRUE(gvd.Parse(ReadFixture("v52_gvd.xml")));
    EXPECT_EQ(gvd.Gueltig_bis, "20251231");
    // The file without a protected document parses successfully, and it leaves both Gueltig_bis
    // and Zuzahlungsstatus empty.
    EXPECT_TRUE(gvd.Parse(ReadFixture("gvd_absent.bin")));
    EXPECT_EQ(gvd.Gueltig_bis, "");
    EXPECT_EQ(gvd.Zuzahlungsstatus, "");
}

} // namespace
} // namespace orvena
