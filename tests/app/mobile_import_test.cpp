// The Navira500 import through the controller, headless: a fake window, a
// fixed clock, the fake smart-card library (no readers) and the simulated
// terminal library with records and PIN states set by each test.
#include "app/controller/main_controller.h"
#include "app/fake_main_view.h"
#include "decode/hex.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "sims/ctapi_sim_fixture.h"
#include "support/fixed_clock.h"
#include "terminal/fake_pcsc_fixture.h"
#include "terminal/mobile_import.h"
#include "ui/catalogue/language.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Seconds are always zero; with the defaults for hour and minute the value is midnight, as the
// read-date checks expect.
TDateTime At(int y, int m, int d, int h = 0, int n = 0) {
    TDateTime value = 0;
    TryEncodeDateTime(y, m, d, h, n, 0, value);
    return value;
}

// The simulator keys records and PIN states by this number; the call log shows it as "CT_init 3"
// for the terminal at ttyACM3.
constexpr unsigned short kPortNumber = 3;
const std::string kPort = "ttyACM3";

// The first line of every import run.
std::string Transfer() {
    return "Data is being transferred from Navira500 at " + kPort;
}

class MobileImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentLanguage(Language::English);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which would otherwise add a directory level to the
        // folder name.
        std::replace(name.begin(), name.end(), '/', '-'); // parameterised names
        folder =
            fs::temp_directory_path() / ("orvena-mobile-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        settings.ExportFolder = folder.string() + "/";
        settings.ImportFromNavira500X = true;
    }

    void TearDown() override {
        // The controller drops its pointer to the terminals before they are destroyed.
        if (controller)
            controller->AttachTerminals(nullptr, nullptr);
        terminals.reset();
        controller.reset();
        fs::remove_all(folder);
    }

    // The window's start: the controller, the terminals attached to it, then
    // the first two ticks (the store and the terminal list; the readers).
    void Start() {
        TMainController::Services services{
            clock, invoker,
            [this](const TEventLine& line) { lines.push_back(line.text.substr(11)); }, nullptr,
            nullptr};
        controller = std::make_unique<TMainController>(settings, view, std::move(services));
        // The port lister reads the fixture's ports at each call, so a test changes the device
        // list by assigning ports and calling UpdateTerminalList.
        terminals =
            std::make_unique<TMobileTerminalImport>(*controller, clock, [this] { return ports; });
        controller->AttachTerminals(terminals.get(), nullptr);
        controller->EnableTimer();
        lines.clear();
        controller->EventTimerTimer(); // "Reading data files from", then the terminals
        // Keeps the terminal announcements and drops the first line; after the second tick its own
        // output is dropped and only these are restored.
        const Lines terminalLines(lines.begin() + 1, lines.end());
        controller->EventTimerTimer();
        lines = terminalLines;
    }
    // One timer tick: one import run when one is pending.
    void Tick() {
        // Each tick's log starts empty, so a test compares exactly one tick's lines.
        lines.clear();
        controller->EventTimerTimer();
    }
    // The port goes and comes back: a new terminal object.
    void Reattach() {
        // An empty list removes the terminal and the restored list adds a new one, with no pending
        // import carried over; the found and removed lines are dropped.
        const auto kept = ports;
        ports = std::vector<std::string>{};
        terminals->UpdateTerminalList();
        ports = kept;
        terminals->UpdateTerminalList();
        lines.clear();
    }

    std::vector<fs::path> Files(const fs::path& in, const std::string& extension) const {
        std::vector<fs::path> found;
        // A missing folder gives an empty list instead of the error directory_iterator would
        // raise.
        if (fs::exists(in))
            for (const auto& entry : fs::directory_iterator(in))
                if (entry.path().extension() == extension)
                    found.push_back(entry.path());
        return found;
    }
    std::vector<const TPatient*> Records() const {
        std::vector<const TPatient*> records;
        for (int i = 0; i < controller->List().Count(); ++i)
            records.push_back(controller->List().Items(i)->Data());
        return records;
    }
    const TKVKPatient* KVKNamed(const std::string& name) const {
        // The first KVK record in list order whose name matches; null when there is none.
        for (const TPatient* record : Records())
            if (auto kvk = dynamic_cast<const TKVKPatient*>(record);
                kvk && kvk->Data().Name.str() == name)
                return kvk;
        return nullptr;
    }
    const TEGKPatient* FirstEGK() const {
        for (const TPatient* record : Records())
            if (auto egk = dynamic_cast<const TEGKPatient*>(record))
                return egk;
        return nullptr;
    }

    // Fake smart-card service with no readers, and the simulated terminal library the import talks
    // to.
    test::FakePCSC& fake = test::FakePCSC::Bind();
    test::CtSim& sim = test::CtSim::Bind();
    fs::path folder;
    TAppSettings settings;
    // The 10:30 here reappears as 103000 in the dump file names.
    test::FixedClock clock{At(2026, 5, 15, 10, 30)};
    QueuedInvoker invoker;
    test::FakeMainView view;
    // An empty list means no terminal is attached; nullopt means the device list could not be
    // taken.
    std::optional<std::vector<std::string>> ports = std::vector<std::string>{kPort};
    Lines lines;
    std::unique_ptr<TMainController> controller;
    std::unique_ptr<TMobileTerminalImport> terminals;
};

