/*
 * Converts record file names between their Windows-1252 record form and their UTF-8 disk form,
 * shortens names whose disk form would pass kMaxDiskNameBytes, tells record kinds apart by
 * extension, and hashes, compares and orders names without regard to ASCII letter case. A per-byte
 * table of UTF-8 lengths, built once from Windows1252ToUtf8, lets DiskLength and FitRecordFileName
 * count disk bytes without converting. The hash folds A-Z to a-z a word at a time, so names that
 * differ only in ASCII case hash alike for CaseBlindEqual.
 */
#include "records/export_folder_names.h"

#include "decode/charset.h"
#include "decode/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace orvena {

std::string_view RecordExtension(RecordKind kind) {
    // Any kind other than KVK yields ".egk"; RecordKindOfName maps both extensions back.
    return kind == RecordKind::KVK ? ".kvk" : ".egk";
}

std::optional<RecordKind> RecordKindOfName(std::string_view name) {
    // Both extensions are four bytes, so shorter names, "." and ".." among them, match nothing,
    // while a name that is just ".kvk" still counts as KVK.
    constexpr std::size_t kExtensionLength = 4;
    if (name.size() < kExtensionLength)
        return std::nullopt;
    const std::string_view extension = name.substr(name.size() - kExtensionLength);
    if (EqualsIgnoreAsciiCase(extension, ".kvk"))
        return RecordKind::KVK;
    if (EqualsIgnoreAsciiCase(extension, ".egk"))
        return RecordKind::EGK;
    return std::nullopt;
}

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes that each Windows-1252 character takes in UTF-8 (one to three).
const std::array<std::uint8_t, 256>& Utf8Lengths() {
    // Built on first use and kept for the process; each entry is the converted size of that one
    // byte on its own.
    static const std::array<std::uint8_t, 256> lengths = [] {
        std::array<std::uint8_t, 256> table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = static_cast<std::uint8_t>(
                Windows1252ToUtf8(std::string(1, static_cast<char>(byte))).size());
        return table;
    }();
    return lengths;
}

// Sums the table instead of converting: three ASCII bytes plus one byte whose entry is 2 give 5.
std::size_t DiskLength(std::string_view recordName) {
    const auto& lengths = Utf8Lengths();
    std::size_t length = 0;
    for (char c : recordName)
        length += lengths[static_cast<unsigned char>(c)];
    return length;
}

} // namespace

std::string DiskNameOf(std::string_view recordName) {
    // Nearly every name is plain ASCII, which both forms share.
    if (IsAscii(recordName))
        return std::string(recordName);
    return Windows1252ToUtf8(recordName);
}

std::string RecordNameOf(std::string_view diskName) {
    if (IsAscii(diskName))
        return std::string(diskName);
    std::string recordName;
    // When conversion fails, the bytes as given serve as the record name.
    if (Utf8ToWindows1252(diskName, recordName))
        return recordName;
    return std::string(diskName);
}

std::string FitRecordFileName(std::string_view recordName) {
    if (DiskLength(recordName) <= kMaxDiskNameBytes)
        return std::string(recordName);

    // Extension and counter stay whole; the parts before them shrink.
    std::size_t tailStart = recordName.rfind('.');
    if (tailStart == std::string_view::npos)
        tailStart = recordName.size();
    // The counter is the last "_" part before the extension: for "A_BBBB_CC_00001.kvk" the tail
    // becomes "_00001.kvk" and the body "A_BBBB_CC". With no '.' and no '_', the tail is empty and
    // the body is the whole name.
    const std::size_t counterSeparator = recordName.substr(0, tailStart).rfind('_');
    if (counterSeparator != std::string_view::npos)
        tailStart = counterSeparator;
    const std::string_view tail = recordName.substr(tailStart);

    std::vector<std::string> parts;
    const std::string_view body = recordName.substr(0, tailStart);
    for (std::size_t start = 0;;) {
        const std::size_t separator = body.find('_', start);
        // For the last part, separator is npos; the oversized count makes substr take the rest of
        // the body.
        parts.emplace_back(body.substr(start, separator - start));
        if (separator == std::string_view::npos)
            break;
        start = separator + 1;
    }

    std::vector<std::size_t> lengths;
    // The loop above always pushes at least one part, so parts.size() - 1, the underscores between
    // parts, never wraps; these and the tail are never shortened.
    std::size_t total = DiskLength(tail) + (parts.size() - 1);
    for (const std::string& part : parts) {
        lengths.push_back(DiskLength(part));
        total += lengths.back();
    }
    const auto& charLengths = Utf8Lengths();
    while (total > kMaxDiskNameBytes) {
        // max_element returns the first of equal maxima, so ties shrink the leftmost part first,
        // one record byte at a time, and the total drops by that byte's disk cost of one to three.
        const auto longest = static_cast<std::size_t>(
            std::max_element(lengths.begin(), lengths.end()) - lengths.begin());
        // The longest part being empty means every part is empty; the tail is then returned as it
        // stands.
        if (parts[longest].empty())
            break; // only the extension and the counter are left
        const std::size_t removed = charLengths[static_cast<unsigned char>(parts[longest].back())];
        parts[longest].pop_back();
        lengths[longest] -= removed;
        total -= removed;
    }

    std::string fitted;
    // Parts, even emptied ones, are rejoined with their underscores, so the number of fields stays
    // as before.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            fitted += '_';
        fitted += parts[i];
    }
    fitted += tail;
    return fitted;
}

namespace {

// A-Z become a-z in all eight bytes of a word at once; other bytes stay.
std::uint64_t LowerAsciiWord(std::uint64_t word) {
    // low7 holds each byte's low seven bits. Adding 0x3F per byte sets bit 7 when low7 >= 'A', and
    // adding 0x25 sets it when low7 > 'Z'; sums stay under 0x100, so no carry crosses bytes. The
    // XOR keeps bit 7 only for A-Z, ~word drops bytes with the high bit set, and >> 2 turns 0x80
    // into the 0x20 case bit. For 'Q' (0x51): 0x90 and 0x76 differ in bit 7, giving 0x71, 'q'.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low7 = word & (0x7F * kOnes);
    const std::uint64_t aboveA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = (aboveA ^ aboveZ) & ~word & (0x80 * kOnes);
    return word | (upper >> 2);
}

std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

} // namespace

std::size_t CaseBlindHash::operator()(std::string_view name) const {
    // Eight bytes at a time: a sync hashes every name of a large folder.
    std::uint64_t hash = name.size();
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t word = 0;
        // memcpy reads the word without needing alignment; words take host byte order, so hash
        // values can differ between hosts of different byte order.
        std::memcpy(&word, name.data() + at, 8);
        hash = MixWord(hash, LowerAsciiWord(word));
    }
    if (at < name.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + at, name.size() - at);
        hash = MixWord(hash, LowerAsciiWord(word));
    }
    return static_cast<std::size_t>(hash);
}

bool CaseBlindEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualsIgnoreAsciiCase(a, b);
}

bool CaseBlindLess(std::string_view a, std::string_view b) {
    // Bytes compare as unsigned after folding, so bytes of 0x80 and above sort after every ASCII
    // byte.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ToLowerAscii(x)) <
               static_cast<unsigned char>(ToLowerAscii(y));
    });
}

} // namespace orvena
