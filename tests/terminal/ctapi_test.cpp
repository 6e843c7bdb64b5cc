// The CT-API binding and the terminal object against the simulated
// Navira500, the containers of an eGK record, the terminal's read date and
// the dump of a record that does not decode.
#include "decode/hex.h"
#include "decode/kvk_card.h"
#include "sims/ctapi_sim_fixture.h"
#include "terminal/ctapi.h"
#include "terminal/ctapi_record_dump.h"
#include "terminal/ctapi_record_import.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The result of TryEncodeDateTime is not checked, so an invalid date or time returns 0.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    TDateTime value = 0;
    TryEncodeDateTime(y, m, d, h, n, s, value);
    return value;
}

class CTAPITest : public ::testing::Test {
protected:
    // sim is the object returned by test::CtSim::Bind. binding is constructed anew for each test
    // and starts unloaded.
    test::CtSim& sim = test::CtSim::Bind();
    TCTAPI binding;
};

TEST_F(CTAPITest, TheBindingForwardsOnlyWhenLoadedAndTellsWhatFailed) {
    std::uint8_t command[] = {0x20, 0x11, 0x00, 0x00, 0x00};
    std::uint8_t response[16] = {};
    std::uint16_t length = sizeof response;
    // Before Load, every entry point returns kNotLoaded and the simulator logs no call.
    EXPECT_EQ(binding.CT_init(0, 3), TCTAPI::kNotLoaded);
    EXPECT_EQ(binding.CT_data(0, 1, 2, sizeof command, command, length, response),
              TCTAPI::kNotLoaded);
    EXPECT_EQ(binding.CT_close(0), TCTAPI::kNotLoaded);
    EXPECT_TRUE(sim.CallLog().empty());

    ASSERT_EQ(binding.Load(), TCTAPI::kLoaded);
    EXPECT_EQ(binding.CT_init(0, 3), 0);
    // The library's own failure code comes back as it is and is not mapped to a binding code.
    EXPECT_EQ(binding.CT_init(0, 3), -1); // the library's own code, unchanged
    EXPECT_EQ(binding.CT_data(0, 1, 2, sizeof command, command, length, response), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(response[0], 0x95);
    EXPECT_EQ(binding.CT_close(0), 0);
    binding.Unload();
    EXPECT_EQ(binding.CT_close(0), TCTAPI::kNotLoaded);
    // The log holds one line per forwarded call, and the CT_data bytes 20 11 00 00 00 are named
    // ResetCT. Nothing appears after Unload.
    EXPECT_EQ(sim.CallLog(), (Lines{"0 CT_init 3", "0 CT_init 3", "0 ResetCT", "0 CT_close"}));

    // Load takes the library folder from ORVENA_LIBRARY_DIR. A library without an entry point
    // leaves the binding unloaded, and a folder without a library gives kLibraryMissing.
    setenv("ORVENA_LIBRARY_DIR", CTAPI_SIM_INCOMPLETE_DIR, 1);
    EXPECT_EQ(binding.Load(), TCTAPI::kEntryPointMissing);
    EXPECT_FALSE(binding.Loaded());
    EXPECT_EQ(binding.CT_init(0, 3), TCTAPI::kNotLoaded);
    setenv("ORVENA_LIBRARY_DIR", "/nonexistent/orvena-ctapi", 1);
    EXPECT_EQ(binding.Load(), TCTAPI::kLibraryMissing);
}

TEST_F(CTAPITest, APortNameStaysAsItStandsAndItsDigitsGiveThePortNumber) {
    // The trailing digits of the name give the port, for example ttyACM0 gives 0 and ttyUSB12
    // gives 12. The terminal number is the first constructor argument.
    const TCTAPIReaderObject acm(0, nullptr, "ttyACM0");
    EXPECT_EQ(acm.Name(), "ttyACM0");
    EXPECT_EQ(acm.PortNumber(), 0);
    const TCTAPIReaderObject usb(7, nullptr, "ttyUSB12");
    EXPECT_EQ(usb.Name(), "ttyUSB12");
    EXPECT_EQ(usb.PortNumber(), 12);
    EXPECT_EQ(usb.TerminalNumber(), 7);
    EXPECT_FALSE(usb.Initialised());
    EXPECT_TRUE(usb.ImportPending());
}

TEST_F(CTAPITest, WithoutABindingNothingIsCalled) {
    TCTAPIReaderObject unbound(0, nullptr, "ttyACM3");
    // With a null binding, Init and Close return kNoBinding and ResetCT returns kNoStatus.
    EXPECT_EQ(unbound.Init(), TCTAPIReaderObject::kNoBinding);
    EXPECT_EQ(unbound.Close(), TCTAPIReaderObject::kNoBinding);
    EXPECT_EQ(unbound.ResetCT(), TCTAPIReaderObject::kNoStatus);

    TCTAPIReaderObject notLoaded(0, &binding, "ttyACM3");
    // With an unloaded binding, Init passes on the binding's kNotLoaded, while Close still gives
    // kNoBinding.
    EXPECT_EQ(notLoaded.Init(), TCTAPI::kNotLoaded);
    EXPECT_EQ(notLoaded.Close(), TCTAPIReaderObject::kNoBinding);
    EXPECT_EQ(notLoaded.RequestICC(), TCTAPIReaderObject::kNoCard);
    EXPECT_TRUE(notLoaded.Response().empty());
    EXPECT_TRUE(sim.CallLog().empty());
}

TEST_F(CTAPITest, InitOpensTheTerminalOnItsPortAndDestructionClosesIt) {
    ASSERT_EQ(binding.Load(), TCTAPI::kLoaded);
    {
        // Leaving the scope without calling Close closes the terminal from the destructor; this is
        // the first CT_close in the log.
        TCTAPIReaderObject terminal(5, &binding, "ttyUSB12");
        EXPECT_EQ(terminal.Init(), 0);
        EXPECT_TRUE(terminal.Initialised());
    }
    {
        TCTAPIReaderObject terminal(5, &binding, "ttyUSB12");
        EXPECT_EQ(terminal.Init(), 0);
        EXPECT_EQ(terminal.Close(), 0);
        // After an explicit Close, the destructor sends no second CT_close.
        EXPECT_FALSE(terminal.Initialised()); // not closed a second time
    }
    // With port 12 detached, CT_init fails with -8, and the destructor sends no CT_close because
    // the terminal was never initialised.
    sim.SetDetached(12, 1);
    {
        TCTAPIReaderObject terminal(5, &binding, "ttyUSB12");
        EXPECT_EQ(terminal.Init(), -8);
        EXPECT_FALSE(terminal.Initialised());
    }
    // Each CT_init receives port 12, taken from ttyUSB12, and terminal number 5.
    EXPECT_EQ(sim.CallLog(),
              (Lines{"5 CT_init 12", "5 CT_close", "5 CT_init 12", "5 CT_close", "5 CT_init 12"}));
}

TEST_F(CTAPITest, EachCommandSendsItsBytesToItsAddress) {
    const ByteString kvk = test::TerminalKVKTemplate();
    const test::EGKRecordFiles egk = test::TerminalEGKRecord();
    sim.AddKVK(3, kvk);
    sim.AddEGK(3, egk);
    ASSERT_EQ(binding.Load(), TCTAPI::kLoaded);
    TCTAPIReaderObject terminal(0, &binding, "ttyACM3");
    ASSERT_EQ(terminal.Init(), 0);

    // The status is the last two answer bytes read high byte first, for example 95 00 gives
    // 0x9500.
    EXPECT_EQ(terminal.ResetCT(), 0x9500);
    // RequestICC reports the kind of the first record queued at the port. After EraseRecord the
    // eGK behind it is seen, and once both records are erased the result is kNoCard.
    EXPECT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kMemoryCardRecord);
    EXPECT_EQ(terminal.SelectKVK(), 0x9000);
    EXPECT_EQ(terminal.ReadKVKRecord(), 0x9000);
    EXPECT_EQ(terminal.Response(), kvk);
    EXPECT_EQ(terminal.EraseRecord(), 0x9000);
    EXPECT_EQ(terminal.EjectICC(), 0x9000);
    EXPECT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kProcessorCardRecord);
    EXPECT_EQ(terminal.SelectHCA(), 0x9000);
    EXPECT_EQ(terminal.ReadStatusVD(), 0x9000);
    // Each read leaves its answer data, without the status bytes, in Response.
    EXPECT_EQ(terminal.Response(), egk.statusText);
    EXPECT_EQ(terminal.ReadPD(), 0x9000);
    EXPECT_EQ(terminal.Response(), egk.personalDataFile);
    EXPECT_EQ(terminal.ReadVD(), 0x9000);
    EXPECT_EQ(terminal.Response(), egk.insuranceDataFile);
    EXPECT_EQ(terminal.EraseRecord(), 0x9000);
    EXPECT_EQ(terminal.EjectICC(), 0x9000);
    EXPECT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kNoCard);
    EXPECT_EQ(sim.RecordCount(3), 0u);

    // The simulator names a command only for its exact bytes at its address.
    EXPECT_EQ(sim.CallLog(),
              (Lines{"0 CT_init 3", "0 ResetCT", "0 RequestICC", "0 SelectKVK", "0 ReadKVKRecord",
                     "0 EraseRecord", "0 EjectICC", "0 RequestICC", "0 SelectHCA", "0 ReadStatusVD",
                     "0 ReadPD", "0 ReadVD", "0 EraseRecord", "0 EjectICC", "0 RequestICC"}));
}

