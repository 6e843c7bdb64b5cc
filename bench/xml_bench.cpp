// Parsing speed of the XML reader: an eGK-sized document with the queries a
// card read makes, a 1 MiB document of the same shape to show that the time
// grows linearly, and a general-purpose parser on the same texts as baseline.
#include "decode/xml.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <expat.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orvena::TXMLDocument;

// One insured person as the newer card schema writes it (about 1 KiB).
std::string PersonBlock(std::size_t number) {
    // Adding 100000000 makes every ID nine digits long, so all blocks have the same length and
    // documents grow by equal whole blocks. Number 0 gives the ID "100000000".
    std::string id = std::to_string(100000000 + number);
    // The block has CRLF line ends, an entity reference, a byte outside ASCII and nesting up to
    // five levels. The literal is split after the hex escape because a following hex digit such as
    // d would otherwise be read into the escape.
    return "  <vsdp:Versicherter>\r\n"
           "    <vsdp:Versicherten_ID>X" +
           id +
           "</vsdp:Versicherten_ID>\r\n"
           "    <vsdp:Person>\r\n"
           "      <vsdp:Geburtsdatum>19650412</vsdp:Geburtsdatum>\r\n"
           "      <vsdp:Vorname>Anna-Lena Maria</vsdp:Vorname>\r\n"
           "      <vsdp:Nachname>M&amp;uuml;ller-L\xFC"
           "denscheid</vsdp:Nachname>\r\n"
           "      <vsdp:Geschlecht>W</vsdp:Geschlecht>\r\n"
           "      <vsdp:Vorsatzwort>von</vsdp:Vorsatzwort>\r\n"
           "      <vsdp:Namenszusatz>Freifrau</vsdp:Namenszusatz>\r\n"
           "      <vsdp:Titel>Dr. med.</vsdp:Titel>\r\n"
           "      <vsdp:StrassenAdresse>\r\n"
           "        <vsdp:Postleitzahl>10117</vsdp:Postleitzahl>\r\n"
           "        <vsdp:Ort>Berlin</vsdp:Ort>\r\n"
           "        <vsdp:Land>\r\n"
           "          <vsdp:Wohnsitzlaendercode>D</vsdp:Wohnsitzlaendercode>\r\n"
           "        </vsdp:Land>\r\n"
           "        <vsdp:Strasse>Unter den Linden</vsdp:Strasse>\r\n"
           "        <vsdp:Hausnummer>77a</vsdp:Hausnummer>\r\n"
           "        <vsdp:Anschriftenzusatz>Hinterhaus, 3. Etage</vsdp:Anschriftenzusatz>\r\n"
           "      </vsdp:StrassenAdresse>\r\n"
           "      <vsdp:PostfachAdresse>\r\n"
           "        <vsdp:Postleitzahl>10001</vsdp:Postleitzahl>\r\n"
           "        <vsdp:Ort>Berlin</vsdp:Ort>\r\n"
           "        <vsdp:Postfach>123456</vsdp:Postfach>\r\n"
           "        <vsdp:Land>\r\n"
           "          <vsdp:Wohnsitzlaendercode>D</vsdp:Wohnsitzlaendercode>\r\n"
           "        </vsdp:Land>\r\n"
           "      </vsdp:PostfachAdresse>\r\n"
           "    </vsdp:Person>\r\n"
           "  </vsdp:Versicherter>\r\n";
}

// A personal data document of as many persons as fit into maximumSize bytes.
std::string PersonalDataDocument(std::size_t maximumSize) {
    // Every element carries the vsdp prefix, while the queries below use bare local names.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?>\r\n"
        "<vsdp:UC_PersoenlicheVersichertendatenXML CDM_VERSION=\"5.2.0\" "
        "xmlns:vsdp=\"urn:orvena:bench:vsd\">\r\n";
    const std::string tail = "</vsdp:UC_PersoenlicheVersichertendatenXML>\r\n";
    std::string document = head;
    // Whole blocks are added while head, blocks and tail still fit. The first block that would not
    // fit ends the loop, so the result never exceeds maximumSize and never holds part of a block.
    // With blocks of about 1.26 KiB, three fit into 4 KiB and about 830 into 1 MiB. A limit too
    // small for one block gives a document with no persons.
    for (std::size_t number = 0;; ++number) {
        std::string person = PersonBlock(number);
        if (document.size() + person.size() + tail.size() > maximumSize)
            break;
        document += person;
    }
    return document + tail;
}

// Built once, on first use outside any timed loop, and reused by both parsers and by main for the
// size line.
const std::string& SmallDocument() {
    static const std::string document = PersonalDataDocument(4 * 1024);
    return document;
}

const std::string& LargeDocument() {
    static const std::string document = PersonalDataDocument(1024 * 1024);
    return document;
}

// The last path selects the second Versicherter with [2], which exists only when at least two
// blocks fit. The 4 KiB document holds three.
constexpr std::array<std::string_view, 10> kQueries = {
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Versicherten_ID",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Titel",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Vorname",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Nachname",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Geburtsdatum",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/StrassenAdresse/Postleitzahl",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/StrassenAdresse/Strasse",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/StrassenAdresse/Land/"
    "Wohnsitzlaendercode",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/PostfachAdresse/Postfach",
    "UC_PersoenlicheVersichertendatenXML/Versicherter[2]/Person/PostfachAdresse/Ort",
};