TEST_F(MobileImportTest, ThreeKVKRecordsArriveInOneRunAndAreGoneFromTheTerminal) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        sim.AddKVK(kPortNumber, test::TerminalKVKTemplate(name));
    Start();
    // Start found the terminal but has not imported yet; the import runs on the next tick.
    EXPECT_EQ(lines, (Lines{"Navira500 found at " + kPort}));
    const std::size_t waitsBefore = view.waits.size();
    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "3 records transferred from Navira500 at " + kPort}));
    EXPECT_EQ(Files(folder, ".kvk").size(), 3u);
    ASSERT_EQ(controller->List().Count(), 3);
    // After a KVK import a row is selected, unlike after an eGK import.
    EXPECT_NE(controller->List().Selected(), nullptr); // KVK rows are selected
    EXPECT_EQ(controller->List().Selected()->Data()->FileName().find(":Navira500:"),
              std::string::npos);
    EXPECT_EQ(sim.RecordCount(kPortNumber), 0u);
    EXPECT_FALSE(terminals->Terminal(0).ImportPending());
    EXPECT_TRUE(controller->TimerEnabled());

    const Lines calls = sim.CallLog();
    // Per record: select, read, erase, two ejects and a request for the next card.
    const Lines oneRecord = {"0 SelectKVK", "0 ReadKVKRecord", "0 EraseRecord",
                             "0 EjectICC",  "0 EjectICC",      "0 RequestICC"};
    // Every run opens with init, reset and a first card request, and closes with a reset and the
    // close.
    Lines expected = {"0 CT_init 3", "0 ResetCT", "0 RequestICC"};
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), oneRecord.begin(), oneRecord.end());
    expected.insert(expected.end(), {"0 ResetCT", "0 CT_close"});
    EXPECT_EQ(calls, expected);
    // Pending events ran after the first request and after every command.
    EXPECT_EQ(view.waits.size() - waitsBefore, 1u + 3u * oneRecord.size());

    // Not pending any more: the next tick does nothing.
    sim.ClearCallLog();
    // The run left nothing pending, so this tick neither logs nor calls the terminal.
    Tick();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sim.CallLog().empty());
}

TEST_F(MobileImportTest, EveryKVKFormArrivesWithItsReadDate) {
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Beta", "01022011"));
    sim.AddKVK(kPortNumber, test::TerminalKVKFixedText("Gamma", "03042012"));
    Start();
    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "3 records transferred from Navira500 at " + kPort}));
    ASSERT_NE(KVKNamed("Alpha"), nullptr);
    ASSERT_NE(KVKNamed("Beta"), nullptr);
    ASSERT_NE(KVKNamed("Gamma"), nullptr);
    // Alpha carries no date, so its read date is the clock's moment.
    EXPECT_EQ(KVKNamed("Alpha")->GetReadDate(), clock.value); // no date: now
    // The terminal's "01022011" is read as day 01, month 02, year 2011.
    EXPECT_EQ(KVKNamed("Beta")->GetReadDate(), At(2011, 2, 1));
    EXPECT_EQ(KVKNamed("Gamma")->GetReadDate(), At(2012, 4, 3));
    // The fixed-text form is stored as a rebuilt template with raw bytes.
    EXPECT_GT(KVKNamed("Gamma")->RawLength(), 0u); // a template rebuilt from the text
    EXPECT_EQ(Files(folder, ".kvk").size(), 3u);
}

