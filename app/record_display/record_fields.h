#pragma once

#include "app/record_display/display_layout.h"
#include "decode/date_time.h"
#include "decode/egk_types.h"
#include "decode/kvk_types.h"
#include "ui/catalogue/language.h"

#include <array>
#include <string>

namespace orvena {

class TPatient;

// What one display field shows: its text, already UTF-8 (every conversion
// from the card's or the catalogue's 8-bit text happens here), and whether
// its background carries the highlight of a passed date.
struct ShownField {
    std::string text;
    bool highlighted = false;

    friend bool operator==(const ShownField&, const ShownField&) = default;
};

// The contents of every display field of the detail pages for one record.
// The fields of the page the record does not use stay empty, so that showing
// the whole set leaves nothing of an earlier record behind.
class TRecordFields {
public:
    const ShownField& operator[](DisplayField field) const {
        return fields_[static_cast<std::size_t>(field)];
    }
    ShownField& operator[](DisplayField field) { return fields_[static_cast<std::size_t>(field)]; }

    // True when no field of the group shows any text.
    bool GroupEmpty(FieldGroup group) const;

private:
    std::array<ShownField, kDisplayFieldCount> fields_{};
};

// `now` decides the highlights; `language` the catalogue texts and formats.
TRecordFields EGKRecordFields(const TEGKData& data, TDateTime now, Language language);
TRecordFields KVKRecordFields(const TKVKData& data, TDateTime now, Language language);

// The page a selected record goes to: eGK or KVK by its class, NoData for
// none (and for a record of any other class).
DetailPage PageForRecord(const TPatient* record);
// The fields for the selected record, all empty for the NoData page.
TRecordFields RecordFields(const TPatient* record, TDateTime now, Language language);
inline TRecordFields RecordFields(const TPatient* record, const Clock& clock) {
    return RecordFields(record, clock.Now(), CurrentLanguage());
}

} // namespace orvena
