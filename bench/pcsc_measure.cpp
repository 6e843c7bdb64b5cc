// Measures card reads through the real stack (pcscd, the virtual reader
// driver, orvena-cardsim), the stop time of the monitoring and its idle CPU
// use. Needs the rig: scripts/pcscd-rig start BUILD_DIR.
//   pcsc_measure [--reads N] [--idle SECONDS]
#include "e2e/pcscd_rig.h"
#include "terminal/card_reading.h"
#include "terminal/pcsc_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvena {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// Event sink that drops every report, so the measurements print only their own results.
class SilentSink : public TerminalEventSink {
public:
    void Report(TerminalEvent, std::uint32_t, std::string_view) override {}
};

// Runs queued work in slices of up to 5 ms until `done` returns true or `limitMs` has passed. It
// does not say which one ended it, so callers test their own condition again afterwards. The limit
// is cut to whole milliseconds.
void Pump(QueuedInvoker& invoker, const std::function<bool()>& done, double limitMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(limitMs));
    while (!done() && Clock::now() < end)
        invoker.ProcessPending(std::chrono::milliseconds(5));
}

// Takes the vector by value, so sorting leaves the caller's data alone. For an even count it
// averages the two middle values, e.g. {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Callers pass non-empty vectors: MeasureReads returns early when no read completed, and
// MeasureStop always collects five values.
double Max(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Loads the timing shim into this process and points ORVENA_PCSC_LIBRARY at it. The session's
// service calls then pass through the shim, and after each eGK read the per-thread service time
// and command count can be read back.
void MeasureReads(int count) {
    void* shim = dlopen(ORVENA_TIMING_SHIM_PATH, RTLD_NOW | RTLD_LOCAL);
    auto serviceNs =
        reinterpret_cast<long long (*)()>(dlsym(shim, "PcscTimingShim_ServiceNanoseconds"));
    auto transmitCount = reinterpret_cast<long (*)()>(dlsym(shim, "PcscTimingShim_TransmitCount"));
    auto reset = reinterpret_cast<void (*)()>(dlsym(shim, "PcscTimingShim_Reset"));
    setenv("ORVENA_PCSC_LIBRARY", ORVENA_TIMING_SHIM_PATH, 1);

    SilentSink sink;
    QueuedInvoker invoker;
    SystemClock clock;
    TPCSCSession session(sink, invoker);
    CardReading reading(session, sink, clock);
    bool done = false;
    Clock::time_point readStart, readEnd;
    long commands = 0;
    double serviceMs = 0;
    // The shim's counters belong to the calling thread, so they are reset and read in this same
    // callback, right around the read.
    session.OnCardToRead = [&](CardKind kind, TReaderObject& reader) {
        if (kind != CardKind::EGK)
            return;
        reset();
        readStart = Clock::now();
        auto record = reading.ReadEGKCard(reader.Name());
        readEnd = Clock::now();
        serviceMs = static_cast<double>(serviceNs()) / 1e6;
        commands = transmitCount();
        // Set only when a record came back. A failed read leaves it false, so the loop reports the
        // read and moves on to the next one.
        done = record != nullptr;
    };
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    // Waits until both rig readers are listed before the first card is inserted.
    Pump(invoker, [&] { return session.ReaderNames().size() == 2; });

    const std::string data = ORVENA_TEST_DATA;
    std::vector<double> insertionToRecord, readDuration, ownShare;
    for (int i = 0; i < count; ++i) {
        done = false;
        // Taken before the simulated card is created, so insertion to record includes the
        // simulator's start and the time the service needs to notice the card.
        const auto inserted = Clock::now();
        test::CardSim card({"--egk", data + "/egk/v52_pd.xml", data + "/egk/v52_vd.xml",
                            data + "/egk/v52_gvd.xml", "--port", std::to_string(test::kPort0)});
        Pump(invoker, [&] { return done; });
        if (!done) {
            std::printf("read %d did not complete\n", i + 1);
            continue;
        }
        insertionToRecord.push_back(Ms(readEnd - inserted).count());
        const double read = Ms(readEnd - readStart).count();
        readDuration.push_back(read);
        // Own share in percent, e.g. a 120 ms read with 90 ms inside the service gives (120 - 90)
        // / 120 * 100 = 25 %.
        ownShare.push_back((read - serviceMs) / read * 100.0);
        card.Withdraw();
        // Waits until the reader reports an empty slot, so the next insertion is seen as a new
        // card.
        Pump(invoker, [&] {
            TReaderObject* reader = session.FindReader(test::kReader0);
            return reader && reader->State() == CardState::Empty;
        });
    }
    // Later sessions in this process, and the idle child started from it, then use the default
    // library again.
    unsetenv("ORVENA_PCSC_LIBRARY");
    if (insertionToRecord.empty())
        return;
    // `commands` holds the count of the last completed read only.
    std::printf("card reads: %zu of %d, %ld commands each\n", insertionToRecord.size(), count,
                commands);
    std::printf("  insertion to record: median %.1f ms, max %.1f ms\n", Median(insertionToRecord),
                Max(insertionToRecord));
    std::printf("  read sequence (connect to record): median %.1f ms, max %.1f ms\n",
                Median(readDuration), Max(readDuration));
    std::printf("  program's own share of the read sequence: median %.2f %%, max %.2f %%\n",
                Median(ownShare), Max(ownShare));
}

// Five rounds, each with a fresh session. In each round the readers are listed, the invoker idles
// for 300 ms, and then only ClosePCSC is timed.
void MeasureStop() {
    std::vector<double> stops;
    for (int i = 0; i < 5; ++i) {
        SilentSink sink;
        QueuedInvoker invoker;
        TPCSCSession session(sink, invoker);
        session.EstablishPCSCConnection();
        session.StartMonitoring();
        Pump(invoker, [&] { return session.ReaderNames().size() == 2; });
        // The condition is never true, so Pump runs the invoker for the full 300 ms.
        Pump(
            invoker, [] { return false; }, 300);
        const auto start = Clock::now();
        session.ClosePCSC();
        stops.push_back(Ms(Clock::now() - start).count());
    }
    std::printf("stop with two readers (all threads joined): median %.1f ms, max %.1f ms\n",
                Median(stops), Max(stops));
}

// Monitoring alone, blocking like the program's event loop does.
int RunIdle(double seconds) {
    SilentSink sink;
    QueuedInvoker invoker;
    TPCSCSession session(sink, invoker);
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    // One-second waits keep the loop from spinning, so the CPU use measured comes from the
    // monitoring and the invoker's wakeups.
    while (Clock::now() < end)
        invoker.ProcessPending(std::chrono::milliseconds(1000));
    session.ClosePCSC();
    return 0;
}

// Runs the monitoring in a fresh process of this program for `seconds` and
// gives its CPU use in percent.
double IdleCpuPercent(const char* self, double seconds) {
    const std::string duration = std::to_string(seconds);
    const pid_t child = fork();
    if (child == 0) {
        // The child runs this program again with --idle-child, which main sends to RunIdle.
        // _exit(127) runs only if exec fails.
        execl(self, self, "--idle-child", duration.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 fills in the child's resource use. User plus system time is divided by the span, e.g.
    // 0.03 s of CPU over 30 s gives 0.1 %.
    wait4(child, &status, 0, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return cpu / seconds * 100.0;
}

} // namespace
} // namespace orvena

int main(int argc, char** argv) {
    int reads = 20;
    double idle = 30;
    // Checked before the other flags, so the child goes straight to the idle run and never touches
    // the rig or the other measurements.
    if (argc == 3 && std::strcmp(argv[1], "--idle-child") == 0)
        return orvena::RunIdle(std::atof(argv[2]));
    // Flags are read in pairs: an unknown flag's value is skipped, and a last flag without a value
    // is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--reads") == 0)
            reads = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle") == 0)
            idle = std::atof(argv[i + 1]);
    }
    if (orvena::test::RigReaders().size() < 2) {
        std::fprintf(stderr, "start the rig first: scripts/pcscd-rig start BUILD_DIR\n");
        return 1;
    }
    orvena::MeasureReads(reads);
    orvena::MeasureStop();
    std::printf("idle CPU with pcscd running: %.3f %% over %.0f s\n",
                orvena::IdleCpuPercent(argv[0], idle), idle);
    // A shared rig, or a stop that fails, leaves pcscd running, so the second idle measurement is
    // skipped.
    if (orvena::test::RigIsShared() || !orvena::test::RigCommand("stop")) {
        std::printf("idle CPU without pcscd: not measured (cannot stop the rig's pcscd)\n");
        return 0;
    }
    std::printf("idle CPU without pcscd: %.3f %% over %.0f s\n",
                orvena::IdleCpuPercent(argv[0], idle), idle);
    // Starts the rig's pcscd again after the measurement without it.
    orvena::test::RigCommand("start");
    return 0;
}
