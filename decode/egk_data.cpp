#include "decode/egk_data.h"

#include "decode/text.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace orvena {

namespace {

// A number as the document writes it, and the code byte the record keeps.
struct TCodeEntry {
    int Number;
    std::uint8_t Code;
};

constexpr TCodeEntry kReimbursementCodes[] = {{0, 2}, {1, 1}};
constexpr TCodeEntry kInsurantKindCodes[] = {{1, 1}, {3, 2}, {5, 3}};
constexpr TCodeEntry kLawAreaCodes[] = {{1, 2}, {9, 1}};
constexpr TCodeEntry kRiskStructureStatusCodes[] = {{0, 1}, {1, 2}, {2, 3}};
constexpr TCodeEntry kOneToThreeCodes[] = {{1, 1}, {2, 2}, {3, 3}};
constexpr TCodeEntry kAccommodationCodes[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
constexpr TCodeEntry kPhysicianTreatmentCodes[] = {{1, 1}, {2, 2}};
constexpr TCodeEntry kClinicCardCodes[] = {{0, 2}, {1, 1}};
constexpr TCodeEntry kSpecialGroupCodes[] = {{4, 1}, {6, 2}, {7, 3}, {8, 6}};
constexpr TCodeEntry kDiseaseProgrammeCodes[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};

// 0 for a text that is no number and for a number the table does not list.
std::uint8_t CodeFromText(std::string_view text, std::span<const TCodeEntry> table) {
    int number = 0;
    if (!TryParseInt(text, number))
        return 0;
    for (const TCodeEntry& entry : table) {
        if (entry.Number == number)
            return entry.Code;
    }
    return 0;
}

// A number written into the document stands for itself; otherwise the
// letter of "M..." or "W..." decides.
std::int32_t SexFromText(std::string_view text) {
    int number = 0;
    if (TryParseInt(text, number))
        return number;
    if (text.empty())
        return 0;
    switch (ToUpperAscii(text.front())) {
    case 'M':
        return 1;
    case 'W':
        return 2;
    default:
        return 0;
    }
}

// The decimal number in `length` bytes from `offset` (fewer where the text
// ends early); 0 when those bytes are missing or are no number.
int DatePart(std::string_view text, std::size_t offset, std::size_t length) {
    if (offset >= text.size())
        return 0;
    int value = 0;
    return TryParseInt(text.substr(offset, length), value) ? value : 0;
}

TDateTime DateOrZero(int year, int month, int day) {
    TDateTime value = 0;
    return TryEncodeDate(year, month, day, value) ? value : 0;
}

void TakePersonalData(TPDData& pd, TEGKData& data) {
    data.Titel = pd.Titel;
    data.Vorname = pd.Vorname;
    data.Nachname = pd.Nachname;
    data.Vorsatzwort = pd.Vorsatzwort;
    data.Namenszusatz = pd.Namenszusatz;
    data.Geschlecht = SexFromText(pd.Geschlecht);
    data.Geburtsdatum = EGKTextToDate(pd.Geburtsdatum);
    data.Versicherten_ID = pd.Versicherten_ID;
    data.Land1 = pd.Land1;
    data.PLZ1 = pd.PLZ1;
    data.Ort1 = pd.Ort1;
    data.Strasse1 = pd.Strasse1;
    data.Hausnr1 = pd.Hausnr1;
    data.Anschriftenzusatz1 = pd.Anschriftenzusatz1;
    data.Postfach1 = pd.Postfach1;
    data.Land2 = pd.Land2;
    data.PLZ2 = pd.PLZ2;
    data.Ort2 = pd.Ort2;
    data.Strasse2 = pd.Strasse2;
    data.Hausnr2 = pd.Hausnr2;
    data.Anschriftenzusatz2 = pd.Anschriftenzusatz2;
    data.Postfach2 = pd.Postfach2;
}

// The coded texts are kept whole beside the code byte derived from them.
void TakeCoded(std::string& text, std::span<const TCodeEntry> table, std::uint8_t& code,
               std::string& textField) {
    code = CodeFromText(text, table);
    textField = std::move(text);
}

void TakeInsuranceData(TVDData& vd, TEGKData& data) {
    data.KostentraegerName = vd.KostentraegerName;
    data.AbrechnenderKostentraegerName = vd.AbrechnenderKostentraegerName;
    data.KostentraegerKennung = vd.KostentraegerKennung;
    data.AbrechnenderKostentraegerKennung = vd.AbrechnenderKostentraegerKennung;
    data.WOP = vd.WOP;
    data.VersichertAb = EGKTextToDate(vd.VersichertAb);
    data.VersichertBis = EGKTextToDate(vd.VersichertBis);
    data.Kostentraegerland = vd.Kostentraegerland;
    data.PKV_Prozentsatz_Wahlleistung_Unterkunft = vd.PKV_Prozentsatz_Wahlleistung_Unterkunft;
    data.PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung =
        vd.PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung;
    data.PKV_Hoechstsatz_Wahlleistung_Unterkunft = vd.PKV_Hoechstsatz_Wahlleistung_Unterkunft;
    data.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung =
        vd.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung;

    TakeCoded(vd.Kostenerstattung_ambulant, kReimbursementCodes, data.KostenerstattungAmbulantCode,
              data.Kostenerstattung_ambulant);
    TakeCoded(vd.Kostenerstattung_stationaer, kReimbursementCodes,
              data.KostenerstattungStationaerCode, data.Kostenerstattung_stationaer);
    TakeCoded(vd.Versichertenart, kInsurantKindCodes, data.VersichertenartCode,
              data.Versichertenart);
    TakeCoded(vd.Rechtskreis, kLawAreaCodes, data.RechtskreisCode, data.Rechtskreis);
    TakeCoded(vd.Versichertenstatus_RSA, kRiskStructureStatusCodes, data.VersichertenstatusRSACode,
              data.Versichertenstatus_RSA);
    TakeCoded(vd.PKV_Beihilfe, kOneToThreeCodes, data.BeihilfeCode, data.PKV_Beihilfe);
    TakeCoded(vd.PKV_Verbandstarif, kOneToThreeCodes, data.VerbandstarifCode,
              data.PKV_Verbandstarif);
    TakeCoded(vd.PKV_Stationaere_Wahlleistung_Unterkunft, kAccommodationCodes,
              data.WahlleistungUnterkunftCode, data.PKV_Stationaere_Wahlleistung_Unterkunft);
    TakeCoded(vd.PKV_Stationaere_Wahlleistung_aerztliche_Behandlung, kPhysicianTreatmentCodes,
              data.WahlleistungAerztlichCode,
              data.PKV_Stationaere_Wahlleistung_aerztliche_Behandlung);
    TakeCoded(vd.PKV_Teilnahme_ClinicCard_Verfahren, kClinicCardCodes, data.ClinicCardCode,
              data.PKV_Teilnahme_ClinicCard_Verfahren);
}

// Runs for every decoded card: a card without protected data still counts as
// read, with empty values.
void TakeProtectedData(TGVDData& gvd, TProtEGKData& prot) {
    prot.Vorhanden = true;
    prot.BesonderePersonengruppeCode =
        CodeFromText(gvd.Besondere_Personengruppe, kSpecialGroupCodes);
    prot.DMPCode = CodeFromText(gvd.DMP, kDiseaseProgrammeCodes);
    prot.Zuzahlungsbefreit = gvd.Zuzahlungsstatus == "1";
    prot.ZuzahlungGueltigBis =
        prot.Zuzahlungsbefreit && !gvd.Gueltig_bis.empty() ? EGKTextToDate(gvd.Gueltig_bis) : 0;
    prot.BesonderePersonengruppe = std::move(gvd.Besondere_Personengruppe);
    prot.DMP = std::move(gvd.DMP);
    prot.Zuzahlungsstatus = std::move(gvd.Zuzahlungsstatus);
}

} // namespace

TDateTime EGKTextToDate(std::string_view text) {
    if (text.empty())
        return 0;
    const int year = DatePart(text, 0, 4);
    const int month = DatePart(text, 4, 2);
    const int day = DatePart(text, 6, 2);
    // Every year from 1901 on is read as yyyymmdd. A ddmmyyyy text cannot pass
    // here: its bytes 1-4 (ddmm) reach 1901 only from the 19th of a month on,
    // and then its bytes 5-6, the century (19, 20), are no month.
    if (year >= 1901 && month >= 1 && month <= 12 && day >= 1 && day <= 31)
        return DateOrZero(year, month, day);
    return DateOrZero(DatePart(text, 4, 4), DatePart(text, 2, 2), DatePart(text, 0, 2));
}

bool DecodeEGKDocuments(ByteView pdText, ByteView vdText, ByteView gvdText, TEGKData& data) {
    if (pdText.empty())
        return false;
    TPDData pd;
    pd.Parse(pdText);
    TakePersonalData(pd, data);

    TVDData vd;
    vd.Parse(vdText);
    TakeInsuranceData(vd, data);

    TGVDData gvd;
    gvd.Parse(gvdText);
    TakeProtectedData(gvd, data.Prot);
    return true;
}

} // namespace orvena
