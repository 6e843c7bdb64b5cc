#include "decode/egk_data.h"
#include "decode/xml.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvena {

namespace {

// One field of a reader class with its element path in each schema
// generation, relative to the root element. An empty path: that generation
// has no such element and the field stays empty.
template <class TReader>
struct TFieldPaths {
    std::string TReader::*Field;
    std::string_view Newer;
    std::string_view Older;
};

enum class TGeneration { Unknown, Newer, Older };

// Path queries below one root element. The path buffer is reused, so a whole
// document is queried without building a new path string for every field.
class TRootQuery {
public:
    TRootQuery(const TXMLDocument& document, std::string_view root) : document_(document) {
        path_.reserve(160);
        path_.append(root);
        path_.push_back('/');
        rootLength_ = path_.size();
    }

    std::string Get(std::string_view relativePath) {
        path_.resize(rootLength_);
        path_.append(relativePath);
        return document_.GetValue(path_);
    }

private:
    const TXMLDocument& document_;
    std::string path_;
    std::size_t rootLength_ = 0;
};

// The newer key is asked first, so a document holding both is the newer one.
TGeneration DetectGeneration(TRootQuery& query, std::string_view newerKey,
                             std::string_view olderKey) {
    if (!query.Get(newerKey).empty())
        return TGeneration::Newer;
    if (!query.Get(olderKey).empty())
        return TGeneration::Older;
    return TGeneration::Unknown;
}

template <class TReader, std::size_t Count>
void FillFields(TReader& reader, TRootQuery& query, TGeneration generation,
                const std::array<TFieldPaths<TReader>, Count>& table) {
    for (const TFieldPaths<TReader>& row : table) {
        std::string_view path = generation == TGeneration::Newer ? row.Newer : row.Older;
        if (!path.empty())
            reader.*row.Field = query.Get(path);
    }
}

constexpr std::string_view kPersonalDataRoot = "UC_PersoenlicheVersichertendatenXML";
constexpr std::string_view kPersonalDataNewerKey = "Versicherter/Versicherten_ID";
constexpr std::string_view kPersonalDataOlderKey = "Versicherten_ID";

// Newer generation: the first address is the street address, the second the
// post-box address. Older generation: the first and second Anschrift.
constexpr std::array<TFieldPaths<TPDData>, 22> kPersonalDataPaths{{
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

constexpr std::string_view kInsuranceDataRoot = "UC_allgemeineVersicherungsdatenXML";
constexpr std::string_view kInsuranceDataNewerKey =
    "Versicherter/Versicherungsschutz/Kostentraeger/Kostentraegerkennung";
constexpr std::string_view kInsuranceDataOlderKey = "Versicherungsschutz/Kostentraegerkennung";

// Some newer documents spell the accommodation maximum rate without
// underscores; it is read under that name when the usual one is missing.
constexpr std::string_view kNewerHoechstsatzUnterkunftAlternative =
    "Versicherter/Zusatzinfos/ZusatzinfosPKV/StationaereLeistungen/"
    "HoechstsatzWahlleistungUnterkunft";

constexpr std::array<TFieldPaths<TVDData>, 22> kInsuranceDataPaths{{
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

constexpr std::string_view kProtectedDataRoot = "UC_geschuetzteVersichertendatenXML";

} // namespace

bool TPDData::Parse(ByteView text) {
    *this = TPDData{};
    TXMLDocument document;
    if (!document.LoadXml(text))
        return true;
    TRootQuery query(document, kPersonalDataRoot);
    TGeneration generation = DetectGeneration(query, kPersonalDataNewerKey, kPersonalDataOlderKey);
    if (generation != TGeneration::Unknown)
        FillFields(*this, query, generation, kPersonalDataPaths);
    return true;
}

bool TVDData::Parse(ByteView text) {
    *this = TVDData{};
    TXMLDocument document;
    if (!document.LoadXml(text))
        return true;
    TRootQuery query(document, kInsuranceDataRoot);
    TGeneration generation =
        DetectGeneration(query, kInsuranceDataNewerKey, kInsuranceDataOlderKey);
    if (generation == TGeneration::Unknown)
        return true;
    FillFields(*this, query, generation, kInsuranceDataPaths);
    if (generation == TGeneration::Newer && PKV_Hoechstsatz_Wahlleistung_Unterkunft.empty())
        PKV_Hoechstsatz_Wahlleistung_Unterkunft = query.Get(kNewerHoechstsatzUnterkunftAlternative);
    return true;
}

bool TGVDData::Parse(ByteView text) {
    *this = TGVDData{};
    TXMLDocument document;
    if (!document.LoadXml(text))
        return true;
    TRootQuery query(document, kProtectedDataRoot);
    Besondere_Personengruppe = query.Get("Besondere_Personengruppe");
    DMP = query.Get("DMP");
    Zuzahlungsstatus = query.Get("Zuzahlungsstatus/Status");
    Gueltig_bis = query.Get("Zuzahlungsstatus/Gueltig_bis");
    return true;
}

} // namespace orvena
