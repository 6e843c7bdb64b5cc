/*
 * Tests TXMLDocument loading and path lookup, and the DecodeEntities function. Loading is pinned
 * by parameterized tables of accepted and rejected texts, each accepted one checked through
 * GetValue("r/a"). Further tests cover name handling, value bytes, reloading and a tree 100000
 * levels deep. GetValue tests cover case folding, bracketed indexes and where decoding applies.
 * DecodeEntities is checked on fixed examples, against ReferenceDecode on random fragment strings,
 * and on escape chains long enough to fail a slow decoder by time.
 */
#include "decode/xml.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvena {
namespace {

// Ends in CRLF, so every document built on it also has blanks between the declaration and its
// first element.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n";

// An older-generation personal data document, as the card holds it: line
// breaks, a namespace prefix on every element, attributes, two addresses.
const std::string kPersonalData =
    kDeclaration + "<vsd:UC_PersoenlicheVersichertendatenXML xmlns:vsd=\"http://ws.example/vsd\" "
                   "CDM_VERSION=\"5.1.0\">\r\n"
                   "  <vsd:Versicherten_ID>X110000001</vsd:Versicherten_ID>\r\n"
                   "  <vsd:Nachname>M\xFCller-L&amp;uuml;dtke</vsd:Nachname>\r\n"
                   "  <vsd:Titel></vsd:Titel>\r\n"
                   "  <vsd:Anschrift>\r\n"
                   "    <vsd:Postleitzahl>10117</vsd:Postleitzahl>\r\n"
                   "    <vsd:Ort>Berlin</vsd:Ort>\r\n"
                   "    <vsd:Adresse><vsd:Strasse>Hauptstra&szlig;e</vsd:Strasse></vsd:Adresse>\r\n"
                   "  </vsd:Anschrift>\r\n"
                   "  <vsd:Anschrift>\r\n"
                   "    <vsd:Ort>Potsdam</vsd:Ort>\r\n"
                   "    <vsd:Postfach>1234</vsd:Postfach>\r\n"
                   "  </vsd:Anschrift>\r\n"
                   "</vsd:UC_PersoenlicheVersichertendatenXML>\r\n";

// The root name without its "vsd:" prefix, as lookups see it.
constexpr const char* kRoot = "UC_PersoenlicheVersichertendatenXML";

// The root's five children are Versicherten_ID, Nachname, Titel and the two Anschrift elements;
// Children[3] is the first Anschrift, holding Postleitzahl, Ort and Adresse.
TEST(XmlLoad, ReadsTheCardDocument) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml(kPersonalData));
    ASSERT_EQ(document.Elements.size(), 1u);
    const TXMLElement& root = document.Elements[0];
    EXPECT_EQ(root.TagName, kRoot);
    EXPECT_EQ(root.Value, "");
    ASSERT_EQ(root.Children.size(), 5u);
    EXPECT_EQ(root.Children[3].TagName, "Anschrift");
    EXPECT_EQ(root.Children[3].Children.size(), 3u);
    EXPECT_EQ(document.GetValue("UC_PersoenlicheVersichertendatenXML/Versicherten_ID"),
              "X110000001");
    // The expected string is split after \xDF because a hex escape swallows every following hex
    // digit, and "e" is one.
    EXPECT_EQ(document.GetValue("UC_PersoenlicheVersichertendatenXML/Anschrift/Adresse/Strasse"),
              "Hauptstra\xDF"
              "e");
}

// Whether LoadXml accepts a text; for accepted texts the value at "r/a".
struct TLoadCase {
    // What labels the case in test output; ValueOfRA is checked only when Loads is true.
    const char* What;
    std::string Text;
    bool Loads;
    std::string ValueOfRA;
};

// Prints only the label, so a failing case is named rather than dumped as bytes.
void PrintTo(const TLoadCase& loadCase, std::ostream* out) {
    *out << loadCase.What;
}

class XmlLoadCases : public testing::TestWithParam<TLoadCase> {};