TEST_F(CTAPITest, SelectKVKTriesTheSecondIdentifierOnAnyOtherStatus) {
    sim.AddKVK(3, test::TerminalKVKTemplate());
    sim.AddEGK(3, test::TerminalEGKRecord());
    ASSERT_EQ(binding.Load(), TCTAPI::kLoaded);
    TCTAPIReaderObject terminal(0, &binding, "ttyACM3");
    ASSERT_EQ(terminal.Init(), 0);
    // The first SelectKVK answers 6A81. Any status other than success leads to the second
    // identifier, which is logged as SelectKVKAlt.
    sim.Inject(3, "SelectKVK", 1, 0x6A81, 0);
    ASSERT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kMemoryCardRecord);
    EXPECT_EQ(terminal.SelectKVK(), 0x9000);
    terminal.EraseRecord();
    ASSERT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kProcessorCardRecord);
    // On an eGK both identifiers fail, and the status of the second attempt, 6A82, is returned.
    EXPECT_EQ(terminal.SelectKVK(), 0x6A82); // an eGK answers neither
    EXPECT_EQ(sim.CallLog(),
              (Lines{"0 CT_init 3", "0 RequestICC", "0 SelectKVK", "0 SelectKVKAlt",
                     "0 EraseRecord", "0 RequestICC", "0 SelectKVK", "0 SelectKVKAlt"}));
}

