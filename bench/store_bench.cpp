// The store at practice scale: Reload of 10 000, 50 000 and 100 000 record
// files against reading every file's bytes once, the resident memory of the
// loaded list against the files' bytes, SyncWithFolder after one new file
// against listing the folder with each entry's size, and saving into a
// large folder against an empty one. Ratios are printed after the runs.
#include "bench/record_generator.h"
#include "records/data_manager.h"
#include "records/record_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace orvena;
using orvena::bench::CachedRecordFolder;
using orvena::bench::TRecordFolder;

// A clock fixed at one value, so every read and save in these runs is decoded and stamped against
// the same current time, whenever the benchmark is run.
class BenchClock final : public Clock {
public:
    TDateTime Now() const override { return 46000; }
};
const BenchClock kClock;

// Keeps one folder per file count, so all benchmarks registered with the same count share it and
// CachedRecordFolder runs once per count per process, outside any timed loop. The returned
// reference stays valid because std::map does not move its elements on insert. A folder that
// failed is kept too, with its empty path, and is not tried again.
const TRecordFolder& Folder(std::size_t count) {
    static std::map<std::size_t, TRecordFolder> folders;
    auto found = folders.find(count);
    if (found == folders.end())
        found = folders.emplace(count, CachedRecordFolder(count)).first;
    return found->second;
}

// Reads the whole file in 32 KiB chunks. A file that cannot be opened gives an empty ByteString
// rather than an error.
ByteString ReadAll(const std::string& path) {
    ByteString bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[32768];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, count);
        std::fclose(file);
    }
    return bytes;
}

// Lists the folder and hands each entry's name to `visit`.
template <class Visit>
void ForEachName(int dirFd, Visit visit) {
    // Opens "." again as a separate descriptor because fdopendir takes over the descriptor it is
    // given and closedir closes it. The callers keep using dirFd for openat and fstatat and close
    // it themselves.
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = ::fdopendir(listFd);
    // Any name that starts with a dot is skipped: ".", ".." and hidden files alike. BM_DecodeOnly
    // applies the same filter.
    while (const dirent* item = ::readdir(dir))
        if (item->d_name[0] != '.')
            visit(item->d_name);
    ::closedir(dir);
}

// Baseline of a reload: list the folder, open and read every file once.
void BM_ReadEveryFile(benchmark::State& state) {
    // The argument is the number of files. Looking up the folder before the loop keeps its
    // generation out of the timing.
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    // One buffer is reused for every file. A file larger than 30 000 bytes is read in several
    // calls.
    std::vector<char> buffer(30000);
    for (auto _ : state) {
        const int dirFd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::size_t total = 0;
        ForEachName(dirFd, [&](const char* name) {
            const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
            ssize_t count = 0;
            while ((count = ::read(fd, buffer.data(), buffer.size())) > 0)
                total += static_cast<std::size_t>(count);
            ::close(fd);
        });
        ::close(dirFd);
        // The bytes read are compared with the total recorded when the folder was made, so the
        // baseline reads exactly what Reload reads. A file added, removed or resized by anything
        // else marks the run as failed.
        if (total != folder.bytes)
            state.SkipWithError("the folder's bytes changed");
        benchmark::DoNotOptimize(total);
    }
    state.counters["files"] = static_cast<double>(folder.files);
}

// Times only Reload. Building the manager, pointing it at the folder and destroying the loaded
// list all happen with timing paused.
void BM_Reload(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new manager in each iteration, so every Reload starts from an empty list.
        auto manager = std::make_unique<TDataManager>(kClock);
        manager->SetFolder(folder.path, false);
        state.ResumeTiming();
        manager->Reload(true);
        state.PauseTiming();
        records = manager->PatientCount();
        // The loaded list is freed while timing is paused, so its destruction does not count as
        // reload time.
        manager.reset();
        state.ResumeTiming();
    }
    // One record is expected per file, less the byte-identical copies. For example, 10 000 files
    // of which 3 are copies should give 9 997 records.
    if (records != folder.files - folder.copies)
        state.SkipWithError("Reload did not load every record");
    state.counters["records"] = static_cast<double>(records);
}

