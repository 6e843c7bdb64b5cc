// The patient list with 100 000 rows: sorting by a column against std::sort
// of the same keys with the same comparison (in the same run, on the same
// row order), filling the list inside an update, one card read's add and
// resort, and deleting rows one by one.
//
// The list's sort must stay within twice the time of std::sort; the table
// at the end gives the ratio per column.
#include "decode/date_time.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "ui/listview/list_view.h"
#include "ui/listview/patient_columns.h"
#include "ui/listview/row_sort.h"
#include "ui/listview/sort_key.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {
namespace {

constexpr int kRows = 100000;

class BenchClock final : public Clock {
public:
    // A fixed now, so whatever the columns derive from the clock is the same in every run.
    TDateTime Now() const override { return 46100; } // mid 2026
};
const BenchClock kClock;

TDateTime RandomDay(std::mt19937& random, int fromYear, int toYear) {
    TDateTime day = 0;
    while (!TryEncodeDate(fromYear + static_cast<int>(random() % (toYear - fromYear + 1)),
                          1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 31),
                          day)) {
    }
    return day;
}

// Surnames of one to three syllables, some double-barrelled, in Windows-1252.
std::string RandomSurname(std::mt19937& random) {
    static constexpr std::array<const char*, 24> kStarts = {
        "M\xFC", "Schm", "Schn", "Fi", "We",  "Mey", "Wa", "Be",  "Schu", "Hoff",  "Sch\xE4", "Ko",
        "Bau",   "Ri",   "Kl",   "Wo", "Neu", "Zim", "Kr", "Lan", "Hu",   "\xD6z", "Ha",      "Br"};
    static constexpr std::array<const char*, 16> kMiddles = {"l",   "id", "ei", "sch", "ber", "ck",
                                                             "ner", "nd", "rt", "g",   "mm",  "st",
                                                             "ll",  "tz", "",   ""};
    static constexpr std::array<const char*, 12> kEnds = {"er",  "mann", "t",   "ler", "ke", "ow",
                                                          "ing", "rich", "ens", "el",  "",   "k"};
    // One part is a start, a middle and an end; for example "Schm" + "id" + "t" gives Schmidt. The
    // empty middles and ends make shorter names.
    auto one = [&] {
        return std::string(kStarts[random() % kStarts.size()]) +
               kMiddles[random() % kMiddles.size()] + kEnds[random() % kEnds.size()];
    };
    std::string name = one();
    // About one name in eight gets a hyphen and a second part, such as "Bau" + "" + "er" giving
    // Schmidt-Bauer.
    if (random() % 8 == 0)
        name += "-" + one();
    return name;
}

std::string RandomFirstName(std::mt19937& random) {
    static constexpr std::array<const char*, 32> kNames = {"Anna",
                                                           "Maria",
                                                           "Ursula",
                                                           "J\xFCrgen",
                                                           "Peter",
                                                           "Hans",
                                                           "Karin",
                                                           "Monika",
                                                           "Klaus",
                                                           "Stefan",
                                                           "Sabine",
                                                           "Thomas",
                                                           "Petra",
                                                           "Andrea",
                                                           "Michael",
                                                           "Frank",
                                                           "Lena",
                                                           "Lukas",
                                                           "Mia",
                                                           "Finn",
                                                           "Emma",
                                                           "Paul",
                                                           "Sophie",
                                                           "Leon",
                                                           "Hanna",
                                                           "Mehmet",
                                                           "Ay\xFE"
                                                           "e",
                                                           "Olga",
                                                           "Jan",
                                                           "Eva",
                                                           "Tim",
                                                           "Br\xFCnhilde"};
    return kNames[random() % kNames.size()];
}

// Three reads in four are eGKs, as in practice; a tenth of the KVK reads came
// from the mobile terminal and carry midnight.
struct TBenchRecords {
    // The lists hold pointers to these records: AddItem takes record.get(), and IndexOfData looks
    // them up. The records therefore live in a function-local static for the whole run.
    std::vector<std::unique_ptr<TPatient>> records;

