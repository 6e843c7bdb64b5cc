/*
 * Produces random but decodable patient records for the benchmarks and writes them as record files
 * into a folder. A seeded generator keeps four sets of fixture eGK card files. For each record it
 * either edits one set's identity fields (three calls in four) or builds a KVK card image from
 * random fields and decodes it back (one in four). GenerateRecordFolder gives every record a
 * unique name and writes it, with every fiftieth file repeating the record before it.
 * CachedRecordFolder reuses the folder from an earlier run when its marker file's counts still
 * match, and generates it anew otherwise.
 */
#include "bench/record_generator.h"

#include "records/egk_patient.h"
#include "records/export_folder_names.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace orvena::bench {
namespace {

// Records ask their clock for "now" only when a read date is missing, which
// the generated reads never are.
class GeneratorClock final : public Clock {
public:
    // Fixed value, so generated records never depend on the real date.
    TDateTime Now() const override { return 46000; }
};
// One clock shared by every record the generator builds.
const GeneratorClock kClock;

// Reads a fixture from the test data's egk folder as raw bytes. If the read fails it only warns
// and returns what it got, which may be empty.
ByteString ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ORVENA_TEST_DATA) + "/egk/" + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in)
        std::fprintf(stderr, "record generator: cannot read fixture %s\n", name.c_str());
    return content.str();
}

// The three parts of one eGK read, in the order pd, vd and gvd of the fixture files.
struct TCard {
    ByteString pd, vd, gd;
};

// Surnames and given names as Windows-1252 / ISO-8859-15 bytes.
constexpr std::array<const char*, 48> kSurnames = {"M\xFCller",
                                                   "Schmidt",
                                                   "Schneider",
                                                   "Fischer",
                                                   "Weber",
                                                   "Meyer",
                                                   "Wagner",
                                                   "Becker",
                                                   "Schulz",
                                                   "Hoffmann",
                                                   "Sch\xE4"
                                                   "fer",
                                                   "Koch",
                                                   "Bauer",
                                                   "Richter",
                                                   "Klein",
                                                   "Wolf",
                                                   "Schr\xF6"
                                                   "der",
                                                   "Neumann",
                                                   "Schwarz",
                                                   "Zimmermann",
                                                   "Braun",
                                                   "Kr\xFCger",
                                                   "Hofmann",
                                                   "Hartmann",
                                                   "Lange",
                                                   "Schmitt",
                                                   "Werner",
                                                   "Schmitz",
                                                   "Krause",
                                                   "Meier",
                                                   "Lehmann",
                                                   "Schmid",
                                                   "Schulze",
                                                   "Maier",
                                                   "K\xF6hler",
                                                   "Herrmann",
                                                   "K\xF6nig",
                                                   "Walter",
                                                   "Mayer",
                                                   "Huber",
                                                   "Gro\xDF",
                                                   "Wei\xDF",
                                                   "D\xFCrr",
                                                   "\xD6zt\xFCrk",
                                                   "Ba\xDFler",
                                                   "Yilmaz",
                                                   "Nowak",
                                                   "Kowalski"};
// Used for both card kinds; KVK names pass through KVKText first.
constexpr std::array<const char*, 32> kGivenNames = {"Anna",
                                                     "J\xFCrgen",
                                                     "Lena",
                                                     "Bj\xF6rn",
                                                     "Sophie",
                                                     "Max",
                                                     "Marie",
                                                     "Paul",
                                                     "Emma",
                                                     "Lukas",
                                                     "Mia",
                                                     "Felix",
                                                     "Hannah",
                                                     "J\xF6rg",
                                                     "S\xF6ren",
                                                     "Lea",
                                                     "Jonas",
                                                     "Lina",
                                                     "Elias",
                                                     "Ren\xE9"
                                                     "e",
                                                     "Zo\xEB",
                                                     "Ingeborg",
                                                     "Karl-Heinz",
                                                     "Hans-G\xFCnther",
                                                     "Ute",
                                                     "Gisela",
                                                     "Mehmet",
                                                     "Ay\xFE"
                                                     "e",
                                                     "Dragan",
                                                     "Katarzyna",
                                                     "Wolfgang",
                                                     "Ursula"};
// Used only for KVK records, as Kassenname.
constexpr std::array<const char*, 6> kFunds = {"AOK Bayern",  "Techniker Krankenkasse",
                                               "BARMER",      "DAK-Gesundheit",
                                               "IKK classic", "BKK Firmus"};
// Used only for KVK records, as Ort.
constexpr std::array<const char*, 6> kTowns = {"M\xFCnchen",    "Hamburg",   "K\xF6ln",
                                               "D\xFCsseldorf", "Stuttgart", "L\xF6rrach"};

// The KVK character set (DIN 66003) knows umlauts and sharp s only: other
// accented letters lose their accent, as on a real card.
std::string KVKText(std::string text) {
    // Replaces bytes in place, one for one, so the length stays the same. Every byte not listed
    // passes through unchanged.
    for (char& c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xE9:
        case 0xEB:
            c = 'e';
            break;
        case 0xFE:
            c = 's';
            break;
        default:
            break;
        }
    }
    return text;
}

