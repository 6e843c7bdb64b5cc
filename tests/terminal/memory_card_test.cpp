// The memory-card read against the simulated maker's library: which library
// a reader gets, what the library is asked in which order, what is reported,
// and that the library is gone again after every read.
#include "sims/memory_card_sim.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"
#include "terminal/fake_pcsc_fixture.h"
#include "terminal/memory_card.h"
#include "terminal/memory_card_reading.h"
#include "ui/catalogue/language.h"
#include "ui/catalogue/terminal_messages.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvena {
namespace {

using test::ReportedEvent;
using E = TerminalEvent;
using Lines = std::vector<std::string>;
using Events = std::vector<ReportedEvent>;

// Reader used by most cases; its vendor string selects the library whose load and unload appear in
// kLoadUnload.
const std::string kReader = "Quentra Inc. CardMan 3121 00 00";
const std::string kLoadUnload[] = {"load libmcqnt.so", "unload libmcqnt.so"};

// The standard template. The simulated card memory is built around it, and a good read must return
// it byte for byte.
ByteString Template() {
    return test::KVKTemplateBuilder::Standard().Build();
}

class MemoryCardTest : public ::testing::Test {
protected:
    // English is set so message texts compare as written. The library folder is set before any
    // read because the library is looked up there on each read. The session needs a PC/SC context
    // because Initialize passes it to the library; events from opening it are cleared so each test
    // sees only its own.
    void SetUp() override {
        SetCurrentLanguage(Language::English);
        UseLibraries(MCSIM_LIBRARY_DIR);
        mcsim::Reset();
        mcsim::Control().memory = mcsim::KVKMemoryImage(Template());
        session.EstablishPCSCConnection();
        ASSERT_NE(session.MainContext(), 0u);
        sink.events.clear();
    }

    static void UseLibraries(const std::string& folder) {
        setenv("ORVENA_LIBRARY_DIR", folder.c_str(), 1);
    }

    // The simulation's log line for initialise. The session context is printed as upper-case hex
    // without leading zeros, so a context of 0x1A gives "pcsc=1A".
    std::string Initialize(const std::string& reader = kReader) const {
        char context[24];
        std::snprintf(context, sizeof context, "%llX",
                      static_cast<unsigned long long>(session.MainContext()));
        return "MCardInitialize pcsc=" + std::string(context) + " reader=" + reader;
    }
    // After a reset the simulation's first context is 00C70001; only the card type changes between
    // connect attempts.
    static std::string Connect(int type) {
        return "MCardConnect context=00C70001 mode=0 type=" + std::to_string(type);
    }
    // A full read: zone 0, offset 0, 256 bytes. The length tests below rely on this buffer size.
    static constexpr const char* kRead = "MCardReadMemory card=00CA0001 zone=0 offset=0 length=256";
    static constexpr const char* kDisconnect = "MCardDisconnect card=00CA0001 disposition=2";
    static constexpr const char* kShutdown = "MCardShutdown context=00C70001";

    static Lines LoadedAndReleased() {
        return Lines(std::begin(kLoadUnload), std::end(kLoadUnload));
    }

    // Declared first, because members are built in order: the fake is bound, reset and placed in
    // the environment before the session below opens its context.
    test::FakePCSC& fake = test::FakePCSC::Bind();
    test::RecordingSink sink;
    QueuedInvoker invoker;
    TPCSCSession session{sink, invoker};
    // A fixed clock, so the record's read date can be compared exactly.
    test::FixedClock clock{46000.5};
    // Uses session, sink and clock, so it must be declared after them.
    TMCardKVKReading reading{session, sink, clock};
};

TEST_F(MemoryCardTest, AKVKIsReadThroughTheQuentraLibraryWhichIsReleasedAfterEachRead) {
    auto record = reading.ReadKVKMemoryCard(kReader);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->FileName(), kCardFileName);
    EXPECT_EQ(record->Data().Name.view(), "Mustermann");
    EXPECT_EQ(record->Data().Ort.view(), "M\xFCnchen");
    EXPECT_EQ(record->GetReadDate(), clock.value);
    EXPECT_EQ(ByteView(reinterpret_cast<const char*>(record->Image().RawData.data()),
                       record->RawLength()),
              Template());
    EXPECT_EQ(sink.events, (Events{{E::KVKFound, 0, kReader}}));
    // One read makes exactly these five library calls in this order, with one load and one unload.
    EXPECT_EQ(mcsim::Calls(), (Lines{Initialize(), Connect(6), kRead, kDisconnect, kShutdown}));
    EXPECT_EQ(mcsim::Loads(), LoadedAndReleased());

