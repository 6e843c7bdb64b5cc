#pragma once

// The text form of a registry export, as the settings store keeps it on
// disk: key lines "[HKEY_CURRENT_USER\...]" followed by value lines
// "Name"="text" or "Name"=dword:0000000a. The document keeps every line it
// does not understand byte for byte (comments, other keys, other value
// types, blank lines, line ends), so rewriting it changes only the values
// the program sets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

enum class RegValueType : std::uint8_t {
    String,
    Dword,
    Other, // hex data, a deletion mark "-", or a malformed string or dword
};

struct TRegValue {
    RegValueType type = RegValueType::Other;
    std::string text;         // String
    std::uint32_t number = 0; // Dword

    static TRegValue String(std::string_view text) {
        return {RegValueType::String, std::string(text), 0};
    }
    static TRegValue Dword(std::uint32_t number) { return {RegValueType::Dword, {}, number}; }
};

// String data escapes "\" and the double quote as in an export; a line feed
// and a carriage return, which would break the line, become \n and \r.
std::string EscapeRegString(std::string_view text);
// False for an unknown escape or an unterminated text.
bool UnescapeRegString(std::string_view escaped, std::string& text);

class TRegistryDocument {
public:
    static TRegistryDocument Parse(std::string_view fileText);
    std::string Serialize() const;

    // Key and value names compare without regard to ASCII letter case, as
    // the registry does. A key may appear in several sections and a value
    // several times: the last line wins, as when an export is imported.
    std::optional<TRegValue> Find(std::string_view key, std::string_view name) const;

    // Replaces the value's last line in place and drops its earlier lines;
    // a new value goes to the end of the key's last section, a new key to
    // the end of the document.
    void Set(std::string_view key, std::string_view name, const TRegValue& value);

private:
    enum class LineKind : std::uint8_t { Other, Key, Value };
    struct TLine {
        std::string raw; // as in the file, with its line end (none on a last line)
        LineKind kind = LineKind::Other;
        std::string name; // key path of a Key line, value name of a Value line
        TRegValue value;
        bool Blank() const;
    };

    static TLine ParseLine(std::string raw);
    // Whether line `index` is a value line inside a section of `key`.
    std::vector<bool> LinesOfKey(std::string_view key) const;
    std::string FormatValueLine(std::string_view name, const TRegValue& value) const;
    void AppendLine(std::string text);
    void InsertLine(std::size_t index, std::string text);

    std::vector<TLine> lines_;
    bool byteOrderMark_ = false;
    std::string newline_ = "\n"; // the file's own line end, for new lines
};

} // namespace orvena
