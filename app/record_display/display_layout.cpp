/*
 * Describes every display group and field in two constant tables: each group names its component,
 * its caption text and the page it sits on, and each field names its component, its caption text
 * and its group. A compile-time check ties every table position to its enumerator, so the lookups
 * below index the tables directly instead of searching them. The caption functions take the
 * catalogue's Windows-1252 text, convert it to UTF-8 and add the field or group decoration.
 */
#include "app/record_display/display_layout.h"

#include "decode/charset.h"
#include "ui/catalogue/catalogue.h"

#include <array>

namespace orvena {
namespace {

using enum DisplayField;
using enum FieldGroup;
using enum FieldPage;

// Each group's page decides which notebook page BuildFieldPage puts it on. The array size comes
// from kFieldGroupCount, so a missing row would not fail to compile: the trailing entry would be
// value-initialised with group 0, and the order check below then rejects it (index 9 holding group
// 0).
constexpr std::array<GroupLayout, kFieldGroupCount> kGroups = {{
    {AllgDataGroupBox, "AllgDataGroupBox", TextId::lblGeneralData, EGKVersicherter},
    {Adresse1GB, "Adresse1GB", TextId::lblAddress1, EGKVersicherter},
    {Adresse2GB, "Adresse2GB", TextId::lblAddress2, EGKVersicherter},
    {ProtDataGroupBox, "ProtDataGroupBox", TextId::lblProtectedData, EGKVersicherter},
    {GKVGroupBox, "GKVGroupBox", TextId::lblStatutoryInsurance, EGKVersicherung},
    {PKVGroupBox, "PKVGroupBox", TextId::lblPrivateInsurance, EGKVersicherung},
    {AllgVersGroupBox, "AllgVersGroupBox", TextId::lblGeneralInsuranceData, EGKVersicherung},
    {KVKVersicherungGroupBox, "KVKVersicherungGroupBox", TextId::lblKvkFund, KVK},
    {KVKKartenGroupBox, "KVKKartenGroupBox", TextId::lblKvkCard, KVK},
    {KVKVersicherterGroupBox, "KVKVersicherterGroupBox", TextId::lblKvkInsurant, KVK},
}};

// Fields may share a caption text (EditVersNr and EditIPNr both use lblInsurantNumber); only the
// enumerator order and the group order are checked. As with kGroups, a row left out becomes a
// zeroed trailing entry, which the order check rejects.
constexpr std::array<FieldLayout, kDisplayFieldCount> kFields = {{
    {EditTitel, "EditTitel", TextId::lblTitle, AllgDataGroupBox},
    {EditVorname, "EditVorname", TextId::lblFirstName, AllgDataGroupBox},
    {EditName, "EditName", TextId::lblLastName, AllgDataGroupBox},
    {EditVorsatz, "EditVorsatz", TextId::lblNamePrefix, AllgDataGroupBox},
    {EditZusatz, "EditZusatz", TextId::lblNameSuffix, AllgDataGroupBox},
    {EditGeschlecht, "EditGeschlecht", TextId::lblSex, AllgDataGroupBox},
    {EditGebDat, "EditGebDat", TextId::lblBirthDate, AllgDataGroupBox},
    {EditVersNr, "EditVersNr", TextId::lblInsurantNumber, AllgDataGroupBox},
    {EditStrasse1, "EditStrasse1", TextId::lblStreet, Adresse1GB},
    {EditHausNr1, "EditHausNr1", TextId::lblHouseNo, Adresse1GB},
    {EditPLZ1, "EditPLZ1", TextId::lblZip, Adresse1GB},
    {EditOrt1, "EditOrt1", TextId::lblCity, Adresse1GB},
    {EditAdresszusatz1, "EditAdresszusatz1", TextId::lblAddressSupplement, Adresse1GB},
    {EditPostfach1, "EditPostfach1", TextId::lblPostBox, Adresse1GB},
    {EditLand1, "EditLand1", TextId::lblCountry, Adresse1GB},
    {EditStrasse2, "EditStrasse2", TextId::lblStreet, Adresse2GB},
    {EditHausNr2, "EditHausNr2", TextId::lblHouseNo, Adresse2GB},
    {EditPLZ2, "EditPLZ2", TextId::lblZip, Adresse2GB},
    {EditOrt2, "EditOrt2", TextId::lblCity, Adresse2GB},
    {EditAdresszusatz2, "EditAdresszusatz2", TextId::lblAddressSupplement, Adresse2GB},
    {EditPostfach2, "EditPostfach2", TextId::lblPostBox, Adresse2GB},
    {EditLand2, "EditLand2", TextId::lblCountry, Adresse2GB},
    {EditDMP, "EditDMP", TextId::lblDmp, ProtDataGroupBox},
    {EditSpecialPersons, "EditSpecialPersons", TextId::lblSpecialGroup, ProtDataGroupBox},
    {EditZZBefreiung, "EditZZBefreiung", TextId::lblCopayExemption, ProtDataGroupBox},
    {EditZZValidTo, "EditZZValidTo", TextId::lblValidUntil, ProtDataGroupBox},
    {EditVersart, "EditVersart", TextId::lblInsurantType, GKVGroupBox},
    {EditRechtskreis, "EditRechtskreis", TextId::lblLawArea, GKVGroupBox},
    {EditKennungAKT, "EditKennungAKT", TextId::lblClearingId, GKVGroupBox},
    {EditNameAKT, "EditNameAKT", TextId::lblClearingName, GKVGroupBox},
    {EditRisikoeGK, "EditRisikoeGK", TextId::lblRiskAdjustment, GKVGroupBox},
    {EditAmbulant, "EditAmbulant", TextId::lblRefundOutpatient, GKVGroupBox},
    {EditStation, "EditStation", TextId::lblRefundInpatient, GKVGroupBox},
    {EditWOP, "EditWOP", TextId::lblWop, GKVGroupBox},
    {EditBeihilfe, "EditBeihilfe", TextId::lblAidAllowance, PKVGroupBox},
    {EditTarif, "EditTarif", TextId::lblTariffIndicator, PKVGroupBox},
    {EditUnterkunft, "EditUnterkunft", TextId::lblOptLodging, PKVGroupBox},
    {EditBehandlung, "EditBehandlung", TextId::lblOptTreatment, PKVGroupBox},
    {EditClinicCard, "EditClinicCard", TextId::lblClinicCard, PKVGroupBox},
    {EditUnterkunftProz, "EditUnterkunftProz", TextId::lblPercentLodging, PKVGroupBox},
    {EditBehandlungProz, "EditBehandlungProz", TextId::lblPercentTreatment, PKVGroupBox},
    {EditUnterkunftMax, "EditUnterkunftMax", TextId::lblMaxRateLodging, PKVGroupBox},
    {EditIPNr, "EditIPNr", TextId::lblInsurantNumber, AllgVersGroupBox},
    {EditVersichertAb, "EditVersichertAb", TextId::lblInsuredFrom, AllgVersGroupBox},
    {EditVersichertBis, "EditVersichertBis", TextId::lblInsuredUntil, AllgVersGroupBox},
    {EditNameKT, "EditNameKT", TextId::lblBearerName, AllgVersGroupBox},
    {EditKennungKT, "EditKennungKT", TextId::lblBearerId, AllgVersGroupBox},
    {EditLandKT, "EditLandKT", TextId::lblBearerCountry, AllgVersGroupBox},
    {EditKkName, "EditKkName", TextId::lblKvkName, KVKVersicherungGroupBox},
    {EditKkNum, "EditKkNum", TextId::lblKvkIkNo, KVKVersicherungGroupBox},
    {EditVKNR, "EditVKNR", TextId::lblKvkVkNo, KVKVersicherungGroupBox},
    {EditStatErg, "EditStatErg", TextId::lblKvkStatus, KVKVersicherungGroupBox},
    {EditRisiko, "EditRisiko", TextId::lblKvkRiskCode, KVKVersicherungGroupBox},
    {EditKVKGueltDat, "EditKVKGueltDat", TextId::lblKvkValidUntil, KVKKartenGroupBox},
    {EditVersNum, "EditVersNum", TextId::lblKvkNumber, KVKVersicherterGroupBox},
    {EditVersStat, "EditVersStat", TextId::lblKvkStatus, KVKVersicherterGroupBox},
    {EditKVKTitel, "EditKVKTitel", TextId::lblKvkTitle, KVKVersicherterGroupBox},
    {EditKVKVorname, "EditKVKVorname", TextId::lblKvkFirstName, KVKVersicherterGroupBox},
    {EditKVKNameZus, "EditKVKNameZus", TextId::lblKvkSuffix, KVKVersicherterGroupBox},
    {EditKVKName, "EditKVKName", TextId::lblKvkLastName, KVKVersicherterGroupBox},
    {EditKVKGebDat, "EditKVKGebDat", TextId::lblKvkBirthDate, KVKVersicherterGroupBox},
    {EditKVKAdresse, "EditKVKAdresse", TextId::lblKvkAddress, KVKVersicherterGroupBox},
    {EditKVKPLZ, "EditKVKPLZ", TextId::lblKvkZip, KVKVersicherterGroupBox},
    {EditKVKOrt, "EditKVKOrt", TextId::lblKvkCity, KVKVersicherterGroupBox},
    {EditKVKLand, "EditKVKLand", TextId::lblKvkCountry, KVKVersicherterGroupBox},
}};

// Lookups index the tables by enumerator, and the pages build their groups in
// table order, so each entry sits at its enumerator's position and the fields
// of a group follow each other in group order.
constexpr bool TablesInEnumeratorOrder() {
    // Each group row must hold the enumerator equal to its index.
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        if (static_cast<std::size_t>(kGroups[i].group) != i)
            return false;
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // Example: if the EditStrasse1 row were moved above EditVersNr, index 7 would hold
        // enumerator 8, and the check fails.
        if (static_cast<std::size_t>(kFields[i].field) != i)
            return false;
        // Groups must never decrease from one field to the next, so every group's fields form one
        // unbroken run. Moving an Adresse1GB field below an Adresse2GB field fails here.
        if (i > 0 && kFields[i].group < kFields[i - 1].group)
            return false;
    }
    return true;
}
// A table out of order is a compile error rather than a wrong widget or caption at run time.
static_assert(TablesInEnumeratorOrder());

} // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole program.
std::span<const GroupLayout> DisplayGroups() {
    return kGroups;
}

std::span<const FieldLayout> DisplayFields() {
    return kFields;
}

// Plain indexing without a search or bounds check: `group` must be one of the FieldGroup
// enumerators, and the static_assert guarantees that the entry found is that group's own.
const GroupLayout& LayoutOf(FieldGroup group) {
    return kGroups[static_cast<std::size_t>(group)];
}

// Same rule as for groups: `field` must be a DisplayField enumerator, and its row is found by its
// position alone.
const FieldLayout& LayoutOf(DisplayField field) {
    return kFields[static_cast<std::size_t>(field)];
}

// Text returns the catalogue text as Windows-1252 bytes; the conversion makes it UTF-8 for the
// widgets.
std::string CatalogueText(TextId id, Language language) {
    return Windows1252ToUtf8(Text(id, language));
}

std::string FieldCaption(DisplayField field, Language language) {
    // A catalogue text "X" becomes "X:".
    return CatalogueText(LayoutOf(field).caption, language) + ":";
}

std::string GroupCaption(FieldGroup group, Language language) {
    // A catalogue text "X" becomes " X " before it is used as the group box title.
    return " " + CatalogueText(LayoutOf(group).caption, language) + " ";
}

} // namespace orvena