    // Nothing is kept between reads: the library is loaded and initialised anew.
    ASSERT_TRUE(reading.ReadKVKMemoryCard(kReader));
    // Two loads and two unloads over both reads.
    EXPECT_EQ(mcsim::Loads().size(), 4u);
    // Index 5 is the first call of the second read, after the five made by the first.
    EXPECT_EQ(mcsim::Calls()[5], Initialize());
    // The second read's context is a new one, 00C70002, and that is the one shut down.
    EXPECT_EQ(mcsim::Calls().back(), "MCardShutdown context=00C70002");
}

TEST_F(MemoryCardTest, TheReadersMakerChoosesTheLibrary) {
    struct Case {
        std::string reader;
        std::string library; // empty: not supported
    };
    const Case cases[] = {
        {"Quentra Inc. CardMan 3121 00 00", "libmcqnt.so"},
        {"Tavrion CR30 [CCID] 00 00", "libmcqnt.so"},
        {"Tavrion KARTEX MC-1 00 00", "libmckartex.so"},
        {"Quentra Inc. KARTEX 2 00 00", "libmckartex.so"},
        {"quentra inc. CardMan 3121 00 00", ""}, // the vendor strings are case-sensitive
        {"TAVRION CR30 00 00", ""},
        {"KARTEX MC-1 00 00", ""}, // KARTEX alone names no supported maker
        {"Generic USB Reader 00 00", ""},
    };
    for (const Case& c : cases) {
        mcsim::Reset();
        mcsim::Control().memory = mcsim::KVKMemoryImage(Template());
        sink.events.clear();
        // LibraryFor is checked on its own as well as through a read, so a wrong mapping and a
        // wrong read path fail separately.
        EXPECT_EQ(TMCardRaw::LibraryFor(c.reader), c.library) << c.reader;
        const auto record = reading.ReadKVKMemoryCard(c.reader);
        // An unsupported reader is reported once and stops before any library is loaded or called.
        if (c.library.empty()) {
            EXPECT_FALSE(record) << c.reader;
            EXPECT_EQ(sink.events, (Events{{E::MemoryCardNotInitialised, 0, c.reader}}))
                << c.reader;
            EXPECT_TRUE(mcsim::Loads().empty()) << c.reader;
            EXPECT_TRUE(mcsim::Calls().empty()) << c.reader;
        } else {
            EXPECT_TRUE(record) << c.reader;
            EXPECT_EQ(mcsim::Loads(), (Lines{"load " + c.library, "unload " + c.library}))
                << c.reader;
            ASSERT_FALSE(mcsim::Calls().empty()) << c.reader;
            EXPECT_EQ(mcsim::Calls()[0], Initialize(c.reader)) << c.reader;
        }
    }
    EXPECT_EQ(TerminalEventMessage(E::MemoryCardNotInitialised, 0, "Generic USB Reader 00 00"),
              "MCard not initialised for Generic USB Reader 00 00");
}

TEST_F(MemoryCardTest, AMissingOrIncompleteLibraryLeavesTheCardUnread) {
    // A folder named by process id, so parallel runs do not share it.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("orvena-mcard-none-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    UseLibraries(empty.string());
    // With no library file present, nothing is loaded at all.
    EXPECT_FALSE(reading.ReadKVKMemoryCard(kReader));
    EXPECT_TRUE(mcsim::Loads().empty());
    std::filesystem::remove_all(empty);

    UseLibraries(MCSIM_INCOMPLETE_DIR);
    EXPECT_FALSE(reading.ReadKVKMemoryCard(kReader));
    // Opened, found lacking one entry point, and not kept.
    EXPECT_EQ(mcsim::Loads(),
              (Lines{"load incomplete libmcqnt.so", "unload incomplete libmcqnt.so"}));

    // Neither case reaches any library function, and each read is reported once as not
    // initialised.
    EXPECT_TRUE(mcsim::Calls().empty());
    EXPECT_EQ(sink.events, (Events{{E::MemoryCardNotInitialised, 0, kReader},
                                   {E::MemoryCardNotInitialised, 0, kReader}}));
}

