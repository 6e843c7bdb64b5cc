/*
 * Turns the path tables of egk_data_paths.h into indexed path sets, one per reader, and fills the
 * readers' fields from a loaded XML tree. Each Parse resets its reader, loads the text into a
 * TXmlTree and builds a TXmlPathQuery over the reader's compiled path set. FillFields then asks
 * the generation key paths and copies only that generation's values through member pointers. The
 * compiled tables are function-local statics built on first use, and the indices they store only
 * mean something against their own TXmlPathSet.
 */
#include "decode/egk_data.h"
#include "decode/egk_data_paths.h"
#include "decode/xml_path.h"
#include "decode/xml_tree.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

namespace {

using namespace egk_paths;

enum class TGeneration { Unknown, Newer, Older };

// Joins root and relative path with one slash, e.g. "UC_geschuetzteVersichertendatenXML" and "DMP"
// give "UC_geschuetzteVersichertendatenXML/DMP"; the reserve covers that exact length.
std::string FullPath(std::string_view root, std::string_view relativePath) {
    std::string path;
    path.reserve(root.size() + 1 + relativePath.size());
    path.append(root);
    path.push_back('/');
    path.append(relativePath);
    return path;
}

// Stands for a generation without the element; FillFields skips rows holding it.
constexpr std::size_t kNoPath = TXmlPathSet::kNone;

// A reader's path table as one set of paths below its root. A generation
// without the element has no path.
template <class TReader>
struct TCompiledRow {
    std::string TReader::*Field;
    // Indices into the owning table's Paths, or kNoPath.
    std::size_t Newer;
    std::size_t Older;
};

template <class TReader>
struct TCompiledTable {
    // Both generations share one set, so a single query serves whichever generation is detected.
    TXmlPathSet Paths;
    std::size_t NewerKey = kNoPath;
    std::size_t OlderKey = kNoPath;
    std::size_t NewerAlternative = kNoPath; // see TVDData::Parse
    std::vector<TCompiledRow<TReader>> Rows;
};

// Adds the two key paths first, then each row's newer and older path in table order; an empty
// relative path becomes kNoPath instead of the bare "root/" path.
template <class TReader, std::size_t Count>
TCompiledTable<TReader> Compile(std::string_view root, std::string_view newerKey,
                                std::string_view olderKey,
                                const std::array<TFieldPaths<TReader>, Count>& table) {
    TCompiledTable<TReader> compiled;
    auto add = [&](std::string_view relativePath) {
        return relativePath.empty() ? kNoPath : compiled.Paths.Add(FullPath(root, relativePath));
    };
    compiled.NewerKey = add(newerKey);
    compiled.OlderKey = add(olderKey);
    compiled.Rows.reserve(Count);
    for (const TFieldPaths<TReader>& row : table)
        compiled.Rows.push_back({row.Field, add(row.Newer), add(row.Older)});
    return compiled;
}

// The newer key is asked first, so a document holding both is the newer one.
template <class TReader>
TGeneration DetectGeneration(TXmlPathQuery& query, const TCompiledTable<TReader>& table) {
    if (!query.GetValue(table.NewerKey).empty())
        return TGeneration::Newer;
    // An empty value counts as absent, so a key element that exists but is empty does not select
    // its generation.
    if (!query.GetValue(table.OlderKey).empty())
        return TGeneration::Older;
    return TGeneration::Unknown;
}

// Fills the fields of the document's generation and tells which it is.
template <class TReader>
TGeneration FillFields(TReader& reader, TXmlPathQuery& query,
                       const TCompiledTable<TReader>& table) {
    const TGeneration generation = DetectGeneration(query, table);
    // Unknown leaves every field as Parse reset it.
    if (generation == TGeneration::Unknown)
        return generation;
    for (const TCompiledRow<TReader>& row : table.Rows) {
        const std::size_t path = generation == TGeneration::Newer ? row.Newer : row.Older;
        // A kNoPath entry keeps the field empty, e.g. Postfach1 in a newer personal data document.
        if (path != kNoPath)
            reader.*row.Field = query.GetValue(path);
    }
    return generation;
}

const TCompiledTable<TPDData>& PersonalDataTable() {
    static const TCompiledTable<TPDData> table = Compile(kPersonalDataRoot, kPersonalDataNewerKey,
                                                         kPersonalDataOlderKey, kPersonalDataPaths);
    return table;
}

const TCompiledTable<TVDData>& InsuranceDataTable() {
    static const TCompiledTable<TVDData> table = [] {
        TCompiledTable<TVDData> compiled = Compile(kInsuranceDataRoot, kInsuranceDataNewerKey,
                                                   kInsuranceDataOlderKey, kInsuranceDataPaths);
        // Added after Compile so it is not a row of its own; only TVDData::Parse reads it, and
        // only as a fallback.
        compiled.NewerAlternative = compiled.Paths.Add(
            FullPath(kInsuranceDataRoot, kNewerHoechstsatzUnterkunftAlternative));
        return compiled;
    }();
    return table;
}

struct TProtectedTable {
    TXmlPathSet Paths;
    // Path index for each kProtectedDataPaths entry, at the same position.
    std::array<std::size_t, kProtectedDataPaths.size()> Rows{};
};

// No generation key here: the protected document is read one way whatever its generation.
const TProtectedTable& ProtectedDataTable() {
    static const TProtectedTable table = [] {
        TProtectedTable compiled;
        for (std::size_t row = 0; row < kProtectedDataPaths.size(); ++row)
            compiled.Rows[row] =
                compiled.Paths.Add(FullPath(kProtectedDataRoot, kProtectedDataPaths[row].Path));
        return compiled;
    }();
    return table;
}

} // namespace

bool TPDData::Parse(ByteView text) {
    *this = TPDData{};
    TXmlTree tree;
    if (!tree.Load(text))
        return true;
    const TCompiledTable<TPDData>& table = PersonalDataTable();
    TXmlPathQuery query(table.Paths, tree);
    FillFields(*this, query, table);
    return true;
}

bool TVDData::Parse(ByteView text) {
    *this = TVDData{};
    TXmlTree tree;
    if (!tree.Load(text))
        return true;
    const TCompiledTable<TVDData>& table = InsuranceDataTable();
    TXmlPathQuery query(table.Paths, tree);
    const TGeneration generation = FillFields(*this, query, table);
    // The alternative spelling exists only for newer documents, so an older document keeps the
    // empty value.
    if (generation == TGeneration::Newer && PKV_Hoechstsatz_Wahlleistung_Unterkunft.empty())
        PKV_Hoechstsatz_Wahlleistung_Unterkunft = query.GetValue(table.NewerAlternative);
    return true;
}

bool TGVDData::Parse(ByteView text) {
    *this = TGVDData{};
    TXmlTree tree;
    if (!tree.Load(text))
        return true;
    const TProtectedTable& table = ProtectedDataTable();
    TXmlPathQuery query(table.Paths, tree);
    // Unlike the other two readers, no generation check comes first; every row is read.
    for (std::size_t row = 0; row < kProtectedDataPaths.size(); ++row)
        this->*kProtectedDataPaths[row].Field = query.GetValue(table.Rows[row]);
    return true;
}

} // namespace orvena
