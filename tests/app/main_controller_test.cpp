// The controller's rules, headless: a fake window, a fixed clock, the fake
// smart-card library with a simulated card behind its transmit.
#include "app/controller/main_controller.h"
#include "app/fake_main_view.h"
#include "decode/charset.h"
#include "records/record_file.h"
#include "support/fixed_clock.h"
#include "terminal/fake_pcsc_fixture.h"
#include "tools/cardsim/core/sample_cards.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"
#include "tools/cardsim/core/simulated_reader.h"
#include "tools/common/read_input.h"
#include "ui/catalogue/language.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kReader[] = "Reader A";
const unsigned char kEgkAtr[] = {0x3B, 0xD3, 0x96, 0xFF, 0x81, 0xB1, 0xFE, 0x45, 0x1F, 0x07};
const unsigned char kKvkAtr[] = {0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91};

// Builds the timestamp the tests put on the fixed clock. The hour defaults to 10:00, so a call
// that gives only a day lands mid-morning, well away from a midnight quarter boundary; the result
// of TryEncodeDateTime is not checked.
TDateTime At(int y, int m, int d, int h = 10, int n = 0) {
    TDateTime value = 0;
    TryEncodeDateTime(y, m, d, h, n, 0, value);
    return value;
}

// Reads a file from the test data folder as raw bytes. If the read fails, value_or turns the
// failure into an empty ByteString and the error text is dropped, so a missing fixture shows up
// later, when the card is built from it.
ByteString Fixture(const std::string& name) {
    std::string error;
    return tool::ReadInput(std::string(ORVENA_TEST_DATA) + "/" + name, error).value_or("");
}

// The simulated eGK is built from the three XML documents in the test data. The optional returned
// by FromDocuments is dereferenced without a check, so all three fixtures must parse.
std::unique_ptr<cardsim::SimulatedCard> EgkCard() {
    cardsim::EGKDocuments documents{Fixture("egk/v52_pd.xml"), Fixture("egk/v52_vd.xml"),
                                    Fixture("egk/v52_gvd.xml")};
    return std::make_unique<cardsim::SimulatedEGK>(
        *cardsim::SimulatedEGK::FromDocuments(documents));
}

// An empty argument stands for the sample KVK template. Callers pass their own bytes to simulate a
// card whose contents are damaged.
std::unique_ptr<cardsim::SimulatedCard> KvkCard(ByteString data = {}) {
    if (data.empty())
        data = cardsim::BuildKVKTemplate(cardsim::SampleKVKElements());
    return std::make_unique<cardsim::SimulatedKVK>(std::move(data));
}

// Serves the memory-card path of the controller. It ignores the reader name and returns a record
// loaded from the same sample template, stamped by the shared fixed clock; the EXPECT inside fails
// the test if the template does not load.
class FakeMemoryCards : public TMemoryCardReading {
public:
    explicit FakeMemoryCards(const Clock& clock) : clock_(clock) {}
    std::unique_ptr<TKVKPatient> ReadKVKMemoryCard(const std::string&) override {
        auto record = std::make_unique<TKVKPatient>(kCardFileName, clock_);
        const ByteString data = cardsim::BuildKVKTemplate(cardsim::SampleKVKElements());
        EXPECT_TRUE(record->LoadFromBuffer(data));
        return record;
    }

private:
    // Held by reference, so the clock must outlive this object. The fixture declares clock before
    // memoryCards, which keeps it constructed first and destroyed last.
    const Clock& clock_;
};

// Only counts calls, so the timer test can see on which tick the terminal list is updated and when
// polling starts.
class FakeTerminals : public TMobileTerminals {
public:
    void UpdateTerminalList() override { ++updates; }
    void PollTerminals() override { ++polls; }
    int updates = 0;
    int polls = 0;
};

