// The PC/SC side through the real service: pcscd with the virtual reader
// driver, and simulated cards inserted with orvena-cardsim.
#include "decode/egk_card.h"
#include "e2e/pcscd_rig.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "support/run_process.h"
#include "terminal/card_reading.h"
#include "terminal/pcsc_session.h"
#include "terminal/recording_sink.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_reader.h"
#include "tools/common/read_input.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace orvena {
namespace {

using namespace std::chrono_literals;
using test::CardSim;
using E = TerminalEvent;

// Fixture documents and a KVK command file below the directory named by ORVENA_TEST_DATA.
const std::string kData = ORVENA_TEST_DATA;
const std::string kPd = kData + "/egk/v52_pd.xml";
const std::string kVd = kData + "/egk/v52_vd.xml";
const std::string kGvd = kData + "/egk/v52_gvd.xml";
const std::string kKvk = kData + "/records/kvk_commands.bin";

// Arguments for an eGK in the virtual reader at port; with withGvd false the third document is
// left out, giving a card without protected data.
std::vector<std::string> EgkCard(int port, bool withGvd = true) {
    std::vector<std::string> args = {"--egk", kPd, kVd};
    if (withGvd)
        args.push_back(kGvd);
    args.insert(args.end(), {"--port", std::to_string(port)});
    return args;
}

// User plus system CPU time of this process so far, in seconds; the two microsecond parts may add
// up past one million, which the division still handles.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class PcscE2ETest : public ::testing::Test {
protected:
    // Each test needs both rig readers listed exactly once and both empty, so no card from an
    // earlier test gets counted.
    void SetUp() override {
        unsetenv("ORVENA_PCSC_LIBRARY");
        const auto listed = test::RigReaders();
        ASSERT_TRUE(std::count(listed.begin(), listed.end(), test::kReader0) == 1 &&
                    std::count(listed.begin(), listed.end(), test::kReader1) == 1)
            << "the test rig's pcscd with the virtual readers is not running; run the tests "
               "through scripts/run-tests, which starts it";
        ASSERT_TRUE(test::WaitUntilRigReadersEmpty()) << "a card of an earlier test is still in";
    }

    // The session is created before the CardReading that uses it, and OnCardToRead is set before
    // connecting and monitoring, so a card already present reaches it too. Each call counts as an
    // attempt and logs its reader, but only eGK and KVK-by-commands cards are read, and only a
    // non-null record is kept.
    void StartSession() {
        session = std::make_unique<TPCSCSession>(sink, invoker);
        reading = std::make_unique<CardReading>(*session, sink, clock);
        session->OnCardToRead = [this](CardKind kind, TReaderObject& reader) {
            ++attempts;
            readers.push_back(reader.Name());
            std::unique_ptr<TPatient> record;
            if (kind == CardKind::EGK)
                record = reading->ReadEGKCard(reader.Name());
            else if (kind == CardKind::KVKByCommands)
                record = reading->ReadKVKCard(reader.Name());
            if (record)
                records.push_back(std::move(record));
        };
        session->EstablishPCSCConnection();
        session->StartMonitoring();
    }

    // Wraps test::PumpUntil on this fixture's invoker with an eight-second default limit.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8000ms) {
        return test::PumpUntil(invoker, done, limit);
    }

    // False also when the session knows no reader of that name.
    bool ReaderIs(const std::string& name, CardState state) {
        TReaderObject* reader = session->FindReader(name);
        return reader && reader->State() == state;
    }

    int Count(E event) const {
        return static_cast<int>(std::count_if(sink.events.begin(), sink.events.end(),
                                              [&](const auto& e) { return e.event == event; }));
    }

    // These fields collect what the callback saw; tests clear records and events between cases,
    // but attempts only grows, so waits compare against a saved count.
    test::RecordingSink sink;
    QueuedInvoker invoker;
    SystemClock clock;
    std::unique_ptr<TPCSCSession> session;
    std::unique_ptr<CardReading> reading;
    std::vector<std::unique_ptr<TPatient>> records;
    std::vector<std::string> readers;
    int attempts = 0;
};