// What the reading rules cost without the file system: every file's bytes
// are in memory and turned into records (kept, as Reload keeps them).
void BM_DecodeOnly(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    // The files are read into memory once, before timing. Their names are kept because
    // ReadRecordFile takes the name as well as the bytes.
    std::vector<std::pair<std::string, ByteString>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.'))
            files.emplace_back(name, ReadAll(entry.path().string()));
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<TPatient>> records;
        // Reserved up front, so the growth of the vector does not count as decoding time.
        records.reserve(files.size());
        for (const auto& [name, bytes] : files)
            records.push_back(ReadRecordFile(bytes, name, kClock).record);
        // The records stay alive until here, so their allocation is timed as in Reload. Freeing
        // them is left out of the timing.
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
}

// One eGK record file turned into a record, file system and list left out:
// the four fixture cards' record files in turn, as a reload meets them.
void BM_ReadEGKRecordFile(benchmark::State& state) {
    std::vector<std::pair<std::string, ByteString>> files;
    // The fixture files come from the test data folder named by ORVENA_TEST_DATA, which the build
    // must define.
    for (const char* name :
         {"egk_v50.egk", "egk_v50_pkv_terminal.egk", "egk_v52.egk", "egk_v52_pkv_no_gvd.egk"})
        files.emplace_back(name, ReadAll(std::string(ORVENA_TEST_DATA) + "/records/" + name));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [name, bytes] = files[next];
        // Cycles through the four files: iterations 0 to 3 read files 0 to 3, and iteration 4
        // reads file 0 again.
        next = (next + 1) % files.size();
        auto load = ReadEGKRecordFile(bytes, name, kClock);
        // A fixture that is missing reaches here as empty bytes from ReadAll. The run ends with an
        // error instead of timing failed reads.
        if (!load.record) {
            state.SkipWithError("a fixture record file did not load");
            break;
        }
        benchmark::DoNotOptimize(load.record);
    }
}

// The first two fields of /proc/self/statm are the total size and the resident set, both in pages.
// Resident pages times the page size gives bytes, so 25 000 pages of 4096 bytes are 102 400 000
// bytes. A missing file or a failed parse gives 0.
std::size_t ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Set by BM_LoadedMemory and read by PrintRatios once all runs are done. Both stay 0 when that
// benchmark did not run, and PrintRatios then leaves out the memory line.
double gMemoryPerFileByte = 0;
double gMemoryPerRecord = 0;

void BM_LoadedMemory(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    for (auto _ : state) {
        ::malloc_trim(0);
        const std::size_t before = ResidentBytes();
        auto manager = std::make_unique<TDataManager>(kClock);
        manager->SetFolder(folder.path, false);
        manager->Reload(true);
        ::malloc_trim(0);
        const std::size_t after = ResidentBytes();
        const double grown = static_cast<double>(after - before);
        // For example, 300 000 000 bytes grown for 100 000 records is 3 000 bytes per record.
        // Against files totalling 150 000 000 bytes, that is 2.00 times the files' bytes.
        gMemoryPerRecord = grown / static_cast<double>(manager->PatientCount());
        gMemoryPerFileByte = grown / static_cast<double>(folder.bytes);
        state.counters["bytes_per_record"] = gMemoryPerRecord;
        state.counters["file_bytes_per_file"] =
            static_cast<double>(folder.bytes) / static_cast<double>(folder.files);
        state.counters["rss_per_file_byte"] = gMemoryPerFileByte;
        state.counters["rss_MiB"] = grown / (1024.0 * 1024.0);
        // The manager is released only after the second measurement, so the list is still resident
        // when it is measured.
        manager.reset();
    }
}

// Baseline of a sync: list the folder and look at each entry's size.
void BM_ListWithSizes(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    for (auto _ : state) {
        const int dirFd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::uint64_t total = 0;
        ForEachName(dirFd, [&](const char* name) {
            struct stat info {};
            // Flags 0 follow symbolic links. Only entries that can be stat'ed add to the sum,
            // which is kept from being optimised away.
            if (::fstatat(dirFd, name, &info, 0) == 0)
                total += static_cast<std::uint64_t>(info.st_size);
        });
        ::close(dirFd);
        benchmark::DoNotOptimize(total);
    }
}