class ControllerTest : public ::testing::Test {
protected:
    // English is set because every test compares logged text. The folder name includes the process
    // id and the test name, so concurrent runs and earlier tests cannot share files. remove_all
    // clears anything left by a previous crash. ExportFolder ends in "/" because the log lines and
    // Saved() append it as it stands.
    void SetUp() override {
        SetCurrentLanguage(Language::English);
        folder = fs::temp_directory_path() /
                 ("orvena-controller-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        settings.ExportFolder = folder.string() + "/";
        fake.AddReader(kReader);
    }

    // The controller is destroyed first, while the transmit handler still points at this fixture's
    // simulated reader. Only then is the handler cleared, so the fake keeps no pointer into a
    // fixture that is going away.
    void TearDown() override {
        controller.reset();
        fake.SetTransmitHandler(nullptr, nullptr);
        fs::remove_all(folder);
    }

    // Creation, then the first two timer ticks: the store loads, the readers start.
    void Start() {
        // The log callback keeps the event text from character 11 onward, so every expected line
        // in these tests is compared without its first 11 characters.
        TMainController::Services services{
            clock, invoker,
            [this](const TEventLine& line) { lines.push_back(line.text.substr(11)); }, &terminals,
            &memoryCards};
        controller = std::make_unique<TMainController>(settings, view, std::move(services));
        // The timer is enabled before the ticks, because a tick that arrives earlier is ignored
        // (see the timer test). The first tick loads the store and the second starts the readers.
        controller->EnableTimer();
        controller->EventTimerTimer();
        controller->EventTimerTimer();
        // Readers are discovered through queued work, so the invoker is pumped until the
        // controller knows the reader. The lines are then cleared, and tests see only what card
        // handling logs.
        ASSERT_TRUE(
            test::PumpUntil(invoker, [&] { return controller->PCSC().FindReader(kReader); }));
        lines.clear();
    }

    // A plain-function callback for the fake PC/SC layer; the context pointer carries the fixture.
    // A nonzero error from the simulated reader is passed through unchanged. An answer larger than
    // the caller's buffer returns SCARD_E_INSUFFICIENT_BUFFER and writes nothing. Otherwise the
    // answer is copied and its length reported.
    static LONG Transmit(void* context, const unsigned char* command, DWORD length,
                         unsigned char* response, DWORD* responseLength) {
        auto* self = static_cast<ControllerTest*>(context);
        ByteString answer;
        const std::uint32_t error = self->reader->Transmit(
            ByteView(reinterpret_cast<const char*>(command), length), answer);
        if (error != 0)
            return static_cast<LONG>(error);
        if (answer.size() > *responseLength)
            return SCARD_E_INSUFFICIENT_BUFFER;
        std::memcpy(response, answer.data(), answer.size());
        *responseLength = static_cast<DWORD>(answer.size());
        return SCARD_S_SUCCESS;
    }

    // Inserts the card and waits until the controller is done with it.
    void Insert(std::unique_ptr<cardsim::SimulatedCard> newCard, const unsigned char* atr,
                DWORD atrLength, DWORD extraBits = 0,
                const std::function<void(cardsim::SimulatedReader&)>& faults = {}) {
        // The card is stored in the member before the reader is built, because the reader is
        // constructed on *card and needs it to stay alive. Faults are set up before insertion, so
        // injected status words apply from the very first command.
        card = std::move(newCard);
        reader = std::make_unique<cardsim::SimulatedReader>(*card);
        if (faults)
            faults(*reader);
        // The handler is installed before the state change. Otherwise the controller's first
        // command after seeing the card would not reach the simulation.
        fake.SetTransmitHandler(&Transmit, this);
        const std::size_t before = lines.size();
        fake.SetReaderState(kReader, SCARD_STATE_PRESENT | extraBits, atr, atrLength);
        // Waits until the controller has classified the card, meaning any state other than Empty
        // or Other. The extra 50 ms of pumping lets follow-up work, such as saving and logging,
        // finish. The card is then withdrawn, so the next Insert is a fresh arrival.
        ASSERT_TRUE(test::PumpUntil(invoker, [&] {
            return controller->PCSC().FindReader(kReader)->State() != CardState::Empty &&
                   controller->PCSC().FindReader(kReader)->State() != CardState::Other;
        }));
        test::PumpFor(invoker, 50ms);
        (void)before;
        Withdraw();
    }
    void InsertEgk(const std::function<void(cardsim::SimulatedReader&)>& faults = {}) {
        Insert(EgkCard(), kEgkAtr, sizeof kEgkAtr, 0, faults);
    }
    void InsertKvk(ByteString data = {},
                   const std::function<void(cardsim::SimulatedReader&)>& faults = {}) {
        Insert(KvkCard(std::move(data)), kKvkAtr, sizeof kKvkAtr, 0, faults);
    }

    void Withdraw() {
        fake.SetReaderState(kReader, SCARD_STATE_EMPTY, nullptr, 0);
        ASSERT_TRUE(test::PumpUntil(invoker, [&] {
            return controller->PCSC().FindReader(kReader)->State() == CardState::Empty;
        }));
    }

    // directory_iterator does not descend into subfolders, so files copied into "other" by the
    // folder-change test are not counted here.
    std::vector<fs::path> Files(const std::string& extension) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == extension)
                found.push_back(entry.path());
        return found;
    }

    // The exact log text expected after a successful save to the export folder.
    std::string Saved(const char* what) const {
        return std::string(what) + " data saved in " + settings.ExportFolder;
    }

    test::FakePCSC& fake = test::FakePCSC::Bind();
    fs::path folder;
    TAppSettings settings;
    // A fixed time in the middle of a calendar quarter. Tests move clock.value to place reads
    // inside or across quarter boundaries.
    test::FixedClock clock{At(2026, 5, 15)};
    QueuedInvoker invoker;
    test::FakeMainView view;
    FakeTerminals terminals;
    FakeMemoryCards memoryCards{clock};
    std::vector<std::string> lines;
    // Declared after the view, settings, clock and fakes, so it is destroyed before them even if
    // TearDown is skipped.
    std::unique_ptr<TMainController> controller;
    std::unique_ptr<cardsim::SimulatedCard> card;
    // Declared after card, so the reader, which refers to the card, is destroyed first.
    std::unique_ptr<cardsim::SimulatedReader> reader;
};

