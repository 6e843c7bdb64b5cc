// Inflate (after SkipGzipHeader) against zlib's inflate on the same gzip
// members: an 8 KiB eGK-like XML document and a 1 MiB text. Prints the
// throughput ratio orvena/zlib for each document after the runs.
#include "decode/inflate.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using orvena::ByteString;

// Builds exactly `size` bytes of XML-like text from a fixed seed, so every run compresses the same
// input. Records are appended until the text reaches size. It is then cut to size - 60, the 52
// bytes of closing tags are added, and spaces pad the rest. For 8192: cut to 8132, plus 52 gives
// 8184, plus 8 spaces gives 8192. size must be at least 60, because size - 60 is unsigned. The cut
// can fall inside a record.
ByteString EgkLikeXml(std::size_t size) {
    std::mt19937 random(1);
    ByteString xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?>"
                     "<UC_AllgemeineVersicherungsdatenXML CDM_VERSION=\"5.2.0\" "
                     "xmlns=\"http://ws.gematik.de/fa/vsdm/vsd/v5.2\"><Versicherter>";
    while (xml.size() < size) {
        // One draw per statement: the order of the draws stays fixed.
        const auto year = std::to_string(10 + random() % 15);
        const auto month = std::to_string(1 + random() % 9);
        const auto carrier = std::to_string(1000000 + random() % 8999999);
        const auto fund = std::to_string(random() % 100);
        const auto kind = std::to_string(1 + random() % 5);
        const auto region = std::to_string(10 + random() % 90);
        // Example draws: year 17 and month 3 give the begin date "20" "17" "0" "3" "01", that is
        // 20170301. A carrier from 1000000 to 9998998, after "10", gives a nine-digit number.
        xml += "<Versicherungsschutz><Beginn>20" + year + "0" + month +
               "01</Beginn><Kostentraeger><Kostentraegerkennung>10" + carrier +
               "</Kostentraegerkennung><Kostentraegerlaendercode>D</Kostentraegerlaendercode>"
               "<Name>Musterkasse " +
               fund +
               "</Name></Kostentraeger></Versicherungsschutz>\n<Zusatzinfos>"
               "<ZusatzinfosGKV><Versichertenart>" +
               kind + "</Versichertenart><Zusatzinfos_Abrechnung_GKV><WOP>" + region +
               "</WOP></Zusatzinfos_Abrechnung_GKV></ZusatzinfosGKV></Zusatzinfos>\n";
    }
    xml.resize(size - 60);
    xml += "</Versicherter></UC_AllgemeineVersicherungsdatenXML>";
    xml.resize(size, ' ');
    return xml;
}

// Draws words from a fixed seed. After each word it appends ".\n" with chance 1/16, ", " with
// chance 1/16, and otherwise a space. The result is cut to exactly size bytes, which can end
// mid-word.
ByteString Text(std::size_t size) {
    static const char* const words[] = {"der",
                                        "die",
                                        "und",
                                        "in",
                                        "den",
                                        "von",
                                        "zu",
                                        "das",
                                        "mit",
                                        "sich",
                                        "des",
                                        "auf",
                                        "für",
                                        "ist",
                                        "im",
                                        "dem",
                                        "nicht",
                                        "ein",
                                        "Die",
                                        "eine",
                                        "als",
                                        "auch",
                                        "es",
                                        "an",
                                        "werden",
                                        "aus",
                                        "er",
                                        "hat",
                                        "dass",
                                        "sie",
                                        "nach",
                                        "wird",
                                        "bei",
                                        "einer",
                                        "Der",
                                        "um",
                                        "am",
                                        "sind",
                                        "noch",
                                        "wie",
                                        "einem",
                                        "über",
                                        "Versicherte",
                                        "Krankenkasse",
                                        "Leistungen",
                                        "Beitrag",
                                        "Quartal",
                                        "Zuzahlung",
                                        "Versicherungsschutz",
                                        "Kostenträger",
                                        "Postleitzahl",
                                        "Anschrift"};
    std::mt19937 random(2);
    ByteString text;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        const auto r = random() % 16;
        text += r == 0 ? ".\n" : r == 1 ? ", " : " ";
    }
    text.resize(size);
    return text;
}

