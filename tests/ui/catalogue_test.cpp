/*
 * Tests the text catalogue and how the display language is chosen from locale strings and
 * environment variables. It also tests the messages.h helpers that join catalogue texts with error
 * codes, names, ports and counts. Texts are Windows-1252 byte strings, looked up by TextId in a
 * given language or in the current one. LanguageScope and LocaleEnvironmentTest restore the global
 * language and the three locale variables, so tests that change them do not affect the others.
 */
#include "ui/catalogue/catalogue.h"
#include "ui/catalogue/messages.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {
namespace {

// Sets the display language for one test and puts the previous one back.
class LanguageScope {
public:
    explicit LanguageScope(Language language) : previous_(CurrentLanguage()) {
        SetCurrentLanguage(language);
    }
    ~LanguageScope() { SetCurrentLanguage(previous_); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    // The language that was current on construction, set again in the destructor.
    Language previous_;
};

// Every id needs a unique name and non-empty texts in both languages; the set sizes catch a
// repeated id or name. The total is the 208 original entries plus two more.
TEST(CatalogueTest, HoldsEveryEntryOnceWithBothTexts) {
    EXPECT_EQ(kOriginalEntryCount, 208u);
    EXPECT_EQ(kEntryCount, kOriginalEntryCount + 2);
    std::set<TextId> ids;
    std::set<std::string_view> names;
    // AllTextIds is walked once, and the two sets collect each id and its name for the size checks
    // below.
    for (TextId id : AllTextIds()) {
        ids.insert(id);
        names.insert(TextName(id));
        EXPECT_FALSE(TextName(id).empty());
        EXPECT_FALSE(Text(id, Language::German).empty()) << TextName(id);
        EXPECT_FALSE(Text(id, Language::English).empty()) << TextName(id);
    }
    EXPECT_EQ(ids.size(), kEntryCount);
    EXPECT_EQ(names.size(), kEntryCount);
    EXPECT_EQ(TextName(TextId::msgKvkFound), "msgKvkFound");
    EXPECT_EQ(TextName(TextId::fmtDate), "fmtDate");
    // A value outside the enumeration finds nothing rather than reading past the table.
    EXPECT_EQ(Text(static_cast<TextId>(kEntryCount), Language::German), "");
    EXPECT_EQ(TextName(static_cast<TextId>(kEntryCount)), "");
}

// Catches texts stored as UTF-8 (0xC3 ...) instead of single Windows-1252
// bytes, and blanks lost or gained at either end.
TEST(CatalogueTest, TextsAreWindows1252WithOnlyTheOneTrailingBlank) {
    // Bytes at or above 0x80 are allowed only if they appear in this list; any other high byte, or
    // any byte below 0x20, fails.
    const std::string_view allowedHighBytes = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xA7";
    std::set<std::string> paddedTexts;
    for (TextId id : AllTextIds()) {
        for (Language language : {Language::German, Language::English}) {
            // Each text is checked in German and English separately, so a fault is reported with
            // its name.
            const std::string_view text = Text(id, language);
            for (char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                EXPECT_GE(byte, 0x20u) << TextName(id);
                if (byte >= 0x80) {
                    EXPECT_NE(allowedHighBytes.find(c), std::string_view::npos)
                        << TextName(id) << " holds byte " << static_cast<unsigned>(byte);
                }
            }
            // front and back need a non-empty text, which the first test requires of every entry.
            if (text.front() == ' ' || text.back() == ' ')
                paddedTexts.insert(std::string(TextName(id)) +
                                   (language == Language::German ? "/de" : "/en"));
        }
    }
    // Exactly one text may start or end with a blank: the English text of valBreastCancer.
    EXPECT_EQ(paddedTexts, std::set<std::string>{"valBreastCancer/en"});
}

TEST(CatalogueTest, TrickyEntriesHoldTheirExactBytes) {
    struct Case {
        TextId id;
        std::string_view german;
        std::string_view english;
    };
    // A literal is split after a hex escape because the following letters, such as 'e' or 'b',
    // would otherwise be read as further hex digits. Each text must match byte for byte, with its
    // spelling as written.
    const Case cases[] = {
        {TextId::btnCloseAccel,
         "&Schlie\xDF"
         "en",
         "&Close"},
        {TextId::btnYesAccel, "&Ja", "&Yes"},
        {TextId::capAbout,
         "\xDC"
         "ber",
         "About"},
        {TextId::valBreastCancer, "Brustkrebs", "Breast cancer "},
        {TextId::msgMobileLocked, "Navira500 an %s ist gesperrt.", "Navira500 at %s is locked."},
        {TextId::msgErrorCode, "Fehler 0x", "Error 0x"},
        {TextId::msgEstablishContextFailed, "SCardEstablishContext fehlgeschlagen mit Fehler 0x",
         "SCardEstablishContext failed with error code 0x"},
        {TextId::msgEgkSaveError, "Fehler beim Speichern der eGK-Daten", "Error saving eGK data."},
        {TextId::msgMobileTransfer,
         "Daten werden \xFC"
         "bertragen vom Navira500 an",
         "Data is being transferred from Navira500 at"},
        {TextId::qstImportErases,
         "Wenn Sie Daten vom Navira500 importieren, werden diese vom Ger\xE4t <b>gel\xF6scht</b>.",
         "If data is imported from the Navira500, then this data is <b>erased</b> from the "
         "device."},
        {TextId::abtUpdatesLink,
         "Produkt-Updates und weitere Informationen finden Sie auf unserer <a>Website</a>.",
         "Product updates and further information can be found on our <a>web site</a>."},
        {TextId::lblMaxRateLodging,
         "H\xF6"
         "chstsatz Unterkunft",
         "Maximum rate lodging"},
        {TextId::lblCopayExemption,
         "Zuzahlungsbefreiung (\xA7"
         "62 SGB V)",
         "Exemption from extra payment"},
        {TextId::valSvaBorder,
         "Sozialversicherungsabkommen, deutsch-niederl\xE4ndische Grenzg\xE4nger",
         "Sozial insurance agreement, German-Dutch border crosser"},
        {TextId::valWelfare, "Sozialhilfeempfaenger", "Welfare recipient"},
        {TextId::qstDeleteRecord, "Wollen Sie den markierten Datensatz wirklich l\xF6schen?",
         "Do you really want to delete the seletced record?"},
        {TextId::valBaseRate, "Basistraif", "Base rate"},
        {TextId::lblKvkZip, "PLZ", "ZIP code"},
        {TextId::lblZip, "PLZ", "Zip code"},
        {TextId::fmtDate, "dd\".\"mm\".\"yyyy", "dd\".\"mm\".\"yyyy"},
    };
    // Both languages are compared for every case, and TextName labels any mismatch.
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.id, Language::German), c.german) << TextName(c.id);
        EXPECT_EQ(Text(c.id, Language::English), c.english) << TextName(c.id);
    }
}

