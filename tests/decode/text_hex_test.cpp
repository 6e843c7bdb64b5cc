/*
 * Checks the hex codec and the ASCII text helpers against fixed inputs: hex parsing that skips
 * non-digits, ignores case and pads a lone trailing digit, upper-case hex printing, trimming of
 * every byte up to the blank, case folding that touches ASCII letters only, and integer parsing
 * that accepts whole numbers only.
 */
#include "decode/hex.h"
#include "decode/text.h"

#include <gtest/gtest.h>
#include <vector>

namespace orvena {
namespace {

// Decodes into a buffer of the given capacity and then shrinks it to the count HexToBin returns,
// so a small capacity shows how output is cut off.
std::vector<std::uint8_t> Bytes(std::string_view hex, std::size_t capacity = 256) {
    std::vector<std::uint8_t> out(capacity);
    out.resize(HexToBin(hex, out.data(), out.size()));
    return out;
}

TEST(HexToBin, DropsNonDigitsIgnoresCaseAndPadsOddCounts) {
    using V = std::vector<std::uint8_t>;
    EXPECT_EQ(Bytes("00 A4 04 0C 06 D2 76 00 00 01 02"),
              (V{0x00, 0xA4, 0x04, 0x0C, 0x06, 0xD2, 0x76, 0x00, 0x00, 0x01, 0x02}));
    EXPECT_EQ(Bytes("60 1a ff"), (V{0x60, 0x1A, 0xFF}));
    // The blank, 'g' and '-' are skipped, leaving the digits 6, 0, 1, A, which pair up as 0x60 and
    // 0x1A.
    EXPECT_EQ(Bytes("6 0g1-A"), (V{0x60, 0x1A}));
    // Three digits give one full pair and a lone C, which is padded with a low zero to 0xC0.
    EXPECT_EQ(Bytes("ABC"), (V{0xAB, 0xC0}));
    EXPECT_EQ(Bytes(""), V{});
    EXPECT_EQ(Bytes("xyz"), V{});
    // A capacity of three keeps only the first three of the five encoded bytes.
    EXPECT_EQ(Bytes("0102030405", 3), (V{1, 2, 3}));
    // Counts over the whole text: the ten digits before the x plus the trailing 6 make eleven, and
    // the odd count rounds up to six bytes.
    EXPECT_EQ(HexByteCount("0102030405 x 6"), 6u);
}

TEST(BinToHex, TwoUpperCaseDigitsPerByte) {
    const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x60};
    EXPECT_EQ(BinToHex(bytes, 4), "000AFF60");
    EXPECT_EQ(ByteToHex(0x8E), "8E");
}

TEST(Text, TrimTreatsEveryByteUpToBlankAsBlank) {
    // The explicit length keeps the leading NUL; every byte up to 0x20, including 0x01, is trimmed
    // from both ends, while the inner blank stays.
    EXPECT_EQ(Trim(std::string_view("\0\t\r\n a b \x20\x01", 9)), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // no-break space is a character here
}

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
    EXPECT_EQ(ToLowerAscii("AbZ\xC4\xDC"), "abz\xC4\xDC");
    EXPECT_EQ(ToUpperAscii("az\xE4"), "AZ\xE4");
    EXPECT_TRUE(EqualsIgnoreAsciiCase("Eingelesen", "EINGELESEN"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("\xC4", "\xE4"));
}

TEST(Text, TryParseIntTakesWholeNumbersOnly) {
    struct Case {
        std::string_view text;
        bool ok;
        int value;
    };
    // The last case has eleven nines, which is too large for int, so it must fail rather than
    // wrap.
    const Case cases[] = {{"42", true, 42}, {"-7", true, -7}, {"+3", true, 3},
                          {"007", true, 7}, {"", false, 0},   {" 1", false, 0},
                          {"1a", false, 0}, {"+", false, 0},  {"99999999999", false, 0}};
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(TryParseInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace orvena
