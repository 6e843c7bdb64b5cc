/*
 * Converts between the program's single-byte texts and UTF-8. Each byte of a Windows-1252 or
 * ISO-8859-15 text maps to one code point through a table or a switch, and AppendUtf8 writes that
 * code point as one to three UTF-8 bytes. The reverse path decodes UTF-8 by hand and looks each
 * code point up in the same Windows-1252 table, so the two directions agree on every byte, the
 * five unassigned ones included. The lossy variant runs the strict one first and falls back to a
 * piece-by-piece walk only when it fails.
 */
#include "decode/charset.h"

#include <array>
#include <cstdint>

namespace orvena {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes, which map to
// the C1 control of the same value (as the Windows conversion does).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Only the 32 bytes 0x80..0x9F are looked up; every other byte is its own code point, as in
// Latin-1.
char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
        return kCp1252High[byte - 0x80];
    return byte;
}

// ISO-8859-15 differs from Latin-1 in eight places.
char32_t Latin9ToCodePoint(unsigned char byte) {
    switch (byte) {
    case 0xA4:
        return 0x20AC;
    case 0xA6:
        return 0x0160;
    case 0xA8:
        return 0x0161;
    case 0xB4:
        return 0x017D;
    case 0xB8:
        return 0x017E;
    case 0xBC:
        return 0x0152;
    case 0xBD:
        return 0x0153;
    case 0xBE:
        return 0x0178;
    default:
        return byte;
    }
}

// Three bytes suffice because both byte maps yield code points below 0x10000. Example: 0xE9 gives
// 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

template <typename Map>
std::string ToUtf8(std::string_view text, Map map) {
    std::string out;
    // Leaves room for a quarter of the bytes to grow; the string still grows on its own if more is
    // needed.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text)
        AppendUtf8(out, map(static_cast<unsigned char>(c)));
    return out;
}

// ASCII and 0xA0..0xFF map to themselves. Otherwise the table is searched for the code point, and
// an unassigned slot answers only to its own C1 value, so U+0081 gives 0x81 while U+0080, whose
// slot is assigned, gives false.
bool CodePointToCp1252(char32_t cp, char& byte) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<char>(cp);
        return true;
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if ((kCp1252High[i] == 0 && cp == 0x80 + i) ||
            (kCp1252High[i] != 0 && kCp1252High[i] == cp)) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    return ToUtf8(text, Cp1252ToCodePoint);
}

std::string Latin9ToUtf8(std::string_view text) {
    return ToUtf8(text, Latin9ToCodePoint);
}

bool Utf8ToWindows1252(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            length = 3;
        } else {
            return false; // four-byte forms are never Windows-1252
        }
        // A sequence cut off by the end of the text fails rather than reading past it.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Example: C3 A9 starts with cp = 3 and becomes (3 << 6) | 0x29 = 0xE9, which then
            // maps to byte 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms would let two spellings name one file.
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800))
            return false;
        char byte = 0;
        if (!CodePointToCp1252(cp, byte))
            return false;
        out += byte;
        i += length;
    }
    return true;
}

std::string Utf8ToWindows1252Lossy(std::string_view text) {
    std::string out;
    if (Utf8ToWindows1252(text, out))
        return out;
    // Decode character by character, replacing what does not fit.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        std::string piece;
        // A byte that cannot start a sequence, or a sequence cut off at the end, makes the whole
        // input count as single-byte text, and whatever was built in `out` so far is dropped.
        if (length == 0 || i + length > text.size())
            return std::string(text); // not UTF-8: already single-byte
        // A well-formed piece that does not convert (a four-byte form, an overlong form, a
        // character outside Windows-1252) becomes one "?"; a broken continuation byte returns the
        // input unchanged. Example: C4 80 becomes "?".
        if (!Utf8ToWindows1252(text.substr(i, length), piece)) {
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                    return std::string(text);
            piece = "?";
        }
        out += piece;
        i += length;
    }
    return out;
}

} // namespace orvena
