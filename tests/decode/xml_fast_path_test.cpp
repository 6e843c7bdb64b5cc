// The reader scans names and texts eight bytes at a time, and the eGK
// readers parse into a flat tree and resolve their path tables step by step
// on it; both must give exactly what the reader before them gave (kept in
// xml_reference_reader), on the card documents and on random texts, failures
// and partly built trees included.
#include "decode/egk_data.h"
#include "decode/egk_data_paths.h"
#include "decode/xml.h"
#include "decode/xml_path.h"
#include "decode/xml_reference_reader.h"
#include "decode/xml_tree.h"
#include "support/egk_documents.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {
namespace {

using TReferenceElements = std::vector<xml_reference::TElement>;

// Whole trees compared; a difference names the element's position.
void ExpectSameTree(const std::vector<TXMLElement>& actual, const TReferenceElements& expected,
                    const std::string& where) {
    // A fatal failure returns only from this level of the recursion, so the callers wrap whole
    // rounds in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t index = 0; index < actual.size(); ++index) {
        // Builds a path of indices such as "/0/2", meaning the third child of the first root, so
        // that a failure names where the trees part.
        const std::string here = where + "/" + std::to_string(index);
        ASSERT_EQ(actual[index].TagName, expected[index].TagName) << here;
        ASSERT_EQ(actual[index].Value, expected[index].Value) << here;
        ExpectSameTree(actual[index].Children, expected[index].Children, here);
    }
}

// Walks the flat tree's sibling chain from first in step with the reference list; kNone ends a
// chain and stands for a missing child.
void ExpectSameTree(const TXmlTree& tree, std::size_t first, const TReferenceElements& expected,
                    const std::string& where) {
    std::size_t node = first;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const std::string here = where + "/" + std::to_string(index);
        // The flat tree ran out of siblings before the reference elements did.
        ASSERT_NE(node, TXmlTree::kNone) << here;
        ASSERT_EQ(tree.Node(node).Name, expected[index].TagName) << here;
        ASSERT_EQ(tree.Node(node).Value, expected[index].Value) << here;
        ExpectSameTree(tree, tree.Node(node).FirstChild, expected[index].Children, here);
        node = tree.Node(node).NextSibling;
    }
    // Once every expected element has been matched, the chain must end here, so extra siblings
    // also fail.
    ASSERT_EQ(node, TXmlTree::kNone) << where;
}

// Shows bytes below 0x20 and from 0x7F up as \xHH so that traces stay readable; for example, 0xC4
// gives 0xC4 >> 4 = 12, which is 'C', and 0xC4 & 15 = 4.
std::string Printable(std::string_view text) {
    std::string shown;
    for (char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value >= 0x7F) {
            constexpr char kDigits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kDigits[value >> 4];
            shown += kDigits[value & 15];
        } else {
            shown += byte;
        }
    }
    return shown;
}

// Seeded source of XML texts and query paths; with a fixed seed, a given standard library repeats
// the same sequence, so a failing round can be run again.
class TRandomDocuments {
public:
    explicit TRandomDocuments(unsigned seed) : random_(seed) {}

    // A tree of elements with blanks, prefixes, attributes and entities,
    // now and then broken by a stray token.
    std::string Structured() {
        std::string text = Declaration();
        // One time in eight, two roots are written, and both readers must handle that alike.
        const int roots = Chance(8) ? 2 : 1;
        for (int root = 0; root < roots; ++root)
            AppendElement(text, 0);
        // One document in twenty ends with a stray token after its last root.
        if (Chance(20))
            text += Pick(kStrayTokens);
        return text;
    }

