#pragma once

#include "ui/catalogue/language.h"
#include "ui/catalogue/text_id.h"

#include <array>
#include <string_view>

namespace orvena {

// Every user-visible text in German and English, looked up by name. Texts
// are single-byte Windows-1252 strings, used exactly as they stand: trailing
// blanks, "&" accelerators, "<a>"/"<b>" markup, "|" headline separators and
// the "%s" of msgMobileLocked belong to the text. Convert with
// Windows1252ToUtf8 (decode/charset.h) for display or standard output.

// The text in the current language.
std::string_view Text(TextId id);
std::string_view Text(TextId id, Language language);

// The identifier as written in code ("msgKvkFound"), for tests and debugging.
std::string_view TextName(TextId id);

// Every identifier once, in table order.
constexpr std::array<TextId, kEntryCount> AllTextIds() {
    std::array<TextId, kEntryCount> ids{};
    for (std::size_t i = 0; i < kEntryCount; ++i)
        ids[i] = static_cast<TextId>(i);
    return ids;
}

} // namespace orvena