TEST_F(MobileImportTest, OneEGKRecordIsAddedUnselectedWithTheTerminalsReadDate) {
    sim.AddEGK(kPortNumber, test::TerminalEGKRecord("01022011"));
    Start();
    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "One record transferred from Navira500 at " + kPort}));
    ASSERT_EQ(controller->List().Count(), 1);
    // An eGK import leaves the selection empty.
    EXPECT_EQ(controller->List().Selected(), nullptr);
    const TEGKPatient* record = FirstEGK();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetReadDate(), At(2011, 2, 1)); // midnight
    EXPECT_EQ(record->Data().Vorname.str(), "Erika");
    EXPECT_FALSE(record->GDText().empty());
    EXPECT_EQ(Files(folder, ".egk").size(), 1u);
    // An eGK record takes select, status, personal data, insurance data, erase and one eject,
    // against the two ejects of a KVK record.
    EXPECT_EQ(sim.CallLog(), (Lines{"0 CT_init 3", "0 ResetCT", "0 RequestICC", "0 SelectHCA",
                                    "0 ReadStatusVD", "0 ReadPD", "0 ReadVD", "0 EraseRecord",
                                    "0 EjectICC", "0 RequestICC", "0 ResetCT", "0 CT_close"}));
}

TEST_F(MobileImportTest, AnEGKStatusWithoutDateGivesThePresentMoment) {
    sim.AddEGK(kPortNumber, test::TerminalEGKRecord(""));
    Start();
    Tick();
    ASSERT_NE(FirstEGK(), nullptr);
    EXPECT_EQ(FirstEGK()->GetReadDate(), clock.value);
}

TEST_F(MobileImportTest, AnOutstandingPinIsReportedOnceAndTriedAgainOnTheNextTick) {
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    // Four reads wait for the PIN; the terminal gives up after two a run.
    sim.SetPin(kPortNumber, 4, 0x6982, 2, 0);
    Start();
    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "PIN entry required at Navira500 at " + kPort}));
    EXPECT_TRUE(terminals->Terminal(0).ImportPending());
    EXPECT_EQ(sim.RecordCount(kPortNumber), 1u);
    // While the PIN is outstanding the card stays: no eject.
    const Lines calls = sim.CallLog();
    // No eject while the PIN is outstanding, and two read attempts in this run.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "0 EjectICC"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "0 ReadKVKRecord"), 2);

    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "PIN entry required at Navira500 at " + kPort}));
    Tick();
    EXPECT_EQ(lines, (Lines{Transfer(), "One record transferred from Navira500 at " + kPort}));
    EXPECT_FALSE(terminals->Terminal(0).ImportPending());
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(MobileImportTest, ThePinMessageComesAgainOnlyAfterARecordWasImported) {
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Beta"));
    // Two reads get the 0x6900 status and an injected fourth read call gets 0x6982; the expected
    // log holds the PIN line twice within one run and still ends with both records.
    sim.SetPin(kPortNumber, 2, 0x6900, 0, 0);
    sim.Inject(kPortNumber, "ReadKVKRecord", 4, 0x6982, 0);
    Start();
    Tick();
    const std::string pin = "PIN entry required at Navira500 at " + kPort;
    EXPECT_EQ(lines,
              (Lines{Transfer(), pin, pin, "2 records transferred from Navira500 at " + kPort}));
}