    // Tags, texts and blanks in any order.
    std::string Soup() {
        std::string text = Declaration();
        // Up to thirty pieces; Between(0, 4) gives five outcomes, and the fifth falls to default
        // and appends a stray token.
        for (int count = Between(0, 30); count > 0; --count) {
            switch (Between(0, 4)) {
            case 0:
                text += "<" + Prefix() + Name() + Attributes() + ">";
                break;
            case 1:
                text += "</" + Prefix() + Name() + Blank() + ">";
                break;
            case 2:
                text += Text();
                break;
            case 3:
                text += Blank();
                break;
            default:
                text += Pick(kStrayTokens);
                break;
            }
        }
        return text;
    }

    // Paths along the reference tree, written with other letter cases,
    // indices, blanks and empty parts, and a few that lead nowhere.
    std::vector<std::string> Paths(const TReferenceElements& elements) {
        // Fixed cases come first: an empty path, a blank, a lone slash, names that match nothing,
        // an index and an empty middle part.
        std::vector<std::string> paths = {"", " ", "/", "a", "a/b", "r[1]/a[2]", "//"};
        for (int count = 0; count < 24; ++count) {
            std::string path;
            const TReferenceElements* level = &elements;
            // Descends at most eight levels and picks a random element at each; level points into
            // the reference tree, which the caller keeps alive.
            for (int depth = 0; depth < 8 && !level->empty(); ++depth) {
                const auto& element = (*level)[Below(level->size())];
                if (depth > 0)
                    path += Chance(10) ? " / " : "/";
                path += Chance(10) ? Blank() : "";
                path += Recase(element.TagName);
                // One time in three an index from 0 to 3 is added, so both real positions and
                // positions past the end are asked; "[x]" is an index that is not a number.
                if (Chance(3))
                    path += "[" + std::string(1, static_cast<char>('0' + Between(0, 3))) + "]";
                else if (Chance(20))
                    path += "[x]";
                path += Chance(10) ? Blank() : "";
                // Stops at a random depth or at a leaf, so paths end at inner elements as well as
                // at leaves.
                if (Chance(4) || element.Children.empty())
                    break;
                level = &element.Children;
            }
            // A trailing slash leaves an empty last part.
            if (Chance(10))
                path += "/";
            paths.push_back(path);
        }
        return paths;
    }

    // limit must be nonzero, because limit - 1 would wrap; callers pass the sizes of nonempty
    // containers.
    std::size_t Below(std::size_t limit) {
        return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random_);
    }
    // Both ends are inclusive.
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    // True with a chance of 1/oneIn; for example, Chance(4) is true only when Between(1, 4) gives
    // 1.
    bool Chance(int oneIn) { return Between(1, oneIn) == 1; }

