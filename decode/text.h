#pragma once

#include <string>
#include <string_view>

namespace orvena {

// Bytes 0x00 to 0x20 count as blank for every trim of card and file text.
inline bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view TrimView(std::string_view text);
inline std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

// Only A-Z and a-z change; other bytes stay as they are.
char ToLowerAscii(char c);
char ToUpperAscii(char c);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// A whole text of decimal digits with an optional sign, as an int; false for
// anything else (blanks, empty text, overflow).
bool TryParseInt(std::string_view text, int& value);

} // namespace orvena