// Replaces the text of the first element whose opening tag ends with
// `tagEnd` (e.g. "Nachname>", which also matches "<vsdp:Nachname>").
void ReplaceValue(ByteString& document, std::string_view tagEnd, std::string_view value) {
    // Only the first match is changed, and no match leaves the document as it was. The value runs
    // up to the next '<', e.g. "<Nachname>Alt</Nachname>" with "Neu" becomes
    // "<Nachname>Neu</Nachname>".
    const std::size_t tag = document.find(tagEnd);
    if (tag == ByteString::npos)
        return;
    const std::size_t start = tag + tagEnd.size();
    const std::size_t end = document.find('<', start);
    document.replace(start, end - start, value);
}

} // namespace

// Holds the random engine and the four fixture card sets. Every draw comes from this one engine,
// so a given seed always gives the same sequence of records.
struct TRecordGenerator::TState {
    std::mt19937 random;
    std::vector<TCard> cards;

    // Both ends are included, e.g. Between(0, 3) gives one of 0, 1, 2 or 3.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    template <std::size_t N>
    const char* Pick(const std::array<const char*, N>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(N) - 1))];
    }
    // Leading zeros are allowed, e.g. Digits(5) can give "00417".
    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i)
            digits += static_cast<char>('0' + Between(0, 9));
        return digits;
    }
    std::string Surname() {
        std::string name = Pick(kSurnames);
        // One surname in ten is double-barrelled.
        if (Between(0, 9) == 0)
            name += std::string("-") + Pick(kSurnames);
        return name;
    }
    // Days stop at 28, so the date exists in every month. With `withTime` the hour falls between
    // 07 and 18.
    TDateTime Date(int fromYear, int toYear, bool withTime) {
        TDateTime value = 0;
        TryEncodeDateTime(Between(fromYear, toYear), Between(1, 12), Between(1, 28),
                          withTime ? Between(7, 18) : 0, withTime ? Between(0, 59) : 0,
                          withTime ? Between(0, 59) : 0, value);
        return value;
    }

    std::unique_ptr<TPatient> NextEGK() {
        // A copy of a random fixture set, so the edits below never change the stored fixtures.
        TCard card = cards[static_cast<std::size_t>(Between(0, 3))];
        // A capital letter followed by nine digits, e.g. "K123456789".
        ReplaceValue(card.pd, "Versicherten_ID>",
                     std::string(1, static_cast<char>('A' + Between(0, 25))) + Digits(9));
        ReplaceValue(card.pd, "Geburtsdatum>", FormatDateCompact(Date(1930, 2020, false)));
        ReplaceValue(card.pd, "Vorname>", Pick(kGivenNames));
        ReplaceValue(card.pd, "Nachname>", Surname());
        auto record = std::make_unique<TEGKPatient>(kCardFileName, kClock);
        // The read date is random between 2016 and 2026, with a time of day. A decode failure only
        // prints a warning; the record is still returned.
        if (!record->SetXmlData(card.pd, card.vd, card.gd, Date(2016, 2026, true)))
            std::fprintf(stderr, "record generator: an eGK read does not decode\n");
        return record;
    }

    std::unique_ptr<TPatient> NextKVK() {
        TKVKData data;
        data.Kassenname = Pick(kFunds);
        data.Kassennummer = Digits(7);
        data.VKNummer = Digits(5);
        // Between 9 and 12 digits long.
        data.Versichertenummer = Digits(Between(9, 12));
        // One record in four gets "3000", the others "1000".
        data.Status = Between(0, 3) == 0 ? "3000" : "1000";
        data.Statusergaenzung = "1";
        data.Titel = Between(0, 9) == 0 ? "Dr." : "";
        data.Vorname = KVKText(Pick(kGivenNames));
        data.Name = KVKText(Surname());
        data.Geburtsdatum = Date(1930, 2020, false);
        data.Strasse = "Hauptstra\xDF"
                       "e " +
                       std::to_string(Between(1, 200));
        data.Land = "D";
        data.PLZ = Digits(5);
        data.Ort = Pick(kTowns);
        data.GueltigBis = Date(2016, 2030, false);
        // The draft only turns the fields into a card template. The record returned is then loaded
        // from that image, so it goes through the same decoding as a real card read.
        TKVKPatient draft(kCardFileName, kClock);
        draft.SetData(data);
        draft.RebuildTemplate();
        // A card image as the reader delivers it: the template, then zeros.
        const TKVKCardImage& image = draft.Image();
        const ByteView cardImage(reinterpret_cast<const char*>(image.RawData.data()),
                                 image.RawData.size());
        auto record = std::make_unique<TKVKPatient>(kCardFileName, kClock);
        if (!record->LoadFromBuffer(cardImage))
            std::fprintf(stderr, "record generator: a KVK read does not decode\n");
        // Set after loading, so the decoded image does not replace it.
        record->SetReadDate(Date(2016, 2026, true));
        return record;
    }
};