    TBenchRecords() {
        std::mt19937 random(2026);
        static constexpr std::array<const char*, 8> kInsurers = {"AOK Baden-W\xFCrttemberg",
                                                                 "Techniker Krankenkasse",
                                                                 "BARMER",
                                                                 "DAK-Gesundheit",
                                                                 "IKK classic",
                                                                 "BKK Gesundheit S\xFC"
                                                                 "d",
                                                                 "KKH",
                                                                 "hkk"};
        records.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // One draw in ten gives a read at exactly midnight. Every other read gets a random
            // second of the day as a fraction; for example, 43200 / 86400 = 0.5 is noon.
            const TDateTime readDate =
                RandomDay(random, 2015, 2026) +
                (random() % 10 == 0 ? 0.0 : static_cast<double>(random() % 86400) / 86400.0);
            const std::string surname = RandomSurname(random);
            const std::string firstName = RandomFirstName(random);
            const TDateTime birth = RandomDay(random, 1930, 2024);
            // One record in five has no end of validity (0). For an eGK, that leaves out the
            // <Ende> element.
            const TDateTime validUntil = random() % 5 == 0 ? 0 : RandomDay(random, 2015, 2030);
            const char* insurer = kInsurers[random() % kInsurers.size()];
            if (random() % 4 != 0) {
                records.push_back(MakeEGK(surname, firstName, birth, validUntil, insurer, readDate,
                                          random() % 20 == 0));
            } else {
                auto kvk = std::make_unique<TKVKPatient>(kCardFileName, kClock);
                TKVKData data;
                data.Name = surname;
                data.Vorname = firstName;
                data.Geburtsdatum = birth;
                data.GueltigBis = validUntil;
                data.Kassenname = insurer;
                data.ReadDate = readDate;
                kvk->SetData(data);
                records.push_back(std::move(kvk));
            }
        }
    }

    // Builds two XML texts from the drawn values and passes them to SetXmlData with an empty third
    // text: pd with birth date, first name, surname and the optional prefix, and vd with the
    // optional end date and the insurer. A record that does not decode is only reported on stderr
    // and is still returned and listed.
    static std::unique_ptr<TEGKPatient> MakeEGK(const std::string& surname,
                                                const std::string& firstName, TDateTime birth,
                                                TDateTime validUntil, const char* insurer,
                                                TDateTime readDate, bool prefix) {
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";
        const std::string pd =
            declaration +
            "<UC_PersoenlicheVersichertendatenXML><Versicherter><Versicherten_ID>X110000001"
            "</Versicherten_ID><Person><Geburtsdatum>" +
            FormatDateCompact(birth) + "</Geburtsdatum><Vorname>" + firstName +
            "</Vorname><Nachname>" + surname + "</Nachname>" +
            (prefix ? "<Vorsatzwort>von</Vorsatzwort>" : "") +
            "</Person></Versicherter></UC_PersoenlicheVersichertendatenXML>";
        const std::string vd =
            declaration +
            "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>" +
            (validUntil > 0 ? "<Ende>" + FormatDateCompact(validUntil) + "</Ende>" : "") +
            "<Kostentraeger><Kostentraegerkennung>101234567</Kostentraegerkennung><Name>" +
            insurer +
            "</Name></Kostentraeger></Versicherungsschutz></Versicherter>"
            "</UC_allgemeineVersicherungsdatenXML>";
        auto record = std::make_unique<TEGKPatient>(kCardFileName, kClock);
        if (!record->SetXmlData(pd, vd, "", readDate))
            std::fprintf(stderr, "listview_bench: an eGK did not decode\n");
        return record;
    }
};

const TBenchRecords& Records() {
    // The first call builds all 100 000 records; FilledList and the benchmarks call it before
    // their timed sections.
    static const TBenchRecords records;
    return records;
}

// The main window's list plus an eighth, hidden column of fixed random
// numbers: sorting by it brings the rows into the same scrambled order
// before every measured sort.
constexpr int kShuffleColumn = 7;

