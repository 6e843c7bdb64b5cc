#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvena {

// The list sorts its texts byte by byte with the ASCII letters folded to
// lower case (so "_" sorts before letters, as in strcasecmp); every other
// byte, umlauts of either code page included, counts by its unsigned value.
// The texts are the records' bytes, so no code page can be assumed here.

namespace sort_key_detail {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    return table;
}

inline constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

} // namespace sort_key_detail

inline unsigned char FoldSortByte(char c) {
    return sort_key_detail::kFold[static_cast<unsigned char>(c)];
}

// Negative, zero or positive as `a` sorts before, with or after `b`.
inline int CompareSortKeys(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char left = FoldSortByte(a[i]);
        const unsigned char right = FoldSortByte(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The first eight folded bytes, big-endian, zero-filled: when two prefixes
// differ they order the keys exactly as CompareSortKeys does, so most
// comparisons of a sort end with one integer compare.
inline std::uint64_t SortKeyPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    const std::size_t length = std::min<std::size_t>(key.size(), 8);
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? FoldSortByte(key[i]) : 0u);
    return prefix;
}

} // namespace orvena
