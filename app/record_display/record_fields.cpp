/*
 * Maps a selected record to its detail page and field contents by its dynamic class, testing KVK
 * before eGK. GroupEmpty tells whether any field of a group shows text.
 */
#include "app/record_display/record_fields.h"

#include "records/egk_patient.h"
#include "records/kvk_patient.h"

namespace orvena {

bool TRecordFields::GroupEmpty(FieldGroup group) const {
    for (const FieldLayout& layout : DisplayFields()) {
        if (layout.group == group && !(*this)[layout.field].text.empty())
            return false;
    }
    return true;
}

DetailPage PageForRecord(const TPatient* record) {
    // dynamic_cast of a null pointer yields null, so nullptr falls through both tests to NoData.
    if (dynamic_cast<const TKVKPatient*>(record) != nullptr)
        return DetailPage::KVK;
    if (dynamic_cast<const TEGKPatient*>(record) != nullptr)
        return DetailPage::eGK;
    return DetailPage::NoData;
}

TRecordFields RecordFields(const TPatient* record, TDateTime now, Language language) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(record))
        return KVKRecordFields(kvk->Data(), now, language);
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(record))
        return EGKRecordFields(egk->Data(), now, language);
    // An empty set, so every field clears.
    return {};
}

} // namespace orvena