TEST_F(MobileImportTest, PinAndStatusOutcomesEndTheRunWithTheirMessage) {
    // Each case arranges a terminal answer that must end the run with its own message, leaving the
    // import not pending and both records in the terminal.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Lines final; // after the transfer line
        bool pending;
    };
    const std::vector<Case> cases = {
        {"cancelled",
         [&] { sim.SetPin(kPortNumber, 0, 0, 0, 0x6F00); },
         {"PIN entry cancelled at Navira500 at " + kPort},
         false},
        {"two attempts left",
         [&] { sim.SetPin(kPortNumber, 0, 0, 0, 0x63C2); },
         {"Invalid PIN - 2 attempts remaining for Navira500 at " + kPort},
         false},
        {"one attempt left",
         [&] { sim.SetPin(kPortNumber, 0, 0, 0, 0x63C1); },
         {"Invalid PIN - One attempt remaining for Navira500 at " + kPort},
         false},
        {"locked",
         [&] { sim.SetPin(kPortNumber, 0, 0, 0, 0x63C0); },
         {"Invalid PIN - Navira500 at " + kPort + " is locked."},
         false},
        {"outstanding with 6900 is not tried again",
         [&] { sim.SetPin(kPortNumber, 1, 0x6900, 1, 0); },
         {"PIN entry required at Navira500 at " + kPort},
         false},
        {"an unexpected status",
         [&] {
             // Both select commands fail, so the run ends after the transfer line without any
             // message.
             sim.Inject(kPortNumber, "SelectKVK", 1, 0x6A82, 0);
             sim.Inject(kPortNumber, "SelectKVKAlt", 1, 0x6A82, 0);
         },
         {},
         false},
    };
    Start();
    // Start runs once; for each case the simulator is reset and the terminal reattached, so the
    // import starts as a fresh run.
    for (const Case& c : cases) {
        sim.Reset();
        sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
        sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Beta"));
        c.arrange();
        Reattach();
        Tick();
        Lines expected = {Transfer()};
        expected.insert(expected.end(), c.final.begin(), c.final.end());
        EXPECT_EQ(lines, expected) << c.what;
        EXPECT_EQ(terminals->Terminal(0).ImportPending(), c.pending) << c.what;
        // The records stay in the terminal.
        EXPECT_EQ(sim.RecordCount(kPortNumber), 2u) << c.what;
        EXPECT_EQ(controller->List().Count(), 0) << c.what;
        // A second tick with no lines shows that nothing stayed pending.
        Tick();
        EXPECT_TRUE(lines.empty()) << c.what;
    }
}

TEST_F(MobileImportTest, WithoutTheLibraryEveryStepFailsInTurn) {
    setenv("ORVENA_LIBRARY_DIR", "/nonexistent/orvena-ctapi", 1);
    Start();
    // The library was not found when the terminals were set up.
    EXPECT_EQ(terminals->LoadResult(), TCTAPI::kLibraryMissing);
    Tick();
    // Without the library the init and the reset both fail and the run reports an empty terminal;
    // nothing is left pending.
    EXPECT_EQ(lines, (Lines{Transfer(), "ct_Init failed for Navira500 at " + kPort,
                            "ResetCT failed for Navira500 at " + kPort,
                            "No records are stored in the Navira500 at " + kPort}));
    EXPECT_FALSE(terminals->Terminal(0).ImportPending());
}

TEST_F(MobileImportTest, TheListFollowsThePortsAndAReattachedTerminalImportsAgain) {
    ports = std::vector<std::string>{"ttyACM0", kPort};
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    sim.SetDetached(kPortNumber, 1);
    Start();
    EXPECT_EQ(lines, (Lines{"Navira500 found at ttyACM0", "Navira500 found at " + kPort}));
    ASSERT_EQ(terminals->TerminalCount(), 2u);
    // Terminals are numbered by their place in the port list, so ttyACM3 is number 1 here and
    // number 0 after it comes back alone.
    EXPECT_EQ(terminals->Terminal(1).TerminalNumber(), 1);

    Tick(); // ttyACM0: an empty terminal
    EXPECT_EQ(lines, (Lines{"Data is being transferred from Navira500 at ttyACM0",
                            "No records are stored in the Navira500 at ttyACM0"}));
    // The detached terminal fails exactly like one without the library.
    Tick(); // ttyACM3 answers nothing while detached
    EXPECT_EQ(lines, (Lines{Transfer(), "ct_Init failed for Navira500 at " + kPort,
                            "ResetCT failed for Navira500 at " + kPort,
                            "No records are stored in the Navira500 at " + kPort}));

    ports = std::vector<std::string>{};
    lines.clear();
    terminals->UpdateTerminalList();
    // Removal is logged in reverse list order.
    EXPECT_EQ(lines, (Lines{"Navira500 removed from " + kPort, "Navira500 removed from ttyACM0"}));
    EXPECT_EQ(terminals->TerminalCount(), 0u);
    ports = std::nullopt; // the device list could not be taken: nothing changes
    terminals->UpdateTerminalList();
    // A failed device listing leaves the list as it was and adds no lines.
    EXPECT_EQ(lines.size(), 2u);

    sim.SetDetached(kPortNumber, 0);
    ports = std::vector<std::string>{kPort};
    lines.clear();
    terminals->UpdateTerminalList();
    EXPECT_EQ(lines, (Lines{"Navira500 found at " + kPort}));
    EXPECT_EQ(terminals->Terminal(0).TerminalNumber(), 0);
    Tick();
    // The reattached terminal imports again, now as number 0.
    EXPECT_EQ(lines, (Lines{Transfer(), "One record transferred from Navira500 at " + kPort}));
}

