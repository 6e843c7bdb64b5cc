// The real program, offscreen, through the rig's pcscd and orvena-cardsim:
// what it writes into the export folder and what it logs on standard output.
#include "e2e/pcscd_rig.h"
#include "e2e/program_process.h"
#include "support/run_process.h"
#include "tools/common/read_input.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CardSim;
using test::ProgramHome;
using test::ProgramProcess;

const std::string kData = ORVENA_TEST_DATA;

// Simulator arguments for an eGK built from the three v52 XML documents on the first reader's
// port. Extra arguments such as --delay are appended after them.
std::vector<std::string> EgkCard(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--egk",
                                     kData + "/egk/v52_pd.xml",
                                     kData + "/egk/v52_vd.xml",
                                     kData + "/egk/v52_gvd.xml",
                                     "--port",
                                     std::to_string(test::kPort0)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<std::string> KvkCard() {
    return {"--kvk", kData + "/records/kvk_commands.bin", "--port", std::to_string(test::kPort0)};
}

// Collects paths whose extension, dot included, equals the given one. A missing folder yields an
// empty list instead of an exception from directory_iterator.
std::vector<fs::path> Files(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> found;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == extension)
                found.push_back(entry.path());
    return found;
}

// The catalogue texts of one language, as they reach standard output (UTF-8).
struct Texts {
    std::string locale, readerFound, processorCard, egkFound, egkSaved, alreadyRead, kvkFound,
        establish;
};

// The first field is the value handed to the program as LC_ALL; the others are the fragments
// looked for in its output lines.
const Texts kEnglish{"C",
                     "Card reader found: ",
                     "Processor card found in ",
                     "eGK found in ",
                     "eGK data saved in ",
                     "This card has already been read in the current quarter.",
                     "KVK found in ",
                     "PC/SC connection established"};
const Texts kGerman{"de_DE.UTF-8",
                    "Kartenleser gefunden: ",
                    "Prozessorkarte gefunden in ",
                    "eGK gefunden in ",
                    "eGK-Daten gespeichert in ",
                    "Diese Karte wurde in diesem Quartal bereits eingelesen.",
                    "KVK gefunden in ",
                    "Verbindung zu PC/SC etabliert"};

class ProgramE2ETest : public ::testing::Test {
protected:
    // Each test needs the rig's pcscd listing the first virtual reader exactly once, and no card
    // left in either reader from an earlier test.
    void SetUp() override {
        const auto listed = test::RigReaders();
        ASSERT_EQ(std::count(listed.begin(), listed.end(), test::kReader0), 1)
            << "the test rig's pcscd is not running; run the tests through scripts/run-tests";
        ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
    }

    // Starts the program and waits until it watches both virtual readers.
    std::unique_ptr<ProgramProcess> StartProgram(const ProgramHome& home, const Texts& texts,
                                                 std::vector<std::string> arguments = {}) {
        auto program = std::make_unique<ProgramProcess>(arguments, home.Environment(texts.locale));
        // Seeing the second reader's line means the program has reported both readers. On a
        // timeout the captured lines are printed, and the program is still returned.
        EXPECT_TRUE(program->WaitForLine(texts.readerFound + test::kReader1, 15s))
            << ::testing::PrintToString(program->Lines());
        return program;
    }
};

TEST_F(ProgramE2ETest, ReadsStoresAndLogsCardsInBothLanguages) {
    for (const Texts* texts : {&kEnglish, &kGerman}) {
        SCOPED_TRACE(texts->locale);
        // A separate home for each language keeps each pass's export folder and configuration
        // apart.
        ProgramHome home(std::string("main-") + (texts == &kEnglish ? "en" : "de"));
        auto program = StartProgram(home, *texts);
        // from marks where this card's lines begin, so lines logged during start-up are not
        // matched.
        std::size_t from = program->Lines().size();
        {
            // Leaving the block destroys the simulator, which withdraws the card before the lines
            // are compared.
            CardSim card(EgkCard());
            ASSERT_TRUE(program->WaitForLine(texts->egkSaved, 10s, from));
        }
        auto lines = program->Lines();
        // After the card, exactly these three lines must have appeared, in this order and with
        // nothing in between.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end()),
                  (std::vector<std::string>{texts->processorCard + test::kReader0,
                                            texts->egkFound + test::kReader0,
                                            texts->egkSaved + home.exportFolder}));
        const auto files = Files(home.exportFolder, ".egk");
        ASSERT_EQ(files.size(), 1u);
        // The file is what the support tool makes of the same documents at
        // the same read time.
        std::string error;
        const std::string written = *tool::ReadInput(files[0].string(), error);
        // The 21 characters after the first '=' of the written file are passed to the tool as
        // --read-date, so both outputs share one read time.
        const std::string stamp = written.substr(written.find('=') + 1, 21);
        const auto expected = test::RunProcess(
            {ORVENA_TOOL_PATH, "egk", "--read-date", stamp, kData + "/egk/v52_pd.xml",
             kData + "/egk/v52_vd.xml", kData + "/egk/v52_gvd.xml"});
        EXPECT_EQ(written, expected.out);

        // A card withdrawn a moment ago can still count as present, and a new insertion made
        // before it is gone might not be seen as new.
        ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
        from = program->Lines().size();
        {
            // The same card again in the same quarter is only reported as already read, and no
            // second .egk file appears.
            CardSim again(EgkCard());
            ASSERT_TRUE(program->WaitForLine(texts->alreadyRead, 10s, from));
        }
        EXPECT_EQ(Files(home.exportFolder, ".egk").size(), 1u);

        ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
        from = program->Lines().size();
        {
            CardSim kvk(KvkCard());
            ASSERT_TRUE(program->WaitForLine(texts->kvkFound + test::kReader0, 10s, from));
            // The KVK line can come before the file is written, so this polls up to 50 times at 50
            // ms, about 2.5 s, before the card is withdrawn.
            for (int i = 0; i < 50 && Files(home.exportFolder, ".kvk").empty(); ++i)
                std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(Files(home.exportFolder, ".kvk").size(), 1u);
        // SIGTERM must end the program with exit code 0, and both readers must be free before the
        // next language starts.
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitForExit(10s), 0);
        ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
    }
}