using Lines = std::vector<std::string>;

// A successful eGK read produces three log lines, one file, and one row. The row is selected and
// shown, and the window is brought to the front and scrolled exactly once.
TEST_F(ControllerTest, AnEgkIsLoggedSavedAddedSelectedAndBroughtToFront) {
    Start();
    InsertEgk();
    EXPECT_EQ(lines,
              (Lines{"Processor card found in Reader A", "eGK found in Reader A", Saved("eGK")}));
    ASSERT_EQ(Files(".egk").size(), 1u);
    ASSERT_EQ(controller->List().Count(), 1);
    EXPECT_EQ(controller->List().ItemIndex(), 0);
    EXPECT_EQ(Windows1252ToUtf8(controller->List().Items(0)->Data()->FileName()),
              Files(".egk")[0].filename());
    EXPECT_EQ(view.shown, controller->List().Items(0)->Data());
    EXPECT_TRUE(view.deleteEnabled);
    EXPECT_EQ(view.broughtToFront, 1);
    EXPECT_EQ(view.scrolls, 1);
    EXPECT_EQ(controller->RecordCountText(), "1,  Thereof shown: 1");
}

TEST_F(ControllerTest, TheSameEgkTwiceInAQuarterIsRefusedWithAMessage) {
    Start();
    InsertEgk();
    // Still in the same quarter as the first read. The KVK read makes a different row selected, so
    // the test can see the refused eGK move the selection back to its earlier row.
    clock.value = At(2026, 6, 30, 17);
    InsertKvk(); // another row in between, selected
    ASSERT_EQ(controller->List().Count(), 2);
    const TPatient* egkRow = nullptr;
    // The eGK row is found by its file name, because the list order is not fixed by this test.
    for (int i = 0; i < 2; ++i)
        if (controller->List().Items(i)->Data()->FileName().ends_with(".egk"))
            egkRow = controller->List().Items(i)->Data();
    // Counters are reset so that only the effects of the second eGK are checked.
    lines.clear();
    view.scrolls = 0;
    view.broughtToFront = 0;
    InsertEgk();
    EXPECT_EQ(lines, (Lines{"Processor card found in Reader A", "eGK found in Reader A",
                            "This card has already been read in the current quarter."}));
    EXPECT_EQ(Files(".egk").size(), 1u);
    EXPECT_EQ(controller->List().Count(), 2);
    EXPECT_EQ(controller->List().Selected()->Data(), egkRow);
    // The earlier read comes into view and to the front as a new one would.
    EXPECT_EQ(view.scrolls, 1);
    EXPECT_EQ(view.broughtToFront, 1);
}

