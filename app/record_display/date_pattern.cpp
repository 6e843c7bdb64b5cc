/*
 * Formats a date through a small pattern of d, m and y runs with quoted literal text, and reduces
 * a date-time to its day.
 */
#include "app/record_display/date_pattern.h"

#include "decode/text.h"

#include <cstdio>

namespace orvena {
namespace {

std::string Number(int value, int digits) {
    char text[16];
    // The '*' takes the width from digits, padding with zeros: Number(7, 2) gives "07", Number(7,
    // 1) gives "7".
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    return text;
}

} // namespace

std::string FormatDatePattern(TDateTime value, std::string_view pattern) {
    const DateParts date = DecodeDate(value);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Quoted text is copied as it stands; an unclosed quote runs to the end of the pattern.
        if (c == '"' || c == '\'') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const char letter = ToLowerAscii(c);
        if (letter != 'd' && letter != 'm' && letter != 'y') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Letter runs are case-insensitive. "yyyy" gives four digits, while "yy" or "y" gives the
        // last two. A run of three or more d or m still gives two digits.
        std::size_t run = 1;
        while (i + run < pattern.size() && ToLowerAscii(pattern[i + run]) == letter)
            ++run;
        i += run;
        if (letter == 'd')
            out += Number(date.day, run == 1 ? 1 : 2);
        else if (letter == 'm')
            out += Number(date.month, run == 1 ? 1 : 2);
        else
            out += run <= 2 ? Number(date.year % 100, 2) : Number(date.year, 4);
    }
    return out;
}

TDateTime DayOf(TDateTime value) {
    const DateParts date = DecodeDate(value);
    TDateTime day = 0;
    // The time part is dropped. If the date cannot be encoded, the value comes back unchanged.
    return TryEncodeDate(date.year, date.month, date.day, day) ? day : value;
}

} // namespace orvena
