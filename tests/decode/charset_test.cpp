/*
 * Checks conversion between UTF-8 and the Windows-1252 and Latin-9 single-byte sets, in both
 * directions and in a lossy form toward Windows-1252. Each table case pairs one byte string with
 * its UTF-8 under each set.
 */
#include "decode/charset.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

struct CharsetCase {
    std::string_view bytes;
    std::string_view cp1252;
    std::string_view latin9;
};

// The eight places where the two single-byte sets differ, and bytes they share.
const CharsetCase kCases[] = {
    {"Stra\xDF"
     "e",
     "Stra\u00DFe", "Stra\u00DFe"},
    {"\x80", "\u20AC", "\u0080"},
    {"\xA4", "\u00A4", "\u20AC"},
    {"\xA6\xA8", "\u00A6\u00A8", "\u0160\u0161"},
    {"\xB4\xB8", "\u00B4\u00B8", "\u017D\u017E"},
    {"\xBC\xBD\xBE", "\u00BC\u00BD\u00BE", "\u0152\u0153\u0178"},
    {"\x8A\x9A\x9F", "\u0160\u0161\u0178", "\u008A\u009A\u009F"},
    {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D", "\u0081\u008D\u008F\u0090\u009D"},
    {std::string_view("a\0b", 3), std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
};

// The bytes that Windows-1252 leaves undefined, 81 8D 8F 90 9D, map to the code points of the same
// value in both sets. An embedded zero byte passes through unchanged.
TEST(Charset, ConvertsBothSingleByteSetsToUtf8) {
    for (const auto& c : kCases) {
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.cp1252);
        EXPECT_EQ(Latin9ToUtf8(c.bytes), c.latin9);
    }
}

// All 256 byte values, zero included, must come back unchanged, so every Windows-1252 byte needs a
// UTF-8 form that converts back.
TEST(Charset, Utf8BackToWindows1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(Utf8ToWindows1252(Windows1252ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

// The inputs are a lead byte with no continuation, two overlong forms, a cut-off three-byte
// sequence, a four-byte character and a Cyrillic letter; every one must fail.
TEST(Charset, Utf8BackRejectsWhatWindows1252CannotHold) {
    std::string out;
    for (std::string_view bad : {std::string_view("\xC3"), std::string_view("\xC0\xAF"),
                                 std::string_view("\xE2\x82"), std::string_view("\xF0\x9F\x98\x80"),
                                 std::string_view("\xD0\x96"), std::string_view("\xE0\x80\x80")})
        EXPECT_FALSE(Utf8ToWindows1252(bad, out)) << bad;
}

TEST(Charset, LossyConversionKeepsWhatFitsAndMarksTheRest) {
    // Each character outside Windows-1252 becomes one "?", even a four-byte one, while the euro
    // sign becomes 0x80.
    EXPECT_EQ(Utf8ToWindows1252Lossy("/home/j\u00F6rg/Orvena_Data/"), "/home/j\xF6rg/Orvena_Data/");
    EXPECT_EQ(Utf8ToWindows1252Lossy("Leser \u0416 \U0001F600 \u20AC"), "Leser ? ? \x80");
    EXPECT_EQ(Utf8ToWindows1252Lossy("Stra\xDF"
                                     "e"),
              "Stra\xDF"
              "e"); // not UTF-8: kept
}

} // namespace
} // namespace orvena