// Text without a language argument uses the current one, and leaving the inner scope restores the
// earlier language. The enum values of German and English are pinned to 0 and 1.
TEST(CatalogueTest, TextFollowsTheCurrentLanguage) {
    {
        LanguageScope german(Language::German);
        EXPECT_EQ(CurrentLanguage(), Language::German);
        EXPECT_EQ(Text(TextId::msgKvkFound), "KVK gefunden in");
    }
    LanguageScope english(Language::English);
    EXPECT_EQ(Text(TextId::msgKvkFound), "KVK found in");
    EXPECT_EQ(static_cast<int>(Language::German), 0);
    EXPECT_EQ(static_cast<int>(Language::English), 1);
}

// The language part is the text before '_', '.' or '@'. It must be exactly the letters d and e, in
// any case, and the country part does not count. "_de" has an empty language part, so it gives
// English.
TEST(LanguageTest, OnlyTheLanguagePartDeGivesGerman) {
    struct Case {
        std::string_view locale;
        Language expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", Language::German},
        {"de_AT", Language::German},
        {"de_CH.ISO-8859-1", Language::German},
        {"de", Language::German},
        {"de.UTF-8", Language::German},
        {"de@euro", Language::German},
        {"DE_de", Language::German}, // the language part compares in any letter case
        {"De_DE", Language::German},
        {"fr_FR.UTF-8", Language::English},
        {"nl_NL", Language::English},
        {"en_US.UTF-8", Language::English},
        {"C", Language::English},
        {"C.UTF-8", Language::English},
        {"POSIX", Language::English},
        {"", Language::English},
        {"deu", Language::English},         // a longer language code is not "de"
        {"dsb_DE", Language::English},      // Lower Sorbian in Germany
        {"en_DE.UTF-8", Language::English}, // the country does not count
        {"d", Language::English},
        {"_de", Language::English},
    };
    // The locale is quoted in the failure output so that the empty case stays visible.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.locale), c.expected) << "\"" << c.locale << "\"";
}