// Compresses data into one gzip member. windowBits 31 is 15 plus 16: a 32 KiB window with the gzip
// wrapper. memLevel is 8, with the default strategy. The output buffer is deflateBound plus 32
// bytes, so a single deflate call with Z_FINISH has room for the whole member. The buffer is then
// shrunk to total_out.
ByteString Gzip(const ByteString& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    ByteString out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One-shot zlib decode of a member into a string sized from ISIZE, as a
// caller of zlib would write it.
ByteString ZlibGunzip(const ByteString& member, std::size_t expectedSize) {
    z_stream stream{};
    // 31 again selects the gzip wrapper, so zlib itself reads the header and checks the CRC and
    // length trailer. Inflate, by contrast, is given the data after SkipGzipHeader.
    inflateInit2(&stream, 31);
    // The buffer is exactly the expected size. Any longer output is cut at that size, and a
    // shorter one is trimmed to total_out.
    ByteString out(expectedSize, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = static_cast<uInt>(member.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// Data is the plain document and Member is its gzip member as made by Gzip; both benchmarks decode
// Member and compare against Data.
struct TDocument {
    ByteString Data;
    ByteString Member;
};

// Builds both documents on the first call and keeps them in a function-local static. Each
// benchmark calls it before its timed loop, so compressing is never measured. which must be 0 (the
// XML) or 1 (the text).
const TDocument& Document(int which) {
    static const std::vector<TDocument> documents = [] {
        std::vector<TDocument> built;
        for (const ByteString& data : {EgkLikeXml(8192), Text(1 << 20)})
            built.push_back({data, Gzip(data)});
        return built;
    }();
    return documents[static_cast<std::size_t>(which)];
}

void BM_Orvena(benchmark::State& state) {
    const TDocument& document = Document(static_cast<int>(state.range(0)));
    // Checks the result once before timing, so a wrong decoder shows up as an error instead of a
    // speed.
    if (orvena::Inflate(orvena::SkipGzipHeader(document.Member)) != document.Data) {
        state.SkipWithError("Inflate gives a wrong result");
        return;
    }
    for (auto _ : state) {
        ByteString out = orvena::Inflate(orvena::SkipGzipHeader(document.Member));
        // Using the output's pointer keeps the compiler from dropping the decode whose result is
        // otherwise unused.
        benchmark::DoNotOptimize(out.data());
    }
    // Counts uncompressed bytes, so both benchmarks report throughput in the same unit, the
    // document's size per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.Data.size()));
}

void BM_Zlib(benchmark::State& state) {
    const TDocument& document = Document(static_cast<int>(state.range(0)));
    // The same one-time check as for Inflate, so both sides are measured only when they give the
    // right document.
    if (ZlibGunzip(document.Member, document.Data.size()) != document.Data) {
        state.SkipWithError("zlib gives a wrong result");
        return;
    }
    for (auto _ : state) {
        ByteString out = ZlibGunzip(document.Member, document.Data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.Data.size()));
}

// Arguments: 0 = 8 KiB XML, 1 = 1 MiB text.
BENCHMARK(BM_Orvena)->Arg(0)->Arg(1);
BENCHMARK(BM_Zlib)->Arg(0)->Arg(1);

// Keeps the CPU time per iteration of every run so the ratios can be printed
// once all have finished. CPU time rather than wall time: on a shared
// machine the wall time also counts the waits for a core.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Passes the runs on to the console output first. Then, for each run that has no error and at
    // least one iteration, it stores the CPU seconds per iteration; for example, 0.5 s over 1000
    // iterations gives 0.0005. Plain runs are keyed by name, such as "BM_Orvena/0", and medians
    // are kept in a map of their own.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            // With --benchmark_repetitions the median stands for the name.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Medians[run.run_name.str()] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                SecondsPerIteration[run.run_name.str()] = seconds;
        }
    }

    void PrintRatios() {
        // With repetitions, every plain repetition wrote the same key, so only the last one
        // stayed. The median replaces it here.
        for (const auto& [name, seconds] : Medians)
            SecondsPerIteration[name] = seconds;
        const char* const names[] = {"8 KiB XML", "1 MiB text"};
        for (int i = 0; i < 2; ++i) {
            // These keys match the names produced by Arg(0) and Arg(1), so index i reads the same
            // document for both sides.
            const auto orvena = SecondsPerIteration.find("BM_Orvena/" + std::to_string(i));
            const auto zlib = SecondsPerIteration.find("BM_Zlib/" + std::to_string(i));
            // A benchmark left out, for example by a filter, or one that failed, drops only its
            // own ratio line.
            if (orvena == SecondsPerIteration.end() || zlib == SecondsPerIteration.end())
                continue;
            // zlib's time divided by Inflate's, so values above 1 mean Inflate used less CPU per
            // decode. For example, 0.4 ms for zlib and 0.2 ms for Inflate prints 2.00.
            std::printf("ratio orvena/zlib = %.2f (%s, compressed %zu bytes, CPU time)\n",
                        zlib->second / orvena->second, names[i], Document(i).Member.size());
        }
    }

private:
    std::map<std::string, double> SecondsPerIteration;
    std::map<std::string, double> Medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Any flag the library does not know ends the program with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs only after all benchmarks, so every run has reached ReportRuns before a ratio is
    // printed.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
