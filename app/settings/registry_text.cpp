/*
 * Splits a registry export into lines that each keep their raw bytes, with a parsed name and value
 * for key lines and value lines. Serialize concatenates the raw lines behind an optional byte
 * order mark, so an untouched document is written back byte for byte. Find and Set both use the
 * LinesOfKey mask, which spans every section of a key; in both, the last matching line wins. Set
 * builds each new or replaced line through ParseLine, so a line's parsed fields always agree with
 * its raw text. New lines take the line end of the file's first line.
 */
#include "app/settings/registry_text.h"

#include "decode/text.h"

#include <cstdio>

namespace orvena {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDwordPrefix = "dword:";

bool IsLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && IsLineSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsLineSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A last line without a line end gives an empty result, which AppendLine uses to tell that such a
// line needs one.
std::string_view LineEnd(std::string_view raw) {
    if (raw.ends_with("\r\n"))
        return "\r\n";
    if (raw.ends_with('\n'))
        return "\n";
    return {};
}

// The position of the first double quote not escaped by a backslash, from
// `from` on, or npos.
std::size_t ClosingQuote(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly eight hexadecimal digits: an export always writes all of them, so
// anything else is a hand edit gone wrong and reads as no integer at all.
bool ParseDwordDigits(std::string_view digits, std::uint32_t& number) {
    if (digits.size() != 8)
        return false;
    std::uint32_t result = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        // Eight digits of four bits fill exactly 32 bits, so nothing overflows; for example,
        // "0000000a" gives 10.
        result = (result << 4) | static_cast<std::uint32_t>(digit);
    }
    number = result;
    return true;
}

// `data` is everything after '='. A string counts only when its closing quote is the last
// character, so "abc" followed by more text stays Other. Hex data, "-" and anything else also stay
// Other.
TRegValue ParseValueData(std::string_view data) {
    TRegValue value;
    if (data.starts_with('"')) {
        const std::size_t close = ClosingQuote(data, 1);
        std::string text;
        if (close == data.size() - 1 && UnescapeRegString(data.substr(1, close - 1), text))
            value = TRegValue::String(text);
        return value;
    }
    std::uint32_t number = 0;
    if (data.size() >= kDwordPrefix.size() &&
        EqualsIgnoreAsciiCase(data.substr(0, kDwordPrefix.size()), kDwordPrefix) &&
        ParseDwordDigits(data.substr(kDwordPrefix.size()), number))
        value = TRegValue::Dword(number);
    return value;
}

} // namespace

// Other characters, tab included, pass through unchanged.
std::string EscapeRegString(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool UnescapeRegString(std::string_view escaped, std::string& text) {
    std::string result;
    result.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        // An unescaped quote means the text ended early inside the name or data.
        if (c == '"')
            return false;
        if (c != '\\') {
            result += c;
            continue;
        }
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case '\\':
            result += '\\';
            break;
        case '"':
            result += '"';
            break;
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        default:
            return false;
        }
    }
    // Assigned only on success, so `text` keeps its old contents when false is returned.
    text = std::move(result);
    return true;
}

bool TRegistryDocument::TLine::Blank() const {
    return TrimLine(raw).empty();
}

TRegistryDocument::TLine TRegistryDocument::ParseLine(std::string raw) {
    TLine line;
    line.raw = std::move(raw);
    const std::string_view text = TrimLine(line.raw);
    // Whitespace around the line is ignored before the bracket test, so "  [K]  " is a key line
    // for K.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        line.kind = LineKind::Key;
        line.name = std::string(text.substr(1, text.size() - 2));
        return line;
    }
    if (!text.starts_with('"'))
        return line;
    const std::size_t close = ClosingQuote(text, 1);
    // The '=' must directly follow the closing quote: "A" = 1 stays an Other line. close + 2 then
    // skips the quote and the '='.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '=')
        return line;
    std::string name;
    if (!UnescapeRegString(text.substr(1, close - 1), name))
        return line;
    line.kind = LineKind::Value;
    line.name = std::move(name);
    line.value = ParseValueData(text.substr(close + 2));
    return line;
}