TEST_F(MobileImportTest, WithTheImportOffTheTerminalIsAnnouncedWithTheNoticeAndNotImported) {
    settings.ImportFromNavira500X = false;
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    Start();
    EXPECT_EQ(lines, (Lines{"Navira500 found at " + kPort,
                            "Data import from Navira500 is disabled in the program settings."}));
    // Only the disabled notice is highlighted; every other event line is normal.
    for (const TEventLine& line : controller->EventLog().Lines())
        EXPECT_EQ(line.kind,
                  line.text.ends_with("program settings.") ? kEventHighlight : kEventNormal)
            << line.text;
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sim.CallLog().empty());
    // No terminal call was made, so the record stays in the terminal.
    EXPECT_EQ(sim.RecordCount(kPortNumber), 1u);
}

// Lines of a dump's answer blocks, back to bytes.
std::vector<ByteString> DumpAnswers(const fs::path& path) {
    // An "answer=" line opens a block and "end" closes it; the hex lines between are converted to
    // bytes and appended to the current answer, and lines outside blocks are skipped.
    std::ifstream in(path);
    std::vector<ByteString> answers;
    bool inAnswer = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("answer=")) {
            answers.emplace_back();
            inAnswer = true;
        } else if (line == "end") {
            inAnswer = false;
        } else if (inAnswer) {
            std::string bytes(HexByteCount(line), '\0');
            HexToBin(line, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
            answers.back() += bytes;
        }
    }
    return answers;
}

TEST_F(MobileImportTest, ARecordThatFailsDecodingIsErasedButKeptWhileTheRestArrive) {
    ByteString broken = test::TerminalKVKTemplate("Beta");
    // One bit flipped in one byte of the record.
    broken[20] = static_cast<char>(broken[20] ^ 1); // the checksum no longer fits
    test::EGKRecordFiles badOffsets = test::TerminalEGKRecord();
    badOffsets.insuranceDataFile[2] = '\x7F'; // the VD container's end far past the answer
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    sim.AddKVK(kPortNumber, broken);
    sim.AddEGK(kPortNumber, badOffsets);
    sim.AddEGK(kPortNumber, test::TerminalEGKRecord());
    Start();
    Tick();
    const fs::path unreadable = folder / "unreadable";
    auto dumps = Files(unreadable, ".dump");
    std::sort(dumps.begin(), dumps.end());
    ASSERT_EQ(dumps.size(), 2u);
    // Dump names hold the port, the fixed clock's date and time, and a running number.
    EXPECT_EQ(dumps[0].filename(), "navira500_ttyACM3_20260515_103000_1.dump");
    EXPECT_EQ(dumps[1].filename(), "navira500_ttyACM3_20260515_103000_2.dump");
    const std::string kept = "A record from the Navira500 could not be decoded and was kept "
                             "unchanged in ";
    EXPECT_EQ(lines, (Lines{Transfer(), kept + dumps[0].string(), kept + dumps[1].string(),
                            "4 records transferred from Navira500 at " + kPort}));
    EXPECT_EQ(sim.RecordCount(kPortNumber), 0u);
    // Only the two decodable records become files and rows.
    EXPECT_EQ(Files(folder, ".kvk").size(), 1u);
    EXPECT_EQ(Files(folder, ".egk").size(), 1u);
    EXPECT_EQ(controller->List().Count(), 2);

    EXPECT_EQ(DumpAnswers(dumps[0]), (std::vector<ByteString>{broken}));
    // An eGK dump keeps its three answers in the order status, personal data, insurance data.
    EXPECT_EQ(DumpAnswers(dumps[1]),
              (std::vector<ByteString>{badOffsets.statusText, badOffsets.personalDataFile,
                                       badOffsets.insuranceDataFile}));

    // The store never takes a dump for a record file.
    controller->DataManager().SyncWithFolder();
    EXPECT_EQ(controller->List().Count(), 2);
}

