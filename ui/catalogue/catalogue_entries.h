#pragma once

#include "ui/catalogue/text_id.h"

#include <string_view>

// The entry table behind catalogue.h; nothing outside the catalogue uses it.
namespace orvena::catalogue_detail {

// Each entry holds the German and the English text. A third, reserved slot
// that is empty everywhere and never selected is not stored.
struct CatalogueEntry {
    TextId id;
    std::string_view name;
    std::string_view german;
    std::string_view english;
};

// nullptr for a value outside the enumeration.
const CatalogueEntry* FindEntry(TextId id);

} // namespace orvena::catalogue_detail
