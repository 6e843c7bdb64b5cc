// A mute card end to end: the fake smart-card service reports it, the
// controller hands it to the memory-card read, the simulated maker's library
// delivers the memory, and the record is accepted on the memory-card path.
#include "app/controller/main_controller.h"
#include "app/fake_main_view.h"
#include "sims/memory_card_sim.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"
#include "terminal/fake_pcsc_fixture.h"
#include "terminal/memory_card_reading.h"
#include "ui/catalogue/language.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The reader name registered with the fake service; the log lines and the library's initialise
// call must carry it unchanged.
const char kReader[] = "Quentra Inc. CardMan 3121 00 00";
const unsigned char kMemoryCardAtr[] = {0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91};

class MemoryCardControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentLanguage(Language::English);
        // Points the library lookup at the simulator build, so the memory-card read loads the
        // simulated library.
        setenv("ORVENA_LIBRARY_DIR", MCSIM_LIBRARY_DIR, 1);
        mcsim::Reset();
        // Each test starts from a fresh simulator whose card memory holds a standard KVK template.
        mcsim::Control().memory =
            mcsim::KVKMemoryImage(test::KVKTemplateBuilder::Standard().Build());
        folder = fs::temp_directory_path() /
                 ("orvena-mcard-controller-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        settings.ExportFolder = folder.string() + "/";
        fake.AddReader(kReader);

        TMainController::Services services{clock, invoker, [this](const TEventLine& line) {
                                               // The first 11 characters of each event line are
                                               // dropped, so the expectations compare the message
                                               // text only.
                                               lines.push_back(line.text.substr(11));
                                           }};
        controller = std::make_unique<TMainController>(settings, view, std::move(services));
        // As the main window wires it: the reading needs the controller as
        // its sink and the controller's PC/SC session.
        memoryCards = std::make_unique<TMCardKVKReading>(controller->PCSC(), *controller, clock);
        // No mobile terminals, only the memory-card reading.
        controller->AttachTerminals(nullptr, memoryCards.get());
        controller->EnableTimer();
        // Two ticks, as at the window's start; the reader appears asynchronously, hence the pump
        // until the controller's session knows it.
        controller->EventTimerTimer();
        controller->EventTimerTimer();
        ASSERT_TRUE(
            test::PumpUntil(invoker, [&] { return controller->PCSC().FindReader(kReader); }));
        // Start-up messages are dropped, so each test sees only the lines its card produces.
        lines.clear();
    }

    void TearDown() override {
        controller.reset();
        memoryCards.reset();
        fs::remove_all(folder);
    }

    // Inserts a card the reader reports as mute, waits until it has been
    // handled, and takes it out again.
    void InsertMuteCard() {
        // A present but mute card is what routes the controller to the memory-card read.
        fake.SetReaderState(kReader, SCARD_STATE_PRESENT | SCARD_STATE_MUTE, kMemoryCardAtr,
                            sizeof kMemoryCardAtr);
        ASSERT_TRUE(test::PumpUntil(invoker, [&] {
            return controller->PCSC().FindReader(kReader)->State() == CardState::Mute;
        }));
        // Once the state shows Mute the read is still going on; a short pump lets it finish before
        // the card is taken out.
        test::PumpFor(invoker, 50ms);
        fake.SetReaderState(kReader, SCARD_STATE_EMPTY, nullptr, 0);
        // Waiting for Empty means the next insert is reported as a new card.
        ASSERT_TRUE(test::PumpUntil(invoker, [&] {
            return controller->PCSC().FindReader(kReader)->State() == CardState::Empty;
        }));
    }

    std::size_t RecordFiles() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().extension() == ".kvk";
        return count;
    }

    test::FakePCSC& fake = test::FakePCSC::Bind();
    fs::path folder;
    TAppSettings settings;
    test::FixedClock clock{46157.4}; // 15.05.2026
    QueuedInvoker invoker;
    test::FakeMainView view;
    std::vector<std::string> lines;
    std::unique_ptr<TMainController> controller;
    std::unique_ptr<TMCardKVKReading> memoryCards;
};

TEST_F(MemoryCardControllerTest, AMuteCardIsReadThroughTheLibraryAndItsSaveLogged) {
    InsertMuteCard();
    EXPECT_EQ(lines, (Lines{std::string("KVK found in ") + kReader,
                            "KVK data saved in " + settings.ExportFolder}));
    EXPECT_EQ(RecordFiles(), 1u);
    ASSERT_EQ(controller->List().Count(), 1);
    EXPECT_EQ(controller->List().ItemIndex(), 0);
    ASSERT_FALSE(mcsim::Calls().empty());
    char context[24];
    // Uppercase hex without a prefix, as the simulator writes the context handle into its call
    // log.
    std::snprintf(context, sizeof context, "%llX",
                  static_cast<unsigned long long>(controller->PCSC().MainContext()));
    EXPECT_EQ(mcsim::Calls()[0],
              "MCardInitialize pcsc=" + std::string(context) + " reader=" + kReader);
    // The library is loaded for the read and unloaded again after it.
    EXPECT_EQ(mcsim::Loads(), (Lines{"load libmcqnt.so", "unload libmcqnt.so"}));

    // The same card again in this quarter: found, then quietly not stored.
    lines.clear();
    // A second insert of the same card in the same quarter is logged as found but neither saved
    // nor listed.
    InsertMuteCard();
    EXPECT_EQ(lines, (Lines{std::string("KVK found in ") + kReader}));
    EXPECT_EQ(RecordFiles(), 1u);
    EXPECT_EQ(controller->List().Count(), 1);
}

TEST_F(MemoryCardControllerTest, AFailedReadIsLoggedAndLeavesNoRecord) {
    // The simulated read fails with this code; the log prints it as eight hex digits.
    mcsim::Control().readResult = 0x1F;
    InsertMuteCard();
    EXPECT_EQ(lines, (Lines{std::string("MCardReadMemory failed with error code 0x0000001F for ") +
                            kReader}));
    EXPECT_EQ(RecordFiles(), 0u);
    EXPECT_EQ(controller->List().Count(), 0);
}

} // namespace
} // namespace orvena
