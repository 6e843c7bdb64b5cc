#pragma once

#include "ui/listview/sort_key.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace orvena {

// Quicksort with the middle element as pivot and Hoare's partition. Not
// stable; equal elements end in no defined order. It recurses only into the
// smaller part and loops on the larger, so the stack stays logarithmic even
// when a partition is lopsided.
template <class Element, class Less>
void QuickSort(std::span<Element> elements, Less less) {
    std::ptrdiff_t left = 0;
    std::ptrdiff_t right = static_cast<std::ptrdiff_t>(elements.size()) - 1;
    while (left < right) {
        const Element pivot = elements[static_cast<std::size_t>(left + (right - left) / 2)];
        std::ptrdiff_t i = left;
        std::ptrdiff_t j = right;
        while (i <= j) {
            // The pivot's value lies in [left, right], so neither scan runs
            // past the range before meeting an element that stops it.
            while (less(elements[static_cast<std::size_t>(i)], pivot))
                ++i;
            while (less(pivot, elements[static_cast<std::size_t>(j)]))
                --j;
            if (i <= j) {
                std::swap(elements[static_cast<std::size_t>(i)],
                          elements[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Now [left, j] holds no element above the pivot and [i, right] none
        // below it.
        if (j - left < right - i) {
            QuickSort(elements.subspan(static_cast<std::size_t>(left),
                                       static_cast<std::size_t>(j - left + 1)),
                      less);
            left = i;
        } else {
            QuickSort(elements.subspan(static_cast<std::size_t>(i),
                                       static_cast<std::size_t>(right - i + 1)),
                      less);
            right = j;
        }
    }
}

// One row's sort key, taken once per sort: 24 bytes, so that the swaps of
// the sort stay cheap.
struct TSortEntry {
    std::uint64_t prefix = 0;   // SortKeyPrefix(key)
    const char* text = nullptr; // the key, in the row's text; valid during the sort
    std::uint32_t size = 0;     // the key's length
    std::uint32_t row = 0;      // the row's position before the sort

    std::string_view key() const { return {text, size}; }
};

// Keys longer than 4 GiB do not occur in a list row; they would be cut.
inline TSortEntry MakeSortEntry(std::string_view key, std::uint32_t row) {
    return TSortEntry{SortKeyPrefix(key), key.data(), static_cast<std::uint32_t>(key.size()), row};
}

// Same order as CompareSortKeys on the keys. Equal prefixes mean equal first
// eight bytes (up to letter case), with a shorter key's zero fill standing
// for nothing: a key of at most eight bytes is then the start of the other.
inline int CompareSortEntries(const TSortEntry& a, const TSortEntry& b) {
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    if (a.size > 8 && b.size > 8)
        return CompareSortKeys(a.key().substr(8), b.key().substr(8));
    return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

// Ascending or descending by key, with the list's quicksort.
void SortEntries(std::span<TSortEntry> entries, bool ascending);

} // namespace orvena