TEST_F(MemoryCardTest, TheForwardersCallNothingWhileNotReady) {
    {
        // A reader with no library: every forwarder returns -1 and calls nothing. Scoping the
        // object also brings its destructor under the empty call log checked next.
        TMCardRaw unsupported("Generic USB Reader 00 00");
        EXPECT_FALSE(unsupported.Ready());
        EXPECT_TRUE(unsupported.LibraryName().empty());
        mcard::Context context = 0;
        mcard::Handle card = 0;
        std::uint32_t version = 0;
        std::uint8_t buffer[4];
        std::uint32_t length = sizeof buffer;
        EXPECT_EQ(unsupported.Initialize(1, context, version), -1);
        EXPECT_EQ(unsupported.Connect(context, 0, 6, card), -1);
        EXPECT_EQ(unsupported.ReadMemory(card, 0, 0, buffer, length), -1);
        EXPECT_EQ(unsupported.Disconnect(card, 2), -1);
        EXPECT_EQ(unsupported.Shutdown(context), -1);
    }
    EXPECT_TRUE(mcsim::Calls().empty());

    TMCardRaw mcard(kReader);
    ASSERT_TRUE(mcard.Ready());
    EXPECT_EQ(mcard.LibraryName(), "libmcqnt.so");
    EXPECT_EQ(mcard.ReaderName(), kReader);
    mcard::Context context = 0;
    mcard::Handle card = 0;
    std::uint32_t version = 0;
    mcsim::Control().initializeResult = 5;
    // A nonzero initialise result is passed back unchanged and leaves the object not ready, so
    // Connect and Shutdown refuse with -1.
    EXPECT_EQ(mcard.Initialize(1, context, version), 5);
    EXPECT_FALSE(mcard.Ready());
    EXPECT_EQ(mcard.Connect(context, 0, 6, card), -1);
    EXPECT_EQ(mcard.Shutdown(context), -1); // no context to close

    mcsim::Control().initializeResult = 0; // the library is still held: a new try
    // 0x1234 appears as pcsc=1234 because the context is logged in hex.
    EXPECT_EQ(mcard.Initialize(0x1234, context, version), 0);
    EXPECT_TRUE(mcard.Ready());
    EXPECT_EQ(mcard.Shutdown(context), 0);
    // Shutdown closes the context and makes the object not ready again, so the next Connect
    // refuses.
    EXPECT_FALSE(mcard.Ready());
    EXPECT_EQ(mcard.Connect(context, 0, 6, card), -1);
    // Only the two initialise attempts and the one real shutdown reach the library; every refused
    // call is missing from the log.
    EXPECT_EQ(mcsim::Calls(), (Lines{"MCardInitialize pcsc=1 reader=" + kReader,
                                     "MCardInitialize pcsc=1234 reader=" + kReader, kShutdown}));
}

TEST_F(MemoryCardTest, EachFailingCallIsReportedAndWhatWasOpenedIsClosed) {
    struct Case {
        std::string what;
        std::function<void(mcsim::Settings&)> setup;
        ReportedEvent reported;
        std::string message;
        Lines calls;
    };
    const Case cases[] = {
        {"initialise",
         [](mcsim::Settings& s) { s.initializeResult = static_cast<mcard::Result>(0xC000001D); },
         {E::MemoryCardInitFailed, 0xC000001D, kReader},
         "InitMCardLibrary failed with error code 0xC000001D for " + kReader,
         {Initialize()}}, // no shutdown without a context
        {"connect with every card type",
         [](mcsim::Settings& s) {
             // With no type accepted, types 6, 4 and 9 are each refused with their own code. The
             // report carries the last one, 0x1A, and shutdown still follows.
             s.acceptedCardTypes.clear();
             s.refusalCodes = {{6, 0x11}, {4, 0x12}, {9, 0x1A}};
         },
         {E::MemoryCardConnectFailed, 0x1A, kReader}, // the last attempt's code
         "MCardConnect failed with error code 0x0000001A for " + kReader,
         {Initialize(), Connect(6), Connect(4), Connect(9), kShutdown}},
        {"read",
         [](mcsim::Settings& s) { s.readResult = 0xFE; },
         {E::MemoryCardReadFailed, 0xFE, kReader},
         "MCardReadMemory failed with error code 0x000000FE for " + kReader,
         {Initialize(), Connect(6), kRead, kDisconnect, kShutdown}},
    };
    for (const Case& c : cases) {
        mcsim::Reset();
        mcsim::Control().memory = mcsim::KVKMemoryImage(Template());
        c.setup(mcsim::Control());
        sink.events.clear();
        EXPECT_FALSE(reading.ReadKVKMemoryCard(kReader)) << c.what;
        EXPECT_EQ(sink.events, (Events{c.reported})) << c.what;
        // Codes print as eight hex digits: 0xFE becomes 0x000000FE, while 0xC000001D already has
        // eight.
        EXPECT_EQ(TerminalEventMessage(c.reported.event, c.reported.code, c.reported.name),
                  c.message)
            << c.what;
        EXPECT_EQ(mcsim::Calls(), c.calls) << c.what;
        // Whichever call fails, the library is unloaded again.
        EXPECT_EQ(mcsim::Loads(), LoadedAndReleased()) << c.what;
    }
}