TEST_F(ControllerTest, TheSameKvkTwiceIsRefusedSilently) {
    Start();
    InsertKvk();
    EXPECT_EQ(lines, (Lines{"KVK found in Reader A"})); // the command path logs no save
    lines.clear();
    // Moves the clock forward, so the second KVK read is not at the same timestamp. It is still
    // found and logged, but produces no new file and no new row.
    clock.value += 1.0;
    InsertKvk();
    EXPECT_EQ(lines, (Lines{"KVK found in Reader A"}));
    EXPECT_EQ(Files(".kvk").size(), 1u);
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(ControllerTest, ReadsOnEitherSideOfAQuarterBoundaryAreBothStored) {
    Start();
    // One minute before and one minute after a quarter boundary. Each read lands in a different
    // quarter, so neither counts as a repeat.
    clock.value = At(2026, 3, 31, 23, 59);
    InsertEgk();
    clock.value = At(2026, 4, 1, 0, 1);
    InsertEgk();
    EXPECT_EQ(Files(".egk").size(), 2u);
    EXPECT_EQ(controller->List().Count(), 2);
}

TEST_F(ControllerTest, AnOlderReadHiddenByTheQuarterFilterDoesNotBlockANewOne) {
    {
        // A file from the quarter before, as an earlier run wrote it.
        test::FixedClock earlier(At(2026, 2, 10));
        TKVKPatient old(kCardFileName, earlier);
        ASSERT_TRUE(old.LoadFromCardData(cardsim::BuildKVKTemplate(cardsim::SampleKVKElements())));
        // The file name starts with the earlier day, like a file written by an earlier run.
        // Because the filter is switched on before Start, the loaded record counts toward the
        // total of 1 but gets no row.
        std::ofstream(folder / ("20260210_x_" + std::string("00001.kvk")), std::ios::binary)
            << RecordFileBytes(old);
    }
    settings.ShowCurrentQuarterOnly = true;
    Start();
    EXPECT_EQ(controller->DataManager().PatientCount(), 1u);
    EXPECT_EQ(controller->List().Count(), 0);
    EXPECT_EQ(controller->RecordCountText(), "1,  Thereof shown: 0");
    InsertKvk();
    EXPECT_EQ(Files(".kvk").size(), 2u);
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(ControllerTest, WithExportOffTheRecordGetsARowButNoFile) {
    settings.ExportActive = false;
    Start();
    InsertEgk();
    EXPECT_EQ(lines, (Lines{"Processor card found in Reader A", "eGK found in Reader A"}));
    EXPECT_TRUE(Files(".egk").empty());
    ASSERT_EQ(controller->List().Count(), 1);
    // With export off, the record keeps kCardFileName as its file name instead of a name in the
    // export folder.
    EXPECT_EQ(controller->List().Items(0)->Data()->FileName(), kCardFileName);
}

TEST_F(ControllerTest, AFailedSaveIsLoggedAndTheReadStillShows) {
    Start();
    // The fault hook returns an errno for a given file step. Here only WriteTemp fails, with EIO,
    // and every other step returns 0.
    controller->DataManager().SetFileFaults(
        [](FsStep step) { return step == FsStep::WriteTemp ? EIO : 0; });
    InsertEgk();
    EXPECT_EQ(lines, (Lines{"Processor card found in Reader A", "eGK found in Reader A",
                            "Error saving eGK data."}));
    EXPECT_TRUE(Files(".egk").empty());
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(ControllerTest, EachFailedReadLeavesNoFileNoRowAndItsMessage) {
    ByteString brokenChecksum = cardsim::BuildKVKTemplate(cardsim::SampleKVKElements());
    // Flips the lowest bit of the last template byte, which the test expects to be reported as an
    // invalid card.
    brokenChecksum.back() = static_cast<char>(brokenChecksum.back() ^ 1);
    struct Case {
        std::string what;
        bool egk;
        ByteString kvkData;
        std::function<void(cardsim::SimulatedReader&)> faults;
        Lines expected;
    };
    // Each case sets up the simulated reader to answer chosen commands with given status words,
    // then checks the exact log lines that result.
    const std::vector<Case> cases = {
        {"no health-care application",
         true,
         {},
         [](cardsim::SimulatedReader& r) { r.InjectStatusWord(1, 0x6A82); },
         {"Processor card found in Reader A", "Invalid card found in Reader A"}},
        {"personal data unreadable twice",
         true,
         {},
         [](cardsim::SimulatedReader& r) {
             // Two injected answers, so the case also fails on its second attempt at the personal
             // data.
             r.InjectStatusWord(3, 0x6581);
             r.InjectStatusWord(6, 0x6581);
         },
         {"Processor card found in Reader A", "Error reading personal data in Reader A"}},
        {"KVK application missing",
         false,
         {},
         [](cardsim::SimulatedReader& r) {
             r.InjectStatusWord(1, 0x6A82);
             r.InjectStatusWord(2, 0x6A82);
         },
         {"Invalid card found in Reader A"}},
        {"KVK data unreadable",
         false,
         {},
         [](cardsim::SimulatedReader& r) { r.InjectStatusWord(2, 0x6581); },
         {"Error reading insurant data in Reader A"}},
        {"KVK data invalid", false, brokenChecksum, {}, {"Invalid card found in Reader A"}},
    };
    Start();
    // All cases share one controller. is_empty on the whole folder therefore also shows that no
    // earlier case left a file behind.
    for (const auto& c : cases) {
        lines.clear();
        if (c.egk)
            InsertEgk(c.faults);
        else
            InsertKvk(c.kvkData, c.faults);
        EXPECT_EQ(lines, c.expected) << c.what;
        EXPECT_TRUE(fs::is_empty(folder)) << c.what;
        EXPECT_EQ(controller->List().Count(), 0) << c.what;
    }
}

TEST_F(ControllerTest, TheMemoryCardPathLogsItsSaveOutcome) {
    Start();
    // The SCARD_STATE_MUTE bit sends the insertion down the memory-card path, where
    // FakeMemoryCards supplies the record. That path logs only its save outcome.
    Insert(KvkCard(), kKvkAtr, sizeof kKvkAtr, SCARD_STATE_MUTE);
    EXPECT_EQ(lines, (Lines{Saved("KVK")}));
    EXPECT_EQ(Files(".kvk").size(), 1u);
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(ControllerTest, TimerTicksLoadThenStartReadersThenPollTerminals) {
    settings.ImportFromNavira500X = true;
    TMainController::Services services{
        clock, invoker, [this](const TEventLine& line) { lines.push_back(line.text.substr(11)); },
        &terminals, &memoryCards};
    controller = std::make_unique<TMainController>(settings, view, std::move(services));
    // The constructor alone logs the connection line, before any tick has run.
    EXPECT_EQ(lines, (Lines{"PC/SC connection established"}));
    controller->EventTimerTimer(); // not enabled yet: a stale tick
    EXPECT_EQ(lines.size(), 1u);
    controller->EnableTimer();
    // The first enabled tick reads the folder and updates the terminal list once, without polling.
    controller->EventTimerTimer();
    EXPECT_EQ(lines.back(), "Reading data files from " + settings.ExportFolder);
    EXPECT_EQ(terminals.updates, 1);
    EXPECT_EQ(terminals.polls, 0);
    controller->EventTimerTimer();
    EXPECT_EQ(lines.back(), "Card reader found: Reader A");
    EXPECT_EQ(terminals.polls, 0);
    // Polling starts only after the readers have been started, so the two ticks here give exactly
    // 2 polls.
    controller->EventTimerTimer();
    controller->EventTimerTimer();
    EXPECT_EQ(terminals.polls, 2);
    EXPECT_TRUE(controller->TimerEnabled());

    // A folder change is acted on at the next tick.
    {
        TKVKPatient other(kCardFileName, clock);
        ASSERT_TRUE(
            other.LoadFromCardData(cardsim::BuildKVKTemplate(cardsim::SampleKVKElements())));
        std::ofstream(folder / "20260515_x_00001.kvk", std::ios::binary) << RecordFileBytes(other);
    }
    // The change is only marked as pending. The row appears once the next tick reloads the folder.
    controller->FolderChanged();
    EXPECT_EQ(controller->List().Count(), 0);
    controller->EventTimerTimer();
    EXPECT_FALSE(controller->FolderChangePending());
    EXPECT_EQ(controller->List().Count(), 1);

    // After SetReallyClosing, the next tick switches the timer off.
    controller->SetReallyClosing();
    controller->EventTimerTimer();
    EXPECT_FALSE(controller->TimerEnabled());
}

TEST_F(ControllerTest, ReloadProgressIsPacedAndShownLongEnough) {
    // The expected values fit 500 ms divided by the record count with integer division: 500/3 =
    // 166, 500/400 = 1, 500/500 = 1, 500/501 = 0.
    EXPECT_EQ(TMainController::ProgressStepDelay(3), 166ms);
    EXPECT_EQ(TMainController::ProgressStepDelay(400), 1ms);
    EXPECT_EQ(TMainController::ProgressStepDelay(500), 1ms);
    EXPECT_EQ(TMainController::ProgressStepDelay(501), 0ms);
    EXPECT_EQ(TMainController::ProgressStepDelay(100000), 0ms);

    Start(); // an empty folder shows no panel
    EXPECT_EQ(view.progressShown, 0);
    controller.reset();

    // Three records from different days, all in the current quarter, so all three load and get
    // rows.
    for (int i = 1; i <= 3; ++i) {
        test::FixedClock at(At(2026, 5, i));
        TKVKPatient record(kCardFileName, at);
        ASSERT_TRUE(
            record.LoadFromCardData(cardsim::BuildKVKTemplate(cardsim::SampleKVKElements())));
        std::ofstream(folder / ("2026050" + std::to_string(i) + "_x_00001.kvk"), std::ios::binary)
            << RecordFileBytes(record);
    }
    view.waits.clear();
    Start();
    EXPECT_EQ(view.progressShown, 1);
    EXPECT_EQ(view.progressMaximum, 3);
    EXPECT_EQ(view.progressPosition, 3);
    EXPECT_EQ(view.progressHidden, 1);
    // One 166 ms wait per record, matching ProgressStepDelay(3).
    EXPECT_EQ(std::count(view.waits.begin(), view.waits.end(), 166ms), 3);
    EXPECT_EQ(controller->List().Count(), 3);
    EXPECT_EQ(controller->List().ItemIndex(), 0); // the first row once the load is done
}

TEST_F(ControllerTest, DeletingAsksFirstAndReportsAFileThatStays) {
    Start();
    InsertEgk();
    ASSERT_EQ(Files(".egk").size(), 1u);

    view.answerYes = false;
    // Answering "no" leaves the file in place. The question counter shows the question was asked.
    controller->DeleteSelectedRecord();
    EXPECT_EQ(view.questions, 1);
    EXPECT_EQ(Files(".egk").size(), 1u);

    view.answerYes = true;
    controller->DataManager().SetFileFaults(
        [](FsStep step) { return step == FsStep::Delete ? EACCES : 0; });
    controller->DeleteSelectedRecord();
    EXPECT_EQ(view.deleteFailures, 1);
    EXPECT_EQ(controller->List().Count(), 1);

    controller->DataManager().SetFileFaults({});
    controller->DeleteSelectedRecord();
    EXPECT_TRUE(Files(".egk").empty());
    EXPECT_EQ(controller->List().Count(), 0);
    EXPECT_FALSE(view.deleteEnabled);
    EXPECT_EQ(controller->RecordCountText(), "0,  Thereof shown: 0");

    controller->DeleteSelectedRecord(); // nothing selected: no question
    // Three questions in total: the declined one, the failed one, and the successful one. The last
    // call has no selection and asks nothing.
    EXPECT_EQ(view.questions, 3);
}

TEST_F(ControllerTest, TheQuarterFilterHidesOlderRowsAtOnceAndBringsThemBackUnselected) {
    // Two reads of the quarter before, one of this quarter.
    for (int day : {10, 11}) {
        // Two earlier-quarter reads on different days. Both load, giving three rows once the eGK
        // is added.
        test::FixedClock earlier(At(2026, 2, day));
        TKVKPatient old(kCardFileName, earlier);
        ASSERT_TRUE(old.LoadFromCardData(cardsim::BuildKVKTemplate(cardsim::SampleKVKElements())));
        std::ofstream(folder / ("202602" + std::to_string(day) + "_x_00001.kvk"), std::ios::binary)
            << RecordFileBytes(old);
    }
    Start();
    InsertEgk();
    ASSERT_EQ(controller->List().Count(), 3);
    const TPatient* current = controller->List().Selected()->Data();
    ASSERT_EQ(view.shown, current);

    // The selected row stays and is shown again.
    view.shown = nullptr;
    settings.ShowCurrentQuarterOnly = true;
    // Only the current-quarter row remains. It keeps its selection and is shown again, while the
    // count text still reports all 3 records.
    controller->ApplyListFilter(true);
    ASSERT_EQ(controller->List().Count(), 1);
    EXPECT_EQ(controller->List().Selected()->Data(), current);
    EXPECT_EQ(view.shown, current);
    EXPECT_EQ(view.recordCount, "3,  Thereof shown: 1");

    settings.ShowCurrentQuarterOnly = false;
    controller->ApplyListFilter(true);
    EXPECT_EQ(controller->List().Count(), 3);
    EXPECT_EQ(controller->List().Selected()->Data(), current); // the old rows come unselected
    EXPECT_EQ(view.recordCount, "3,  Thereof shown: 3");

    // With an older row selected, switching on leaves nothing selected.
    for (int index = 0; index < controller->List().Count(); ++index)
        if (controller->List().Items(index)->Data() != current)
            controller->List().SetItemIndex(index);
    // The loops above left a row from the older quarter selected. Once filtered out, there is no
    // selection, nothing is shown, and delete is disabled.
    settings.ShowCurrentQuarterOnly = true;
    controller->ApplyListFilter(true);
    EXPECT_EQ(controller->List().Count(), 1);
    EXPECT_EQ(controller->List().ItemIndex(), -1);
    EXPECT_EQ(view.shown, nullptr);
    EXPECT_FALSE(view.deleteEnabled);

    // An unchanged filter leaves the rows alone.
    settings.ShowCurrentQuarterOnly = false;
    // Passing false does not apply the changed setting, so the row count stays at 1.
    controller->ApplyListFilter(false);
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(ControllerTest, ANewExportFolderReloadsWithTheProgressPanel) {
    Start();
    InsertKvk();
    const fs::path other = folder / "other";
    fs::create_directories(other);
    // Two identical copies. progressMaximum counts both files, but only one record is kept.
    fs::copy(Files(".kvk").front(), other / "copy_00001.kvk");
    fs::copy(Files(".kvk").front(), other / "second_00001.kvk");
    // The second file is a copy of the first: refused as a duplicate.
    view.progressShown = 0;
    view.waits.clear();
    // Sorted once at the end, not after every record of a large folder.
    bool bracketed = true;
    // Checks that the list is in its updating state every time the view processes events during
    // the reload.
    view.onProcessEvents = [&] { bracketed = bracketed && controller->List().Updating(); };
    EXPECT_TRUE(controller->ChangeExportFolder(other.string() + "/"));
    view.onProcessEvents = nullptr;
    // A non-empty wait list shows the reload was paced through the progress panel.
    EXPECT_FALSE(view.waits.empty());
    EXPECT_TRUE(bracketed);
    EXPECT_EQ(controller->ExportFolder(), other.string() + "/");
    EXPECT_EQ(view.progressShown, 1);
    EXPECT_EQ(view.progressMaximum, 2);
    EXPECT_EQ(controller->DataManager().PatientCount(), 1u);
    EXPECT_EQ(controller->List().Count(), 1);
    EXPECT_EQ(controller->List().ItemIndex(), 0);
    EXPECT_EQ(controller->RecordCountText(), "1,  Thereof shown: 1");
}

} // namespace
} // namespace orvena
