/*
 * Converts card text bytes between the DIN 66003 letter forms and Windows-1252 through one
 * seven-entry table that serves both directions. KVKTextChar passes digits, letters and a short
 * punctuation set through unchanged, converts the table's letters, and rejects any other byte.
 * KVKDigitChar never rejects. FromDin66003 and ToDin66003 rewrite whole strings through the same
 * table without checking the text class.
 */
#include "decode/kvk_din66003.h"

namespace orvena {
namespace {

struct LetterPair {
    char din;
    char windows1252;
};

constexpr LetterPair kLetters[] = {
    {'[', '\xC4'}, {'\\', '\xD6'}, {']', '\xDC'}, {'{', '\xE4'},
    {'|', '\xF6'}, {'}', '\xFC'},  {'~', '\xDF'},
};

bool IsPlainTextByte(std::uint8_t byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z'))
        return true;
    switch (byte) {
    case ' ':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '+':
    case '-':
    case '.':
    case '/':
    case '_':
        return true;
    default:
        return false;
    }
}

// A linear search of the table. On a miss `out` is left as it was, which lets FromDin66003 pass
// the same char as both input and output.
bool DinToWindows1252(char c, char& out) {
    for (const LetterPair& pair : kLetters) {
        if (pair.din == c) {
            out = pair.windows1252;
            return true;
        }
    }
    return false;
}

} // namespace

char KVKTextChar(std::uint8_t byte, bool& accepted) {
    const char c = static_cast<char>(byte);
    if (IsPlainTextByte(byte))
        return c;
    char letter = 0;
    if (DinToWindows1252(c, letter))
        return letter;
    // This is the only place `accepted` is set, and only to false. A caller that starts it true
    // and passes it through every byte of a value learns whether any byte was rejected.
    accepted = false;
    return '-';
}

char KVKDigitChar(std::uint8_t byte) {
    if ((byte >= '0' && byte <= '9') || byte == '+' || byte == '-')
        return static_cast<char>(byte);
    return '-';
}

std::string FromDin66003(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        DinToWindows1252(c, c);
    return out;
}

std::string ToDin66003(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        for (const LetterPair& pair : kLetters) {
            // The break stops the rewritten char from being compared again with later entries.
            if (pair.windows1252 == c) {
                c = pair.din;
                break;
            }
        }
    }
    return out;
}

} // namespace orvena