// A new document in each iteration, so each iteration includes building the tree and destroying
// it.
void ParseWithOrvena(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        TXMLDocument document;
        bool loaded = document.LoadXml(text);
        benchmark::DoNotOptimize(loaded);
        if (!loaded) {
            state.SkipWithError("LoadXml failed");
            break;
        }
    }
    // Bytes per iteration times iterations lets the library report throughput. That throughput
    // stays about the same across the two sizes when parse time grows linearly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Orvena_Parse4KiB(benchmark::State& state) {
    ParseWithOrvena(state, SmallDocument());
}

void BM_Orvena_Parse1MiB(benchmark::State& state) {
    ParseWithOrvena(state, LargeDocument());
}

void BM_Orvena_ParseAndQuery4KiB(benchmark::State& state) {
    const std::string& text = SmallDocument();
    for (auto _ : state) {
        TXMLDocument document;
        if (!document.LoadXml(text)) {
            state.SkipWithError("LoadXml failed");
            break;
        }
        std::size_t found = 0;
        // A query counts as found only when GetValue returns something non-empty.
        for (std::string_view path : kQueries)
            found += document.GetValue(path).empty() ? 0 : 1;
        // All ten paths must find a value. A change that breaks a path then shows up as an error
        // rather than as a faster time.
        if (found != kQueries.size()) {
            state.SkipWithError("a query found nothing");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The baseline reports every event to handlers that only count, so it does
// less work than building a tree.
struct TEventCounts {
    std::size_t Elements = 0;
    std::size_t TextBytes = 0;
};

// Only start tags are counted. The end handler registered with it does nothing.
void XMLCALL CountStart(void* userData, const XML_Char*, const XML_Char**) {
    ++static_cast<TEventCounts*>(userData)->Elements;
}

void XMLCALL CountEnd(void*, const XML_Char*) {}

// Expat may deliver one run of text in several calls, so only the lengths are summed.
void XMLCALL CountText(void* userData, const XML_Char*, int length) {
    static_cast<TEventCounts*>(userData)->TextBytes += static_cast<std::size_t>(length);
}

void ParseWithExpat(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // The card's ISO-8859-15 is not built in; Latin-1 reads the same bytes.
        XML_Parser parser = XML_ParserCreate("ISO-8859-1");
        TEventCounts counts;
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(parser, CountStart, CountEnd);
        XML_SetCharacterDataHandler(parser, CountText);
        // The final flag of 1 parses the whole text in one call. The int cast requires the text to
        // fit into an int, which both documents do.
        XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
        // Freed before the status is checked, so a failing iteration still releases its parser.
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK) {
            state.SkipWithError("expat failed");
            break;
        }
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Expat_Parse4KiB(benchmark::State& state) {
    ParseWithExpat(state, SmallDocument());
}

void BM_Expat_Parse1MiB(benchmark::State& state) {
    ParseWithExpat(state, LargeDocument());
}

// These benchmarks take no arguments, so the function name alone identifies each one for the
// ratios.
BENCHMARK(BM_Orvena_Parse4KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Orvena_ParseAndQuery4KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Orvena_Parse1MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expat_Parse4KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expat_Parse1MiB)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's CPU time per iteration for the
// ratios printed at the end (CPU time: wall time on a shared machine also
// counts the time others held the processor).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Times are keyed by function name only, so a later run of the same name replaces an earlier
    // one, and a median aggregate, when repetitions are requested, replaces the single runs.
    // GetAdjustedCPUTime is per iteration in the run's unit. All five use microseconds, so the
    // ratios come out without a unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                TimePerIteration[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> TimePerIteration;
};

void PrintRatio(const TRatioReporter& reporter, const char* label, const std::string& numerator,
                const std::string& denominator) {
    auto top = reporter.TimePerIteration.find(numerator);
    auto bottom = reporter.TimePerIteration.find(denominator);
    // Nothing is printed when either benchmark has no time, for example because it was filtered
    // out or failed, or when the denominator is not positive.
    if (top == reporter.TimePerIteration.end() || bottom == reporter.TimePerIteration.end() ||
        bottom->second <= 0)
        return;
    std::printf("%s = %.2f\n", label, top->second / bottom->second);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter outlives Shutdown and still holds every time for the ratios below.
    benchmark::Shutdown();

    // The size ratio is printed next to the time ratios. With linear growth, the 1 MiB to 4 KiB
    // parse time ratio comes close to it, about 263 for documents of 3 983 and 1 047 694 bytes.
    std::printf("\ndocument sizes: %zu and %zu bytes (size ratio %.1f)\n", SmallDocument().size(),
                LargeDocument().size(),
                static_cast<double>(LargeDocument().size()) /
                    static_cast<double>(SmallDocument().size()));
    PrintRatio(reporter, "ratio 1MiB/4KiB (orvena parse, linear ~ size ratio, limit 400)",
               "BM_Orvena_Parse1MiB", "BM_Orvena_Parse4KiB");
    PrintRatio(reporter, "ratio 1MiB/4KiB (expat parse)", "BM_Expat_Parse1MiB",
               "BM_Expat_Parse4KiB");
    PrintRatio(reporter, "ratio orvena/expat 4KiB parse", "BM_Orvena_Parse4KiB",
               "BM_Expat_Parse4KiB");
    PrintRatio(reporter, "ratio orvena/expat 4KiB parse + 10 queries vs expat parse",
               "BM_Orvena_ParseAndQuery4KiB", "BM_Expat_Parse4KiB");
    PrintRatio(reporter, "ratio orvena/expat 1MiB parse", "BM_Orvena_Parse1MiB",
               "BM_Expat_Parse1MiB");
    return 0;
}