void BM_SyncAfterOneNewFile(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    TDataManager manager(kClock);
    // One manager for the whole run. Each iteration adds one file, so both the list and the folder
    // grow by one per iteration.
    manager.SetFolder(folder.path, true);
    // A fixed seed makes every run write the same sequence of reads.
    bench::TRecordGenerator generator(7);
    std::vector<std::string> added;
    for (auto _ : state) {
        state.PauseTiming();
        auto record = generator.Next();
        const ByteString bytes = RecordFileBytes(*record);
        // The "x" in "wbx" opens a file only if the name does not exist yet, so a folder file or
        // an earlier addition is never overwritten. The counter is raised until a name is free, up
        // to 99 tries. If none is free, nothing is written and the check below fails.
        for (int counter = 1; counter < 100; ++counter) {
            const std::string name = DiskNameOf(bench::RecordFileName(*record, counter));
            if (std::FILE* file = std::fopen((folder.path + name).c_str(), "wbx")) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
                added.push_back(name);
                break;
            }
        }
        // The count is taken with timing paused, so only SyncWithFolder is timed.
        const std::size_t before = manager.PatientCount();
        state.ResumeTiming();
        manager.SyncWithFolder();
        state.PauseTiming();
        if (manager.PatientCount() != before + 1)
            state.SkipWithError("the sync did not load the new file");
        state.ResumeTiming();
    }
    // The added files are removed so the cached folder keeps the byte total recorded for it, which
    // BM_ReadEveryFile checks in later runs.
    for (const std::string& name : added)
        std::filesystem::remove(folder.path + name);
}

// Saving a read (with its flushes to the disk) into a folder of that many files.
void BM_SaveInto(benchmark::State& state) {
    const TRecordFolder& folder = Folder(static_cast<std::size_t>(state.range(0)));
    if (folder.path.empty()) {
        state.SkipWithError("no record folder");
        return;
    }
    TDataManager manager(kClock);
    manager.SetFolder(folder.path, false);
    bench::TRecordGenerator generator(11);
    std::vector<std::string> saved;
    for (auto _ : state) {
        state.PauseTiming();
        auto record = generator.Next();
        state.ResumeTiming();
        // The generator yields either kind of read. The cast sends a KVK to SaveKVK and any other
        // read to SaveEGK.
        const bool ok = dynamic_cast<TKVKPatient*>(record.get())
                            ? manager.SaveKVK(dynamic_cast<TKVKPatient*>(record.get()))
                            : manager.SaveEGK(dynamic_cast<TEGKPatient*>(record.get()));
        if (!ok)
            state.SkipWithError("the save failed");
        // Each saved name is kept so the cleanup below can remove every saved file and leave the
        // cached folder as it was.
        saved.push_back(DiskNameOf(record->FileName()));
    }
    for (const std::string& name : saved)
        std::filesystem::remove(folder.path + name);
}

// The page cache is warmed by the baseline that runs before each reload.
// Each run is repeated and its fastest repetition counts, since the machine
// may be busy with other work now and then.
void Setup(benchmark::internal::Benchmark* bench, int iterations) {
    // A fixed iteration count per folder size lets the large folders run fewer iterations. Three
    // repetitions give PrintRatios a fastest one to pick.
    bench->Iterations(iterations)->Repetitions(3)->Unit(benchmark::kMillisecond);
}
// Each BM_ReadEveryFile is registered right before the BM_Reload of the same count, so it warms
// the page cache for that reload.
BENCHMARK(BM_ReadEveryFile)->Arg(10000)->Apply([](auto* b) { Setup(b, 5); });
BENCHMARK(BM_Reload)->Arg(10000)->Apply([](auto* b) { Setup(b, 5); });
BENCHMARK(BM_ReadEveryFile)->Arg(50000)->Apply([](auto* b) { Setup(b, 2); });
BENCHMARK(BM_Reload)->Arg(50000)->Apply([](auto* b) { Setup(b, 2); });
BENCHMARK(BM_DecodeOnly)->Arg(50000)->Arg(100000)->Apply([](auto* b) { Setup(b, 2); });
// No file count and no fixed iterations, so the library chooses how many iterations to run.
BENCHMARK(BM_ReadEGKRecordFile)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ReadEveryFile)->Arg(100000)->Apply([](auto* b) { Setup(b, 2); });
BENCHMARK(BM_Reload)->Arg(100000)->Apply([](auto* b) { Setup(b, 2); });
// A single iteration and a single repetition, since this run measures memory rather than time.
BENCHMARK(BM_LoadedMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWithSizes)->Arg(50000)->Arg(100000)->Apply([](auto* b) { Setup(b, 10); });
BENCHMARK(BM_SyncAfterOneNewFile)->Arg(50000)->Apply([](auto* b) { Setup(b, 10); });
BENCHMARK(BM_SaveInto)->Arg(10000)->Apply([](auto* b) { Setup(b, 30); });
BENCHMARK(BM_SaveInto)->Arg(100000)->Apply([](auto* b) { Setup(b, 30); });