// Types are tried as 6, 4, then 9; refusals before an accepted type produce no event.
TEST_F(MemoryCardTest, ACardOfTypeNineIsReadAfterTwoSilentRefusals) {
    mcsim::Control().acceptedCardTypes = {9};
    EXPECT_TRUE(reading.ReadKVKMemoryCard(kReader));
    EXPECT_EQ(sink.events, (Events{{E::KVKFound, 0, kReader}}));
    EXPECT_EQ(mcsim::Calls(), (Lines{Initialize(), Connect(6), Connect(4), Connect(9), kRead,
                                     kDisconnect, kShutdown}));
}

TEST_F(MemoryCardTest, OnlyTheLengthTheLibraryReportsGoesOnToTheTemplate) {
    // Bytes behind the template that the library leaves in the buffer but
    // does not count as read.
    const ByteString image = mcsim::KVKMemoryImage(Template());
    // Seven extra bytes appended after the image.
    mcsim::Control().memory = image + ByteString("\x85\x03Max\x55\x55", 7);

    // The library counts only the image's own length, so the seven bytes left in the buffer are
    // ignored.
    mcsim::Control().reportedLength = static_cast<std::uint32_t>(image.size());
    auto record = reading.ReadKVKMemoryCard(kReader);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->RawLength(), Template().size());

    // The same card read in full keeps those bytes with the template.
    mcsim::Control().reportedLength.reset();
    // With no length set, the whole memory counts as read, so the raw template grows by 7.
    record = reading.ReadKVKMemoryCard(kReader);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->RawLength(), Template().size() + 7);
}

// Any reported length above 256 is cut to the 256-byte buffer. The template then runs from
// templateStart to byte 256: a template starting at byte 10 gives 246. This holds for 257, 65536
// and the 32-bit maximum alike.
TEST_F(MemoryCardTest, ALengthBeyondTheBufferTakesTheWholeBufferAndNoMore) {
    ByteString image = mcsim::KVKMemoryImage(Template());
    const std::size_t templateStart = image.size() - Template().size();
    // Padding to 300 bytes puts data past the buffer, so a cut made too late would show as extra
    // length.
    image.resize(300, '\xFF');
    for (std::uint32_t reported : {257u, 0x10000u, 0xFFFFFFFFu}) {
        mcsim::Reset();
        mcsim::Control().memory = image;
        mcsim::Control().reportedLength = reported;
        sink.events.clear();
        auto record = reading.ReadKVKMemoryCard(kReader);
        ASSERT_TRUE(record) << reported;
        EXPECT_EQ(record->RawLength(), 256 - templateStart) << reported;
        EXPECT_EQ(sink.events, (Events{{E::KVKFound, 0, kReader}})) << reported;
    }
}

TEST_F(MemoryCardTest, AnImageWithoutAUsableTemplateIsAnInvalidCard) {
    ByteString wrongHeader = mcsim::KVKMemoryImage(Template());
    // Byte 3 lies in the header, so this image fails on its header alone.
    wrongHeader[3] = '\x92';
    const std::pair<std::string, ByteString> cases[] = {
        {"header not 13 10 91", wrongHeader},
        {"nothing read", ByteString()},
        {"no template behind the header", ByteString("\xA2\x13\x10\x91\x82\x01\x00", 7)},
    };
    for (const auto& [what, memory] : cases) {
        mcsim::Reset();
        mcsim::Control().memory = memory;
        sink.events.clear();
        EXPECT_FALSE(reading.ReadKVKMemoryCard(kReader)) << what;
        // Each case is reported as an invalid card and nothing more.
        EXPECT_EQ(sink.events, (Events{{E::InvalidCard, 0, kReader}})) << what;
        // The card and the library were released before the image was looked at.
        EXPECT_EQ(mcsim::Calls(), (Lines{Initialize(), Connect(6), kRead, kDisconnect, kShutdown}))
            << what;
        EXPECT_EQ(mcsim::Loads(), LoadedAndReleased()) << what;
    }
    EXPECT_EQ(TerminalEventMessage(E::InvalidCard, 0, kReader), "Invalid card found in " + kReader);
}

TEST_F(MemoryCardTest, ATemplateThatFailsDecodingEndsSilentlyAfterKVKFound) {
    ByteString broken = Template();
    broken.back() = static_cast<char>(broken.back() ^ 1); // checksum
    mcsim::Control().memory = mcsim::KVKMemoryImage(broken);
    // The image passes the header check, so KVKFound is reported. Decoding then fails, and no
    // further event follows.
    EXPECT_FALSE(reading.ReadKVKMemoryCard(kReader));
    EXPECT_EQ(sink.events, (Events{{E::KVKFound, 0, kReader}}));
    EXPECT_EQ(TerminalEventMessage(E::KVKFound, 0, kReader), "KVK found in " + kReader);
}

} // namespace
} // namespace orvena
