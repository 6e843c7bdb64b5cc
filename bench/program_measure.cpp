// Measures the program as a user meets it, against the support tool doing
// the same work in the same run: the start with 50 000 stored records until
// the list is complete, and a card from insertion until its file is written.
// Needs the rig: scripts/pcscd-rig start BUILD_DIR.
//   program_measure [--records N] [--reads N]
#include "bench/record_generator.h"
#include "e2e/pcscd_rig.h"
#include "e2e/program_process.h"
#include "support/run_process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

// For an even count it averages the two middle values, e.g. {10, 20, 30, 40} gives (20 + 30) / 2 =
// 25.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Writes the program's registry-style settings file under the home's configuration folder. It sets
// the export folder and sets ReadOncePerQuarter to zero.
void WriteSettings(const test::ProgramHome& home, const std::string& exportFolder) {
    fs::create_directories(home.configHome + "/Quentra");
    std::ofstream(home.configHome + "/Quentra/Orvena.reg")
        << "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n"
        << "\"ExportFolder\"=\"" << exportFolder << "\"\n"
        << "\"ReadOncePerQuarter\"=dword:00000000\n";
}

// Runs three rounds. Each round times the tool's check-folder on the record folder, then a fresh
// program process until it logs a found reader. The ratio compares the two medians.
void MeasureStart(std::size_t records) {
    // Reused from an earlier run when its marker matches; see CachedRecordFolder.
    const bench::TRecordFolder folder = bench::CachedRecordFolder(records);
    test::ProgramHome home("measure-start");
    WriteSettings(home, folder.path);
    std::vector<double> tool, program;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        test::RunProcess({ORVENA_TOOL_PATH, "check-folder", folder.path});
        tool.push_back(Ms(Clock::now() - start).count());

        start = Clock::now();
        test::ProgramProcess process({}, home.Environment("C"));
        // The readers are listed on the tick after the load has filled the list.
        if (!process.WaitForLine("Card reader found", 300s)) {
            std::printf("the program did not finish loading\n");
            // A single failed round ends the whole measurement and prints no result line.
            return;
        }
        program.push_back(Ms(Clock::now() - start).count());
    }
    std::printf("start with %zu records until the list is complete: program %.0f ms, "
                "orvena-tool check-folder %.0f ms (medians of 3) -> ratio %.2f\n",
                folder.files, Median(program), Median(tool), Median(program) / Median(tool));
}

// Counts the folder entries whose extension, dot included, equals `extension`. A missing folder
// gives zero.
std::size_t CountFiles(const std::string& folder, const std::string& extension) {
    std::size_t count = 0;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().extension() == extension;
    return count;
}

// First times the running program from insertion until a new .egk file appears in its export
// folder. Then it times the tool's read command for each card. The ratio compares the two medians.
void MeasureReads(int reads) {
    const std::string data = ORVENA_TEST_DATA;
    const std::vector<std::string> card = {"--egk", data + "/egk/v52_pd.xml",
                                           data + "/egk/v52_vd.xml", data + "/egk/v52_gvd.xml"};
    test::ProgramHome home("measure-reads");
    WriteSettings(home, home.exportFolder);
    std::vector<double> program, tool;
    {
        test::ProgramProcess process({}, home.Environment("C"));
        // Without this reader listed, nothing is measured.
        if (!process.WaitForLine("Card reader found: " + test::kReader1, 30s))
            return;
        for (int i = 0; i < reads; ++i) {
            // Waits for empty readers before every insertion, so each card arrives as a fresh
            // insertion.
            test::WaitUntilRigReadersEmpty();
            const std::size_t before = CountFiles(home.exportFolder, ".egk");
            const auto start = Clock::now();
            test::CardSim sim(card);
            // Polls every millisecond and gives up after 10 s; in that case a time of about 10 s
            // is recorded.
            while (CountFiles(home.exportFolder, ".egk") == before && Clock::now() - start < 10s)
                std::this_thread::sleep_for(1ms);
            program.push_back(Ms(Clock::now() - start).count());
            std::this_thread::sleep_for(1100ms); // a new second: a new read date
        }
    }
    // The tool runs only after the program's process object has gone out of scope at the end of
    // the block above.
    for (int i = 0; i < reads; ++i) {
        test::WaitUntilRigReadersEmpty();
        const auto start = Clock::now();
        test::CardSim sim(card);
        // The time runs from insertion until the tool's process returns.
        test::RunProcess({ORVENA_TOOL_PATH, "read", "--wait", "10"});
        tool.push_back(Ms(Clock::now() - start).count());
    }
    std::printf("eGK from insertion until its file exists, %d reads: program median %.0f ms "
                "(max %.0f), orvena-tool read median %.0f ms (max %.0f) -> ratio %.2f\n",
                reads, Median(program), *std::max_element(program.begin(), program.end()),
                Median(tool), *std::max_element(tool.begin(), tool.end()),
                Median(program) / Median(tool));
}

} // namespace
} // namespace orvena

int main(int argc, char** argv) {
    std::size_t records = 50000;
    int reads = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--records") == 0)
            records = static_cast<std::size_t>(std::atol(argv[i + 1]));
        if (std::strcmp(argv[i], "--reads") == 0)
            reads = std::atoi(argv[i + 1]);
    }
    if (orvena::test::RigReaders().size() < 2) {
        std::fprintf(stderr, "start the rig first: scripts/pcscd-rig start BUILD_DIR\n");
        return 1;
    }
    orvena::MeasureStart(records);
    orvena::MeasureReads(reads);
    return 0;
}