// The run's one unreadable record, reported and kept in the temporary
// folder; the dump is removed again afterwards.
void ExpectOneDumpInTheTemporaryFolder(const std::vector<std::string>& lines,
                                       const ByteString& answer) {
    // The fallback used when the export folder's "unreadable" folder cannot take the dump.
    const fs::path fallback = fs::temp_directory_path() / "orvena-navira500" / "unreadable";
    const std::string kept = "A record from the Navira500 could not be decoded and was kept "
                             "unchanged in ";
    // Transfer line, kept line, count line.
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(lines[1].starts_with(kept + fallback.string() + "/navira500_ttyACM3_")) << lines[1];
    // The dump path is read back out of the kept line.
    const fs::path dump = lines[1].substr(kept.size());
    EXPECT_EQ(DumpAnswers(dump), (std::vector<ByteString>{answer}));
    fs::remove(dump);
    std::error_code notEmpty; // other dumps there stay
    // The error_code overload leaves a non-empty folder in place instead of throwing.
    fs::remove(fallback, notEmpty);
    fs::remove(fallback.parent_path(), notEmpty);
}

TEST_F(MobileImportTest, ADumpTheExportFolderRefusesGoesToTheTemporaryFolder) {
    ByteString broken = test::TerminalKVKTemplate("Beta");
    broken[20] = static_cast<char>(broken[20] ^ 1);
    sim.AddKVK(kPortNumber, broken);
    // A file named "unreadable" stops that folder from being created in the export folder.
    std::ofstream(folder / "unreadable") << "a file in the way of the folder";
    Start();
    Tick();
    ExpectOneDumpInTheTemporaryFolder(lines, broken);
}

// With export off nothing goes into the export folder; the bytes are kept all
// the same.
TEST_F(MobileImportTest, WithExportOffADumpGoesToTheTemporaryFolder) {
    ByteString broken = test::TerminalKVKTemplate("Beta");
    broken[20] = static_cast<char>(broken[20] ^ 1);
    sim.AddKVK(kPortNumber, broken);
    // With export off, the dump goes to the temporary folder as well.
    settings.ExportActive = false;
    Start();
    Tick();
    EXPECT_FALSE(fs::exists(folder / "unreadable"));
    ExpectOneDumpInTheTemporaryFolder(lines, broken);
}

TEST_F(MobileImportTest, ARecordErasedWhileTheEjectFailsIsStillDelivered) {
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Alpha"));
    sim.AddKVK(kPortNumber, test::TerminalKVKTemplate("Beta"));
    // The first eject fails after Alpha was read and erased.
    sim.Inject(kPortNumber, "EjectICC", 1, 0x6400, 0);
    Start();
    Tick();
    // The failed eject ends the run, but the erased record is not lost.
    EXPECT_EQ(lines, (Lines{Transfer()}));
    EXPECT_NE(KVKNamed("Alpha"), nullptr);
    // The run stopped after Alpha, so Beta stays in the terminal.
    EXPECT_EQ(sim.RecordCount(kPortNumber), 1u);
}

struct CloseCase {
    const char* what;
    std::string closeAfter; // the command after which the window closes
    // Which occurrence of closeAfter triggers the close; imported is the expected row count, and
    // left the records still in the terminal.
    int occurrence;
    int imported;
    std::size_t left;
};

