/*
 * Text helpers shared by the record files. They flatten eGK documents, make file name parts,
 * zero-fill counters, parse read stamps and compare quarters and file names.
 */
#include "records/record_text.h"

#include "decode/text.h"
#include "records/line_splitter.h"

#include <array>
#include <cstdio>

namespace orvena {

std::string JoinTrimmedLines(std::string_view text) {
    std::string joined;
    // The joined text is never longer than the input, so a single reserve is enough.
    joined.reserve(text.size());
    LineSplitter lines(text);
    std::string_view line;
    while (lines.Next(line))
        joined.append(TrimView(line));
    return joined;
}

std::string SanitizeFileName(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        switch (c) {
        case '"':
        case '*':
        case '/':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            c = '_';
            break;
        default:
            // Any other byte below 0x20 is replaced here. Bytes 128-255 count as high unsigned
            // values and stay as they are.
            if (static_cast<unsigned char>(c) < 0x20)
                c = '_';
            break;
        }
    }
    return name;
}

std::string PadLeft(int number) {
    std::array<char, 16> text{};
    // Sixteen characters hold "%05d" of any 32-bit int, which needs at most 11 characters plus the
    // terminator.
    std::snprintf(text.data(), text.size(), "%05d", number);
    return text.data();
}

namespace {

// Copy(text, first, 2)-like access: a field past the end is shorter or empty.
std::string_view Field(std::string_view text, std::size_t firstOneBased, std::size_t length) {
    // Turns the one-based position into an index. A field that would start past the end gives an
    // empty view, which then fails the integer parse.
    const std::size_t start = firstOneBased - 1;
    if (start >= text.size())
        return {};
    return text.substr(start, length);
}

} // namespace

// For example, "dd.mm.yyyy - hh.nn.ss" becomes "dd.mm.yyyy-hh.nn.ss", which is 19 characters, with
// the hour at 12-13 and the second at 18-19. The characters at 3, 6, 11, 14 and 17 are never
// checked, so any separator passes.
TDateTime ParseReadStamp(std::string_view text) {
    // Only the first 19 characters after removing blanks are looked at.
    std::array<char, 19> compact{};
    std::size_t length = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        // Any characters past the nineteenth non-blank one are ignored.
        if (length == compact.size())
            break;
        compact[length++] = c;
    }
    const std::string_view stamp(compact.data(), length);

    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The checks stop at the first field that fails to parse. TryEncodeDateTime then rejects
    // numbers that do not form a calendar date and a clock time.
    if (!TryParseInt(Field(stamp, 1, 2), day) || !TryParseInt(Field(stamp, 4, 2), month) ||
        !TryParseInt(Field(stamp, 7, 4), year) || !TryParseInt(Field(stamp, 12, 2), hour) ||
        !TryParseInt(Field(stamp, 15, 2), minute) || !TryParseInt(Field(stamp, 18, 2), second))
        return 0;
    TDateTime value = 0;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, value))
        return 0;
    return value;
}

bool SameQuarter(TDateTime a, TDateTime b) {
    const DateParts first = DecodeDate(a);
    const DateParts second = DecodeDate(b);
    // The quarter index is (month - 1) / 3. For example, month 7 gives 2, the same as months 8 and
    // 9.
    return first.year == second.year && (first.month - 1) / 3 == (second.month - 1) / 3;
}

bool SameFileName(std::string_view a, std::string_view b) {
    return EqualsIgnoreAsciiCase(a, b);
}

} // namespace orvena
