/*
 * Holds one eGK read: the three document texts as the card gave them, and the TEGKData record
 * decoded from them. SetXmlData stores the texts and read date and then calls Decode, which
 * rebuilds data_ from the stored texts. WriteFields, BuildFileName, IsSamePerson and SameData read
 * only data_, so they reflect the most recent Decode. The read date is the one field carried
 * across a decode; every other field comes from the texts alone.
 */
#include "records/egk_patient.h"

#include "decode/egk_data.h"
#include "records/record_lines.h"
#include "records/record_text.h"

namespace orvena {

TEGKPatient::TEGKPatient(std::string_view fileName, const Clock& clock)
    : TPatient(fileName, clock) {}

// The read date is stored before Decode runs because Decode keeps only that field when it resets
// the record.
bool TEGKPatient::SetXmlData(ByteView pdText, ByteView vdText, ByteView gdText,
                             TDateTime readDate) {
    // Decode clears the rest of the record.
    data_.ReadDate = readDate;
    pdText_.assign(pdText);
    vdText_.assign(vdText);
    gdText_.assign(gdText);
    return Decode();
}

// On failure it returns false and does not ask the clock for a date. Whatever DecodeEGKDocuments
// has filled in by then stays in data_.
bool TEGKPatient::Decode() {
    const TDateTime readDate = data_.ReadDate;
    // The reset means no field of an earlier decode survives. SameData compares every field, so a
    // leftover value would make two equal reads differ.
    data_ = TEGKData{};
    data_.ReadDate = readDate;
    if (!DecodeEGKDocuments(pdText_, vdText_, gdText_, data_))
        return false;
    // This applies only when no date was given. For example, SetXmlData(pd, vd, gd, 0) that
    // decodes cleanly ends with the clock's current time as the read date.
    if (data_.ReadDate == 0)
        data_.ReadDate = GetClock().Now();
    return true;
}

namespace {

// Dates of the eGK lines stay empty when unset (0) or before 30.12.1899.
std::string DateOrEmpty(TDateTime date) {
    return date > 0 ? FormatDate(date) : std::string();
}

} // namespace

void TEGKPatient::WriteFields(TLineList& lines) const {
    const TEGKData& d = data_;
    const TProtEGKData& prot = d.Prot;
    const bool withProt = prot.Vorhanden;
    // The list is cleared first so that a reused list holds only this record's lines. The order of
    // the push_back calls is the line order of the file.
    lines.clear();
    lines.reserve(48);
    lines.push_back(RecordLine("Nachname=", d.Nachname));
    lines.push_back(RecordLine("Vorname=", d.Vorname));
    lines.push_back(RecordLine("Geburtsdatum=", DateOrEmpty(d.Geburtsdatum)));
    lines.push_back(RecordLine("Titel=", d.Titel));
    lines.push_back(RecordLine("Vorsatzwort=", d.Vorsatzwort));
    lines.push_back(RecordLine("Namenszusatz=", d.Namenszusatz));
    // Any value other than 1, including an unset 0, is written as W.
    lines.push_back(d.Geschlecht == 1 ? "Geschlecht=M" : "Geschlecht=W");
    lines.push_back(RecordLine("PLZ1=", d.PLZ1));
    lines.push_back(RecordLine("Ort1=", d.Ort1));
    lines.push_back(RecordLine("Strasse1=", d.Strasse1));
    lines.push_back(RecordLine("Hausnr1=", d.Hausnr1));
    lines.push_back(RecordLine("Anschriftenzusatz1=", d.Anschriftenzusatz1));
    lines.push_back(RecordLine("Postfach1=", d.Postfach1));
    lines.push_back(RecordLine("Land1=", d.Land1));
    lines.push_back(RecordLine("PLZ2=", d.PLZ2));
    lines.push_back(RecordLine("Ort2=", d.Ort2));
    lines.push_back(RecordLine("Strasse2=", d.Strasse2));
    lines.push_back(RecordLine("Hausnr2=", d.Hausnr2));
    lines.push_back(RecordLine("Anschriftenzusatz2=", d.Anschriftenzusatz2));
    lines.push_back(RecordLine("Postfach2=", d.Postfach2));
    lines.push_back(RecordLine("Land2=", d.Land2));
    lines.push_back(RecordLine("Versicherten_ID=", d.Versicherten_ID));
    lines.push_back(RecordLine("Versichert ab=", DateOrEmpty(d.VersichertAb)));
    lines.push_back(RecordLine("Versichert bis=", DateOrEmpty(d.VersichertBis)));
    lines.push_back(RecordLine("KostentraegerName=", d.KostentraegerName));
    lines.push_back(RecordLine("KostentraegerKennung=", d.KostentraegerKennung));
    lines.push_back(RecordLine("Kostentraegerland=", d.Kostentraegerland));
    lines.push_back(RecordLine("AbrechnenderKostentraegerName=", d.AbrechnenderKostentraegerName));
    lines.push_back(
        RecordLine("AbrechnenderKostentraegerKennung=", d.AbrechnenderKostentraegerKennung));
    lines.push_back(RecordLine("Versichertenart=", d.Versichertenart));
    lines.push_back(RecordLine("Versichertenstatus_RSA=", d.Versichertenstatus_RSA));
    lines.push_back(RecordLine("Rechtskreis=", d.Rechtskreis));
    lines.push_back(RecordLine("Kostenerstattung_ambulant=", d.Kostenerstattung_ambulant));
    lines.push_back(RecordLine("Kostenerstattung_stationaer=", d.Kostenerstattung_stationaer));
    lines.push_back(RecordLine("WOP=", d.WOP));
    lines.push_back(RecordLine("PKV_Beihilfe=", d.PKV_Beihilfe));
    lines.push_back(RecordLine("PKV_Verbandstarif=", d.PKV_Verbandstarif));
    lines.push_back(RecordLine("PKV_Stationaere_Wahlleistung_Unterkunft=",
                               d.PKV_Stationaere_Wahlleistung_Unterkunft));
    lines.push_back(RecordLine("PKV_Stationaere_Wahlleistung_aerztliche_Behandlung=",
                               d.PKV_Stationaere_Wahlleistung_aerztliche_Behandlung));
    lines.push_back(RecordLine("PKV_Prozentsatz_Wahlleistung_Unterkunft=",
                               d.PKV_Prozentsatz_Wahlleistung_Unterkunft));
    lines.push_back(RecordLine("PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung=",
                               d.PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung));
    lines.push_back(RecordLine("PKV_Hoechstsatz_Wahlleistung_Unterkunft=",
                               d.PKV_Hoechstsatz_Wahlleistung_Unterkunft));
    lines.push_back(RecordLine("PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung=",
                               d.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung));
    lines.push_back(
        RecordLine("PKV_Teilnahme_ClinicCard_Verfahren=", d.PKV_Teilnahme_ClinicCard_Verfahren));
    // The protected data lines stay empty unless the documents were decoded
    // with their protected part.
    lines.push_back(RecordLine("DMP=", withProt ? prot.DMP : std::string()));
    lines.push_back(RecordLine("Besondere_Personengruppe=",
                               withProt ? prot.BesonderePersonengruppe : std::string()));
    lines.push_back(
        RecordLine("Zuzahlungsstatus_Status=", withProt ? prot.Zuzahlungsstatus : std::string()));
    // The expiry date is also gated on the protected part, so an unprotected read writes an empty
    // date even if the field holds a value.
    lines.push_back(RecordLine("Zuzahlungsstatus_Gueltig_bis=",
                               withProt ? DateOrEmpty(prot.ZuzahlungGueltigBis) : std::string()));
}

// The parts are the compact read date, surname, first byte of the given name, cost-bearer
// identifier, insured ID and counter, joined by '_'. For example, counter 7 becomes "00007" at the
// end. An empty given name leaves two adjacent underscores. SanitizeFileName is applied to the
// joined name, not to each part.
std::string TEGKPatient::BuildFileName(int counter) const {
    std::string name = FormatDateCompact(data_.ReadDate);
    name += '_';
    name += data_.Nachname.view();
    name += '_';
    name += data_.Vorname.view().substr(0, 1);
    name += '_';
    name += data_.KostentraegerKennung.view();
    name += '_';
    name += data_.Versicherten_ID.view();
    name += '_';
    name += PadLeft(counter);
    return SanitizeFileName(name);
}

// Only another eGK record can match; a KVK record of the same person never does. Identity is the
// birth date, both cost-bearer identifiers and the insured ID. Names, address and read date play
// no part, so two reads of one card on different days count as the same person.
bool TEGKPatient::IsSamePerson(const TPatient& other) const {
    const auto* egk = dynamic_cast<const TEGKPatient*>(&other);
    return egk != nullptr && data_.Geburtsdatum == egk->data_.Geburtsdatum &&
           data_.KostentraegerKennung == egk->data_.KostentraegerKennung &&
           data_.AbrechnenderKostentraegerKennung == egk->data_.AbrechnenderKostentraegerKennung &&
           data_.Versicherten_ID == egk->data_.Versicherten_ID;
}

} // namespace orvena