private:
    // Includes case variants of one name, runs of 7, 8 and 9 letters around the eight-byte block,
    // non-ASCII first bytes, punctuation, a colon and an empty name.
    static constexpr std::array<std::string_view, 20> kNames = {
        "a",
        "A",
        "b",
        "Ort",
        "Anschrift",
        "ANSCHRIFT",
        "anschrift",
        "Postfach",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        "Kostentraegerkennung",
        "UC_PersoenlicheVersichertendatenXML",
        "\xC4rger",
        "\xE4rger",
        "x.y-z_1",
        "e",
        "E",
        "q:r",
        "",
    };
    // The three empty entries make a bare name three times as likely as each real prefix; ":" is a
    // prefix with no name in front of it.
    static constexpr std::array<std::string_view, 6> kPrefixes = {"", "", "", "vsdp:", "p:", ":"};
    // Includes 0x01 and a NUL, bytes below 0x20; the NUL needs an explicit length, because a plain
    // literal would stop in front of it and give an empty view.
    static constexpr std::array<std::string_view, 8> kBlanks = {
        " ", "\t", "\r\n", "\n", "  ", "\x01", " \r", std::string_view("\0", 1)};
    // Texts with entities, doubled escapes such as &amp;amp;, a non-ASCII byte, a 15-byte run that
    // crosses a block, a slash and inner line breaks and tabs.
    static constexpr std::array<std::string_view, 12> kTexts = {
        "v",
        "Berlin",
        "  Am\r\nHang\tweg ",
        "&amp;uuml;x",
        "M\xFCller",
        "&Auml;",
        "12345678901234x",
        "a/b",
        "&amp;amp;lt;&euro;",
        "x&y;",
        "0",
        "Stra&szlig;e 1",
    };
    // Cut-off or malformed fragments that can turn a valid document into a failed load.
    static constexpr std::array<std::string_view, 12> kStrayTokens = {
        "<", ">", "/", "</", "<x/>", "t", "<?xml ?>", "< >", "</ >", "<a b", "x<", "<>"};
    // Upper-case, blank-led, blank-free and missing declarations; the repeated "<?xml ?>" weights
    // that form twice.
    static constexpr std::array<std::string_view, 8> kDeclarations = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>",
        "<?xml version=\"1.0\"?>\r\n",
        "<?XML ?>",
        "\r\n <?xml\t?>",
        "<?xml ?>",
        "<?xml ?>",
        "<?xml?>",
        "",
    };

    template <std::size_t Count>
    std::string Pick(const std::array<std::string_view, Count>& items) {
        return std::string(items[Below(Count)]);
    }
    std::string Declaration() {
        // Three times in four, the plain declaration is used.
        return Chance(4) ? Pick(kDeclarations) : "<?xml version=\"1.0\"?>";
    }
    std::string Name() { return Pick(kNames); }
    std::string Prefix() { return Pick(kPrefixes); }
    // Half the time, no blank at all.
    std::string Blank() { return Chance(2) ? "" : Pick(kBlanks); }
    std::string Text() { return Pick(kTexts); }
    std::string Attributes() {
        // Three times in four there are no attributes, and one time in six of those a lone blank
        // is written; otherwise a blank, x="1" and possibly a prefixed single-quoted attribute
        // whose value holds a colon.
        if (!Chance(4))
            return Chance(6) ? Blank() : "";
        return Pick(kBlanks) + "x=\"1\"" + (Chance(2) ? " p:y='v:w'" : "") + Blank();
    }
    std::string Recase(std::string name) {
        for (char& byte : name) {
            // Each letter flips case about one time in five; the second Chance is drawn only when
            // the first test fails.
            if (Chance(5) && byte >= 'a' && byte <= 'z')
                byte = static_cast<char>(byte - 'a' + 'A');
            else if (Chance(5) && byte >= 'A' && byte <= 'Z')
                byte = static_cast<char>(byte - 'A' + 'a');
        }
        return name;
    }

    void AppendElement(std::string& text, int depth) {
        const std::string name = Name();
        text += Blank() + "<" + Blank() + Prefix() + name + Attributes() + ">";
        // Content 0 is empty, 1 is text, and 2 or 3 means children; from depth 4, only empty or
        // text is possible, which caps a tree at five levels.
        const int content = depth >= 4 ? Between(0, 1) : Between(0, 3);
        if (content == 1) {
            text += Blank() + Text() + Blank();
            if (Chance(15))
                text += Pick(kStrayTokens);
        } else if (content >= 2) {
            // One to four children, each one level deeper.
            for (int child = Between(1, 4); child > 0; --child)
                AppendElement(text, depth + 1);
        }
        if (Chance(25))
            text += Pick(kStrayTokens);
        // End tag names are never compared, so now and then they differ.
        text += "</" + Prefix() + (Chance(10) ? Name() : name) + Blank() + ">" + Blank();
    }

    std::mt19937 random_;
};

