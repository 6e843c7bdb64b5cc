/*
 * Checks TKVKCard's exchange with a card through its OnTransmit callback. SendCommand turns hex
 * text into a command and calls the callback with the reader and a 261-byte capacity. It then maps
 * the answer's trailing status word to a result, and SelectKVK and ReadKVK build on it.
 * ScriptedCard plays the card: it hands out queued answers in order and records each command,
 * capacity and reader, so tests check both what was sent and what the card made of each answer. An
 * empty queue or a missing callback shows how failures surface.
 */
#include "decode/hex.h"
#include "decode/kvk_card.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

// A card behind a transmit callback: answers are queued as hex text (data and
// status word) and every command sent is recorded as upper-case hex.
class ScriptedCard {
public:
    // A nonzero result is returned as the transport code, with no answer bytes.
    struct Answer {
        std::uint32_t result = 0;
        std::string responseHex;
        // When set, the length the callback reports instead of the real one.
        std::uint32_t reportedLength = 0;
    };

    void Queue(std::string responseHex, std::uint32_t result = 0) {
        answers.push_back({result, std::move(responseHex), 0});
    }

    // The lambda captures this, so the script must outlive every call the card makes through it.
    void Attach(TKVKCard& card) {
        card.OnTransmit = [this](TReaderObject* reader, std::uint16_t commandLength,
                                 const std::uint8_t* command, std::uint32_t& responseLength,
                                 std::uint8_t* response) -> std::uint32_t {
            readers.push_back(reader);
            commands.push_back(BinToHex(command, commandLength));
            // responseLength arrives holding the buffer's capacity, which is recorded before it is
            // overwritten with the answer's length.
            capacities.push_back(responseLength);
            if (answers.empty())
                return 0x80100068; // the card was reset
            const Answer answer = answers.front();
            answers.pop_front();
            if (answer.result != 0)
                return answer.result;
            // HexToBin writes at most the capacity, and its count becomes the answer's length;
            // '6A82' gives 2.
            responseLength =
                static_cast<std::uint32_t>(HexToBin(answer.responseHex, response, responseLength));
            // Overrides the length to report one the buffer may not hold.
            if (answer.reportedLength != 0)
                responseLength = answer.reportedLength;
            return 0;
        };
    }

    std::deque<Answer> answers;
    std::vector<std::string> commands;
    std::vector<std::uint32_t> capacities;
    std::vector<TReaderObject*> readers;
};

// SelectKVK sends these two commands in this order; they differ only in the identifier bytes.
constexpr const char* kSelectFirst = "00A4040006D27600000101";
constexpr const char* kSelectSecond = "00A4040006D28000000101";
constexpr const char* kReadBinary = "00B0000000";

// The script only records this value, to check that the card passes its reader to every callback.
TReaderObject* const kReader = reinterpret_cast<TReaderObject*>(0x1234);

TEST(KVKCard, SendCommandStatusWords) {
    struct Case {
        const char* response;
        std::uint32_t result;
        std::uint16_t statusWord;
    };
    // In these cases 90xx, 64A1, 64A2 and 6282 give 0 and other words give 35, with the status
    // word still reported; an answer shorter than two bytes gives 35 and status 0.
    const Case cases[] = {
        {"9000", 0, 0x9000},  {"AABB90FF", 0, 0x90FF}, {"64A1", 0, 0x64A1},
        {"64A2", 0, 0x64A2},  {"6282", 0, 0x6282},     {"6A82", 35, 0x6A82},
        {"9100", 35, 0x9100}, {"6281", 35, 0x6281},    {"90", 35, 0},
        {"", 35, 0},
    };
    for (const Case& c : cases) {
        TKVKCard card(kReader);
        ScriptedCard script;
        script.Attach(card);
        script.Queue(c.response);
        std::uint16_t statusWord = 0xFFFF;
        // Spaces and lower-case hex in the command text are accepted; the callback receives the
        // bytes 00 B0 00 00 00.
        EXPECT_EQ(card.SendCommand("00 b0 00 00 00", statusWord), c.result) << c.response;
        EXPECT_EQ(statusWord, c.statusWord) << c.response;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0], kReadBinary);
        EXPECT_EQ(script.capacities[0], 261u);
        EXPECT_EQ(script.readers[0], kReader);
    }
}