TEST_P(XmlLoadCases, LoadsOrFails) {
    const TLoadCase& loadCase = GetParam();
    TXMLDocument document;
    ASSERT_EQ(document.LoadXml(loadCase.Text), loadCase.Loads) << loadCase.What;
    if (loadCase.Loads) {
        EXPECT_EQ(document.GetValue("r/a"), loadCase.ValueOfRA) << loadCase.What;
    }
}

// Every accepted declaration case ends with this body, so "r/a" gives "v".
const std::string kBody = "<r><a>v</a></r>";

// Only "<?xml" followed by one blank is required, in any ASCII case, and blanks around the whole
// text, NUL included, are ignored. The NUL cases build their strings with explicit lengths because
// a literal would end at the first NUL. A declaration with nothing after it loads as an empty
// tree.
INSTANTIATE_TEST_SUITE_P(
    Declaration, XmlLoadCases,
    testing::Values(TLoadCase{"lower case", "<?xml version=\"1.0\"?>" + kBody, true, "v"},
                    TLoadCase{"upper case", "<?XML VERSION=\"1.0\"?>" + kBody, true, "v"},
                    TLoadCase{"mixed case", "<?xMl ?>" + kBody, true, "v"},
                    TLoadCase{"blanks and NUL around the text",
                              std::string("\0\r\n <?xml ?>", 12) + kBody + std::string("\n\0", 2),
                              true, "v"},
                    TLoadCase{"tab after xml reads as the space",
                              "<?xml\tversion=\"1.0\"?>" + kBody, true, "v"},
                    TLoadCase{"declaration only", "<?xml version=\"1.0\"?>  ", true, ""},
                    TLoadCase{"no declaration", kBody, false, ""},
                    TLoadCase{"no space after xml", "<?xml?>" + kBody, false, ""},
                    TLoadCase{"other processing instruction", "<?xsl ?>" + kBody, false, ""},
                    TLoadCase{"no closing bracket at all", "<?xml version", false, ""},
                    TLoadCase{"empty text", "", false, ""}));

// End tag names are never compared, everything after an element's text up to the next end tag is
// skipped, text between elements fails, and input may only end with no element open. In the
// self-closing case the start tag "x/" takes <a> as its child, </r> closes only that child level,
// and input ends with r's children still open.
INSTANTIATE_TEST_SUITE_P(
    Structure, XmlLoadCases,
    testing::Values(
        TLoadCase{"end tag name is never compared", "<?xml ?><r><a>v</b></q>", true, "v"},
        TLoadCase{"what follows a leaf's text up to its end tag is skipped",
                  "<?xml ?><r><a>v<b>w</b>x</a></r>", false, ""},
        TLoadCase{"skipped start tag and text before the end tag", "<?xml ?><r><a>v<b>w</a></r>",
                  true, "v"},
        TLoadCase{"empty element", "<?xml ?><r><a></a><b>w</b></r>", true, ""},
        TLoadCase{"blanks around tags and text", "<?xml ?> < r > < a x=\"1\" >  v  </ a > </r> ",
                  true, "v"},
        TLoadCase{"two top-level elements", "<?xml ?><q>w</q><r><a>v</a></r>", true, "v"},
        TLoadCase{"text ends inside an open element", "<?xml ?><r><a>v", false, ""},
        TLoadCase{"end of input after a start tag", "<?xml ?><r><a>", false, ""},
        TLoadCase{"end of input inside a child sequence", "<?xml ?><r><a>v</a>", false, ""},
        TLoadCase{"surplus end tag at depth 0", "<?xml ?><r><a>v</a></r></r>", false, ""},
        TLoadCase{"text between top-level elements", "<?xml ?>t<r><a>v</a></r>", false, ""},
        TLoadCase{"remaining text of exactly one byte", "<?xml ?><r><a>v</a></r>x", false, ""},
        TLoadCase{"remaining text of exactly one '<'", "<?xml ?><r><a>v<", false, ""},
        TLoadCase{"text starting with '/'", "<?xml ?><r><a>/v</a></r>", false, ""},
        TLoadCase{"text starting with '>'", "<?xml ?><r><a>>v</a></r>", false, ""},
        TLoadCase{"tag without '>'", "<?xml ?><r><a>v</a></r", false, ""},
        TLoadCase{"self-closing tag opens a sequence that is never closed",
                  "<?xml ?><r><x/><a>v</a></r>", false, ""}));