TEST_F(CTAPITest, AnExchangeWithoutTwoAnswerBytesGivesStatusOne) {
    struct Case {
        const char* what;
        signed char result;
        ByteString answer;
        unsigned claimedLength;
    };
    // Each case is either a failing library return code or an answer that lacks two status bytes:
    // none, one byte, or a length of 65535 that no buffer holds.
    const std::vector<Case> cases = {
        {"the library fails", -10, {}, 0},
        {"no answer", 0, {}, 0},
        {"one byte", 0, ByteString("\x90", 1), 0},
        {"more claimed than the buffer holds", 0, ByteString("\x90\x00", 2), 65535},
    };
    ASSERT_EQ(binding.Load(), TCTAPI::kLoaded);
    TCTAPIReaderObject terminal(0, &binding, "ttyACM3");
    ASSERT_EQ(terminal.Init(), 0);
    for (const Case& c : cases) {
        if (c.result != 0)
            sim.Inject(3, "ResetCT", 1, 0, c.result);
        else
            sim.InjectAnswer(3, "ResetCT", 1, test::CtSim::Bytes(c.answer), c.answer.size(),
                             c.claimedLength);
        // Each of these cases gives kNoStatus and leaves at most one byte in Response.
        EXPECT_EQ(terminal.ResetCT(), TCTAPIReaderObject::kNoStatus) << c.what;
        EXPECT_LE(terminal.Response().size(), 1u) << c.what;
        // With the exchange failing, RequestICC reports kNoCard rather than a card kind.
        sim.Inject(3, "RequestICC", 1, 0, c.result != 0 ? c.result : -10);
        EXPECT_EQ(terminal.RequestICC(), TCTAPIReaderObject::kNoCard) << c.what;
    }
    // And a sound answer afterwards: the status is taken off the response.
    sim.InjectAnswer(3, "ResetCT", 1, test::CtSim::Bytes(ByteString("\x01\x02\x95\x00", 4)), 4, 0);
    EXPECT_EQ(terminal.ResetCT(), 0x9500);
    EXPECT_EQ(terminal.Response(), ByteString("\x01\x02", 2));
}

