/*
 * Drives TPCSCSession and TReaderObject against the fake PC/SC library and checks what reaches the
 * event sink and the OnCardToRead callback. The fake's reader states, injected failures and call
 * counters are the inputs; the session's contexts, reader objects and reported events are the
 * outputs. Monitoring results arrive only as the QueuedInvoker is pumped, so every test that
 * starts monitoring waits with PumpUntil or PumpFor before it asserts. Tests without monitoring
 * check results right after each call.
 */
#include "terminal/fake_pcsc_fixture.h"
#include "terminal/pcsc_session.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

using test::ReportedEvent;
using namespace std::chrono_literals;
using E = TerminalEvent;

const unsigned char kEgkAtr[] = {0x3B, 0xD3, 0x96, 0xFF, 0x81, 0xB1, 0xFE, 0x45, 0x1F, 0x07};
const unsigned char kKvkAtr[] = {0x3B, 0x04, 0xA2, 0x13, 0x10, 0x91};

class PCSCSessionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the fake is bound and the sink and invoker exist
    // before session is constructed from them.
    test::FakePCSC& fake = test::FakePCSC::Bind();
    test::RecordingSink sink;
    QueuedInvoker invoker;
    TPCSCSession session{sink, invoker};
    // Each card handed to OnCardToRead, as its kind and reader name, in arrival order.
    std::vector<std::pair<CardKind, std::string>> reads;

    void SetUp() override {
        session.OnCardToRead = [this](CardKind kind, TReaderObject& reader) {
            reads.emplace_back(kind, reader.Name());
        };
    }

    // Marks a card present with the given ATR; extraBits adds flags such as mute, exclusive or in
    // use on top of present.
    void Insert(const char* reader, const unsigned char* atr, DWORD length, DWORD extraBits = 0) {
        fake.SetReaderState(reader, SCARD_STATE_PRESENT | extraBits, atr, length);
    }
    void Withdraw(const char* reader) {
        fake.SetReaderState(reader, SCARD_STATE_EMPTY, nullptr, 0);
    }
};

TEST_F(PCSCSessionTest, EstablishFallsBackToUserScopeAndReportsBothFailing) {
    // Only the system scope fails here; the session falls back to the user scope, and no failure
    // event is expected for the first attempt.
    fake.SetEstablishResult(pcsc::kScopeSystem, SCARD_E_NO_SERVICE);
    session.EstablishPCSCConnection();
    EXPECT_NE(session.MainContext(), 0u);
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::PCSCConnectionEstablished, 0, ""}}));

    test::RecordingSink otherSink;
    // The fake keeps the system-scope failure, so this second session sees both scopes fail. It
    // reports one failure with 0x8010001D, the SCARD_E_NO_SERVICE value set here, and leaves
    // MainContext at 0.
    TPCSCSession other(otherSink, invoker);
    fake.SetEstablishResult(pcsc::kScopeUser, SCARD_E_NO_SERVICE);
    other.EstablishPCSCConnection();
    EXPECT_EQ(other.MainContext(), 0u);
    EXPECT_EQ(otherSink.events,
              (std::vector<ReportedEvent>{{E::EstablishContextFailed, 0x8010001D, ""}}));
}

TEST_F(PCSCSessionTest, ListingRecoversFromEachLostConnectionCode) {
    fake.AddReader("Reader A");
    session.EstablishPCSCConnection();
    // Each of these codes is handled as a lost service connection: the failure is reported, the
    // context is re-established, and the retried listing still returns Reader A.
    for (std::uint32_t code : {109u, 6u, 0x8010001Eu, 0x8010001Du, 0x80100003u}) {
        sink.events.clear();
        // Fails the next listing with code, limited so that the retry after reconnecting succeeds.
        fake.FailListReaders(static_cast<LONG>(code), 1);
        std::vector<std::string> names;
        session.ListReaders(names);
        EXPECT_EQ(sink.events,
                  (std::vector<ReportedEvent>{{E::ListReadersFailed, code, ""},
                                              {E::PCSCConnectionLost, 0, ""},
                                              {E::PCSCConnectionReestablished, 0, ""}}))
            << std::hex << code;
        EXPECT_EQ(names, std::vector<std::string>{"Reader A"}) << std::hex << code;
    }
    // Any other code just ends the listing empty.
    sink.events.clear();
    fake.RemoveReader("Reader A");
    // 0x8010002E, which the fake gives once no reader is left, triggers no reconnection, and
    // "stale" shows names is cleared anyway.
    std::vector<std::string> names = {"stale"};
    session.ListReaders(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::ListReadersFailed, 0x8010002E, ""}}));
}