// A name ends at its first blank, a line break included, and loses only the text up to its first
// colon: "p:q:b" becomes "q:b" and ":c" becomes "c".
TEST(XmlLoad, DropsNamespacePrefixAndAttributes) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><p:r xmlns:p=\"urn:a\"><a\r\nid=\"1\">x</a>"
                                 "<p:q:b k=\"v:w\">y</p:q:b><:c>z</:c></p:r>"));
    const TXMLElement& root = document.Elements.at(0);
    EXPECT_EQ(root.TagName, "r");
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0].TagName, "a");
    EXPECT_EQ(root.Children[1].TagName, "q:b");
    EXPECT_EQ(root.Children[2].TagName, "c");
}

// The leading CRLF and the trailing "\n\x01 " are trimmed as blanks; each inner blank becomes one
// space, so the CRLF between "Am" and "Hang" gives two.
TEST(XmlLoad, LineBreaksInAValueBecomeSpaces) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><r><a>\r\n  Am\r\nHang\tweg\n\x01 </a></r>"));
    EXPECT_EQ(document.GetValue("r/a"), "Am  Hang weg");
}

// Bytes from 0x7F up are not blanks, and a plain load returns them unchanged.
TEST(XmlLoad, ValueBytesStayAsTheyStand) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><r><a>M\xFC\x80\x7F"
                                 "ller</a></r>"));
    EXPECT_EQ(document.GetValue("r/a"), "M\xFC\x80\x7F"
                                        "ller");
}

TEST(XmlLoad, ReloadingReplacesTheTree) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><r><a>1</a></r>"));
    ASSERT_TRUE(document.LoadXml("<?xml ?><q><a>2</a></q>"));
    EXPECT_EQ(document.GetValue("r/a"), "");
    EXPECT_EQ(document.GetValue("q/a"), "2");
}

// A tree as deep as the text allows must neither overflow the stack while it
// is built nor while it is destroyed, also when loading fails half-way.
TEST(XmlLoad, HundredThousandLevelsDeep) {
    // The root is at depth 0, so the innermost e, holding "leaf", lies kDepth - 1 steps down.
    // "e/e/e" ends at an element with children and so gives an empty value.
    constexpr std::size_t kDepth = 100000;
    std::string open;
    std::string close;
    for (std::size_t level = 0; level < kDepth; ++level) {
        open += "<e>";
        close += "</e>";
    }
    {
        TXMLDocument document;
        ASSERT_TRUE(document.LoadXml("<?xml ?>" + open + "leaf" + close));
        std::size_t depth = 0;
        const TXMLElement* element = &document.Elements.at(0);
        while (!element->Children.empty()) {
            ASSERT_EQ(element->Children.size(), 1u);
            element = &element->Children[0];
            ++depth;
        }
        EXPECT_EQ(depth, kDepth - 1);
        EXPECT_EQ(element->Value, "leaf");
        EXPECT_EQ(document.GetValue("e/e/e"), "");
    }
    {
        // This load fails at end of input after the extra "<f>" and must still release the deep
        // partial tree.
        TXMLDocument unfinished;
        EXPECT_FALSE(unfinished.LoadXml("<?xml ?>" + open + "<f>"));
    }
    // A chain built by hand is moved and then overwritten by move assignment, which must free the
    // 100000 levels it held.
    TXMLElement detached("top", "");
    TXMLElement* tip = &detached;
    for (std::size_t level = 0; level < kDepth; ++level)
        tip = &tip->Children.emplace_back("e", "");
    TXMLElement moved = std::move(detached);
    moved = TXMLElement("other", "");
    EXPECT_TRUE(moved.Children.empty());
}