TRegistryDocument TRegistryDocument::Parse(std::string_view fileText) {
    TRegistryDocument document;
    if (fileText.starts_with(kByteOrderMark)) {
        document.byteOrderMark_ = true;
        fileText.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string> rawLines;
    while (!fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        // Each raw line keeps its '\n'; only a last line may lack one.
        const std::size_t length = end == std::string_view::npos ? fileText.size() : end + 1;
        rawLines.emplace_back(fileText.substr(0, length));
        fileText.remove_prefix(length);
    }
    // Only the first line decides the line end used for new lines.
    if (!rawLines.empty() && LineEnd(rawLines.front()) == "\r\n")
        document.newline_ = "\r\n";

    for (std::size_t i = 0; i < rawLines.size(); ++i) {
        TLine line = ParseLine(std::move(rawLines[i]));
        // Binary data continues over lines ending in "\"; the continuation
        // belongs to its value, so that replacing the value leaves no debris.
        if (line.kind == LineKind::Value && line.value.type == RegValueType::Other) {
            while (TrimLine(line.raw).ends_with('\\') && i + 1 < rawLines.size())
                line.raw += rawLines[++i];
        }
        document.lines_.push_back(std::move(line));
    }
    return document;
}

std::string TRegistryDocument::Serialize() const {
    std::string text(byteOrderMark_ ? kByteOrderMark : std::string_view{});
    for (const TLine& line : lines_)
        text += line.raw;
    return text;
}

std::vector<bool> TRegistryDocument::LinesOfKey(std::string_view key) const {
    std::vector<bool> inKey(lines_.size(), false);
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Lines before the first key line and the key lines themselves stay false; a later key
        // line of another name ends the run.
        if (lines_[i].kind == LineKind::Key)
            inside = EqualsIgnoreAsciiCase(lines_[i].name, key);
        else
            inKey[i] = inside && lines_[i].kind == LineKind::Value;
    }
    return inKey;
}

std::optional<TRegValue> TRegistryDocument::Find(std::string_view key,
                                                 std::string_view name) const {
    const std::vector<bool> inKey = LinesOfKey(key);
    // Searches backwards, so the last matching line of any section wins.
    for (std::size_t i = lines_.size(); i-- > 0;) {
        if (inKey[i] && EqualsIgnoreAsciiCase(lines_[i].name, name))
            return lines_[i].value;
    }
    return std::nullopt;
}

std::string TRegistryDocument::FormatValueLine(std::string_view name,
                                               const TRegValue& value) const {
    std::string text = "\"" + EscapeRegString(name) + "\"=";
    if (value.type == RegValueType::Dword) {
        char digits[16];
        // Always eight lowercase digits, which ParseDwordDigits reads back; digits holds those 8
        // and the terminating NUL.
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.number));
        text += kDwordPrefix;
        text += digits;
    } else {
        text += "\"" + EscapeRegString(value.text) + "\"";
    }
    return text;
}

void TRegistryDocument::AppendLine(std::string text) {
    // A last line without a line end first gets one, so that the new line does not join onto it.
    if (!lines_.empty() && LineEnd(lines_.back().raw).empty())
        lines_.back().raw += newline_;
    lines_.push_back(ParseLine(text + newline_));
}

void TRegistryDocument::InsertLine(std::size_t index, std::string text) {
    // An index at or past the end goes through AppendLine, which also handles a last line without
    // a line end.
    if (index >= lines_.size()) {
        AppendLine(std::move(text));
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), ParseLine(text + newline_));
}

void TRegistryDocument::Set(std::string_view key, std::string_view name, const TRegValue& value) {
    const std::string text = FormatValueLine(name, value);
    const std::vector<bool> inKey = LinesOfKey(key);
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (inKey[i] && EqualsIgnoreAsciiCase(lines_[i].name, name))
            matches.push_back(i);
    }
    if (!matches.empty()) {
        TLine& last = lines_[matches.back()];
        // The replaced line keeps its own line end, or none when it is the file's last line.
        last = ParseLine(text + std::string(LineEnd(last.raw)));
        for (std::size_t m = matches.size() - 1; m-- > 0;)
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(matches[m]));
        return;
    }

    std::optional<std::size_t> keyLine;
    // Keeps the last section of the key, where a new value goes.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Key && EqualsIgnoreAsciiCase(lines_[i].name, key))
            keyLine = i;
    }
    if (keyLine) {
        // After the section's last non-blank line, so that the blank line
        // separating it from the next section stays where it is.
        std::size_t position = *keyLine + 1;
        // With [K] at 3, values at 4 and 5, a blank at 6 and [L] at 7, position ends at 6. A
        // section holding only blank lines inserts at key + 1.
        for (std::size_t i = position; i < lines_.size() && lines_[i].kind != LineKind::Key; ++i) {
            if (!lines_[i].Blank())
                position = i + 1;
        }
        InsertLine(position, text);
        return;
    }
    // A blank line separates the new section from a last line that has text.
    if (!lines_.empty() && !lines_.back().Blank())
        AppendLine({});
    AppendLine("[" + std::string(key) + "]");
    AppendLine(text);
}

} // namespace orvena
