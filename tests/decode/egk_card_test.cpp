/*
 * Tests how TeGKCard reads the three health card documents over a simulated card and reader.
 * EGKRead joins a SimulatedEGK or SimulatedKVK to a SimulatedReader and to a TeGKCard whose
 * OnTransmit goes to that reader, so each APDU is traced and can be faulted. A document read sends
 * a SELECT, reads the length or offset header, then sends READ BINARY in chunks of at most 100
 * bytes. The tests compare the result code, status word, laid-out text and the exact list of
 * commands. Cards are built from sample documents, or from hand-made files that hit header and
 * offset limits. LayOutDocumentLines is tested on its own at the end.
 */
#include "decode/egk_card.h"
#include "decode/hex.h"
#include "tools/cardsim/core/sample_cards.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"
#include "tools/cardsim/core/simulated_reader.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvena {
namespace {

using cardsim::SimulatedCard;
using cardsim::SimulatedEGK;
using cardsim::SimulatedReader;

// The reader returns this as the transport result once the card is pulled, and the read must pass
// it out as its result code.
constexpr std::uint32_t kCardRemoved = 0x80100069;
const std::string kSelect = "00 A4 04 0C 06 D2 76 00 00 01 02";

ByteString Bytes(std::string_view hex) {
    ByteString out(HexByteCount(hex), '\0');
    HexToBin(hex, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

// A gzip member of exactly data + 23 bytes: one stored block.
ByteString StoredMember(ByteView data) {
    cardsim::GzipOptions options;
    options.deflate = {cardsim::DeflateBlockType::Stored, 65535};
    return cardsim::GzipCompress(data, options);
}

// A document of `size` bytes that line layout leaves as it is.
ByteString Document(std::size_t size) {
    // The leading part is 26 bytes, so size must be at least 30. The text has no "><" pair and no
    // lone line feed, so layout leaves it unchanged.
    ByteString text = "<?xml version=\"1.0\"?>\r\n<a>";
    text.resize(size - 4, 'x');
    return text + "</a>";
}

// EF.VD: the header and containers given, padded to the usual file size.
ByteString InsuranceDataFile(ByteView header, std::size_t size = 1250) {
    // The bytes past the header and containers are 'z'.
    ByteString file(header);
    file.resize(size, 'z');
    return file;
}

// A card in a reader and the reader object under test, wired together.
class EGKRead {
public:
    // card_ is declared before reader, so the card exists before the reader binds to it. egk gets
    // no reader object and reaches the card only through OnTransmit.
    explicit EGKRead(std::unique_ptr<SimulatedCard> card)
        : card_(std::move(card)), reader(*card_), egk(nullptr) {
        egk.OnTransmit = reader.TransmitCallback();
    }
    // The callback points at this object's reader.
    EGKRead(const EGKRead&) = delete;
    EGKRead& operator=(const EGKRead&) = delete;
    // From C++17 on, returning a prvalue needs no copy or move, so the deleted copy does not stop
    // these factories.
    static EGKRead Files(ByteString personalDataFile, ByteString insuranceDataFile) {
        return EGKRead(std::make_unique<SimulatedEGK>(
            cardsim::EGKFiles{std::move(personalDataFile), std::move(insuranceDataFile)}));
    }
    static EGKRead Documents(const cardsim::EGKDocuments& documents) {
        return EGKRead(std::make_unique<SimulatedEGK>(*SimulatedEGK::FromDocuments(documents)));
    }

    struct Result {
        std::uint32_t code;
        ByteString text;
        std::uint16_t statusWord;
        std::size_t neededLength;
    };
    // Result{} starts neededLength at 0, and ReadDocument may set it through the pointer.
    Result Read(int kind) {
        Result result{};
        result.code = egk.ReadDocument(kind, result.text, result.statusWord, &result.neededLength);
        return result;
    }

private:
    std::unique_ptr<SimulatedCard> card_;

public:
    SimulatedReader reader;
    TeGKCard egk;
};

// The commands of one document read: SELECT, header, then READ BINARY in
// 100-byte chunks from `start` over `length` bytes.
std::vector<std::string> ExpectedCommands(const std::string& header, std::size_t start,
                                          std::size_t length) {
    std::vector<std::string> commands = {kSelect, header};
    // For example, offset 2 over 250 bytes gives chunks at 2, 102 and 202 of 100, 100 and 50
    // bytes. These are written as P1 P2 00 02, 00 66, 00 CA with Le 64, 64, 32.
    for (std::size_t offset = start; offset < start + length; offset += 100) {
        const std::size_t chunk = std::min<std::size_t>(100, start + length - offset);
        commands.push_back("00 B0 " + ByteToHex(static_cast<std::uint8_t>(offset >> 8)) + " " +
                           ByteToHex(static_cast<std::uint8_t>(offset & 0xFF)) + " " +
                           ByteToHex(static_cast<std::uint8_t>(chunk)));
    }
    return commands;
}

TEST(TeGKCard, ReadsTheThreeDocumentsWithTheCardsCommandSequence) {
    const cardsim::EGKDocuments documents = cardsim::SampleEGKDocuments();
    const cardsim::EGKContainers containers = cardsim::CompressEGKDocuments(documents);
    EGKRead read = EGKRead::Documents(documents);

    // SelectApplication sends only the SELECT.
    EXPECT_TRUE(read.egk.SelectApplication());
    EXPECT_EQ(read.reader.CommandTexts(), std::vector<std::string>{kSelect});

    // Kind 4 reads the personal data after its two-byte length. Kind 5 reads the insurance data
    // after the eight-byte header, and kind 6 the protected data that follows it.
    const struct {
        int kind;
        const ByteString& document;
        std::vector<std::string> commands;
    } cases[] = {
        {4, documents.personalData,
         ExpectedCommands("00 B0 81 00 02", 2, containers.personalData.size())},
        {5, documents.insuranceData,
         ExpectedCommands("00 B0 82 00 08", 8, containers.insuranceData.size())},
        {6, *documents.protectedData,
         ExpectedCommands("00 B0 82 00 08", 8 + containers.insuranceData.size(),
                          containers.protectedData->size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clearing the trace makes each case's command list start at its own SELECT.
        read.reader.ClearTrace();
        const EGKRead::Result result = read.Read(c.kind);
        EXPECT_EQ(result.code, TeGKCard::kOk);
        EXPECT_EQ(result.statusWord, 0x9000);
        // The text returned is the document as LayOutDocumentLines arranges it, not the raw bytes.
        EXPECT_EQ(result.text, LayOutDocumentLines(c.document));
        EXPECT_EQ(read.reader.CommandTexts(), c.commands);
    }
    // The compact sample gets one tag per line; its umlauts pass unchanged.
    const ByteString pd = read.Read(4).text;
    EXPECT_NE(pd.find("?>\r\n<pd:UC_PersoenlicheVersichertendatenXML"), ByteString::npos);
    EXPECT_NE(pd.find("<pd:Nachname>M\xFCller-L\xFC"
                      "denscheid</pd:Nachname>\r\n"),
              ByteString::npos);
}

TEST(TeGKCard, ReadsA250BytePersonalDataContainerInChunksOf100) {
    // Blanks and control bytes around the document are trimmed on the way out.
    const ByteString document = "\r\n  " + Document(227 - 6) + ByteString("\n\0", 2);
    const ByteString container = StoredMember(document);
    ASSERT_EQ(container.size(), 250u);
    // 600 zero bytes follow the container, and this read needs no insurance data file.
    EGKRead read = EGKRead::Files(Bytes("00 FA") + container + ByteString(600, '\0'), "");

    const EGKRead::Result result = read.Read(TeGKCard::kPersonalData);
    EXPECT_EQ(result.code, TeGKCard::kOk);
    EXPECT_EQ(result.text, Document(227 - 6));
    EXPECT_EQ(read.reader.CommandTexts(),
              (std::vector<std::string>{kSelect, "00 B0 81 00 02", "00 B0 00 02 64",
                                        "00 B0 00 66 64", "00 B0 00 CA 32"}));
}

TEST(TeGKCard, InsuranceDataOffsetsDecideWhatIsRead) {
    // Documents of 77 and 76 bytes give members of exactly 100 and 99 bytes.
    const ByteString member100 = StoredMember(Document(77));
    const ByteString member99 = StoredMember(Document(76));
    struct Case {
        const char* name;
        ByteString file;
        int kind;
        std::uint32_t code;
        std::uint16_t statusWord;
        ByteString text;
        std::vector<std::string> commands;
    };
    const std::vector<std::string> headerOnly = {kSelect, "00 B0 82 00 08"};
    // Protected data counts as absent when its start is FF FF or its end lies before its start. A
    // 99-byte span, 0x0008..0x006A, is also absent, while a 100-byte span is read. Absent data
    // ends with kOk, status 6A 82 and those two bytes as text. Insurance spans that are empty,
    // reversed or reaching past 0x7FFF fail with kBadResponse under 90 00, and so does protected
    // data spanning 0x0000..0xFFFF, 65536 bytes.
    const Case cases[] = {
        {"no protected data", InsuranceDataFile(Bytes("00 08 00 6B FF FF 00 00") + member100), 6,
         TeGKCard::kOk, 0x6A82, "\x6A\x82", headerOnly},
        {"no protected data, end offset set too",
         InsuranceDataFile(Bytes("00 08 00 6B FF FF FF FF")), 6, TeGKCard::kOk, 0x6A82, "\x6A\x82",
         headerOnly},
        {"protected data of 99 bytes",
         InsuranceDataFile(Bytes("00 00 00 00 00 08 00 6A") + member99), 6, TeGKCard::kOk, 0x6A82,
         "\x6A\x82", headerOnly},
        {"protected data of 100 bytes",
         InsuranceDataFile(Bytes("00 00 00 00 00 08 00 6B") + member100),
         6,
         TeGKCard::kOk,
         0x9000,
         Document(77),
         {kSelect, "00 B0 82 00 08", "00 B0 00 08 64"}},
        {"protected data ending before its start",
         InsuranceDataFile(Bytes("00 00 00 00 01 00 00 80")), 6, TeGKCard::kOk, 0x6A82, "\x6A\x82",
         headerOnly},
        {"insurance data of 100 bytes at 0x0300",
         InsuranceDataFile(Bytes("03 00 03 63 FF FF FF FF") + ByteString(0x2F8, 'z') + member100),
         5,
         TeGKCard::kOk,
         0x9000,
         Document(77),
         {kSelect, "00 B0 82 00 08", "00 B0 03 00 64"}},
        {"insurance data ending before its start",
         InsuranceDataFile(Bytes("00 08 00 06 FF FF FF FF")), 5, TeGKCard::kBadResponse, 0x9000, "",
         headerOnly},
        {"insurance data ending one byte before its start",
         InsuranceDataFile(Bytes("00 08 00 07 FF FF FF FF")), 5, TeGKCard::kBadResponse, 0x9000, "",
         headerOnly},
        {"insurance data reaching past offset 7FFF",
         InsuranceDataFile(Bytes("7F D0 80 10 FF FF FF FF")), 5, TeGKCard::kBadResponse, 0x9000, "",
         headerOnly},
        {"protected data of 65536 bytes, past 7FFF",
         InsuranceDataFile(Bytes("00 08 00 10 00 00 FF FF")), 6, TeGKCard::kBadResponse, 0x9000, "",
         headerOnly},
        {"file shorter than its header", Bytes("00 08 00 10 00 20 00"), 5, TeGKCard::kBadResponse,
         0x6282, "", headerOnly},
    };
    // The 0x0300 case puts 0x2F8 bytes after the 8-byte header so its member starts at 0x0300. The
    // short file makes the header read get 7 bytes with 62 82.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGKRead read = EGKRead::Files("", c.file);
        const EGKRead::Result result = read.Read(c.kind);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.statusWord, c.statusWord);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(read.reader.CommandTexts(), c.commands);
    }
}

TEST(TeGKCard, StatusWordsAndTransportFaultsDuringARead) {
    // Commands of a document read: 1 SELECT, 2 header, 3 and on chunks.
    const cardsim::EGKDocuments documents = cardsim::SampleEGKDocuments();
    struct Case {
        const char* name;
        int kind;
        std::size_t commandNumber;
        ByteString answer;
        std::uint32_t code;
        std::uint16_t statusWord;
        ByteString text;
    };
    // A status word such as 90 01, 64 A1 or 64 A2 on the header or a chunk ends the read with kOk
    // and the two status bytes as text. A refused SELECT, 62 82, and data of the wrong length end
    // it with kBadResponse. Answers too short to hold a status word report status 0.
    const Case cases[] = {
        {"select refused", 4, 1, Bytes("6A 81"), TeGKCard::kBadResponse, 0x6A81, ""},
        {"select answered empty", 4, 1, "", TeGKCard::kBadResponse, 0, ""},
        {"select answered one byte", 4, 1, Bytes("90"), TeGKCard::kBadResponse, 0, ""},
        {"header at end of file", 4, 2, Bytes("62 82"), TeGKCard::kBadResponse, 0x6282, ""},
        {"header with 9001", 5, 2, Bytes("00 10 90 01"), TeGKCard::kOk, 0x9001, "\x90\x01"},
        {"header with 64A1", 6, 2, Bytes("64 A1"), TeGKCard::kOk, 0x64A1, "\x64\xA1"},
        {"header of one byte", 4, 2, Bytes("01 90 00"), TeGKCard::kBadResponse, 0x9000, ""},
        {"header of seven bytes", 6, 2, Bytes("00 08 00 10 00 20 00 90 00"), TeGKCard::kBadResponse,
         0x9000, ""},
        {"chunk at end of file", 4, 3, Bytes("62 82"), TeGKCard::kBadResponse, 0x6282, ""},
        {"chunk with 64A2", 4, 4, Bytes("64 A2"), TeGKCard::kOk, 0x64A2, "\x64\xA2"},
        {"chunk shorter than asked", 5, 3, Bytes("01 02 03 90 00"), TeGKCard::kBadResponse, 0x9000,
         ""},
        {"chunk longer than asked", 4, 3, ByteString(101, 'x') + Bytes("90 00"),
         TeGKCard::kBadResponse, 0x9000, ""},
        {"chunk answered empty", 4, 3, "", TeGKCard::kBadResponse, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGKRead read = EGKRead::Documents(documents);
        // The given answer replaces the card's answer for that command only, and the card never
        // sees the command.
        read.reader.InjectAnswer(c.commandNumber, c.answer);
        const EGKRead::Result result = read.Read(c.kind);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.statusWord, c.statusWord);
        EXPECT_EQ(result.text, c.text);
        // Nothing is sent after the command that ended the read.
        EXPECT_EQ(read.reader.CommandCount(), c.commandNumber);
    }

    // PullCardAfter(n) lets n commands through and fails command n + 1: 0 fails the SELECT, 1 the
    // header and 3 the second chunk.
    for (std::size_t pulledAfter : {0u, 1u, 3u}) {
        SCOPED_TRACE(pulledAfter);
        EGKRead read = EGKRead::Documents(documents);
        read.reader.PullCardAfter(pulledAfter, kCardRemoved);
        const EGKRead::Result result = read.Read(TeGKCard::kPersonalData);
        EXPECT_EQ(result.code, kCardRemoved);
        EXPECT_EQ(result.statusWord, 0);
        EXPECT_EQ(result.text, "");
        EXPECT_EQ(read.reader.CommandCount(), pulledAfter + 1);
    }
}

TEST(TeGKCard, AReadPastTheEndOfTheFileFails) {
    // The length claims 300 bytes; the file holds 2 + 250.
    EGKRead read = EGKRead::Files(Bytes("01 2C") + ByteString(250, 'p'), "");
    const EGKRead::Result result = read.Read(TeGKCard::kPersonalData);
    EXPECT_EQ(result.code, TeGKCard::kBadResponse);
    EXPECT_EQ(result.statusWord, 0x6282);
    // Chunks at offsets 2 and 102 take 200 bytes. The third, at 202 = 0xCA, asks for 100 and gets
    // the last 50 with 62 82.
    EXPECT_EQ(read.reader.CommandTexts().back(), "00 B0 00 CA 64");
    EXPECT_EQ(read.reader.Trace().back().answer.size(), 50u + 2u);
}

TEST(TeGKCard, ACardWithoutTheHealthCareApplicationIsNoEGK) {
    EGKRead read(std::make_unique<cardsim::SimulatedKVK>(
        cardsim::BuildKVKTemplate(cardsim::SampleKVKElements())));
    // The KVK card answers the EGK SELECT with 6A 82, which is reported as kNotEGK.
    EXPECT_FALSE(read.egk.SelectApplication());
    for (int kind : {4, 5, 6}) {
        const EGKRead::Result result = read.Read(kind);
        EXPECT_EQ(result.code, TeGKCard::kNotEGK);
        EXPECT_EQ(result.statusWord, 0x6A82);
        EXPECT_EQ(result.text, "");
    }
    // SELECT succeeds only with SW1 90.
    EGKRead warned = EGKRead::Documents(cardsim::SampleEGKDocuments());
    // The injected status words apply to the two SELECTs: 64 A1 makes the first fail and 90 01
    // lets the second pass.
    warned.reader.InjectStatusWord(1, 0x64A1);
    warned.reader.InjectStatusWord(2, 0x9001);
    EXPECT_FALSE(warned.egk.SelectApplication());
    EXPECT_TRUE(warned.egk.SelectApplication());
}

TEST(TeGKCard, WithoutACallbackOrWithAnUnknownKindNothingIsSent) {
    TeGKCard egk(nullptr);
    EXPECT_FALSE(egk.SelectApplication());
    // These starting values show that the text is cleared even when nothing can be sent.
    ByteString text = "stale";
    std::uint16_t statusWord = 1;
    EXPECT_EQ(egk.ReadDocument(4, text, statusWord), TeGKCard::kNoTransmit);
    EXPECT_EQ(text, "");

    EGKRead read = EGKRead::Documents(cardsim::SampleEGKDocuments());
    // Kinds other than 4, 5 and 6 are refused before any command, as the zero command count shows.
    for (int kind : {0, 3, 7}) {
        EXPECT_EQ(read.Read(kind).code, TeGKCard::kNoTransmit);
    }
    EXPECT_EQ(read.reader.CommandCount(), 0u);
}

TEST(TeGKCard, ATransportReportingMoreBytesThanTheBufferHoldsIsABadResponse) {
    TeGKCard egk(nullptr);
    std::uint32_t capacitySeen = 0;
    // The callback claims 4000 response bytes, more than the capacity it was given.
    egk.OnTransmit = [&](TReaderObject*, std::uint16_t, const std::uint8_t*,
                         std::uint32_t& responseLength, std::uint8_t* response) -> std::uint32_t {
        capacitySeen = responseLength;
        response[0] = 0x90;
        response[1] = 0x00;
        responseLength = 4000;
        return 0;
    };
    EXPECT_FALSE(egk.SelectApplication());
    ByteString text;
    std::uint16_t statusWord = 0;
    EXPECT_EQ(egk.ReadDocument(4, text, statusWord), TeGKCard::kBadResponse);
    // The capacity offered to the transport is kApduBufferSize.
    EXPECT_EQ(capacitySeen, kApduBufferSize);
}

TEST(TeGKCard, TextsAboveTheLimitReportTheirLength) {
    // The limit applies to the laid-out text: 3000 "><" pairs add 6000 bytes.
    ByteString manyTags = "<?xml version=\"1.0\"?><r>";
    // The raw text ends at 30004 bytes, below the 32769 that fit, so only the CR LF pairs that
    // layout adds push it over the limit.
    while (manyTags.size() < 30000)
        manyTags += "<e>";
    manyTags += "</r>";
    // A 32769-byte text fits and one byte more does not. On failure the text is empty and
    // neededLength holds the laid-out size; on success neededLength stays 0.
    const struct {
        ByteString document;
        std::uint32_t code;
        std::size_t length;
    } cases[] = {
        {Document(32769), TeGKCard::kOk, 32769},
        {Document(32770), TeGKCard::kBufferTooSmall, 32770},
        {Document(200000), TeGKCard::kBufferTooSmall, 200000},
        {manyTags, TeGKCard::kBufferTooSmall, LayOutDocumentLines(manyTags).size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Only the personal data varies; the insurance data is "v" and there is no protected data.
        EGKRead read = EGKRead::Documents({c.document, "v", {}});
        const EGKRead::Result result = read.Read(TeGKCard::kPersonalData);
        EXPECT_EQ(result.code, c.code);
        if (c.code == TeGKCard::kOk) {
            EXPECT_EQ(result.text, c.document);
            EXPECT_EQ(result.neededLength, 0u);
        } else {
            EXPECT_EQ(result.text, "");
            EXPECT_EQ(result.neededLength, c.length);
        }
    }
    EXPECT_GT(LayOutDocumentLines(manyTags).size(), TeGKCard::kTextCapacity);
}

// Lone line feeds become CR LF, while CR LF, LF CR and a lone CR stay as they are. A CR LF goes
// between ">" and "<" only when a byte follows the "<", so "<a><" and "><" stay. A blank, a line
// break or a zero byte between them also prevents it.
TEST(LayOutDocumentLines, StartsEveryTagOnALineOfItsOwn) {
    const struct {
        ByteString in;
        ByteString out;
    } cases[] = {
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"\n", "\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\n\rb"},
        {"a\rb", "a\rb"},
        {"<a><b>", "<a>\r\n<b>"},
        {"<a><b", "<a>\r\n<b"},
        {"<a><", "<a><"},
        {"><", "><"},
        {"> <", "> <"},
        {"<a>\n<b>", "<a>\r\n<b>"},
        {"<a><b></b></a>", "<a>\r\n<b>\r\n</b>\r\n</a>"},
        {ByteString("<a>\0<b>", 7), ByteString("<a>\0<b>", 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayOutDocumentLines(c.in), c.out) << "input: " << c.in;
}

} // namespace
} // namespace orvena