// Loads one text with both readers and asks every path in three ways.
void ExpectSameAnswers(const std::string& text, TRandomDocuments& random) {
    // Every failure below carries the generated text in printable form.
    SCOPED_TRACE(Printable(text));
    xml_reference::TDocument reference;
    const bool referenceLoaded = reference.LoadXml(text);
    TXMLDocument document;
    // Both readers must agree on success or failure; the trees are compared even after a failed
    // load, because partly built trees must match too.
    ASSERT_EQ(document.LoadXml(text), referenceLoaded);
    ExpectSameTree(document.Elements, reference.Elements, "");

    TXmlTree tree;
    // The flat tree must give the same load result and the same nodes in sibling-chain order.
    ASSERT_EQ(tree.Load(text), referenceLoaded);
    ExpectSameTree(tree, tree.FirstRoot(), reference.Elements, "");
    // Paths are drawn from the reference tree, so most of them lead to existing elements.
    const std::vector<std::string> paths = random.Paths(reference.Elements);
    TXmlPathSet set;
    std::vector<std::size_t> handles;
    // The handles line up with paths by index.
    for (const std::string& path : paths)
        handles.push_back(set.Add(path));
    // Asked in a random order with repeats, so that steps found for one path
    // are reused for another.
    TXmlPathQuery query(set, tree);
    // Twice as many asks as paths, each picked at random, so some paths are asked again after
    // others.
    for (std::size_t ask = 0; ask < 2 * paths.size(); ++ask) {
        const std::size_t which = random.Below(paths.size());
        // The reference answer must equal both the document reader's answer and the path query's
        // answer over the flat tree.
        const std::string expected = reference.GetValue(paths[which]);
        ASSERT_EQ(document.GetValue(paths[which]), expected) << Printable(paths[which]);
        ASSERT_EQ(query.GetValue(handles[which]), expected) << Printable(paths[which]);
    }
}

TEST(XmlFastPath, AgreesWithTheReferenceOnRandomTrees) {
    TRandomDocuments random(20240612);
    for (int round = 0; round < 3000; ++round)
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(random.Structured(), random)) << round;
}

TEST(XmlFastPath, AgreesWithTheReferenceOnRandomTokenSequences) {
    TRandomDocuments random(7);
    for (int round = 0; round < 3000; ++round)
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(random.Soup(), random)) << round;
}

// Names around the eight-byte blocks the tokenizer scans, the prefix colon,
// a blank or the '>' at every position of a block and the text's end.
TEST(XmlFastPath, AgreesWithTheReferenceAtEveryBlockBoundary) {
    TRandomDocuments random(3);
    for (std::size_t length = 0; length <= 20; ++length) {
        // colon runs up to length + 1; both colon == length and colon == length + 1 leave the name
        // without a colon.
        for (std::size_t colon = 0; colon <= length + 1; ++colon) {
            std::string name(length, 'n');
            if (colon < length)
                name[colon] = ':';
            // The name is followed by nothing, a blank, a tab and an attribute, or a second colon
            // part.
            for (std::string_view after : {"", " ", "\t a=\"1\"", ":x"}) {
                const std::string tag = "<" + name + std::string(after) + ">";
                // Four shapes per tag: nested in a root, as the root, unclosed at the end, and cut
                // off before its '>'.
                ExpectSameAnswers("<?xml ?><r>" + tag + "v</" + name + "></r>", random);
                ExpectSameAnswers("<?xml ?>" + tag + "v</" + name + ">", random);
                ExpectSameAnswers("<?xml ?>" + tag, random);
                ExpectSameAnswers("<?xml ?><r>" + tag.substr(0, tag.size() - 1), random);
            }
        }
    }
}

// Bytes below 0x20 read as spaces in values; the reader looks for them in
// blocks, so one such byte is put at every position of values that make the
// text shorter and longer than a block, and a few blocks long.
TEST(XmlFastPath, AgreesWithTheReferenceOnEveryPositionOfAControlByte) {
    TRandomDocuments random(9);
    // Lengths 1, 8, 15 and so on up to 148, in steps of seven, which cover short values,
    // block-sized values and values many blocks long.
    for (std::size_t length = 1; length <= 150; length += 7) {
        for (std::size_t position = 0; position < length; ++position) {
            std::string value(length, 'v');
            // Even positions get a tab, odd positions get 0x01.
            value[position] = position % 2 == 0 ? '\t' : '\x01';
            ExpectSameAnswers("<?xml ?><r><a>" + value + "</a></r>", random);
        }
    }
}