// Only A to Z fold: "\xC4rger" and "\xE4rger" are two names, and "\xE4RGER" still finds the second
// because only ASCII letters differ.
TEST(XmlGetValue, NamesIgnoreAsciiCaseOnly) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><Root><nachname>A</nachname><\xC4rger>B</\xC4rger>"
                                 "<\xE4rger>C</\xE4rger></Root>"));
    EXPECT_EQ(document.GetValue("root/NACHNAME"), "A");
    EXPECT_EQ(document.GetValue("ROOT/NachName"), "A");
    EXPECT_EQ(document.GetValue("Root/\xC4rger"), "B");
    EXPECT_EQ(document.GetValue("Root/\xE4rger"), "C");
    EXPECT_EQ(document.GetValue("Root/\xE4RGER"), "C");
}

// [1] acts as no index; [0], [3] past the two addresses, the two-digit [12], [x] and a missing '['
// match nothing. A blank before "[2]" stays in the name and fails, while blanks around whole steps
// and the path are trimmed. Paths ending at an element with children or at an empty element give
// "".
TEST(XmlGetValue, IndexedAddresses) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml(kPersonalData));
    const std::string root = kRoot;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {root + "/Anschrift/Ort", "Berlin"},
        {root + "/Anschrift[1]/Ort", "Berlin"},
        {root + "/Anschrift[2]/Ort", "Potsdam"},
        {root + "/anschrift[2]/postfach", "1234"},
        {root + "/Anschrift[0]/Ort", ""},
        {root + "/Anschrift[3]/Ort", ""},
        {root + "/Anschrift[12]/Ort", ""},
        {root + "/Anschrift[x]/Ort", ""},
        {root + "/Anschrift2]/Ort", ""},
        {root + "[1]/Anschrift[2]/Ort", "Potsdam"},
        {root + "[2]/Anschrift/Ort", ""},
        // No backtracking: the first Anschrift has no Postfach, so the second
        // one is not tried.
        {root + "/Anschrift/Postfach", ""},
        {root + "/Titel", ""},
        {root + "/Anschrift", ""},
        {"  " + root + " / Anschrift [2] /Ort", ""},
        {"  " + root + " / Anschrift[2] /\tOrt\r\n", "Potsdam"},
        {root + "//Ort", ""},
        {"", ""},
        {" \t ", ""},
        {"/", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(document.GetValue(path), expected) << path;
}

// A single-step path returns the stored text raw. Deeper paths decode &amp; chains, &lt; and the
// Latin-1 names in their exact case, but leave &apos; and numeric references as they stand.
// Nachname takes two rounds: &amp;uuml; becomes &uuml;, then \xFC.
TEST(XmlGetValue, EntitiesDecodedBelowTheTopLevelOnly) {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXml("<?xml ?><t>&amp;uuml;</t><r><a><b>&amp;uuml;&apos;&#252;</b>"
                                 "</a><c>&lt;&AUML;&Auml;</c></r>"));
    EXPECT_EQ(document.GetValue("t"), "&amp;uuml;");
    EXPECT_EQ(document.GetValue("r/a/b"), "\xFC&apos;&#252;");
    EXPECT_EQ(document.GetValue("r/c"), "<&AUML;\xC4");
    EXPECT_EQ(document.GetValue(std::string(kRoot) + "/Nachname"), "");
    ASSERT_TRUE(document.LoadXml(kPersonalData));
    EXPECT_EQ(document.GetValue(std::string(kRoot) + "/Nachname"), "M\xFCller-L\xFC"
                                                                   "dtke");
}

// The replacement rule stated directly: for each entry in order, replace the
// first occurrence and search again from the start until none is left.
struct TReferenceEntity {
    std::string Name;
    char Byte;
};