// One attempt must come, then another second of pumping must bring no second one for the same
// insertion. After withdrawal the test waits for Empty before inserting again, then expects a
// second attempt and a second EGKFound.
TEST_F(PcscE2ETest, CardPresentAtStartIsReadOnceAndAgainAfterReinsertion) {
    CardSim card(EgkCard(test::kPort0));
    std::this_thread::sleep_for(1500ms); // inserted well before monitoring starts
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return attempts == 1; }));
    ASSERT_EQ(records.size(), 1u);
    test::PumpFor(invoker, 1000ms);
    EXPECT_EQ(attempts, 1);

    card.Withdraw();
    ASSERT_TRUE(PumpUntil([&] { return ReaderIs(test::kReader0, CardState::Empty); }));
    CardSim again(EgkCard(test::kPort0));
    ASSERT_TRUE(PumpUntil([&] { return attempts == 2; }));
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(Count(E::EGKFound), 2);
}

// Each case runs in reader 0 and ends its CardSim at the close of the inner block, then waits for
// the reader to show Empty. The last event must be the case's outcome for reader 0, and only an
// invalid card yields no record.
TEST_F(PcscE2ETest, EachKindOfCardComesOutAsItsRecordOrItsMessage) {
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().size() == 2; }));
    struct Case {
        std::string what;
        std::vector<std::string> args;
        E lastEvent;
    };
    const std::vector<Case> cases = {
        {"eGK with protected data", EgkCard(test::kPort0), E::EGKFound},
        {"eGK without protected data", EgkCard(test::kPort0, false), E::EGKFound},
        {"KVK by commands", {"--kvk", kKvk, "--port", std::to_string(test::kPort0)}, E::KVKFound},
        {"no health-care application",
         [] {
             // "--fail-at" makes the first command answer with the given status word, and the case
             // expects InvalidCard.
             auto a = EgkCard(test::kPort0);
             a.insert(a.end(), {"--fail-at", "1", "6A82"});
             return a;
         }(),
         E::InvalidCard},
    };
    for (const auto& c : cases) {
        records.clear();
        sink.events.clear();
        const int before = attempts;
        {
            CardSim card(c.args);
            ASSERT_TRUE(PumpUntil([&] { return attempts == before + 1; })) << c.what;
        }
        ASSERT_TRUE(PumpUntil([&] { return ReaderIs(test::kReader0, CardState::Empty); }));
        ASSERT_FALSE(sink.events.empty()) << c.what;
        EXPECT_EQ(sink.events.back().event, c.lastEvent) << c.what;
        EXPECT_EQ(sink.events.back().name, test::kReader0) << c.what;
        EXPECT_EQ(records.size(), c.lastEvent == E::InvalidCard ? 0u : 1u) << c.what;
    }
}

// Both cards are in before monitoring starts; the reader names are sorted so the check does not
// depend on the order of reading.
TEST_F(PcscE2ETest, CardsInTwoReadersAreBothRead) {
    CardSim first(EgkCard(test::kPort0));
    CardSim second({"--kvk", kKvk, "--port", std::to_string(test::kPort1)});
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return records.size() == 2; }));
    std::sort(readers.begin(), readers.end());
    EXPECT_EQ(readers, (std::vector<std::string>{test::kReader0, test::kReader1}));
    EXPECT_EQ(Count(E::EGKFound), 1);
    EXPECT_EQ(Count(E::KVKFound), 1);
}

