#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // For a start tag the bare name (attributes and namespace prefix
    // dropped), for text the trimmed bytes, for an end tag nothing; a view
    // into the tokenizer's text.
    std::string_view Value;
};

namespace xml_scan {

// Eight bytes are looked at at once in the scans over names and texts, the
// bulk of a document. A byte mask marks, in the high bit of each byte, the
// bytes of a kind; only its lowest marked byte is exact (a marked byte may
// mark bytes above it by a borrow), which is all a scan for the first such
// byte needs.
constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighBits = 0x8080808080808080U;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
    // Exact for the lowest marked byte as long as limit <= 0x80.
    return (word - kOnes * limit) & ~word & kHighBits;
}

constexpr std::uint64_t BytesEqual(std::uint64_t word, char byte) {
    return BytesBelow(word ^ (kOnes * static_cast<unsigned char>(byte)), 1);
}

inline std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline std::size_t FirstMarked(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// The end of a tag name starting at `cursor`: the first blank or '>'. The
// first ':' before it goes to `colon`.
inline std::size_t ScanTagName(std::string_view text, std::size_t cursor, std::size_t& colon) {
    const std::size_t size = text.size();
    if constexpr (kLittleEndian) {
        while (cursor + 8 <= size) {
            const std::uint64_t word = LoadWord(text.data() + cursor);
            const std::uint64_t stop = BytesBelow(word, 0x21) | BytesEqual(word, '>');
            if (colon == std::string_view::npos) {
                const std::uint64_t colons = BytesEqual(word, ':');
                if (colons != 0 && (stop == 0 || FirstMarked(colons) < FirstMarked(stop)))
                    colon = cursor + FirstMarked(colons);
            }
            if (stop != 0)
                return cursor + FirstMarked(stop);
            cursor += 8;
        }
    }
    while (cursor < size && text[cursor] != '>' && !IsXmlBlank(text[cursor])) {
        if (text[cursor] == ':' && colon == std::string_view::npos)
            colon = cursor;
        ++cursor;
    }
    return cursor;
}

// The first `byte` at or after `cursor`, npos when there is none.
inline std::size_t FindByte(std::string_view text, std::size_t cursor, char byte) {
    if constexpr (kLittleEndian) {
        const std::size_t size = text.size();
        while (cursor + 8 <= size) {
            const std::uint64_t found = BytesEqual(LoadWord(text.data() + cursor), byte);
            if (found != 0)
                return cursor + FirstMarked(found);
            cursor += 8;
        }
    }
    return text.find(byte, cursor);
}

} // namespace xml_scan

// Reads tokens from the front of a text. Works on offsets into the caller's
// text so that every byte is looked at a bounded number of times.
class TXmlTokenizer {
public:
    explicit TXmlTokenizer(std::string_view text) : Text(text) {}

    // False when no token can be read at the current position. Inline: the
    // tree builder calls it for every tag and text of a document.
    bool Next(TXmlToken& token);

private:
    std::string_view Text;
    std::size_t Position = 0;
};

inline bool TXmlTokenizer::Next(TXmlToken& token) {
    const std::size_t size = Text.size();
    while (Position < size && IsXmlBlank(Text[Position]))
        ++Position;
    // The remaining text is a suffix of a trimmed text, so it has no trailing
    // blanks and its length decides the cases below as it stands.
    const std::size_t remaining = size - Position;
    if (remaining == 0) {
        token = {TXmlTokenKind::EndOfInput, {}};
        return true;
    }
    if (remaining == 1)
        return false;

    const char first = Text[Position];
    if (first == '/' || first == '>')
        return false;
    if (first != '<') {
        const std::size_t open = xml_scan::FindByte(Text, Position, '<');
        if (open == std::string_view::npos)
            return false;
        // The text starts with a byte that is no blank, so only its end needs
        // trimming.
        std::size_t end = open;
        while (IsXmlBlank(Text[end - 1]))
            --end;
        token = {TXmlTokenKind::Text, Text.substr(Position, end - Position)};
        Position = open;
        return true;
    }

    if (Text[Position + 1] == '/') {
        // An end tag's name is never compared with anything, so it is not
        // looked for.
        const std::size_t close = xml_scan::FindByte(Text, Position + 2, '>');
        if (close == std::string_view::npos)
            return false;
        token = {TXmlTokenKind::EndTag, {}};
        Position = close + 1;
        return true;
    }
    // The tag's name is its text up to the first blank, the namespace prefix
    // (up to the first ':') dropped; the scan over the name also finds the
    // closing '>' of a tag without attributes.
    std::size_t nameStart = Position + 1;
    while (nameStart < size && IsXmlBlank(Text[nameStart]))
        ++nameStart;
    std::size_t colon = std::string_view::npos;
    const std::size_t nameEnd = xml_scan::ScanTagName(Text, nameStart, colon);
    const std::size_t close =
        nameEnd < size && Text[nameEnd] == '>' ? nameEnd : Text.find('>', nameEnd);
    if (close == std::string_view::npos)
        return false;
    if (colon != std::string_view::npos)
        nameStart = colon + 1;
    token = {TXmlTokenKind::StartTag, Text.substr(nameStart, nameEnd - nameStart)};
    Position = close + 1;
    return true;
}

} // namespace orvena
