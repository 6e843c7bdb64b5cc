/*
 * Sorts the entries by key with the list's quicksort. Descending order flips the comparison, so
 * entries with equal keys still end in no defined order.
 */
#include "ui/listview/row_sort.h"

namespace orvena {

void SortEntries(std::span<TSortEntry> entries, bool ascending) {
    if (ascending)
        QuickSort(entries, [](const TSortEntry& a, const TSortEntry& b) {
            return CompareSortEntries(a, b) < 0;
        });
    else
        QuickSort(entries, [](const TSortEntry& a, const TSortEntry& b) {
            return CompareSortEntries(a, b) > 0;
        });
}

} // namespace orvena