// The order of the sets matches the index that NextEGK draws. The second and fourth sets take a
// fixed two-byte value and an empty string as their third part.
TRecordGenerator::TRecordGenerator(std::uint32_t seed) : state_(std::make_unique<TState>()) {
    state_->random.seed(seed);
    state_->cards = {
        {ReadFixture("v52_pd.xml"), ReadFixture("v52_vd.xml"), ReadFixture("v52_gvd.xml")},
        {ReadFixture("v52_pkv_pd.xml"), ReadFixture("v52_pkv_vd.xml"), "\x6A\x82"},
        {ReadFixture("v50_pd.xml"), ReadFixture("v50_vd.xml"), ReadFixture("v50_gvd.xml")},
        {ReadFixture("v50_pkv_pd.xml"), ReadFixture("v50_pkv_vd.xml"), ""},
    };
}

TRecordGenerator::~TRecordGenerator() = default;

std::unique_ptr<TPatient> TRecordGenerator::Next() {
    // One call in four gives a KVK record, the others an eGK record.
    return state_->Between(0, 3) == 0 ? state_->NextKVK() : state_->NextEGK();
}

// Picks the file name and extension by record kind; any other kind gives an empty name.
std::string RecordFileName(const TPatient& record, int counter) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&record))
        return FitRecordFileName(kvk->BuildFileName(counter) + ".kvk");
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(&record))
        return FitRecordFileName(egk->BuildFileName(counter) + ".egk");
    return {};
}

namespace {

bool WriteNewFile(const std::string& path, ByteView bytes) {
    // O_EXCL makes the open fail when the file already exists, so an earlier file is never
    // overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure, and so does a failing close.
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

} // namespace

TRecordFolder GenerateRecordFolder(const std::string& folder, std::size_t count) {
    TRecordFolder result;
    result.path = folder.ends_with('/') ? folder : folder + "/";
    // The count is the seed, so the same count always gives the same folder contents.
    TRecordGenerator generator(static_cast<std::uint32_t>(count));
    // Names used so far, compared without regard to case.
    std::unordered_set<std::string, CaseBlindHash, CaseBlindEqual> names;
    ByteString previous;
    std::unique_ptr<TPatient> record;
    while (result.files < count) {
        // Every fiftieth file is a second copy of the read before.
        const bool copy = result.files % 50 == 49;
        if (!copy)
            record = generator.Next();
        const ByteString bytes = RecordFileBytes(*record);
        std::string name;
        // Tries counters 1 to 99999 until a name is new. If all of them are taken, the last name
        // stays, and the exclusive open then fails.
        for (int counter = 1; counter <= 99999; ++counter) {
            name = DiskNameOf(RecordFileName(*record, counter));
            if (names.insert(name).second)
                break;
        }
        if (!WriteNewFile(result.path + name, bytes)) {
            std::fprintf(stderr, "record generator: cannot write %s%s\n", result.path.c_str(),
                         name.c_str());
            // An empty result, with an empty path, tells the caller the generation failed. Files
            // written before the failure stay in the folder.
            return {};
        }
        ++result.files;
        result.copies += copy ? 1 : 0;
        result.bytes += bytes.size();
    }
    return result;
}

TRecordFolder CachedRecordFolder(std::size_t count) {
    namespace fs = std::filesystem;
    // The base folder comes from ORVENA_BENCH_DIR, or is /tmp when that is unset. The folder name
    // carries the count, so different counts use different folders.
    const char* base = std::getenv("ORVENA_BENCH_DIR");
    const fs::path folder = fs::path(base != nullptr ? base : "/tmp") /
                            ("orvena-store-bench-v1-" + std::to_string(count));
    const fs::path marker = folder / ".generated";
    TRecordFolder cached;
    cached.path = folder.string() + "/";
    {
        std::ifstream in(marker);
        // The marker holds files, copies and bytes. The folder is reused only when the marker
        // parses, its count matches, and exactly that many entries have record names.
        if (in >> cached.files >> cached.copies >> cached.bytes && cached.files == count) {
            std::size_t present = 0;
            for (const auto& entry : fs::directory_iterator(folder))
                present += RecordKindOfName(entry.path().filename().string()) ? 1 : 0;
            if (present == count)
                return cached;
        }
    }
    // Errors are ignored here; a failure shows up later as a write failure in
    // GenerateRecordFolder.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    std::fprintf(stderr, "generating %zu record files in %s ...\n", count, cached.path.c_str());
    TRecordFolder generated = GenerateRecordFolder(folder.string(), count);
    // The marker is written only after success, so an interrupted generation is done again on the
    // next call.
    if (generated.path.empty())
        return {};
    std::ofstream(marker) << generated.files << ' ' << generated.copies << ' ' << generated.bytes
                          << '\n';
    return generated;
}

} // namespace orvena::bench