class MobileImportCloseTest : public MobileImportTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MobileImportCloseTest, ACloseStopsTheRunWithoutLosingAnErasedRecord) {
    const CloseCase& c = GetParam();
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        sim.AddKVK(kPortNumber, test::TerminalKVKTemplate(name));
    Start();
    // Runs at each pending-events wait; when the last command logged is closeAfter at its given
    // count, the controller is told it is really closing.
    view.onProcessEvents = [&] {
        const Lines calls = sim.CallLog();
        if (!calls.empty() && calls.back() == c.closeAfter &&
            std::count(calls.begin(), calls.end(), c.closeAfter) == c.occurrence)
            controller->SetReallyClosing();
    };
    sim.ClearCallLog();
    Tick();
    EXPECT_EQ(controller->List().Count(), c.imported);
    EXPECT_EQ(Files(folder, ".kvk").size(), static_cast<std::size_t>(c.imported));
    // A record read but not yet erased is left in the terminal, so a close never loses one: after
    // the second erase two arrive and one stays.
    EXPECT_EQ(sim.RecordCount(kPortNumber), c.left);
    const Lines calls = sim.CallLog();
    ASSERT_GE(calls.size(), 3u);
    // Nothing but the clean-up after the command during which the close came.
    EXPECT_EQ(calls[calls.size() - 3], c.closeAfter);
    EXPECT_EQ(calls[calls.size() - 2], "0 ResetCT");
    EXPECT_EQ(calls.back(), "0 CT_close");
    EXPECT_FALSE(terminals->Running());
    // A real close also stops the timer, so no further run starts.
    EXPECT_FALSE(controller->TimerEnabled());
    // The hook captures this test's locals by reference and is cleared before they go out of
    // scope.
    view.onProcessEvents = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MobileImportCloseTest,
    ::testing::Values(CloseCase{"AfterTheSecondErase", "0 EraseRecord", 2, 2, 1},
                      CloseCase{"AfterTheFirstRead", "0 ReadKVKRecord", 1, 0, 3},
                      CloseCase{"AfterTheFirstRequest", "0 RequestICC", 1, 0, 3}),
    [](const auto& moment) { return std::string(moment.param.what); });

TEST_F(MobileImportTest, CardsAndPortChangesHandedOverMeanwhileAreSafe) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        sim.AddKVK(kPortNumber, test::TerminalKVKTemplate(name));
    Start();
    int events = 0;
    view.onProcessEvents = [&] {
        ++events;
        // On the third wait a desk card is accepted into the store while the import run is still
        // going.
        if (events == 3) {
            // A card read at the desk meanwhile adds its record to the store.
            auto card = std::make_unique<TKVKPatient>(kCardFileName, clock);
            ASSERT_TRUE(card->LoadFromCardData(test::TerminalKVKTemplate("Desk")));
            controller->AcceptCardRecord(std::move(card), CardPath::KVKByCommands);
        }
        const Lines calls = sim.CallLog();
        // The non-empty check makes the unplug happen once, right after the second erase.
        if (std::count(calls.begin(), calls.end(), "0 EraseRecord") == 2 && ports &&
            !ports->empty()) {
            // The terminal is unplugged right after its second record was erased.
            sim.SetDetached(kPortNumber, 1);
            ports = std::vector<std::string>{};
            terminals->UpdateTerminalList();
        }
    };
    Tick();
    // The removal is logged inside the run, before the count of the two records erased by then.
    EXPECT_EQ(lines, (Lines{Transfer(), "Navira500 removed from " + kPort,
                            "2 records transferred from Navira500 at " + kPort}));
    EXPECT_EQ(terminals->TerminalCount(), 0u);
    EXPECT_FALSE(terminals->Running());
    EXPECT_NE(KVKNamed("Desk"), nullptr);
    EXPECT_NE(KVKNamed("Alpha"), nullptr);
    EXPECT_NE(KVKNamed("Beta"), nullptr);
    // The desk record and both erased records are all in the list.
    EXPECT_EQ(controller->List().Count(), 3);
    // A terminal that went away gets no reset, only the close.
    const Lines calls = sim.CallLog();
    // The terminal that went away gets the close straight after its last erase, with no reset.
    EXPECT_EQ(calls[calls.size() - 2], "0 EraseRecord");
    EXPECT_EQ(calls.back(), "0 CT_close");
}

} // namespace
} // namespace orvena
