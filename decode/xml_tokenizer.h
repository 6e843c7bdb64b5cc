#pragma once

#include <cstddef>
#include <string_view>

namespace orvena {

// Bytes 0x00 to 0x20 count as blank everywhere in the XML reader: they are
// trimmed, and the ones below 0x20 read as a space inside values and names.
constexpr bool IsXmlBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

std::string_view TrimXmlBlanks(std::string_view text);

enum class TXmlTokenKind { EndOfInput, StartTag, EndTag, Text };

struct TXmlToken {
    TXmlTokenKind Kind = TXmlTokenKind::EndOfInput;
    // For tags the bare name (attributes and namespace prefix dropped), for
    // text the trimmed bytes; a view into the tokenizer's text, blanks below
    // 0x20 not yet turned into spaces.
    std::string_view Value;
};

// Reads tokens from the front of a text. Works on offsets into the caller's
// text so that every byte is looked at a bounded number of times.
class TXmlTokenizer {
public:
    explicit TXmlTokenizer(std::string_view text) : Text(text) {}

    // False when no token can be read at the current position.
    bool Next(TXmlToken& token);

private:
    std::string_view Text;
    std::size_t Position = 0;
};

} // namespace orvena