TEST_F(ProgramE2ETest, SecondStartsSignalTheRunningInstance) {
    ProgramHome home("second");
    // The entry lies under the XDG_CONFIG_HOME that ProgramHome sets, so whether it still exists
    // shows whether an uninstall request was carried out.
    const std::string autostart = home.configHome + "/autostart/QNTOrvena.desktop";
    fs::create_directories(home.configHome + "/autostart");
    std::ofstream(autostart) << "[Desktop Entry]\nType=Application\nName=QNT Orvena\n";
    auto first = StartProgram(home, kEnglish);

    struct Case {
        std::vector<std::string> arguments;
        bool firstQuits;
    };
    // Only the exact argument /Uninstall makes the running instance quit and remove the entry. A
    // plain start and an unrelated argument containing the word leave both in place.
    for (const Case& c :
         {Case{{}, false}, Case{{"--whatever", "uninstall"}, false}, Case{{"/Uninstall"}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ProgramProcess second(c.arguments, home.Environment("C"));
        // In every case the second start exits with 0 and writes nothing to standard output.
        EXPECT_EQ(second.WaitForExit(10s), 0);
        EXPECT_TRUE(second.Lines().empty()) << "a second start opens no window and logs nothing";
        if (c.firstQuits) {
            EXPECT_EQ(first->WaitForExit(10s), 0);
            EXPECT_FALSE(fs::exists(autostart));
        } else {
            // The pause gives the first instance time to quit if it wrongly would, before it is
            // checked.
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(first->Running());
            EXPECT_TRUE(fs::exists(autostart));
        }
    }
}

TEST_F(ProgramE2ETest, AFirstStartWithUninstallOnlyRemovesTheAutostartEntry) {
    ProgramHome home("uninstall");
    const std::string autostart = home.configHome + "/autostart/QNTOrvena.desktop";
    fs::create_directories(home.configHome + "/autostart");
    std::ofstream(autostart) << "[Desktop Entry]\n";
    // With no instance running, -UNINSTALL in capitals still removes the entry, and the program
    // exits without creating the export folder.
    ProgramProcess program({"-UNINSTALL"}, home.Environment("C"));
    EXPECT_EQ(program.WaitForExit(10s), 0);
    EXPECT_TRUE(program.Lines().empty());
    EXPECT_FALSE(fs::exists(autostart));
    EXPECT_FALSE(fs::exists(home.exportFolder)) << "no window, no store";
}

TEST_F(ProgramE2ETest, ClosingDuringACardReadOrAReloadLeavesNothingBehind) {
    ProgramHome home("teardown");
    {
        auto program = StartProgram(home, kEnglish);
        // The --delay argument slows the simulated card, so SIGTERM arrives while the read is
        // still in progress.
        CardSim slow(EgkCard({"--delay", "100"}));
        ASSERT_TRUE(program->WaitForLine(kEnglish.processorCard, 10s));
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitForExit(15s), 0);
    }
    ASSERT_TRUE(test::WaitUntilRigReadersEmpty());

    // Enough files that the reload is still running when the close comes.
    fs::create_directories(home.exportFolder);
    std::string error;
    const std::string record = *tool::ReadInput(kData + "/records/egk_v52.egk", error);
    // exportFolder already ends in a slash, so the name is appended directly; each of the 3000
    // files holds the same stored record.
    for (int i = 0; i < 3000; ++i)
        std::ofstream(home.exportFolder + "20260331_copy_" + std::to_string(i) + ".egk",
                      std::ios::binary)
            << record;
    {
        ProgramProcess program({}, home.Environment("C"));
        // The close is sent right after the program announces that it is reading the data files.
        ASSERT_TRUE(program.WaitForLine("Reading data files from", 15s));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.WaitForExit(30s), 0);
    }
    // The lock went with the process: the next start is a first instance.
    ProgramProcess next({}, home.Environment("C"));
    // Only a first instance gets as far as the PC/SC connection line; a second start exits
    // silently, as the test above checks.
    EXPECT_TRUE(next.WaitForLine(kEnglish.establish, 15s));
}

} // namespace
} // namespace orvena