// The slow route of an eGK reader: the path tables asked one path at a time
// of the reference reader, as the readers did before.
class TReferenceQuery {
public:
    // Holds a reference to document, which must outlive the query.
    TReferenceQuery(const xml_reference::TDocument& document, std::string_view root)
        : document_(document), root_(root) {}

    // Joins root and the relative path with a slash.
    std::string Get(std::string_view relativePath) const {
        return document_.GetValue(root_ + "/" + std::string(relativePath));
    }

private:
    const xml_reference::TDocument& document_;
    std::string root_;
};

template <class TReader, std::size_t Count>
TReader ReferenceParse(std::string_view text, std::string_view root, std::string_view newerKey,
                       std::string_view olderKey,
                       const std::array<egk_paths::TFieldPaths<TReader>, Count>& table,
                       bool& newer) {
    TReader reader;
    // newer is reset so that an early return reports the older generation.
    newer = false;
    xml_reference::TDocument document;
    // A failed load returns a reader with every field unset.
    if (!document.LoadXml(text))
        return reader;
    TReferenceQuery query(document, root);
    // A nonempty newer key selects the newer column; if both keys are empty, the text is not this
    // document and the reader stays empty.
    newer = !query.Get(newerKey).empty();
    if (!newer && query.Get(olderKey).empty())
        return reader;
    for (const auto& row : table) {
        const std::string_view path = newer ? row.Newer : row.Older;
        // Rows with an empty path in the chosen column leave that field unset.
        if (!path.empty())
            reader.*row.Field = query.Get(path);
    }
    return reader;
}

TPDData ReferencePersonalData(std::string_view text) {
    using namespace egk_paths;
    bool newer = false;
    return ReferenceParse(text, kPersonalDataRoot, kPersonalDataNewerKey, kPersonalDataOlderKey,
                          kPersonalDataPaths, newer);
}

TVDData ReferenceInsuranceData(std::string_view text) {
    using namespace egk_paths;
    bool newer = false;
    TVDData data = ReferenceParse(text, kInsuranceDataRoot, kInsuranceDataNewerKey,
                                  kInsuranceDataOlderKey, kInsuranceDataPaths, newer);
    // A newer document whose maximum-rate field came out empty is asked again under the
    // alternative name; the text is loaded again because ReferenceParse's document no longer
    // exists.
    if (newer && data.PKV_Hoechstsatz_Wahlleistung_Unterkunft.empty()) {
        xml_reference::TDocument document;
        document.LoadXml(text);
        data.PKV_Hoechstsatz_Wahlleistung_Unterkunft =
            TReferenceQuery(document, kInsuranceDataRoot)
                .Get(kNewerHoechstsatzUnterkunftAlternative);
    }
    return data;
}

// Protected data has a single path column and no key check, so every row is read once loading
// works.
TGVDData ReferenceProtectedData(std::string_view text) {
    using namespace egk_paths;
    TGVDData data;
    xml_reference::TDocument document;
    if (!document.LoadXml(text))
        return data;
    TReferenceQuery query(document, kProtectedDataRoot);
    for (const TProtectedFieldPath& row : kProtectedDataPaths)
        data.*row.Field = query.Get(row.Path);
    return data;
}

template <class TReader, class TTable>
void ExpectSameFields(const TReader& actual, const TReader& expected, const TTable& table) {
    // Compares each field that the table names through its pointer to member.
    for (const auto& row : table)
        EXPECT_EQ(actual.*row.Field, expected.*row.Field);
}