// AddSection appends the shuffle section after the patient columns, and
// SetSectionVisible(kShuffleColumn, false) expects it at index 7. Each row gets one more sub-item
// holding a number from 1000000000 to 1999999999. All such numbers have ten digits, and seed 99
// fixes them. The rows are added between BeginUpdate and EndUpdate.
std::unique_ptr<TPLXListView> FilledList() {
    auto view = std::make_unique<TPLXListView>();
    SetupPatientColumns(*view, kClock);
    view->AddSection("shuffle", 20);
    view->SetSectionVisible(kShuffleColumn, false);
    std::mt19937 random(99);
    view->BeginUpdate();
    for (const auto& record : Records().records) {
        TListViewItem* item = AddPatientRow(*view, *record);
        item->SubItems.push_back(std::to_string(1000000000u + random() % 1000000000u));
    }
    view->EndUpdate();
    return view;
}

TPLXListView& SharedList() {
    // Shared by BM_SortByColumn and BM_AddOneAndResort. Its sort section and selection carry over
    // from one benchmark to the next.
    static const std::unique_ptr<TPLXListView> view = FilledList();
    return *view;
}

// Sums of seconds over all iterations, not averages; list, standard and entries are each timed
// alone.
struct TRatio {
    double list = 0;
    double standard = 0; // std::sort of the keys
    double entries = 0;  // std::sort of ready-made sort entries
};
std::map<int, TRatio>& Ratios() {
    // Totals per column, gathered across every run of BM_SortByColumn and printed by main;
    // repeated runs of a column add up.
    static std::map<int, TRatio> ratios;
    return ratios;
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// One iteration: scramble (not timed), then the list's sort by the column,
// std::sort of the same keys in the same order with the same comparison,
// and, for reference, std::sort of ready-made sort entries (the list's
// comparison without taking the keys), each timed alone.
void BM_SortByColumn(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    TPLXListView& view = SharedList();
    // Selects row 50000 of 100 000.
    view.SetItemIndex(view.Count() / 2); // a selection to carry along
    TRatio times;
    for (auto _ : state) {
        view.SetSortSection(kShuffleColumn);
        std::vector<std::string_view> keys;
        std::vector<TSortEntry> entries;
        keys.reserve(static_cast<std::size_t>(view.Count()));
        entries.reserve(static_cast<std::size_t>(view.Count()));
        // Keys and entries are taken in the scrambled order, so both std::sort calls start from
        // the same row order the list starts from. Each entry carries its row index i.
        for (int i = 0; i < view.Count(); ++i) {
            keys.push_back(view.Items(i)->ColumnText(column));
            entries.push_back(MakeSortEntry(keys.back(), static_cast<std::uint32_t>(i)));
        }

        const auto listStart = std::chrono::steady_clock::now();
        view.SetSortSection(column); // soUp: every other section was reset
        const auto listEnd = std::chrono::steady_clock::now();
        std::sort(keys.begin(), keys.end(),
                  [](std::string_view a, std::string_view b) { return CompareSortKeys(a, b) < 0; });
        const auto standardEnd = std::chrono::steady_clock::now();
        std::sort(entries.begin(), entries.end(), [](const TSortEntry& a, const TSortEntry& b) {
            return CompareSortEntries(a, b) < 0;
        });
        const auto entriesEnd = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(entries.data());
        // Only the list's sort becomes the reported time, through UseManualTime; the two std::sort
        // times go into counters.
        state.SetIterationTime(Seconds(listEnd - listStart));
        times.list += Seconds(listEnd - listStart);
        times.standard += Seconds(standardEnd - listEnd);
        times.entries += Seconds(entriesEnd - standardEnd);
        // Compares each position with CompareSortKeys instead of by identity. Rows whose keys
        // compare equal may therefore sit in a different order and still pass.
        for (int i = 0; i < view.Count(); ++i)
            if (CompareSortKeys(view.Items(i)->ColumnText(column),
                                keys[static_cast<std::size_t>(i)]) != 0) {
                state.SkipWithError("the list's order differs from std::sort's");
                break;
            }
    }
    const auto perIteration = [&state](double seconds) {
        return 1000.0 * seconds / static_cast<double>(state.iterations());
    };
    state.counters["std_sort_ms"] = perIteration(times.standard);
    state.counters["entries_ms"] = perIteration(times.entries);
    // A ratio of summed times. For example, 120 ms of list sorting against 80 ms of std::sort over
    // the ten iterations gives 1.5.
    state.counters["ratio"] = times.list / times.standard;
    TRatio& total = Ratios()[column];
    total.list += times.list;
    total.standard += times.standard;
    total.entries += times.entries;
}
// Measures columns 0 to 6, each for exactly ten iterations; the hidden shuffle column is not
// measured.
BENCHMARK(BM_SortByColumn)
    ->DenseRange(0, 6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The reload: 100 000 rows with their texts inside one update, sorted by
// read date at its end.
void BM_FillInsideUpdate(benchmark::State& state) {
    const auto& records = Records().records;
    for (auto _ : state) {
        // A new list each iteration, so every fill starts from empty columns and no rows.
        TPLXListView view;
        SetupPatientColumns(view, kClock);
        view.BeginUpdate();
        for (const auto& record : records)
            AddPatientRow(view, *record);
        view.EndUpdate();
        benchmark::DoNotOptimize(view.Items(0));
        state.PauseTiming(); // freeing the rows is not part of the fill
        view.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillInsideUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

// Only AddItem, without texts, for the list's own share of the fill.
void BM_AddItemInsideUpdate(benchmark::State& state) {
    const auto& records = Records().records;
    for (auto _ : state) {
        TPLXListView view;
        view.BeginUpdate();
        for (const auto& record : records)
            view.AddItem(record.get());
        view.EndUpdate();
        benchmark::DoNotOptimize(view.Items(0));
        state.PauseTiming();
        view.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddItemInsideUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

// A card read: one row more and Resort of the 100 000 rows sorted by read date.
void BM_AddOneAndResort(benchmark::State& state) {
    TPLXListView& view = SharedList();
    // Choosing the shuffle section first makes read date a newly chosen section, whatever section
    // earlier benchmarks left in the shared list.
    view.SetSortSection(kShuffleColumn);
    view.SetSortSection(kReadDateColumn);
    TKVKPatient record(kCardFileName, kClock);
    TKVKData data;
    data.Name = "Neu";
    // Half a day past the bench clock's Now(), since a whole day is 1.0.
    data.ReadDate = 46100.5;
    record.SetData(data);
    for (auto _ : state) {
        AddPatientRow(view, record);
        // Resort re-sorts all rows, including the new one, by the current read-date section.
        view.Resort();
        state.PauseTiming();
        // Deleting the added row outside timing keeps the list at 100 000 rows for every
        // iteration.
        view.DeleteItem(view.IndexOfData(&record));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddOneAndResort)->Unit(benchmark::kMillisecond)->Iterations(20);

// Records leaving the list one at a time (PatientRemoved): find the row of
// the record, delete it. 1000 random rows of 100 000 per iteration.
void BM_RemoveRowOfRecord(benchmark::State& state) {
    const auto& records = Records().records;
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        // Deletions shrink the list, so each iteration builds a full one outside timing.
        auto view = FilledList();
        std::vector<const TPatient*> doomed;
        for (int i = 0; i < 1000; ++i)
            doomed.push_back(records[random() % records.size()].get());
        state.ResumeTiming();
        for (const TPatient* record : doomed)
            view->DeleteItem(view->IndexOfData(record));
        benchmark::DoNotOptimize(view->Count());
    }
    // Three iterations of 1000 deletions report 3000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RemoveRowOfRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace orvena

// Runs every benchmark with the default reporter and then prints the two ratios per column from
// the summed totals. For example, totals of 150 ms against 100 ms print 1.50. The table is left
// out when no sort benchmark ran, for example under a filter.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!orvena::Ratios().empty()) {
        std::printf("\nSort by column, 100000 rows: list / std::sort of the keys (goal <= 2);"
                    " list / std::sort of ready-made entries\n");
        for (const auto& [column, ratio] : orvena::Ratios())
            std::printf("  column %d: %.2f  %.2f\n", column, ratio.list / ratio.standard,
                        ratio.list / ratio.entries);
    }
    return 0;
}
