/*
 * Tests the simulated health cards and the simulated reader that answer card commands in other
 * tests. LayOutEGKFiles puts gzip containers into a personal data file and an insurance data file
 * behind length and offset headers. SimulatedEGK and SimulatedKVK answer APDUs from those bytes.
 * SimulatedReader sits between a caller and a card: it can replace answers or fail the transport
 * from a chosen command on, and it records each exchange. The last tests drive the reader through
 * the transmit callback that the card classes use, with TKVKCard and the KVK decoder on the other
 * end.
 */
#include "decode/hex.h"
#include "decode/inflate.h"
#include "decode/kvk_card.h"
#include "support/fixed_clock.h"
#include "tools/cardsim/core/sample_cards.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"
#include "tools/cardsim/core/simulated_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena::cardsim {
namespace {

// The hex text may hold blanks between bytes, as the tables below do, and the output is sized by
// HexByteCount.
ByteString Bytes(std::string_view hex) {
    ByteString out(HexByteCount(hex), '\0');
    HexToBin(hex, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

// An answer written as its data and status word in hex, the way the tables
// below read best.
std::string AnswerText(SimulatedCard& card, std::string_view commandHex) {
    return FormatApdu(card.Answer(Bytes(commandHex)));
}

// Byte i holds i mod 256, so each answer can be checked from its offset alone: for example, offset
// 0x12A answers 2A.
ByteString Sequence(std::size_t size) {
    ByteString out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(i & 0xFF);
    return out;
}

TEST(EGKLayout, PutsLengthOffsetsAndContainersWhereACardHasThem) {
    EGKContainers containers{ByteString(300, 'P'), ByteString(200, 'V'), ByteString(150, 'G')};
    const EGKFiles files = *LayOutEGKFiles(containers);
    EXPECT_EQ(files.personalDataFile.size(), kPersonalDataFileSize);
    // A two-byte big-endian length comes first, 01 2C for 300, and the file is zero after the
    // container.
    EXPECT_EQ(files.personalDataFile.substr(0, 2), Bytes("01 2C"));
    EXPECT_EQ(files.personalDataFile.substr(2, 300), containers.personalData);
    EXPECT_EQ(files.personalDataFile[302], '\0');

    EXPECT_EQ(files.insuranceDataFile.size(), kInsuranceDataFileSize);
    // VD at 8..207, GVD at 208..357.
    EXPECT_EQ(files.insuranceDataFile.substr(0, 8), Bytes("00 08 00 CF 00 D0 01 65"));
    EXPECT_EQ(files.insuranceDataFile.substr(8, 200), containers.insuranceData);
    EXPECT_EQ(files.insuranceDataFile.substr(208, 150), *containers.protectedData);

    containers.protectedData.reset();
    // Without protected data, its start and end are both FF FF.
    EXPECT_EQ(LayOutEGKFiles(containers)->insuranceDataFile.substr(0, 8),
              Bytes("00 08 00 CF FF FF FF FF"));

    // Files grow beyond their usual size when the containers need it, but
    // offsets and lengths must fit two bytes.
    EXPECT_EQ(LayOutEGKFiles({ByteString(2000, 'P'), "V", {}})->personalDataFile.size(), 2002u);
    // A 0x10000-byte container has a length that two bytes cannot hold.
    EXPECT_FALSE(LayOutEGKFiles({ByteString(0x10000, 'P'), "V", {}}));
    // 0xFFF9 bytes from offset 8 would end at 0x10000. 0xFFF8 bytes end exactly at 0xFFFF and fit.
    EXPECT_FALSE(LayOutEGKFiles({"P", ByteString(0xFFF9, 'V'), {}}));
    EXPECT_TRUE(LayOutEGKFiles({"P", ByteString(0xFFF8, 'V'), {}}));
    // Insurance data of 0xFFF0 bytes ends at 0xFFF7, so 20 protected bytes from 0xFFF8 would end
    // at 0x1000B.
    EXPECT_FALSE(LayOutEGKFiles({"P", ByteString(0xFFF0, 'V'), ByteString(20, 'G')}));
}

TEST(EGKLayout, ContainersFromDocumentsAreGzipMembersOfTheDocuments) {
    const EGKDocuments documents = SampleEGKDocuments();
    const EGKContainers containers = CompressEGKDocuments(documents);
    // Each container starts with the gzip magic and inflates back to its document.
    EXPECT_EQ(containers.personalData.substr(0, 2), "\x1F\x8B");
    EXPECT_EQ(Inflate(SkipGzipHeader(containers.personalData)), documents.personalData);
    EXPECT_EQ(Inflate(SkipGzipHeader(containers.insuranceData)), documents.insuranceData);
    EXPECT_EQ(Inflate(SkipGzipHeader(*containers.protectedData)), *documents.protectedData);
    // Sample documents built with false have no protected data, so no container is made for it.
    EXPECT_FALSE(CompressEGKDocuments(SampleEGKDocuments(false)).protectedData);
}

TEST(SimulatedEGK, AnswersSelectAndReadBinaryLikeACard) {
    const ByteString pd = Sequence(300);
    const ByteString vd = Sequence(1250);
    // The files are a 300-byte personal data file and a 1250-byte insurance data file of Sequence
    // bytes, so every answer shows its offset.
    SimulatedEGK card({pd, vd});
    struct Step {
        const char* command;
        std::string answer;
    };
    // In these steps, P1 81 or 82 reads the first or second file by short identifier at offset P2
    // and makes that file current. A P1 below 80 reads the current file at offset P1 P2. A read
    // running past the end returns what is left with 62 82: at 0x12A it asks for 4 bytes and gets
    // 2. A read starting at the end, 0x12C = 300, gets 6B 00. A missing Le, an extra byte, another
    // class or instruction, and selection by file identifier are refused.
    const std::vector<Step> steps = {
        // Nothing selected yet.
        {"00 B0 81 00 02", "6A 82"},
        {"00 B0 00 00 02", "69 86"},
        {"00 A4 04 0C 06 D2 76 00 00 01 01", "6A 82"},
        {"00 A4 04 0C 06 D2 76 00 00 01 02", "90 00"},
        // Reading by short file identifier selects the file.
        {"00 B0 81 00 02", "00 01 90 00"},
        {"00 B0 00 02 03", "02 03 04 90 00"},
        {"00 B0 01 2A 04", "2A 2B 62 82"},
        {"00 B0 01 2C 01", "6B 00"},
        {"00 B0 82 FE 02", "FE FF 90 00"},
        {"00 B0 04 E0 10", "E0 E1 62 82"},
        {"00 B0 83 00 02", "6A 82"},
        {"00 B0 A1 00 02", "6A 86"},
        {"00 B0 00 00", "67 00"},
        {"00 B0 00 00 02 00", "67 00"},
        {"00 A4 02 0C 02 D0 01", "6A 86"},
        {"00 CA 00 00 00", "6D 00"},
        {"80 B0 00 00 02", "6E 00"},
        {"00 B0", "67 00"},
        // A new SELECT leaves no current file.
        {"00 A4 04 0C 06 D2 76 00 00 01 02", "90 00"},
        {"00 B0 00 00 02", "69 86"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(AnswerText(card, step.command), step.answer);
    }
    // Le 00 asks for 256 bytes.
    EXPECT_EQ(card.Answer(Bytes("00 B0 82 00 00")), vd.substr(0, 256) + Bytes("90 00"));
    // Offset 0x4D2 = 1234 leaves 16 of the 1250 bytes, fewer than the 256 that Le 00 asks for, so
    // the end-of-file status follows them.
    EXPECT_EQ(card.Answer(Bytes("00 B0 04 D2 00")), vd.substr(1234) + Bytes("62 82"));
}

TEST(SimulatedEGK, CarriesTheDocumentsOfItsCard) {
    const EGKDocuments documents = SampleEGKDocuments();
    // FromDocuments compresses and lays out the documents, so its files must equal the result of
    // those two steps done here.
    const std::optional<SimulatedEGK> card = SimulatedEGK::FromDocuments(documents);
    ASSERT_TRUE(card);
    const EGKContainers containers = CompressEGKDocuments(documents);
    EXPECT_EQ(card->Files(), *LayOutEGKFiles(containers));
    const ByteString atr = card->Atr();
    EXPECT_EQ(atr.substr(0, 4), Bytes("3B 8A 80 01"));
    // The XOR of all ATR bytes after the first must come to zero.
    unsigned char check = 0;
    for (std::size_t i = 1; i < atr.size(); ++i)
        check ^= static_cast<unsigned char>(atr[i]);
    EXPECT_EQ(check, 0);
}

TEST(SimulatedKVK, SelectsByEitherIdentifierAndReadsTheCardData) {
    const ByteString data = BuildKVKTemplate(SampleKVKElements());
    SimulatedKVK card(data);
    EXPECT_EQ(card.Atr(), Bytes("3B 04 A2 13 10 91"));
    // Before any SELECT there is no current file to read.
    EXPECT_EQ(AnswerText(card, "00 B0 00 00 00"), "69 86");
    // The EGK identifier is refused here, and the identifier ending 01 01 is selected with P2 00.
    EXPECT_EQ(AnswerText(card, "00 A4 04 0C 06 D2 76 00 00 01 02"), "6A 82");
    EXPECT_EQ(AnswerText(card, "00 A4 04 00 06 D2 76 00 00 01 01"), "90 00");
    // Le 00 asks for 256 bytes, and the template is shorter, so the whole template comes back with
    // 62 82.
    EXPECT_EQ(card.Answer(Bytes("00 B0 00 00 00")), data + Bytes("62 82"));
    EXPECT_EQ(AnswerText(card, "00 B0 00 02 02"), FormatApdu(data.substr(2, 2)) + " 90 00");

    // With 300 bytes of data, a Le 00 read fills all 256 bytes and ends with 90 00.
    SimulatedKVK fullCard(Sequence(300));
    // The default card accepts both identifiers, while PrimaryOnly and AlternativeOnly accept only
    // the one they name.
    EXPECT_EQ(AnswerText(fullCard, "00 A4 04 00 06 D2 80 00 00 01 01"), "90 00");
    EXPECT_EQ(fullCard.Answer(Bytes("00 B0 00 00 00")), Sequence(256) + Bytes("90 00"));

    SimulatedKVK primaryOnly(data, KVKSelectableAids::PrimaryOnly);
    EXPECT_EQ(AnswerText(primaryOnly, "00 A4 04 00 06 D2 80 00 00 01 01"), "6A 82");
    SimulatedKVK alternativeOnly(data, KVKSelectableAids::AlternativeOnly);
    EXPECT_EQ(AnswerText(alternativeOnly, "00 A4 04 00 06 D2 76 00 00 01 01"), "6A 82");
    EXPECT_EQ(AnswerText(alternativeOnly, "00 A4 04 00 06 D2 80 00 00 01 01"), "90 00");
}

TEST(SimulatedKVK, ServesATemplateTheKVKReaderAccepts) {
    const ByteString data = BuildKVKTemplate(SampleKVKElements());
    // The template's bytes together XOR to zero.
    unsigned char xorOfAll = 0;
    for (char c : data)
        xorOfAll ^= static_cast<unsigned char>(c);
    EXPECT_EQ(xorOfAll, 0);
    EXPECT_EQ(data.substr(0, 2), Bytes("60 81")); // longer than 127 bytes

    // Through the command path the program uses, falling back to the
    // alternative identifier.
    SimulatedKVK card(data, KVKSelectableAids::AlternativeOnly);
    SimulatedReader reader(card);
    // No reader object is passed, because the callback reaches the card through the simulated
    // reader.
    TKVKCard kvk(nullptr);
    kvk.OnTransmit = reader.TransmitCallback();
    ASSERT_TRUE(kvk.SelectKVK());
    std::uint8_t buffer[256] = {};
    std::size_t length = 0;
    ASSERT_TRUE(kvk.ReadKVK(buffer, length));
    ASSERT_EQ(length, data.size());

    TKVKData decoded;
    TKVKCardImage image;
    KVKDataForm form = KVKDataForm::FixedText;
    // The decoder takes its time from this fixed clock rather than from the system.
    const test::FixedClock clock(45000.5);
    ASSERT_TRUE(DecodeKVKCardData(ByteView(reinterpret_cast<const char*>(buffer), length), decoded,
                                  image, form, clock));
    // The answered data must be recognised as a template, not as fixed text.
    EXPECT_EQ(form, KVKDataForm::Template);
    EXPECT_EQ(std::string_view(decoded.Name), "M\xFCller-L\xFC"
                                              "denscheid");
    EXPECT_EQ(std::string_view(decoded.Land), "D");
}

TEST(SimulatedReader, InjectsFaultsAndTracesEveryExchange) {
    // Both files are 10 bytes long, and the reader counts commands from 1.
    SimulatedEGK card({Sequence(10), Sequence(10)});
    SimulatedReader reader(card);
    // Command 2 gets only 62 81, command 3 an empty answer and command 4 the given bytes. Command
    // 6 and every later one get the transport error with no answer.
    reader.InjectStatusWord(2, 0x6281);
    reader.InjectEmptyAnswer(3);
    reader.InjectAnswer(4, Bytes("01 02 90 00"));
    reader.PullCardAfter(5, 0x80100069);

    ByteString answer;
    const ByteString select = Bytes("00 A4 04 0C 06 D2 76 00 00 01 02");
    const ByteString read = Bytes("00 B0 81 00 02");
    EXPECT_EQ(reader.Transmit(select, answer), 0u);
    EXPECT_EQ(answer, Bytes("90 00"));
    EXPECT_EQ(reader.Transmit(read, answer), 0u);
    EXPECT_EQ(answer, Bytes("62 81"));
    EXPECT_EQ(reader.Transmit(read, answer), 0u);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(reader.Transmit(read, answer), 0u);
    EXPECT_EQ(answer, Bytes("01 02 90 00"));
    // The card saw none of the injected commands, so no file is current yet.
    EXPECT_EQ(reader.Transmit(Bytes("00 B0 00 00 02"), answer), 0u);
    EXPECT_EQ(answer, Bytes("69 86"));
    EXPECT_EQ(reader.Transmit(select, answer), 0x80100069u);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(reader.Transmit(select, answer), 0x80100069u);

    // Commands that were faulted are traced too, seven in all, with the last two failed at the
    // transport.
    ASSERT_EQ(reader.CommandCount(), 7u);
    // Index 1 is the second command sent.
    EXPECT_EQ(reader.CommandTexts()[1], "00 B0 81 00 02");
    EXPECT_EQ(reader.Trace()[1].answer, Bytes("62 81"));
    EXPECT_EQ(reader.Trace()[6].transportError, 0x80100069u);
}

TEST(SimulatedReader, CallbackFillsTheResponseBufferWithinItsCapacity) {
    SimulatedEGK card({Sequence(600), Sequence(10)});
    SimulatedReader reader(card);
    // The callback takes the reader object, the command length and bytes, the response length
    // (capacity in, answer length out) and the response buffer.
    const TTransmitCallback transmit = reader.TransmitCallback();
    const ByteString select = Bytes("00 A4 04 0C 06 D2 76 00 00 01 02");
    std::uint8_t response[261] = {};
    std::uint32_t length = sizeof response;
    EXPECT_EQ(transmit(nullptr, static_cast<std::uint16_t>(select.size()),
                       reinterpret_cast<const std::uint8_t*>(select.data()), length, response),
              0u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(response[0], 0x90);

    // Le 00 on the 600-byte file answers 256 data bytes and 2 status bytes, 258 in all, which a
    // capacity of 100 cannot hold.
    const ByteString read = Bytes("00 B0 81 00 00");
    length = 100;
    EXPECT_EQ(
        transmit(nullptr, 5, reinterpret_cast<const std::uint8_t*>(read.data()), length, response),
        kInsufficientBuffer);
    length = sizeof response;
    EXPECT_EQ(
        transmit(nullptr, 5, reinterpret_cast<const std::uint8_t*>(read.data()), length, response),
        0u);
    EXPECT_EQ(length, 258u);
    // response[2] is data byte 2 of the Sequence file, so it holds 2.
    EXPECT_EQ(response[2], 0x02);
}

} // namespace
} // namespace orvena::cardsim