void ExpectReadersAgree(const std::string& text) {
    SCOPED_TRACE(Printable(text));
    TPDData pd;
    // Parse is expected to return true for every text given here, the edited ones included; only
    // the field values are compared with the reference.
    EXPECT_TRUE(pd.Parse(text));
    ExpectSameFields(pd, ReferencePersonalData(text), egk_paths::kPersonalDataPaths);
    TVDData vd;
    EXPECT_TRUE(vd.Parse(text));
    ExpectSameFields(vd, ReferenceInsuranceData(text), egk_paths::kInsuranceDataPaths);
    TGVDData gvd;
    EXPECT_TRUE(gvd.Parse(text));
    ExpectSameFields(gvd, ReferenceProtectedData(text), egk_paths::kProtectedDataPaths);
}

const std::vector<std::string>& FixtureDocuments() {
    // Built once, on first use; the last entry is a binary fixture that is not XML.
    static const std::vector<std::string> documents = [] {
        std::vector<std::string> texts;
        for (const char* name : {"v50_pd.xml", "v50_vd.xml", "v50_gvd.xml", "v50_pkv_pd.xml",
                                 "v50_pkv_vd.xml", "v52_pd.xml", "v52_vd.xml", "v52_gvd.xml",
                                 "v52_pkv_pd.xml", "v52_pkv_vd.xml", "gvd_absent.bin"})
            texts.push_back(egk_test::ReadFixture(name));
        return texts;
    }();
    return documents;
}

TEST(EGKFastPath, FixtureDocumentsReadAsBefore) {
    TRandomDocuments random(11);
    for (const std::string& text : FixtureDocuments()) {
        // An empty fixture would mean the file was not read.
        ASSERT_FALSE(text.empty());
        ExpectReadersAgree(text);
        ExpectSameAnswers(text, random);
    }
}

// Small edits of the card documents: letter cases flipped, bytes dropped,
// runs of bytes doubled (siblings and addresses twice, both generations in
// one document), line breaks and entities put in.
TEST(EGKFastPath, EditedFixtureDocumentsReadAsBefore) {
    TRandomDocuments random(5);
    constexpr std::array<std::string_view, 6> kInserts = {"\r\n", "&amp;", "<x>",
                                                          "</x>", " ",     "&uuml;"};
    const std::vector<std::string>& fixtures = FixtureDocuments();
    for (int round = 0; round < 1500; ++round) {
        // Below(size - 1) draws only indices 0 to 9, so the binary fixture is never edited.
        std::string text = fixtures[random.Below(fixtures.size() - 1)];
        for (int edit = random.Between(1, 4); edit > 0; --edit) {
            // at always points inside the text, and length is cut so that at + length stays within
            // it.
            const std::size_t at = random.Below(text.size());
            const std::size_t length =
                std::min<std::size_t>(text.size() - at, random.Between(1, 120));
            // 0 flips letter case over the run, 1 drops at most twelve bytes, 2 doubles the run in
            // place, and 3 inserts a line break, entity, tag or blank.
            switch (random.Between(0, 3)) {
            case 0:
                for (std::size_t index = at; index < at + length; ++index) {
                    char& byte = text[index];
                    if (byte >= 'a' && byte <= 'z')
                        byte = static_cast<char>(byte - 'a' + 'A');
                    else if (byte >= 'A' && byte <= 'Z')
                        byte = static_cast<char>(byte - 'A' + 'a');
                }
                break;
            case 1:
                text.erase(at, std::min<std::size_t>(length, 12));
                break;
            case 2:
                text.insert(at, text.substr(at, length));
                break;
            default:
                text.insert(at, kInserts[random.Below(kInserts.size())]);
                break;
            }
            // An emptied text ends the edits, because Below(0) would wrap.
            if (text.empty())
                break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectReadersAgree(text)) << round;
    }
}