// How many commands a full read of the fixture card sends before each
// document, from the simulator core read in process.
std::vector<std::size_t> CommandsBeforeEachDocument() {
    cardsim::EGKDocuments documents;
    std::string error;
    documents.personalData = *tool::ReadInput(kPd, error);
    documents.insuranceData = *tool::ReadInput(kVd, error);
    documents.protectedData = *tool::ReadInput(kGvd, error);
    auto card = cardsim::SimulatedEGK::FromDocuments(documents);
    cardsim::SimulatedReader reader(*card);
    TeGKCard egk(nullptr);
    egk.OnTransmit = reader.TransmitCallback();
    std::vector<std::size_t> before;
    for (int kind : {TeGKCard::kPersonalData, TeGKCard::kInsuranceData, TeGKCard::kProtectedData}) {
        before.push_back(reader.CommandCount());
        ByteString text;
        std::uint16_t statusWord = 0;
        EXPECT_EQ(egk.ReadDocument(kind, text, statusWord), TeGKCard::kOk);
    }
    before.push_back(reader.CommandCount());
    for (std::size_t i = 0; i + 1 < before.size(); ++i)
        EXPECT_GE(before[i + 1] - before[i], 4u) << "each document needs two chunks or more";
    return before;
}

// Each round pulls the card partway into one document and expects that document's read error for
// reader 0 as the last event, with no record. card.Wait and the wait for Empty come before the
// next round; a whole card read at the end shows reading still works after the failures.
TEST_F(PcscE2ETest, CardPulledInTheMiddleOfEachDocumentIsReportedAndNothingHandedOn) {
    const std::vector<std::size_t> before = CommandsBeforeEachDocument();
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().size() == 2; }));
    const E errors[] = {E::PersonalDataReadError, E::InsuranceDataReadError,
                        E::ProtectedDataReadError};
    for (std::size_t document = 0; document < 3; ++document) {
        sink.events.clear();
        const int attemptsBefore = attempts;
        // SELECT, header and the first chunk get through; the card goes then.
        auto args = EgkCard(test::kPort0);
        args.insert(args.end(), {"--pull-after", std::to_string(before[document] + 3)});
        CardSim card(args);
        ASSERT_TRUE(PumpUntil([&] { return attempts == attemptsBefore + 1; })) << document;
        EXPECT_TRUE(records.empty()) << document;
        ASSERT_FALSE(sink.events.empty());
        EXPECT_EQ(sink.events.back(), (test::ReportedEvent{errors[document], 0, test::kReader0}));
        card.Wait();
        ASSERT_TRUE(PumpUntil([&] { return ReaderIs(test::kReader0, CardState::Empty); }));
    }
    CardSim fine(EgkCard(test::kPort0));
    ASSERT_TRUE(PumpUntil([&] { return records.size() == 1; }));
}

TEST_F(PcscE2ETest, StatusWordErrorIsOvercomeByTheRetry) {
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().size() == 2; }));
    auto args = EgkCard(test::kPort0);
    // Only one read fails; the card must still come out as one record with no
    // PersonalDataReadError.
    args.insert(args.end(), {"--fail-at", "3", "6581"}); // the first chunk of the personal data
    CardSim card(args);
    ASSERT_TRUE(PumpUntil([&] { return attempts == 1; }));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(Count(E::PersonalDataReadError), 0);
    EXPECT_EQ(Count(E::EGKFound), 1);
}

// After the stop the session must report the lost connection and two removed readers, and two
// seconds of pumping may cost under 0.1 s of CPU. After the restart both readers must return
// within 15 seconds, with one reestablished event and two ReaderFound, and a card in reader 1 must
// be read.
TEST_F(PcscE2ETest, ServiceStoppedAndStartedAgainWhileMonitoring) {
    if (test::RigIsShared())
        GTEST_SKIP() << "the rig's pcscd is not ours to stop";
    StartSession();
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().size() == 2; }));
    sink.events.clear();
    if (!test::RigCommand("stop"))
        GTEST_SKIP() << "cannot stop pcscd (needs root or password-less sudo)";
    ASSERT_TRUE(PumpUntil([&] { return Count(E::PCSCConnectionLost) >= 1; }));
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().empty(); }));
    EXPECT_EQ(Count(E::ReaderRemoved), 2);

    // Nothing spins while the service is away.
    const double cpuBefore = CpuSeconds();
    test::PumpFor(invoker, 2000ms);
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.1);

    sink.events.clear();
    ASSERT_TRUE(test::RigCommand("start"));
    ASSERT_TRUE(PumpUntil([&] { return session->ReaderNames().size() == 2; }, 15000ms))
        << ::testing::PrintToString(sink.events);
    EXPECT_EQ(Count(E::PCSCConnectionReestablished), 1);
    EXPECT_EQ(Count(E::ReaderFound), 2);

    CardSim card(EgkCard(test::kPort1));
    ASSERT_TRUE(PumpUntil([&] { return records.size() == 1; }));
}

