#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvena {

// The two kinds of record file, told apart by the name's extension.
enum class RecordKind : std::uint8_t { KVK, EGK };

// ".kvk" or ".egk".
std::string_view RecordExtension(RecordKind kind);

// The kind a name stands for when it matches "*.kvk" or "*.egk" in any
// letter case; nothing for every other name, "." and ".." included.
std::optional<RecordKind> RecordKindOfName(std::string_view name);

// Record file names are Windows-1252 text (built from card data); on Linux a
// file name is a byte string, normally UTF-8. These two are the only
// conversions between the forms.
//
// The Linux name of a record file name.
std::string DiskNameOf(std::string_view recordName);
// The record file name of a Linux name: its Windows-1252 form, or its bytes
// as they stand when it is not valid UTF-8 or holds a character that
// Windows-1252 lacks.
std::string RecordNameOf(std::string_view diskName);

// Linux refuses longer names (NAME_MAX), counted in bytes of the disk form.
inline constexpr std::size_t kMaxDiskNameBytes = 255;

// A record file name whose disk form fits kMaxDiskNameBytes. A name that
// fits stays as it is. A longer one keeps its extension and its last
// "_"-separated part (the counter); of the parts before, the longest loses
// its last character, again and again, until the name fits. Card data can
// give such names (umlauts and typographic characters take two or three
// bytes in UTF-8); shortening keeps the read instead of failing the save.
std::string FitRecordFileName(std::string_view recordName);

// Hash and equality of names without regard to ASCII letter case, for sets
// of file names (names that differ in case only denote one record file).
struct CaseBlindHash {
    std::size_t operator()(std::string_view name) const;
};
struct CaseBlindEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};
// Orders names as their lower-case forms would sort, byte by byte.
bool CaseBlindLess(std::string_view a, std::string_view b);

} // namespace orvena
