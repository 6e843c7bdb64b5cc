#include "ui/catalogue/language.h"

#include "decode/text.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace orvena {
namespace {

// English until InitLanguage runs: with no locale information at all the
// program speaks English too. Atomic only so that a stray read from another
// thread is not a data race; it is written once at start.
std::atomic<Language> g_currentLanguage{Language::English};

} // namespace

Language LanguageFromLocale(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    return EqualsIgnoreAsciiCase(language, "de") ? Language::German : Language::English;
}

Language LanguageFromEnvironment() {
    constexpr std::array<const char*, 3> kVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return LanguageFromLocale(value);
    }
    return Language::English;
}

Language CurrentLanguage() {
    return g_currentLanguage.load(std::memory_order_relaxed);
}

void InitLanguage() {
    SetCurrentLanguage(LanguageFromEnvironment());
}

void SetCurrentLanguage(Language language) {
    g_currentLanguage.store(language, std::memory_order_relaxed);
}

} // namespace orvena
