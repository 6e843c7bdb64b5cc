// The eGK pages: which field of the record goes where, and how it reads.
#include "app/record_display/date_pattern.h"
#include "app/record_display/record_fields.h"
#include "decode/charset.h"
#include "ui/catalogue/catalogue.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace orvena {
namespace {

using enum DisplayField;

// The documents' values are ISO-8859-15 bytes; Windows-1252 differs in eight
// characters (euro sign, Š, Ž, Œ and their kin), so every value goes through
// the ISO-8859-15 table, whatever code page the field once used.
std::string DocumentText(std::string_view bytes) {
    return Latin9ToUtf8(bytes);
}

// Codes count from 1; every other value shows nothing.
std::string CodeText(int code, std::initializer_list<TextId> texts, Language language) {
    if (code < 1 || code > static_cast<int>(texts.size()))
        return {};
    return CatalogueText(texts.begin()[code - 1], language);
}

std::string EGKDate(TDateTime value, Language language) {
    return Windows1252ToUtf8(FormatDatePattern(value, Text(TextId::fmtDate, language)));
}

// A valid-until date is passed once today's date is after it: the last day
// itself still counts as valid.
ShownField ValidUntil(TDateTime date, TDateTime now, Language language) {
    return {EGKDate(date, language), DayOf(now) > DayOf(date)};
}

// The private-insurance figures carry their unit; value and unit together
// are at most 12 characters. The unit is written in the values' own
// character set (the euro sign is 0xA4 in ISO-8859-15).
constexpr std::size_t kFigureLength = 12;
constexpr std::string_view kPercentUnit = " %";
constexpr std::string_view kEuroUnit = " \xA4";

std::string FigureText(std::string_view value, std::string_view unit) {
    if (value.empty())
        return {};
    std::string text(value);
    text.append(unit);
    text.resize(std::min(text.size(), kFigureLength));
    return Latin9ToUtf8(text);
}

void FillPersonalData(const TEGKData& data, Language language, TRecordFields& fields) {
    fields[EditTitel].text = DocumentText(data.Titel);
    fields[EditVorname].text = DocumentText(data.Vorname);
    fields[EditName].text = DocumentText(data.Nachname);
    fields[EditVorsatz].text = DocumentText(data.Vorsatzwort);
    fields[EditZusatz].text = DocumentText(data.Namenszusatz);
    fields[EditGeschlecht].text =
        CodeText(data.Geschlecht, {TextId::valMale, TextId::valFemale}, language);
    if (data.Geburtsdatum > 1.0)
        fields[EditGebDat].text = EGKDate(data.Geburtsdatum, language);
    fields[EditVersNr].text = DocumentText(data.Versicherten_ID);

    fields[EditStrasse1].text = DocumentText(data.Strasse1);
    fields[EditHausNr1].text = DocumentText(data.Hausnr1);
    fields[EditPLZ1].text = DocumentText(data.PLZ1);
    fields[EditOrt1].text = DocumentText(data.Ort1);
    fields[EditAdresszusatz1].text = DocumentText(data.Anschriftenzusatz1);
    fields[EditPostfach1].text = DocumentText(data.Postfach1);
    fields[EditLand1].text = DocumentText(data.Land1);

    fields[EditStrasse2].text = DocumentText(data.Strasse2);
    fields[EditHausNr2].text = DocumentText(data.Hausnr2);
    fields[EditPLZ2].text = DocumentText(data.PLZ2);
    fields[EditOrt2].text = DocumentText(data.Ort2);
    fields[EditAdresszusatz2].text = DocumentText(data.Anschriftenzusatz2);
    fields[EditPostfach2].text = DocumentText(data.Postfach2);
    fields[EditLand2].text = DocumentText(data.Land2);
}

// The decoder marks the protected data as present for every decoded card,
// also when the card delivered no document for them; such a record holds
// none of the document's three texts. Only a record that holds one counts.
bool HasProtectedData(const TProtEGKData& prot) {
    return prot.Vorhanden && (!prot.Zuzahlungsstatus.empty() || !prot.DMP.empty() ||
                              !prot.BesonderePersonengruppe.empty());
}

// A card without protected data leaves the whole group empty: "Nein" in the
// exemption field would claim something the card never said.
void FillProtectedData(const TProtEGKData& prot, TDateTime now, Language language,
                       TRecordFields& fields) {
    if (!HasProtectedData(prot))
        return;
    fields[EditDMP].text =
        CodeText(prot.DMPCode,
                 {TextId::valDiabetes2, TextId::valBreastCancer, TextId::valCoronary,
                  TextId::valDiabetes1, TextId::valAsthma, TextId::valCopd},
                 language);
    fields[EditSpecialPersons].text =
        CodeText(prot.BesonderePersonengruppeCode,
                 {TextId::valWelfare, TextId::valFederalCare, TextId::valSvaTemporary,
                  TextId::valSvaByEffort, TextId::valSvaBorder, TextId::valSvaLumpSum},
                 language);
    fields[EditZZBefreiung].text =
        CatalogueText(prot.Zuzahlungsbefreit ? TextId::valYes : TextId::valNo, language);
    if (prot.Zuzahlungsbefreit && prot.ZuzahlungGueltigBis > 0)
        fields[EditZZValidTo] = ValidUntil(prot.ZuzahlungGueltigBis, now, language);
}

void FillStatutoryInsurance(const TEGKData& data, Language language, TRecordFields& fields) {
    fields[EditVersart].text =
        CodeText(data.VersichertenartCode,
                 {TextId::valMember, TextId::valFamilyInsured, TextId::valRetiree}, language);
    fields[EditRechtskreis].text =
        CodeText(data.RechtskreisCode, {TextId::valEast, TextId::valWest}, language);
    fields[EditKennungAKT].text = DocumentText(data.AbrechnenderKostentraegerKennung);
    fields[EditNameAKT].text = DocumentText(data.AbrechnenderKostentraegerName);
    fields[EditRisikoeGK].text = CodeText(
        data.VersichertenstatusRSACode,
        {TextId::valNoSample, TextId::valWithReducedPension, TextId::valWithoutReducedPension},
        language);
    fields[EditAmbulant].text =
        CodeText(data.KostenerstattungAmbulantCode, {TextId::valYes2, TextId::valNo2}, language);
    fields[EditStation].text =
        CodeText(data.KostenerstattungStationaerCode, {TextId::valYes2, TextId::valNo2}, language);
    fields[EditWOP].text = DocumentText(data.WOP);
}

void FillPrivateInsurance(const TEGKData& data, Language language, TRecordFields& fields) {
    fields[EditBeihilfe].text = CodeText(
        data.BeihilfeCode, {TextId::valAllowance, TextId::valPBeaKK, TextId::valKVB}, language);
    fields[EditTarif].text =
        CodeText(data.VerbandstarifCode,
                 {TextId::valStandardRate, TextId::valRatePSKV, TextId::valBaseRate}, language);
    fields[EditUnterkunft].text = CodeText(data.WahlleistungUnterkunftCode,
                                           {TextId::valSingleRoom, TextId::valTwinRoom,
                                            TextId::valSharedRoom, TextId::valRoomSupplement},
                                           language);
    fields[EditBehandlung].text =
        CodeText(data.WahlleistungAerztlichCode,
                 {TextId::valChiefPhysician, TextId::valGeneralMedical}, language);
    fields[EditClinicCard].text =
        CodeText(data.ClinicCardCode, {TextId::valYes2, TextId::valNo2}, language);
    fields[EditUnterkunftProz].text =
        FigureText(data.PKV_Prozentsatz_Wahlleistung_Unterkunft, kPercentUnit);
    fields[EditBehandlungProz].text =
        FigureText(data.PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung, kPercentUnit);
    fields[EditUnterkunftMax].text =
        FigureText(data.PKV_Hoechstsatz_Wahlleistung_Unterkunft, kEuroUnit);
}

void FillGeneralInsurance(const TEGKData& data, TDateTime now, Language language,
                          TRecordFields& fields) {
    fields[EditIPNr].text = DocumentText(data.Versicherten_ID);
    if (data.VersichertAb > 1.0)
        fields[EditVersichertAb].text = EGKDate(data.VersichertAb, language);
    if (data.VersichertBis > 1.0)
        fields[EditVersichertBis] = ValidUntil(data.VersichertBis, now, language);
    fields[EditNameKT].text = DocumentText(data.KostentraegerName);
    fields[EditKennungKT].text = DocumentText(data.KostentraegerKennung);
    fields[EditLandKT].text = DocumentText(data.Kostentraegerland);
}

} // namespace

TRecordFields EGKRecordFields(const TEGKData& data, TDateTime now, Language language) {
    TRecordFields fields;
    FillPersonalData(data, language, fields);
    FillProtectedData(data.Prot, now, language, fields);
    FillStatutoryInsurance(data, language, fields);
    FillPrivateInsurance(data, language, fields);
    FillGeneralInsurance(data, now, language, fields);
    return fields;
}

} // namespace orvena