// --- The containers of an eGK record ------------------------------------

ByteString Word(int value) {
    // The high byte comes first, the same order in which the four offsets are read from the
    // answer.
    return ByteString{static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// An insurance data answer of `size` bytes with the given four offsets.
ByteString VDAnswer(int vdStart, int vdEnd, int gvdStart, int gvdEnd, std::size_t size) {
    // Four words hold the start and inclusive end of the insurance data, then of the protected
    // data. The filler byte i*7 gives each position distinct content, so a wrong offset produces a
    // mismatch.
    ByteString answer = Word(vdStart) + Word(vdEnd) + Word(gvdStart) + Word(gvdEnd);
    for (std::size_t i = answer.size(); i < size; ++i)
        answer.push_back(static_cast<char>(i * 7));
    return answer;
}

TEST(EGKRecordContainersTest, OffsetsAndLengthsAreCheckedAgainstTheAnswers) {
    struct Case {
        const char* what;
        ByteString pd;
        ByteString vd;
        bool found;
        std::size_t vdLength;
        std::size_t gvdStart; // 0: none taken
        std::size_t gvdLength;
    };
    const ByteString pd("\x00\x03xyzPADDING", 12);
    // Ends are inclusive: 8 to 57 gives 50 bytes, and 58 to 58+149 gives 150. Protected data is
    // taken only when its start is below 30000 and its length is between 101 and 29999 bytes.
    // Otherwise, or when its end lies before its start, the record is still found without it. A
    // short answer, bad insurance offsets, or protected data beyond the answer make the lookup
    // fail.
    const std::vector<Case> cases = {
        {"as on the card", pd, VDAnswer(8, 57, 58, 58 + 149, 300), true, 50, 58, 150},
        {"no protected data", pd, VDAnswer(8, 57, 0xFFFF, 0xFFFF, 300), true, 50, 0, 0},
        {"protected data of 100 bytes are none", pd, VDAnswer(8, 57, 58, 157, 300), true, 50, 0, 0},
        {"101 bytes are taken", pd, VDAnswer(8, 57, 58, 158, 300), true, 50, 58, 101},
        {"29999 bytes are taken", pd, VDAnswer(8, 57, 58, 58 + 29998, 30100), true, 50, 58, 29999},
        {"30000 bytes are none", pd, VDAnswer(8, 57, 58, 58 + 29999, 30100), true, 50, 0, 0},
        {"a start from 30000 on is none", pd, VDAnswer(8, 57, 30000, 30100, 30200), true, 50, 0, 0},
        {"a start below 30000 is taken", pd, VDAnswer(8, 57, 29999, 30100, 30200), true, 50, 29999,
         102},
        {"end before start", pd, VDAnswer(8, 57, 158, 58, 300), true, 50, 0, 0},
        {"personal data answer too short", ByteString("\x00", 1),
         VDAnswer(8, 57, 0xFFFF, 0xFFFF, 300), false, 0, 0, 0},
        {"insurance data answer too short", pd, ByteString(7, '\0'), false, 0, 0, 0},
        {"insurance data end before start", pd, VDAnswer(8, 6, 0xFFFF, 0xFFFF, 300), false, 0, 0,
         0},
        {"insurance data beyond the answer", pd, VDAnswer(8, 300, 0xFFFF, 0xFFFF, 300), false, 0, 0,
         0},
        {"protected data beyond the answer", pd, VDAnswer(8, 57, 58, 358, 300), false, 0, 0, 0},
        {"offsets far past the answer", pd, VDAnswer(0xFFF0, 0xFFFF, 0x7000, 0x7100, 20), false, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        TEGKRecordContainers containers;
        ASSERT_EQ(FindEGKRecordContainers(c.pd, c.vd, containers), c.found) << c.what;
        if (!c.found)
            continue;
        // The personal data: everything behind the two length bytes.
        EXPECT_EQ(containers.personalData, ByteView(c.pd).substr(2)) << c.what;
        EXPECT_EQ(containers.insuranceData, ByteView(c.vd).substr(8, c.vdLength)) << c.what;
        if (c.gvdStart == 0)
            EXPECT_TRUE(containers.protectedData.empty()) << c.what;
        else
            EXPECT_EQ(containers.protectedData, ByteView(c.vd).substr(c.gvdStart, c.gvdLength))
                << c.what;
    }
}

TEST(EGKRecordContainersTest, AContainerExpandsAsACardDocumentDoes) {
    // Compressing the sample documents and expanding the personal container again must give back
    // the sample text exactly.
    const auto containers = cardsim::CompressEGKDocuments(cardsim::SampleEGKDocuments());
    ByteString text;
    ASSERT_TRUE(ExpandEGKContainer(containers.personalData, text));
    // One line: the layout's line breaks are trimmed away again.
    EXPECT_EQ(text, cardsim::SampleEGKDocuments().personalData);
    // Input that is not gzip still succeeds but gives empty text. An expanded document that is too
    // large, here 40007 bytes, fails.
    EXPECT_TRUE(ExpandEGKContainer(ByteString("not gzip"), text));
    EXPECT_TRUE(text.empty());

    // A document longer than a card read accepts is refused.
    const ByteString longDocument = "<a>" + ByteString(40000, 'x') + "</a>";
    EXPECT_FALSE(ExpandEGKContainer(cardsim::GzipCompress(longDocument), text));
}

TEST(TerminalReadDateTest, TheDateElementAfterTheLeadingElement) {
    struct Case {
        const char* what;
        ByteString status;
        TDateTime expected;
    };
    // TerminalStatusText builds a 30-byte status around the date digits, which read as day, month,
    // year: 01022011 is 1 February 2011.
    const ByteString dated = test::TerminalStatusText("01022011");
    ASSERT_EQ(dated.size(), 30u);
    ByteString notFramed = dated;
    // Replacing the leading 0xA0 byte removes the element that the date element must follow.
    notFramed[0] = '\x30';
    // Every unusable status gives 0 rather than an error. This covers a status too short, a wrong
    // leading tag, no date element, day 32, and date bytes overwritten with 0xFF.
    const std::vector<Case> cases = {
        {"a dated status", dated, At(2011, 2, 1)},
        {"followed by more elements", dated + ByteString("\x92\x02xy", 4), At(2011, 2, 1)},
        {"no date element", test::TerminalStatusText("") + ByteString(12, '\x20'), 0},
        {"shorter than 30 bytes", ByteString("\xA0\x01\x00\x91\x08", 5) + "01022011", 0},
        {"no leading 0xA0 element", notFramed, 0},
        {"an invalid date", test::TerminalStatusText("32012011"), 0},
        {"a date element cut short", dated.substr(0, 24) + ByteString(8, '\xFF'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalReadDate(c.status), c.expected) << c.what;
}

// --- The dump of a record that does not decode ---------------------------

class RecordDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id so separate test processes do not share it. It is
        // cleared first in case an earlier run left files behind.
        folder = fs::temp_directory_path() / ("orvena-dump-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ByteString binary;
        for (int i = 0; i < 40; ++i)
            binary.push_back(static_cast<char>(i * 13));
        // The three answers cover text data, 40 binary bytes with status 9001, and an empty
        // answer.
        record = {"eGK",
                  {{"ReadStatusVD", 0x9000, test::TerminalStatusText("01022011")},
                   {"ReadPD", 0x9001, binary},
                   {"ReadVD", 0x9000, {}}}};
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The answers of a dump, read back as support staff would.
    static std::vector<ByteString> AnswersOf(const std::string& text) {
        // An answer= line starts a new entry, and each line after it up to end is hex that
        // HexByteCount sizes and HexToBin decodes and appends.
        std::vector<ByteString> answers;
        std::istringstream lines(text);
        bool inAnswer = false;
        for (std::string line; std::getline(lines, line);) {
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

    fs::path folder;
    TRawTerminalRecord record;
};

TEST_F(RecordDumpTest, TheTextHoldsEveryAnswerInReadableHex) {
    const std::string text =
        RecordDumpText(record, "ttyACM3", At(2026, 5, 15, 10, 4, 5), "egk-layout");
    // The header gives the port, kind, erase time as DD.MM.YYYY - HH.MM.SS, reason and answer
    // count. Each answer follows as a line with its name, hex status and length, then hex lines,
    // the first here holding 16 bytes.
    EXPECT_TRUE(text.starts_with("ORVENA NAVIRA500 RECORD DUMP 1\n"
                                 "port=ttyACM3\n"
                                 "kind=eGK\n"
                                 "erased=15.05.2026 - 10.04.05\n"
                                 "reason=egk-layout\n"
                                 "answers=3\n"
                                 "answer=ReadStatusVD status=9000 length=30\n"
                                 "A0 12 4E 41 56 49 52 41 35 30 30 20 46 57 20 32\n"))
        << text;
    EXPECT_NE(text.find("answer=ReadPD status=9001 length=40\n"), std::string::npos);
    // An empty answer has only its header line, and a single end closes the dump.
    EXPECT_TRUE(text.ends_with("answer=ReadVD status=9000 length=0\nend\n"));
    const auto answers = AnswersOf(text);
    ASSERT_EQ(answers.size(), 3u);
    // Reading the hex back must reproduce every answer byte for byte.
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], record.answers[i].data);
}

TEST_F(RecordDumpTest, DumpsLandWholeUnderFreeNamesNoMaskTakes) {
    const std::string text = RecordDumpText(record, "ttyACM3", At(2026, 5, 15, 10, 4, 5), "x");
    const std::string exportFolder = folder.string() + "/";
    // Dumps go to an unreadable subfolder, named from a prefix, the port, the date and time, and a
    // counter. A slash in the port becomes an underscore, and the counter goes from 1 to 2 when
    // the same name already exists.
    const std::string first =
        WriteRecordDump(exportFolder, "ttyACM3", At(2026, 5, 15, 10, 4, 5), text);
    const std::string second =
        WriteRecordDump(exportFolder, "tty/ACM3", At(2026, 5, 15, 10, 4, 5), text);
    const std::string third =
        WriteRecordDump(exportFolder, "ttyACM3", At(2026, 5, 15, 10, 4, 5), text);
    EXPECT_EQ(first, exportFolder + "unreadable/navira500_ttyACM3_20260515_100405_1.dump");
    EXPECT_EQ(second, exportFolder + "unreadable/navira500_tty_ACM3_20260515_100405_1.dump");
    EXPECT_EQ(third, exportFolder + "unreadable/navira500_ttyACM3_20260515_100405_2.dump");
    EXPECT_EQ(Read(first), text);
    EXPECT_EQ(Read(third), text);
    int files = 0;
    // Exactly three .dump files remain, so a write leaves nothing else behind in the folder.
    for (const auto& entry : fs::directory_iterator(folder / "unreadable")) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".dump"); // no temporary file left behind
    }
    EXPECT_EQ(files, 3);

    // A folder that cannot take the subfolder gives no path.
    const fs::path blocked = folder / "blocked";
    fs::create_directories(blocked);
    // A plain file named unreadable blocks the subfolder from being created, so WriteRecordDump
    // returns an empty path.
    std::ofstream(blocked / "unreadable") << "a file in the way";
    EXPECT_EQ(WriteRecordDump(blocked.string() + "/", "ttyACM3", At(2026, 5, 15), text), "");
}

} // namespace
} // namespace orvena