TEST_F(PCSCSessionTest, ReaderListUpdatesReportFoundRemovedAndNoReaders) {
    session.EstablishPCSCConnection();
    fake.AddReader("Reader A");
    fake.AddReader("Reader B");
    sink.events.clear();
    // ReaderListChanged compares a fresh listing with the readers it holds and reports each
    // newcomer in listing order.
    session.ReaderListChanged();
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::ReaderFound, 0, "Reader A"},
                                                       {E::ReaderFound, 0, "Reader B"}}));
    TReaderObject* b = session.FindReader("Reader B");
    ASSERT_NE(b, nullptr);
    // Lookup is case-sensitive.
    EXPECT_EQ(session.FindReader("reader b"), nullptr);

    sink.events.clear();
    fake.RemoveReader("Reader A");
    session.ReaderListChanged();
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::ReaderRemoved, 0, "Reader A"}}));
    EXPECT_EQ(session.FindReader("Reader B"), b); // untouched, same object and thread

    sink.events.clear();
    fake.RemoveReader("Reader B");
    session.ReaderListChanged();
    // Removing the last reader makes the listing fail with 0x8010002E. That failure is reported
    // first, then the removal, then NoReaders once the set is empty.
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::ListReadersFailed, 0x8010002E, ""},
                                                       {E::ReaderRemoved, 0, "Reader B"},
                                                       {E::NoReaders, 0, ""}}));
}

TEST(CardClassification, ByStateAndTrimmedATR) {
    struct Case {
        CardState state;
        std::string_view atr;
        CardKind kind;
    };
    // A mute card is a KVK memory card whatever its ATR, and a present card with an empty ATR
    // falls through to EGK. Exclusive, in-use, empty and other states are never classified.
    const Case cases[] = {
        {CardState::Present, "3B 04 A2 13 10 91 ", CardKind::KVKByCommands},
        {CardState::Present, "3B 07 55 4E 4B 4E 4F 57 4E ", CardKind::UnknownMemoryCard},
        {CardState::Present, "3B D3 96 FF 81 B1 FE 45 1F 07 ", CardKind::EGK},
        {CardState::Present, "", CardKind::EGK},
        {CardState::Mute, "", CardKind::KVKMemoryCard},
        {CardState::Mute, "3B 04 A2 13 10 91 ", CardKind::KVKMemoryCard},
        {CardState::Exclusive, "3B 04 ", CardKind::None},
        {CardState::InUse, "3B 04 ", CardKind::None},
        {CardState::Empty, "", CardKind::None},
        {CardState::Other, "3B 04 ", CardKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPCSCSession::ClassifyCard(c.state, c.atr), c.kind) << c.atr;
}

TEST(ReaderState, CodesFollowTheBitsInOrder) {
    struct Case {
        DWORD bits;
        DWORD atrLength;
        CardState state;
    };
    // The first case shows exclusive winning over in-use and the second in-use over mute, so the
    // bits are tested in that order. Mute needs no ATR bytes, and no bits at all counts as empty.
    const Case cases[] = {
        {SCARD_STATE_PRESENT | SCARD_STATE_EXCLUSIVE | SCARD_STATE_INUSE, 5, CardState::Exclusive},
        {SCARD_STATE_PRESENT | SCARD_STATE_INUSE | SCARD_STATE_MUTE, 5, CardState::InUse},
        {SCARD_STATE_PRESENT | SCARD_STATE_MUTE, 0, CardState::Mute},
        {SCARD_STATE_PRESENT, 5, CardState::Present},
        {SCARD_STATE_EMPTY, 5, CardState::Empty},
        {0, 0, CardState::Empty},
        {SCARD_STATE_UNAVAILABLE, 5, CardState::Other},
    };
    for (const auto& c : cases) {
        SCARD_READERSTATE record{};
        record.dwEventState = c.bits;
        record.cbAtr = c.atrLength;
        EXPECT_EQ(TReaderObject::StateFromRecord(record), c.state) << std::hex << c.bits;
    }
    const std::uint8_t atr[] = {0x3B, 0x04, 0xA2};
    // Each byte becomes two upper-case hex digits and a space, trailing space included.
    EXPECT_EQ(TReaderObject::ATRText(atr, 3), "3B 04 A2 ");
}

TEST_F(PCSCSessionTest, CardsAreClassifiedOncePerNewStateCode) {
    fake.AddReader("Reader A");
    Insert("Reader A", kEgkAtr, sizeof kEgkAtr); // already inserted at start
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    // A card already present before monitoring starts is still read once, on the first pass.
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return reads.size() == 1; }));
    EXPECT_EQ(reads[0], std::make_pair(CardKind::EGK, std::string("Reader A")));

    // A new ATR with the same state code reads nothing.
    Insert("Reader A", kKvkAtr, sizeof kKvkAtr);
    // 400 ms gives the monitor time to report a read if one were due; only the stored ATR text
    // changes.
    test::PumpFor(invoker, 400ms);
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(session.FindReader("Reader A")->ATR(), "3B 04 A2 13 10 91 ");

    Withdraw("Reader A");
    // Waiting for Empty matters: reinserting before the monitor saw the withdrawal would leave the
    // state code unchanged, and no read would follow.
    ASSERT_TRUE(test::PumpUntil(
        invoker, [&] { return session.FindReader("Reader A")->State() == CardState::Empty; }));
    Insert("Reader A", kKvkAtr, sizeof kKvkAtr);
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return reads.size() == 2; }));
    EXPECT_EQ(reads[1].first, CardKind::KVKByCommands);

    // A mute card goes to the memory-card path; exclusive and in-use cards are left alone.
    Withdraw("Reader A");
    ASSERT_TRUE(test::PumpUntil(
        invoker, [&] { return session.FindReader("Reader A")->State() == CardState::Empty; }));
    Insert("Reader A", kKvkAtr, sizeof kKvkAtr, SCARD_STATE_MUTE);
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return reads.size() == 3; }));
    EXPECT_EQ(reads[2].first, CardKind::KVKMemoryCard);
    // Each flag comes on top of present. After the state leaves mute and present, 100 ms more
    // pumping gives any read time to appear before the count is checked.
    for (DWORD bits : {DWORD{SCARD_STATE_EXCLUSIVE}, DWORD{SCARD_STATE_INUSE}}) {
        Insert("Reader A", kEgkAtr, sizeof kEgkAtr, bits);
        ASSERT_TRUE(test::PumpUntil(invoker, [&] {
            return session.FindReader("Reader A")->State() != CardState::Mute &&
                   session.FindReader("Reader A")->State() != CardState::Present;
        }));
        test::PumpFor(invoker, 100ms);
    }
    EXPECT_EQ(reads.size(), 3u);
}

