/*
 * Table-driven tests of the text helpers behind record files: joining trimmed lines, cleaning file
 * names, zero padding, parsing and formatting read stamps, comparing quarters and comparing file
 * names. Each case pairs an input with its expected result.
 */
#include "records/record_text.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

TDateTime Stamp(int year, int month, int day, int hour, int minute, int second) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

// Every line loses surrounding blanks, NULs and control characters. Empty lines vanish, and "\n\r"
// counts as two breaks. A text with no line end comes out unchanged.
TEST(JoinTrimmedLinesTest, TrimsEveryLineAndJoinsWithoutSeparator) {
    const struct {
        std::string_view text;
        std::string_view joined;
    } cases[] = {
        {"  <a>\r\n\t<b>x y</b>  \n\r<c/>\r", "<a><b>x y</b><c/>"},
        {"<a>\n\n\n</a>", "<a></a>"},
        {std::string_view("\0<a>\0\r\n<b/>\x01", 12), "<a><b/>"},
        {"\x6A\x82", "\x6A\x82"},
        {"", ""},
        {"\r\n\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinTrimmedLines(c.text), c.joined) << c.text;
}

TEST(SanitizeFileNameTest, ReplacesCharactersThatNoFileNameMayHold) {
    EXPECT_EQ(SanitizeFileName("a\"b*c/d<e>f?g\\h|i"), "a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(SanitizeFileName("20261205_M\xFCller:Sohn_ _x"), "20261205_M\xFCller:Sohn_ _x");
    EXPECT_EQ(SanitizeFileName(std::string_view("a\0b\x01\x1F\x7F", 6)), "a_b__\x7F");
}

// Pads with zeros to at least five digits; longer numbers are not cut.
TEST(PadLeftTest, FillsToFiveDigits) {
    EXPECT_EQ(PadLeft(0), "00000");
    EXPECT_EQ(PadLeft(1), "00001");
    EXPECT_EQ(PadLeft(99999), "99999");
    EXPECT_EQ(PadLeft(123456), "123456");
}

TEST(ParseReadStampTest, ReadsTheSixFieldsOrGivesZero) {
    const TDateTime expected = Stamp(2026, 12, 5, 14, 7, 9);
    const struct {
        std::string_view text;
        TDateTime value;
    } cases[] = {
        {"05.12.2026 - 14.07.09", expected},
        {"05.12.2026-14.07.09", expected},
        {"0 5.12.20 26 -  14.07.09 ", expected},
        // Only the positions count, not the separators.
        {"05/12/2026 x 14:07:09", expected},
        // A shorter last field still converts.
        {"05.12.2026 - 14.07.9", expected},
        {"29.02.2024 - 23.59.59", Stamp(2024, 2, 29, 23, 59, 59)},
        {"01.01.0001 - 00.00.01", Stamp(1, 1, 1, 0, 0, 1)},
        {"", 0},
        {"05.12.2026", 0},
        {"05.12.2026 - 14.07.", 0},
        {"ab.12.2026 - 14.07.09", 0},
        {"5.12.2026 - 14.07.09", 0},
        // Numbers that form no date or time.
        {"31.02.2026 - 10.00.00", 0},
        {"29.02.2025 - 10.00.00", 0},
        {"05.13.2026 - 10.00.00", 0},
        {"00.12.2026 - 10.00.00", 0},
        {"05.12.0000 - 10.00.00", 0},
        {"05.12.2026 - 24.00.00", 0},
        {"05.12.2026 - 10.60.00", 0},
        {"05.12.2026 - 10.00.60", 0},
        // The day count 0 itself.
        {"30.12.1899 - 00.00.00", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReadStamp(c.text), c.value) << c.text;
}

// The round trip covers dates before the epoch, which are negative day counts, and the year 9999.
TEST(ParseReadStampTest, ReadsBackWhatTheWriterFormats) {
    for (const TDateTime value : {Stamp(2026, 12, 5, 14, 7, 9), Stamp(1899, 12, 30, 0, 0, 1),
                                  Stamp(1850, 6, 1, 12, 30, 45), Stamp(9999, 12, 31, 23, 59, 59)})
        EXPECT_EQ(ParseReadStamp(FormatReadStamp(value)), value) << FormatReadStamp(value);
}

// Each pair is checked in both orders. Quarters end on 31 March, 30 June, 30 September and 31
// December, and the same month in different years is not the same quarter.
TEST(SameQuarterTest, ComparesYearAndQuarter) {
    const struct {
        TDateTime a, b;
        bool same;
    } cases[] = {
        {Stamp(2026, 3, 31, 23, 59, 59), Stamp(2026, 4, 1, 0, 0, 0), false},
        {Stamp(2026, 1, 1, 0, 0, 0), Stamp(2026, 3, 31, 23, 59, 59), true},
        {Stamp(2026, 4, 1, 0, 0, 0), Stamp(2026, 6, 30, 12, 0, 0), true},
        {Stamp(2026, 10, 1, 0, 0, 0), Stamp(2026, 12, 31, 0, 0, 0), true},
        {Stamp(2025, 12, 31, 23, 59, 59), Stamp(2026, 1, 1, 0, 0, 0), false},
        {Stamp(2025, 11, 15, 0, 0, 0), Stamp(2026, 11, 15, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameQuarter(c.a, c.b), c.same)
            << FormatReadStamp(c.a) << " / " << FormatReadStamp(c.b);
        EXPECT_EQ(SameQuarter(c.b, c.a), c.same);
    }
}

// Only ASCII letters ignore case: the two bytes for ü and Ü stay different, and a trailing blank
// makes the names differ.
TEST(SameFileNameTest, IgnoresAsciiCaseOnly) {
    EXPECT_TRUE(SameFileName("20261205_Muster_E_1234567_123456789012_00001.kvk",
                             "20261205_MUSTER_e_1234567_123456789012_00001.KVK"));
    EXPECT_FALSE(SameFileName("M\xFCller.egk", "M\xDCller.egk"));
    EXPECT_FALSE(SameFileName("a.kvk", "a.kvk "));
}

} // namespace
} // namespace orvena
