/*
 * Lists, for each of the three eGK documents, the root element, the key elements that tell the
 * schema generations apart and the path of every reader field in each generation.
 * egk_data_documents.cpp joins each relative path to its root with a slash and compiles the lot
 * into one path set per reader. The member pointers in the rows name the field that each value
 * lands in. An empty path string becomes no path at all, so that generation leaves the field
 * empty. The protected document has one path per field and no generation key.
 */
#pragma once

#include "decode/egk_data.h"

#include <array>
#include <string>
#include <string_view>

// The element paths the eGK readers query, for the readers and for tests
// that follow the same paths through `TXMLDocument::GetValue`.
namespace orvena::egk_paths {

// One field of a reader class with its element path in each schema
// generation, relative to the root element. An empty path: that generation
// has no such element and the field stays empty.
template <class TReader>
struct TFieldPaths {
    // Pointer to the std::string member of the reader that the value is written to.
    std::string TReader::*Field;
    // Path in the nested generation, below the root; empty when that generation lacks the element.
    std::string_view Newer;
    // Path in the flat generation, below the root; empty when that generation lacks the element.
    std::string_view Older;
};

// Root of the personal data document. The newer generation splits addresses into StrassenAdresse
// and PostfachAdresse, so Postfach1, Strasse2, Hausnr2 and Anschriftenzusatz2 have no newer path
// and stay empty for newer documents. The older flat Anschrift elements have a path for all
// fourteen address fields.
inline constexpr std::string_view kPersonalDataRoot = "UC_PersoenlicheVersichertendatenXML";
// Both keys also serve as the Versicherten_ID row's paths, so detection and that field read the
// same element; a document whose newer key is non-empty is read as newer even if it also holds the
// older element.
inline constexpr std::string_view kPersonalDataNewerKey = "Versicherter/Versicherten_ID";
inline constexpr std::string_view kPersonalDataOlderKey = "Versicherten_ID";

// Newer generation: the first address is the street address, the second the
// post-box address. Older generation: the first and second Anschrift.
inline constexpr std::array<TFieldPaths<TPDData>, 22> kPersonalDataPaths{{
    {&TPDData::Titel, "Versicherter/Person/Titel", "Titel"},
    {&TPDData::Vorname, "Versicherter/Person/Vorname", "Vorname"},
    {&TPDData::Nachname, "Versicherter/Person/Nachname", "Nachname"},
    {&TPDData::Vorsatzwort, "Versicherter/Person/Vorsatzwort", "Vorsatzwort"},
    {&TPDData::Namenszusatz, "Versicherter/Person/Namenszusatz", "Namenszusatz"},
    {&TPDData::Geschlecht, "Versicherter/Person/Geschlecht", "Geschlecht"},
    {&TPDData::Geburtsdatum, "Versicherter/Person/Geburtsdatum", "Geburtsdatum"},
    {&TPDData::Versicherten_ID, "Versicherter/Versicherten_ID", "Versicherten_ID"},
    {&TPDData::Land1, "Versicherter/Person/StrassenAdresse/Land/Wohnsitzlaendercode",
     "Anschrift/Wohnsitzlaendercode"},
    {&TPDData::PLZ1, "Versicherter/Person/StrassenAdresse/Postleitzahl", "Anschrift/Postleitzahl"},
    {&TPDData::Ort1, "Versicherter/Person/StrassenAdresse/Ort", "Anschrift/Ort"},
    {&TPDData::Strasse1, "Versicherter/Person/StrassenAdresse/Strasse",
     "Anschrift/Adresse/Strasse"},
    {&TPDData::Hausnr1, "Versicherter/Person/StrassenAdresse/Hausnummer",
     "Anschrift/Adresse/Hausnummer"},
    {&TPDData::Anschriftenzusatz1, "Versicherter/Person/StrassenAdresse/Anschriftenzusatz",
     "Anschrift/Adresse/Anschriftenzusatz"},
    {&TPDData::Postfach1, "", "Anschrift/Postfach"},
    {&TPDData::Land2, "Versicherter/Person/PostfachAdresse/Land/Wohnsitzlaendercode",
     "Anschrift[2]/Wohnsitzlaendercode"},
    {&TPDData::PLZ2, "Versicherter/Person/PostfachAdresse/Postleitzahl",
     "Anschrift[2]/Postleitzahl"},
    {&TPDData::Ort2, "Versicherter/Person/PostfachAdresse/Ort", "Anschrift[2]/Ort"},
    {&TPDData::Strasse2, "", "Anschrift[2]/Adresse/Strasse"},
    {&TPDData::Hausnr2, "", "Anschrift[2]/Adresse/Hausnummer"},
    {&TPDData::Anschriftenzusatz2, "", "Anschrift[2]/Adresse/Anschriftenzusatz"},
    {&TPDData::Postfach2, "Versicherter/Person/PostfachAdresse/Postfach", "Anschrift[2]/Postfach"},
}};

inline constexpr std::string_view kInsuranceDataRoot = "UC_allgemeineVersicherungsdatenXML";
// Like the personal data keys, both keys equal the KostentraegerKennung row's paths, so a detected
// document always has a non-empty KostentraegerKennung.
inline constexpr std::string_view kInsuranceDataNewerKey =
    "Versicherter/Versicherungsschutz/Kostentraeger/Kostentraegerkennung";
inline constexpr std::string_view kInsuranceDataOlderKey =
    "Versicherungsschutz/Kostentraegerkennung";

// Some newer documents spell the accommodation maximum rate without
// underscores; it is read under that name when the usual one is missing.
inline constexpr std::string_view kNewerHoechstsatzUnterkunftAlternative =
    "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
    "HoechstsatzWahlleistungUnterkunft";

// Twenty-two rows, one per TVDData string field in declaration order, and every row has both
// paths. Besides moving under Versicherter, several elements are renamed between generations:
// Zusatzinfos_GKV becomes ZusatzinfosGKV and Stationaere_Leistung becomes StationaereLeistungen.
// The older payer country is read from Wohnsitzlaendercode and the newer one from
// Kostentraegerlaendercode.
inline constexpr std::array<TFieldPaths<TVDData>, 22> kInsuranceDataPaths{{
    {&TVDData::KostentraegerName, "Versicherter/Versicherungsschutz/Kostentraeger/Name",
     "Versicherungsschutz/Name"},
    {&TVDData::AbrechnenderKostentraegerName,
     "Versicherter/Versicherungsschutz/Kostentraeger/AbrechnenderKostentraeger/Name",
     "Zusatzinfos/Zusatzinfos_GKV/Abrechnender_Kostentraeger_Institution/Name"},
    {&TVDData::KostentraegerKennung,
     "Versicherter/Versicherungsschutz/Kostentraeger/Kostentraegerkennung",
     "Versicherungsschutz/Kostentraegerkennung"},
    {&TVDData::AbrechnenderKostentraegerKennung,
     "Versicherter/Versicherungsschutz/Kostentraeger/AbrechnenderKostentraeger/"
     "Kostentraegerkennung",
     "Zusatzinfos/Zusatzinfos_GKV/Abrechnender_Kostentraeger_Institution/Kostentraegerkennung"},
    {&TVDData::WOP, "Versicherter/Zusatzinfos/ZusatzinfosGKV/Zusatzinfos_Abrechnung_GKV/WOP",
     "Zusatzinfos/Zusatzinfos_GKV/WOP"},
    // The older generation names the start of cover Begin, the newer Beginn.
    {&TVDData::VersichertAb, "Versicherter/Versicherungsschutz/Beginn",
     "Versicherungsschutz/Begin"},
    {&TVDData::VersichertBis, "Versicherter/Versicherungsschutz/Ende", "Versicherungsschutz/Ende"},
    {&TVDData::Kostenerstattung_ambulant,
     "Versicherter/Zusatzinfos/ZusatzinfosGKV/Zusatzinfos_Abrechnung_GKV/"
     "Kostenerstattung_ambulant",
     "Zusatzinfos/Zusatzinfos_GKV/Kostenerstattung_ambulant"},
    {&TVDData::Kostenerstattung_stationaer,
     "Versicherter/Zusatzinfos/ZusatzinfosGKV/Zusatzinfos_Abrechnung_GKV/"
     "Kostenerstattung_stationaer",
     "Zusatzinfos/Zusatzinfos_GKV/Kostenerstattung_stationaer"},
    {&TVDData::Versichertenart, "Versicherter/Zusatzinfos/ZusatzinfosGKV/Versichertenart",
     "Zusatzinfos/Zusatzinfos_GKV/Versichertenart"},
    {&TVDData::Rechtskreis, "Versicherter/Zusatzinfos/ZusatzinfosGKV/Rechtskreis",
     "Zusatzinfos/Zusatzinfos_GKV/Rechtskreis"},
    {&TVDData::Versichertenstatus_RSA,
     "Versicherter/Zusatzinfos/ZusatzinfosGKV/Versichertenstatus_RSA",
     "Zusatzinfos/Zusatzinfos_GKV/Versichertenstatus_RSA"},
    {&TVDData::Kostentraegerland,
     "Versicherter/Versicherungsschutz/Kostentraeger/Kostentraegerlaendercode",
     "Versicherungsschutz/Wohnsitzlaendercode"},
    {&TVDData::PKV_Beihilfe,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/Beihilfeberechtigung/Kennzeichnung",
     "Zusatzinfos/Zusatzinfos_PKV/Beihilfeberechtigung/Kennzeichnung"},
    {&TVDData::PKV_Verbandstarif, "Versicherter/Zusatzinfos/ZusatzinfosPKV/PKV_Verbandstarif",
     "Zusatzinfos/Zusatzinfos_PKV/PKV_Verbandstarif"},
    {&TVDData::PKV_Stationaere_Wahlleistung_Unterkunft,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Stationaere_Wahlleistung_Unterkunft",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/Stationaere_Wahlleistung_Unterkunft"},
    {&TVDData::PKV_Stationaere_Wahlleistung_aerztliche_Behandlung,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Stationaere_Wahlleistung_aerztliche_Behandlung",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/"
     "Stationaere_Wahlleistung_aerztliche_Behandlung"},
    {&TVDData::PKV_Prozentsatz_Wahlleistung_Unterkunft,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Prozentsatz_Wahlleistung_Unterkunft",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/Prozentsatz_Wahlleistung_Unterkunft"},
    {&TVDData::PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Prozentsatz_Wahlleistung_aerztliche_Behandlung",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/"
     "Prozentsatz_Wahlleistung_aerztliche_Behandlung"},
    {&TVDData::PKV_Hoechstsatz_Wahlleistung_Unterkunft,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Hoechstsatz_Wahlleistung_Unterkunft",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/Hoechstsatz_Wahlleistung_Unterkunft"},
    {&TVDData::PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Hoechstsatz_Wahlleistung_aerztliche_Behandlung",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/"
     "Hoechstsatz_Wahlleistung_aerztliche_Behandlung"},
    {&TVDData::PKV_Teilnahme_ClinicCard_Verfahren,
     "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
     "Teilnahme_ClinicCard_Verfahren",
     "Zusatzinfos/Zusatzinfos_PKV/Stationaere_Leistung/Teilnahme_ClinicCard_Verfahren"},
}};

// Root of the protected document; its paths are joined to it like the others.
inline constexpr std::string_view kProtectedDataRoot = "UC_geschuetzteVersichertendatenXML";

// One schema for both generations.
struct TProtectedFieldPath {
    std::string TGVDData::*Field;
    // Path below kProtectedDataRoot, read whatever the document's generation.
    std::string_view Path;
};

// Four rows, one per TGVDData field in declaration order. ProtectedDataTable keeps one path index
// per row at the same position, and TGVDData::Parse loops over this array's size, so both follow a
// change here. Zuzahlungsstatus and Gueltig_bis both come from children of the Zuzahlungsstatus
// element.
inline constexpr std::array<TProtectedFieldPath, 4> kProtectedDataPaths{{
    {&TGVDData::Besondere_Personengruppe, "Besondere_Personengruppe"},
    {&TGVDData::DMP, "DMP"},
    {&TGVDData::Zuzahlungsstatus, "Zuzahlungsstatus/Status"},
    {&TGVDData::Gueltig_bis, "Zuzahlungsstatus/Gueltig_bis"},
}};

} // namespace orvena::egk_paths