TEST_F(PCSCSessionTest, UnknownMemoryCardIsWokenThroughADirectConnection) {
    const unsigned char unknown[] = {0x3B, 0x07, 0x55, 0x4E, 0x4B, 0x4E, 0x4F, 0x57, 0x4E};
    fake.AddReader("Reader A");
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    Insert("Reader A", unknown, sizeof unknown);
    // The direct connection and control call happen without any card being handed to OnCardToRead.
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return fake.Calls().control == 1; }));
    const FakePCSC_Calls calls = fake.Calls();
    // The share mode is direct with no preferred protocols. The control code equals
    // ControlCode(3500) from the binding test, and the session disconnects afterwards.
    EXPECT_EQ(calls.lastShareMode, pcsc::kShareDirect);
    EXPECT_EQ(calls.lastPreferredProtocols, 0u);
    EXPECT_EQ(calls.lastControlCode, 0x42000DACu);
    EXPECT_EQ(calls.disconnect, 1);
    EXPECT_TRUE(reads.empty());
    EXPECT_FALSE(session.FindReader("Reader A")->Connected());
}

TEST_F(PCSCSessionTest, ConnectCutsLongNamesAndTransmitNeedsT0OrT1) {
    const std::string longName(300, 'R');
    // The fake knows only the first 254 characters, so Connect succeeding shows the name is cut to
    // that length.
    fake.AddReader(longName.substr(0, 254).c_str());
    session.EstablishPCSCConnection();
    // The reader is built directly, outside the session's reader list, with the full 300-character
    // name.
    TReaderObject reader(longName, session.Binding(), invoker);
    std::uint8_t command[] = {0x00, 0xB0, 0x00, 0x00, 0x00};
    std::uint8_t response[261];
    std::uint32_t length = sizeof response;
    // Transmitting with no connection yields 87.
    EXPECT_EQ(reader.Transmit(command, 5, response, length), 87);

    fake.SetActiveProtocol(SCARD_PROTOCOL_RAW);
    ASSERT_EQ(reader.Connect(session.MainContext(), pcsc::kShareShared), 0);
    EXPECT_EQ(fake.Calls().lastConnectNameLength, 254u);
    EXPECT_EQ(fake.Calls().lastPreferredProtocols, 3u);
    EXPECT_EQ(reader.Protocol(), CardProtocol::Raw);
    // On a raw-protocol connection Transmit also yields 87, and the fake's transmit count stays 0
    // for both calls.
    EXPECT_EQ(reader.Transmit(command, 5, response, length), 87);
    EXPECT_EQ(fake.Calls().transmit, 0);
    EXPECT_EQ(reader.Connect(session.MainContext(), pcsc::kShareShared), 0); // already held
    // connect stays at 1, so the second Connect reused the held handle.
    EXPECT_EQ(fake.Calls().connect, 1);
    reader.Disconnect();

    fake.SetActiveProtocol(SCARD_PROTOCOL_T0);
    ASSERT_EQ(reader.Connect(session.MainContext(), pcsc::kShareShared), 0);
    const unsigned char answer[] = {0x12, 0x90, 0x00};
    fake.SetTransmitResponse(answer, 3);
    // length is both input and output: reset to the buffer size before the call, it comes back as
    // the 3 bytes the fake answered.
    length = sizeof response;
    EXPECT_EQ(reader.Transmit(command, 5, response, length), 0);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(fake.Calls().lastTransmitProtocol, pcsc::kProtocolT0);
    EXPECT_EQ(reader.Disconnect(), 0);
    EXPECT_FALSE(reader.Connected());
    EXPECT_EQ(reader.Protocol(), CardProtocol::None);
}

