/*
 * Small helpers for card and file text: trimming of blank and control bytes, case mapping and
 * comparison of ASCII letters only, and strict decimal parsing of a whole text into an int.
 */
#include "decode/text.h"

#include <charconv>

namespace orvena {

std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

char ToLowerAscii(char c) {
    // Adding 32 maps 'A'..'Z' to 'a'..'z'; every other byte, those above 0x7F included, is
    // returned unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ToUpperAscii(c);
    return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

bool TryParseInt(std::string_view text, int& value) {
    // std::from_chars accepts a leading '-' but not '+', so the '+' is dropped first; a text of
    // "+" alone becomes empty and fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Fails on overflow and on trailing bytes, so "12a" is rejected; value is written only on
    // success.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

} // namespace orvena
