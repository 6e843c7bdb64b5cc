#pragma once

#include <cstdint>
#include <string_view>

namespace orvena {

// The display language: one program-wide byte, 0 German, 1 English, chosen
// once at start and never changed while the program runs.
enum class Language : std::uint8_t { German = 0, English = 1 };

// German when the language part of a locale name ("de_DE.UTF-8" -> "de",
// the text before the first "_", "." or "@") is "de" in any letter case;
// English for everything else, including "", "C" and "POSIX".
Language LanguageFromLocale(std::string_view locale);

// The first non-empty one of LC_ALL, LC_MESSAGES and LANG, read by
// LanguageFromLocale; English when none is set.
Language LanguageFromEnvironment();

Language CurrentLanguage();
// Called once at start, before any text is shown.
void InitLanguage();
// For tests and for tools that fix the language themselves.
void SetCurrentLanguage(Language language);

} // namespace orvena