TEST(KVKCard, SendCommandPassesTransportErrorsAndRejectsOversizedLengths) {
    TKVKCard card(kReader);
    ScriptedCard script;
    script.Attach(card);
    std::uint16_t statusWord = 0;
    script.Queue("", 0x80100069);
    EXPECT_EQ(card.SendCommand(kReadBinary, statusWord), 0x80100069u);

    // A callback claiming more bytes than the buffer holds gave no answer.
    script.answers.push_back({0, "9000", 262});
    EXPECT_EQ(card.SendCommand(kReadBinary, statusWord), 35u);
    script.answers.push_back({0, "9000", 0xFFFFFFFF});
    EXPECT_EQ(card.SendCommand(kReadBinary, statusWord), 35u);

    // A card with no callback returns 35 without sending anything.
    TKVKCard unattached(kReader);
    EXPECT_EQ(unattached.SendCommand(kReadBinary, statusWord), 35u);
}

TEST(KVKCard, SelectTriesTheSecondApplicationIdentifier) {
    struct Case {
        const char* name;
        std::vector<ScriptedCard::Answer> answers;
        bool selected;
        std::vector<std::string> commands;
    };
    // The first select succeeds on 9000 or 9001. Any other outcome, even a transport error, leads
    // to the second, and there 6282 still fails.
    const Case cases[] = {
        {"first answers", {{0, "9000", 0}}, true, {kSelectFirst}},
        {"any 9xxx counts", {{0, "9001", 0}}, true, {kSelectFirst}},
        {"second answers", {{0, "6A82", 0}, {0, "9000", 0}}, true, {kSelectFirst, kSelectSecond}},
        // 0x64A1 is an accepted status of the exchange but not a selection.
        {"64A1 then 9000", {{0, "64A1", 0}, {0, "9000", 0}}, true, {kSelectFirst, kSelectSecond}},
        {"transport error then 9000",
         {{0x80100016, "", 0}, {0, "9000", 0}},
         true,
         {kSelectFirst, kSelectSecond}},
        {"neither", {{0, "6A82", 0}, {0, "6A82", 0}}, false, {kSelectFirst, kSelectSecond}},
        {"second 6282", {{0, "6A82", 0}, {0, "6282", 0}}, false, {kSelectFirst, kSelectSecond}},
    };
    for (const Case& c : cases) {
        TKVKCard card(kReader);
        ScriptedCard script;
        script.Attach(card);
        script.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(card.SelectKVK(), c.selected) << c.name;
        EXPECT_EQ(script.commands, c.commands) << c.name;
    }
}

TEST(KVKCard, ReadKVKAnswers) {
    const std::string data256 = std::string(512, 'A');
    const std::string data100 = std::string(200, '6');
    struct Case {
        const char* name;
        ScriptedCard::Answer answer;
        bool read;
        std::size_t length;
    };
    // Data runs up to 256 bytes and is followed by 9000 or 6282; 256 bytes take 512 hex
    // characters.
    const Case cases[] = {
        {"256 bytes", {0, data256 + "9000", 0}, true, 256},
        {"end of data before 256 bytes", {0, data100 + "6282", 0}, true, 100},
        {"status only", {0, "9000", 0}, true, 0},
        {"64A1 is no read", {0, data100 + "64A1", 0}, false, 0},
        {"wrong status", {0, data100 + "6A82", 0}, false, 0},
        {"transport error", {0x80100068, "", 0}, false, 0},
        {"one byte", {0, "90", 0}, false, 0},
        {"more than 256 data bytes", {0, data256 + "AABB9000", 0}, false, 0},
        {"length beyond the buffer", {0, data256 + "9000", 300}, false, 0},
    };
    for (const Case& c : cases) {
        TKVKCard card(kReader);
        ScriptedCard script;
        script.Attach(card);
        script.answers.push_back(c.answer);
        // Filling the buffer with 0x55 and setting length to 999 means a failed read must reset
        // length to 0, and a good read shows exactly the bytes it copied.
        std::vector<std::uint8_t> buffer(TKVKCard::kReadCapacity, 0x55);
        std::size_t length = 999;
        EXPECT_EQ(card.ReadKVK(buffer.data(), length), c.read) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
        EXPECT_EQ(script.commands, std::vector<std::string>{kReadBinary}) << c.name;
        if (c.read && c.length > 0) {
            // The data bytes are the answer's hex without its status word.
            EXPECT_EQ(BinToHex(buffer.data(), length), c.answer.responseHex.substr(0, 2 * length));
        }
    }
}

TEST(KVKCard, NothingIsSentWithoutCallback) {
    TKVKCard card(kReader);
    // Without OnTransmit no select succeeds, and ReadKVK still sets length to 0.
    EXPECT_FALSE(card.SelectKVK());
    std::uint8_t buffer[TKVKCard::kReadCapacity];
    std::size_t length = 7;
    EXPECT_FALSE(card.ReadKVK(buffer, length));
    EXPECT_EQ(length, 0u);
}

} // namespace
} // namespace orvena
