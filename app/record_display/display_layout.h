#pragma once

#include "ui/catalogue/language.h"
#include "ui/catalogue/text_id.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvena {

// The pages of the detail notebook `_CardNotebook`, by index.
enum class DetailPage : int { NoData = 0, eGK = 1, KVK = 2, ReadingData = 3 };

// The pages that hold display fields: the two pages of `EGKNotebook` (by
// their index there) and the KVK page.
enum class FieldPage : std::uint8_t { EGKVersicherter = 0, EGKVersicherung = 1, KVK = 2 };

// Every group of display fields; enumerators are the window's component names.
enum class FieldGroup : std::uint8_t {
    AllgDataGroupBox,
    Adresse1GB,
    Adresse2GB,
    ProtDataGroupBox,
    GKVGroupBox,
    PKVGroupBox,
    AllgVersGroupBox,
    KVKVersicherungGroupBox,
    KVKKartenGroupBox,
    KVKVersicherterGroupBox,
};
inline constexpr std::size_t kFieldGroupCount = 10;

// Every read-only display field, in display order; enumerators are the
// window's component names.
enum class DisplayField : std::uint8_t {
    // eGK, insured person
    EditTitel,
    EditVorname,
    EditName,
    EditVorsatz,
    EditZusatz,
    EditGeschlecht,
    EditGebDat,
    EditVersNr,
    EditStrasse1,
    EditHausNr1,
    EditPLZ1,
    EditOrt1,
    EditAdresszusatz1,
    EditPostfach1,
    EditLand1,
    EditStrasse2,
    EditHausNr2,
    EditPLZ2,
    EditOrt2,
    EditAdresszusatz2,
    EditPostfach2,
    EditLand2,
    EditDMP,
    EditSpecialPersons,
    EditZZBefreiung,
    EditZZValidTo,
    // eGK, insurance
    EditVersart,
    EditRechtskreis,
    EditKennungAKT,
    EditNameAKT,
    EditRisikoeGK,
    EditAmbulant,
    EditStation,
    EditWOP,
    EditBeihilfe,
    EditTarif,
    EditUnterkunft,
    EditBehandlung,
    EditClinicCard,
    EditUnterkunftProz,
    EditBehandlungProz,
    EditUnterkunftMax,
    EditIPNr,
    EditVersichertAb,
    EditVersichertBis,
    EditNameKT,
    EditKennungKT,
    EditLandKT,
    // KVK
    EditKkName,
    EditKkNum,
    EditVKNR,
    EditStatErg,
    EditRisiko,
    EditKVKGueltDat,
    EditVersNum,
    EditVersStat,
    EditKVKTitel,
    EditKVKVorname,
    EditKVKNameZus,
    EditKVKName,
    EditKVKGebDat,
    EditKVKAdresse,
    EditKVKPLZ,
    EditKVKOrt,
    EditKVKLand,
};
inline constexpr std::size_t kDisplayFieldCount = 65;

struct GroupLayout {
    FieldGroup group;
    std::string_view name; // component name
    TextId caption;
    FieldPage page;
};

struct FieldLayout {
    DisplayField field;
    std::string_view name; // component name
    TextId caption;
    FieldGroup group;
};

// Every group once, in display order (the order of FieldGroup).
std::span<const GroupLayout> DisplayGroups();
// Every field once, in display order (the order of DisplayField); the fields
// of a group follow each other.
std::span<const FieldLayout> DisplayFields();

const GroupLayout& LayoutOf(FieldGroup group);
const FieldLayout& LayoutOf(DisplayField field);

// The texts of the captions, as UTF-8: a field caption is the catalogue text
// followed by ":", a group caption the catalogue text with one blank before
// and one after it.
std::string FieldCaption(DisplayField field, Language language);
std::string GroupCaption(FieldGroup group, Language language);
// A catalogue text as UTF-8, for the captions that are neither (page tabs).
std::string CatalogueText(TextId id, Language language);

} // namespace orvena
