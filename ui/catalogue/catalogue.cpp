/*
 * Finds a catalogue entry by identifier and returns its German or English text. An identifier
 * without an entry gives an empty view for both the text and the name, and the one-argument Text
 * reads the program-wide language on every call.
 */
#include "ui/catalogue/catalogue.h"

#include "ui/catalogue/catalogue_entries.h"

namespace orvena {

std::string_view Text(TextId id) {
    return Text(id, CurrentLanguage());
}

std::string_view Text(TextId id, Language language) {
    const catalogue_detail::CatalogueEntry* entry = catalogue_detail::FindEntry(id);
    if (entry == nullptr)
        return {};
    return language == Language::German ? entry->german : entry->english;
}

std::string_view TextName(TextId id) {
    const catalogue_detail::CatalogueEntry* entry = catalogue_detail::FindEntry(id);
    return entry != nullptr ? entry->name : std::string_view{};
}

} // namespace orvena