// Five markup and euro entries, then one entry per non-null name, mapped to 0xC0 plus its offset:
// "Auml" at offset 4 gives 0xC4. The one null name leaves 5 + 63 = 68 entries.
std::vector<TReferenceEntity> MakeReferenceEntities() {
    std::vector<TReferenceEntity> entities = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&euro;", '\x80'}};
    // Latin-1 names from 0xC0 on; 0xF7 (division sign) is not in the table.
    const std::array<const char*, 64> latin1Names = {
        "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig", "Ccedil",
        "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc", "Iuml",
        "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",  "times",
        "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN", "szlig",
        "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig", "ccedil",
        "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc", "iuml",
        "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",  nullptr,
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn", "yuml"};
    for (std::size_t offset = 0; offset < latin1Names.size(); ++offset) {
        if (latin1Names[offset] != nullptr)
            entities.push_back(
                {std::string("&") + latin1Names[offset] + ";", static_cast<char>(0xC0 + offset)});
    }
    return entities;
}

// Built once on first use and shared by all tests below.
const std::vector<TReferenceEntity>& ReferenceEntities() {
    static const std::vector<TReferenceEntity> entities = MakeReferenceEntities();
    return entities;
}

// The &amp; entry comes first and each replacement restarts the search, so chains collapse:
// "&amp;amp;lt;" becomes "&amp;lt;", then "&lt;", and the later &lt; entry makes "<".
std::string ReferenceDecode(std::string text) {
    for (const TReferenceEntity& entity : ReferenceEntities()) {
        for (std::size_t at = text.find(entity.Name); at != std::string::npos;
             at = text.find(entity.Name))
            text.replace(at, entity.Name.size(), 1, entity.Byte);
    }
    return text;
}

// Names are case-sensitive and need their semicolon, so "&AUML;" and "&yuml" stay; &divide;,
// &apos; and &#38; are not in the table. Every one of the 68 entries is also checked alone between
// two letters.
TEST(XmlDecodeEntities, Examples) {
    EXPECT_EQ(ReferenceEntities().size(), 68u);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"&amp;lt;", "<"},
        {"&amp;amp;amp;", "&"},
        {"&amp;&amp;&amp;", "&&&"},
        {"&amp;amp;uuml;x&amp;", "\xFCx&"},
        {"&&amp;lt;;", "&<;"},
        {"&Auml;&auml;&AUML;", "\xC4\xE4&AUML;"},
        {"&euro;&quot;&gt;&divide;&apos;&#38;", "\x80\">&divide;&apos;&#38;"},
        {"&yuml", "&yuml"},
        {"a&amp;b", "a&b"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(DecodeEntities(input), expected) << input;
    for (const TReferenceEntity& entity : ReferenceEntities())
        EXPECT_EQ(DecodeEntities("x" + entity.Name + "y"), std::string("x") + entity.Byte + "y")
            << entity.Name;
}

// The fixed seed makes every run draw the same 20000 strings of 0 to 14 fragments. The fragments
// are pieces of entities, so random joins form new names and chains, such as "&" then "amp;" then
// "lt;".
TEST(XmlDecodeEntities, MatchesTheReplacementRuleOnRandomFragments) {
    std::vector<std::string> fragments = {"&",    "amp;", "amp",  "lt;",   "uuml;", "Auml;",
                                          "AUML", ";",    "a",    "&#38;", "&apos", "x",
                                          "&&",   "gt",   "euro", "\xFC",  " "};
    for (const TReferenceEntity& entity : ReferenceEntities())
        fragments.push_back(entity.Name);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int count = length(random); count > 0; --count)
            text += fragments[pick(random)];
        ASSERT_EQ(DecodeEntities(text), ReferenceDecode(text)) << text;
    }
}

// Replacing one occurrence at a time and rescanning would take quadratic time
// here; the test fails by its time limit if that ever comes back.
TEST(XmlDecodeEntities, LongEscapeChainsStayFast) {
    // The chain "&" plus 500000 "amp;" plus "lt;" must collapse to "<". Each "&amp;" in repeated
    // gives one '&' that is followed by another '&', not by "amp;", so nothing chains:
    // "&amp;&amp;" gives "&&".
    std::string chain = "&";
    std::string repeated;
    for (int count = 0; count < 500000; ++count) {
        chain += "amp;";
        repeated += "&amp;";
    }
    EXPECT_EQ(DecodeEntities(chain + "lt;"), "<");
    EXPECT_EQ(DecodeEntities(repeated), std::string(500000, '&'));
}

} // namespace
} // namespace orvena