TEST_F(PCSCSessionTest, ServiceOutageIsReportedWithoutSpinningAndReadersComeBack) {
    fake.AddReader("Reader A");
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    ASSERT_TRUE(
        test::PumpUntil(invoker, [&] { return session.FindReader("Reader A") != nullptr; }));
    sink.events.clear();

    // With the service down, listing and re-establishing both fail. The events show one lost
    // connection, after which the reader is dropped and NoReaders is reported.
    fake.SetServiceDown(1);
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return session.ReaderNames().empty(); }));
    EXPECT_EQ(sink.events, (std::vector<ReportedEvent>{{E::ListReadersFailed, 0x8010001D, ""},
                                                       {E::PCSCConnectionLost, 0, ""},
                                                       {E::EstablishContextFailed, 0x8010001D, ""},
                                                       {E::ReaderRemoved, 0, "Reader A"},
                                                       {E::NoReaders, 0, ""}}));
    // Counting establish and status-change calls over one second bounds the retry rate at 12,
    // which a monitor retrying without pause would exceed.
    const int before = fake.Calls().establish + fake.Calls().getStatusChange;
    test::PumpFor(invoker, 1000ms);
    const int attempts = fake.Calls().establish + fake.Calls().getStatusChange - before;
    EXPECT_LE(attempts, 12) << "the monitoring must pause while the service is away";

    sink.events.clear();
    fake.SetServiceDown(0);
    ASSERT_TRUE(
        test::PumpUntil(invoker, [&] { return session.FindReader("Reader A") != nullptr; }));
    // Recovery may report other events first, so only the last two are fixed: reestablished, then
    // the reader found again.
    ASSERT_GE(sink.events.size(), 4u);
    EXPECT_EQ(sink.events.back(), (ReportedEvent{E::ReaderFound, 0, "Reader A"}));
    EXPECT_EQ(sink.events[sink.events.size() - 2],
              (ReportedEvent{E::PCSCConnectionReestablished, 0, ""}));
}

TEST_F(PCSCSessionTest, ClosingStopsEveryThreadQuickly) {
    fake.AddReader("Reader A");
    fake.AddReader("Reader B");
    session.EstablishPCSCConnection();
    session.StartMonitoring();
    ASSERT_TRUE(test::PumpUntil(invoker, [&] { return session.ReaderNames().size() == 2; }));
    test::PumpFor(invoker, 100ms);
    const auto start = std::chrono::steady_clock::now();
    // Closing must stop the monitoring of both readers and unload the binding within 300 ms.
    session.ClosePCSC();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 300ms);
    EXPECT_FALSE(session.Binding().Loaded());
}

} // namespace
} // namespace orvena