// Whole elements doubled or swapped between the generations: the shapes the
// path tables care about (second address, no backtracking, the newer key
// winning, the alternative maximum-rate name).
TEST(EGKFastPath, ReshapedDocumentsReadAsBefore) {
    const std::string head = "<?xml version=\"1.0\"?>";
    // Each text has two identifier and address generations, address elements that differ in case
    // or repeat, an empty newer cost-bearer id next to an older one, the alternative maximum-rate
    // element, and repeated or empty protected elements.
    const std::vector<std::string> texts = {
        head + "<UC_PersoenlicheVersichertendatenXML><Versicherten_ID>A1</Versicherten_ID>"
               "<Versicherter><Versicherten_ID>B2</Versicherten_ID><Person><Nachname>N"
               "</Nachname></Person><Person><Vorname>V</Vorname></Person></Versicherter>"
               "<Nachname>Alt</Nachname><Anschrift><Ort>O1</Ort></Anschrift><anschrift><Ort>O2"
               "</Ort><Adresse><Strasse>S2</Strasse></Adresse></anschrift>"
               "</UC_PersoenlicheVersichertendatenXML>",
        head + "<UC_PersoenlicheVersichertendatenXML><Versicherten_ID>A1</Versicherten_ID>"
               "<Anschrift><Ort>O1</Ort></Anschrift><Anschrift><Postfach>P2</Postfach>"
               "<Adresse><Hausnummer>&amp;lt;7</Hausnummer></Adresse></Anschrift>"
               "<Anschrift><Ort>O3</Ort></Anschrift></UC_PersoenlicheVersichertendatenXML>",
        head + "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>"
               "<Kostentraeger><Kostentraegerkennung>1</Kostentraegerkennung></Kostentraeger>"
               "</Versicherungsschutz><Zusatzinfos><ZusatzinfosPKV><StationaereLeistungen>"
               "<HoechstsatzWahlleistungUnterkunft>9</HoechstsatzWahlleistungUnterkunft>"
               "</StationaereLeistungen></ZusatzinfosPKV></Zusatzinfos></Versicherter>"
               "</UC_allgemeineVersicherungsdatenXML>",
        head + "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>"
               "<Kostentraeger><Kostentraegerkennung></Kostentraegerkennung></Kostentraeger>"
               "</Versicherungsschutz></Versicherter><Versicherungsschutz><Kostentraegerkennung>"
               "2</Kostentraegerkennung><Begin>20200101</Begin></Versicherungsschutz>"
               "</UC_allgemeineVersicherungsdatenXML>",
        head + "<UC_geschuetzteVersichertendatenXML><DMP>1</DMP><DMP>2</DMP><Zuzahlungsstatus>"
               "</Zuzahlungsstatus><Zuzahlungsstatus><Status>1</Status></Zuzahlungsstatus>"
               "</UC_geschuetzteVersichertendatenXML>",
    };
    for (const std::string& text : texts)
        ExpectReadersAgree(text);
}

// The steps of a path set are looked up from the top, so a path as deep as a
// text allows costs no stack.
TEST(XmlFastPath, DeepPathsNeedNoStack) {
    // 100000 levels; a lookup that recursed per step would be likely to overflow the stack.
    constexpr std::size_t kDepth = 100000;
    std::string open;
    std::string close;
    std::string path;
    for (std::size_t level = 0; level < kDepth; ++level) {
        open += "<e>";
        close += "</e>";
        path += level == 0 ? "e" : "/e";
    }
    const std::string text = "<?xml ?>" + open + "leaf" + close;
    TXmlTree tree;
    ASSERT_TRUE(tree.Load(text));
    TXmlPathSet set;
    const std::size_t deepest = set.Add(path);
    // One step past the leaf names a child that does not exist, so its answer must be empty.
    const std::size_t tooDeep = set.Add(path + "/e");
    TXmlPathQuery query(set, tree);
    EXPECT_EQ(query.GetValue(tooDeep), "");
    EXPECT_EQ(query.GetValue(deepest), "leaf");
}

} // namespace
} // namespace orvena