// Keeps the fastest repetition's CPU and wall time per iteration of each
// run so that the ratios can be printed once all have finished.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints first, then keeps only plain iteration runs. Failed runs and aggregate rows such as
    // mean and median are skipped.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            const auto iterations = static_cast<double>(run.iterations);
            // Gives keys such as "BM_Reload/10000". A benchmark without arguments has empty args,
            // so its key is "BM_ReadEGKRecordFile/", the key PrintRatios looks up.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            // The accumulated times are in seconds. Dividing by the iterations gives seconds per
            // iteration, which PrintRatios multiplies by 1e3 to print milliseconds.
            const double cpu = run.cpu_accumulated_time / iterations;
            const double wall = run.real_accumulated_time / iterations;
            // The lowest CPU time and the lowest wall time are kept separately, so the two may
            // come from different repetitions.
            if (!Cpu.contains(name) || cpu < Cpu[name])
                Cpu[name] = cpu;
            if (!Wall.contains(name) || wall < Wall[name])
                Wall[name] = wall;
        }
    }

    // Must be called after RunSpecifiedBenchmarks has returned. The runs are listed in the map's
    // alphabetical order of names.
    void PrintRatios() {
        std::printf("\nratios of the fastest repetitions (CPU time; wall time in brackets):\n");
        for (const auto& [name, cpu] : Cpu)
            std::printf("  %-32s %9.2f ms CPU %9.2f ms wall\n", name.c_str(), cpu * 1e3,
                        Wall[name] * 1e3);
        Ratio("Reload / read every file, 10 000 files", "BM_Reload/10000", "BM_ReadEveryFile/10000",
              "");
        Ratio("Reload / read every file, 50 000 files", "BM_Reload/50000", "BM_ReadEveryFile/50000",
              "goal at most 3");
        Ratio("decoding alone / read every file, 50 000 files", "BM_DecodeOnly/50000",
              "BM_ReadEveryFile/50000", "");
        Ratio("Reload / read every file, 100 000 files", "BM_Reload/100000",
              "BM_ReadEveryFile/100000", "");
        Ratio("Reload 100 000 / Reload 50 000", "BM_Reload/100000", "BM_Reload/50000",
              "goal at most 2.3");
        Ratio("SyncWithFolder after one new file / list with sizes, 50 000 files",
              "BM_SyncAfterOneNewFile/50000", "BM_ListWithSizes/50000", "goal at most 2");
        Ratio("Save into 100 000 files / into 10 000 files", "BM_SaveInto/100000",
              "BM_SaveInto/10000", "");
        if (Cpu.contains("BM_ReadEGKRecordFile/"))
            std::printf("one eGK record file turned into a record: %.2f us CPU\n",
                        Cpu["BM_ReadEGKRecordFile/"] * 1e6);
        if (gMemoryPerRecord > 0)
            std::printf("resident memory of 100 000 loaded records: %.0f bytes per record, "
                        "%.2f times the files' bytes (goal at most 2)\n",
                        gMemoryPerRecord, gMemoryPerFileByte);
    }

private:
    // Prints the CPU ratio with the wall ratio in brackets. For example, Reload at 240 ms CPU
    // against reading every file at 80 ms gives 3.00. Nothing is printed when either run is
    // missing, for instance when it was filtered out or failed.
    void Ratio(const char* what, const std::string& name, const std::string& base,
               const char* goal) {
        if (!Cpu.contains(name) || !Cpu.contains(base))
            return;
        std::printf("%s: %.2f [%.2f] %s\n", what, Cpu[name] / Cpu[base], Wall[name] / Wall[base],
                    goal);
    }

    // Fastest seconds per iteration, keyed as "function/args".
    std::map<std::string, double> Cpu;
    std::map<std::string, double> Wall;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all runs and before Shutdown, while the reporter still holds every time.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