// Sets the three locale variables for one test and restores them afterwards.
class LocaleEnvironmentTest : public ::testing::Test {
protected:
    // Saves each variable in kNames order, or records that it was unset, so TearDown can unset it
    // again instead of setting it to empty.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs after each test even when a check failed, so the process environment is restored.
    void TearDown() override {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // nullptr unsets the variable.
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Sets all three at once; a nullptr argument leaves that variable unset.
    static void SetAll(const char* lcAll, const char* lcMessages, const char* lang) {
        Set("LC_ALL", lcAll);
        Set("LC_MESSAGES", lcMessages);
        Set("LANG", lang);
    }

private:
    // The same three variables that SetAll changes, in the same order.
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// LC_ALL, LC_MESSAGES and LANG are tried in turn, and the first that is set and non-empty decides,
// even when it is not German. For example, C in LC_ALL gives English over de_DE below it, while an
// empty LC_ALL and LC_MESSAGES pass the decision to LANG.
TEST_F(LocaleEnvironmentTest, FirstNonEmptyVariableDecides) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "de_DE.UTF-8", Language::German},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", Language::English},
        {nullptr, "de_AT", "en_GB.UTF-8", Language::German},
        {"C", "de_DE", "de_DE", Language::English},
        {"de_CH", "en_US", "en_US", Language::German},
        {"", "", "de_DE", Language::German},
        {"", "nl_NL", "de_DE", Language::English},
        {"", "", "", Language::English},
    };
    // Every case sets all three variables afresh, so no value carries over from the previous case.
    for (const Case& c : cases) {
        SetAll(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(LanguageFromEnvironment(), c.expected)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lcMessages ? c.lcMessages : "(unset)")
            << " / " << (c.lang ? c.lang : "(unset)");
    }
}

// InitLanguage copies the language from the environment into the current language; LanguageScope
// puts English back afterwards.
TEST_F(LocaleEnvironmentTest, InitLanguageTakesTheEnvironment) {
    LanguageScope restore(Language::English);
    SetAll(nullptr, nullptr, "de_DE.UTF-8");
    InitLanguage();
    EXPECT_EQ(CurrentLanguage(), Language::German);
    SetAll("POSIX", nullptr, "de_DE.UTF-8");
    InitLanguage();
    EXPECT_EQ(CurrentLanguage(), Language::English);
}

// CodeDigits writes a 32-bit code as eight upper-case hex digits with leading zeros. The 0x comes
// from the catalogue text itself, so WithCode only appends the digits.
TEST(MessagesTest, CodesAreEightUpperCaseDigitsAfterTheTextsOwn0x) {
    EXPECT_EQ(CodeDigits(0x8010001D), "8010001D");
    EXPECT_EQ(CodeDigits(0), "00000000");
    EXPECT_EQ(CodeDigits(0x6), "00000006");
    EXPECT_EQ(CodeDigits(0xabcdef12), "ABCDEF12");
    // -1 cast to uint32 is the largest value, printed as eight F digits.
    EXPECT_EQ(CodeDigits(static_cast<std::uint32_t>(-1)), "FFFFFFFF");

    LanguageScope german(Language::German);
    EXPECT_EQ(WithCode(TextId::msgErrorCode, 0x8010001D), "Fehler 0x8010001D");
    EXPECT_EQ(WithCode(TextId::msgListReadersFailed, 0x8010002E),
              "SCardListReaders fehlgeschlagen mit Fehler 0x8010002E");
    // ConnectFailedMessage builds the line from the error text, the code and the reader name, in
    // the word order of each language.
    EXPECT_EQ(ConnectFailedMessage(0x80100069, "Reader 0"),
              "Fehler 0x80100069 beim Verbinden mit Karte in Reader 0");
    EXPECT_EQ(WithCodeFor(TextId::msgMCardConnectFailed, 0xFFFFFFFF, "Tavrion 1"),
              "MCardConnect fehlgeschlagen mit Fehler 0xFFFFFFFF bei Tavrion 1");

    LanguageScope english(Language::English);
    EXPECT_EQ(ConnectFailedMessage(0x80100069, "Reader 0"),
              "Error 0x80100069 while trying to connect to card in Reader 0");
    EXPECT_EQ(WithCodeFor(TextId::msgMCardReadFailed, 5, "Tavrion 1"),
              "MCardReadMemory failed with error code 0x00000005 for Tavrion 1");
}