// With the service stopped before the session starts, the session must hold no context, list no
// readers and report NoReaders once. The session is reset before the service is started again.
TEST_F(PcscE2ETest, WithoutTheServiceThereAreNoReadersAndNoCrash) {
    if (test::RigIsShared())
        GTEST_SKIP() << "the rig's pcscd is not ours to stop";
    if (!test::RigCommand("stop"))
        GTEST_SKIP() << "cannot stop pcscd (needs root or password-less sudo)";
    StartSession();
    test::PumpFor(invoker, 1000ms);
    EXPECT_EQ(session->MainContext(), 0u);
    EXPECT_TRUE(session->ReaderNames().empty());
    EXPECT_EQ(Count(E::EstablishContextFailed), 2); // at start and at the first listing
    EXPECT_EQ(Count(E::NoReaders), 1);
    session.reset();
    ASSERT_TRUE(test::RigCommand("start"));
}

// Drops the second CRLF-terminated line and keeps the rest: "A\r\nB\r\nC" gives "A\r\nC". The text
// must hold two CRLFs.
std::string WithoutReadStamp(const std::string& recordFile) {
    const std::size_t first = recordFile.find("\r\n");
    const std::size_t second = recordFile.find("\r\n", first + 2);
    return recordFile.substr(0, first + 2) + recordFile.substr(second + 2);
}

// The read subcommand on a card in reader 1 must print what the egk subcommand prints for the same
// fixture files, apart from the second line; the egk run gets a fixed read date. Then an invalid
// card in reader 0 must give exit code 1, nothing on stdout and both found messages on stderr in
// the language of LC_ALL, which is set only around that run.
TEST_F(PcscE2ETest, ToolReadPrintsTheRecordFileOrTheLoggedMessage) {
    {
        CardSim card(EgkCard(test::kPort1));
        const auto read = test::RunProcess({ORVENA_TOOL_PATH, "read", "--wait", "10"});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        const auto expected = test::RunProcess(
            {ORVENA_TOOL_PATH, "egk", "--read-date", "01.01.2026 - 00.00.00", kPd, kVd, kGvd});
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        EXPECT_EQ(WithoutReadStamp(read.out), WithoutReadStamp(expected.out));
    }
    ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
    struct Case {
        const char* locale;
        std::string message;
    };
    const Case cases[] = {
        {"C", "Processor card found in " + test::kReader0 + "\nInvalid card found in " +
                  test::kReader0 + "\n"},
        {"de_DE.UTF-8", "Prozessorkarte gefunden in " + test::kReader0 +
                            "\nUng\u00FCltige Karte gefunden in " + test::kReader0 + "\n"},
    };
    for (const auto& c : cases) {
        auto args = EgkCard(test::kPort0);
        args.insert(args.end(), {"--fail-at", "1", "6A82"});
        CardSim card(args);
        setenv("LC_ALL", c.locale, 1);
        const auto read =
            test::RunProcess({ORVENA_TOOL_PATH, "read", test::kReader0, "--wait", "10"});
        unsetenv("LC_ALL");
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_TRUE(read.out.empty());
        EXPECT_EQ(read.err, c.message) << c.locale;
        card.Withdraw();
        ASSERT_TRUE(test::WaitUntilRigReadersEmpty());
    }
}

} // namespace
} // namespace orvena