// WithName appends the name after a blank, and WithColonName after a colon and a blank.
TEST(MessagesTest, NamesJoinWithABlankOrAColon) {
    LanguageScope german(Language::German);
    EXPECT_EQ(WithName(TextId::msgProcessorCardFound, "Quentra Inc. Reader 00 00"),
              "Prozessorkarte gefunden in Quentra Inc. Reader 00 00");
    EXPECT_EQ(WithName(TextId::msgInvalidCard, "R"), "Ung\xFCltige Karte gefunden in R");
    EXPECT_EQ(WithColonName(TextId::msgReaderRemoved, "R 1"), "Kartenleser entfernt: R 1");

    LanguageScope english(Language::English);
    EXPECT_EQ(WithColonName(TextId::msgReaderFound, "R 1"), "Card reader found: R 1");
    EXPECT_EQ(WithName(TextId::msgMobileFound, "/dev/ttyACM0"), "Navira500 found at /dev/ttyACM0");
}

// WithPort fills the first %s of the text with the port, or appends the port when there is none.
TEST(MessagesTest, PortReplacesThePlaceholderOnce) {
    LanguageScope german(Language::German);
    EXPECT_EQ(WithPort(TextId::msgMobileLocked, "COM3"), "Navira500 an COM3 ist gesperrt.");
    // The port is inserted as text, never read as a format.
    EXPECT_EQ(WithPort(TextId::msgMobileLocked, "%s%n"), "Navira500 an %s%n ist gesperrt.");
    // A text without placeholder keeps the port at its end.
    EXPECT_EQ(WithPort(TextId::msgMobileFound, "COM3"), "Navira500 gefunden an COM3");

    LanguageScope english(Language::English);
    EXPECT_EQ(WithPort(TextId::msgMobileLocked, "COM3"), "Navira500 at COM3 is locked.");
}

// WrongPinMessage chooses its wording by count: 2 or more gives the number with a plural, 1 gives
// its own singular wording, and 0 gives the locked text with the port filled in.
TEST(MessagesTest, TerminalCountsAndWrongPinLines) {
    LanguageScope english(Language::English);
    EXPECT_EQ(WithCount(3, TextId::msgMobileRecordsRead, "COM3"),
              "3 records transferred from Navira500 at COM3");
    EXPECT_EQ(WrongPinMessage(2, "COM3"),
              "Invalid PIN - 2 attempts remaining for Navira500 at COM3");
    EXPECT_EQ(WrongPinMessage(1, "COM3"),
              "Invalid PIN - One attempt remaining for Navira500 at COM3");
    EXPECT_EQ(WrongPinMessage(0, "COM3"), "Invalid PIN - Navira500 at COM3 is locked.");

    LanguageScope german(Language::German);
    // WithCount puts the count first and the port last, in both languages.
    EXPECT_EQ(WithCount(12, TextId::msgMobileRecordsRead, "COM3"),
              "12 Datens\xE4tze eingelesen vom Navira500 an COM3");
    EXPECT_EQ(WrongPinMessage(15, "COM3"),
              "Fehlerhafte PIN - 15 Versuche verbleibend am Navira500 an COM3");
    EXPECT_EQ(WrongPinMessage(0, "COM3"), "Fehlerhafte PIN - Navira500 an COM3 ist gesperrt.");
}

} // namespace
} // namespace orvena
