#include "ui/listview/row_sort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace orvena {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(SortKeyTest, FoldsOnlyAsciiLetters) {
    const struct {
        std::string a;
        std::string b;
        int order;
    } cases[] = {
        {"M\xFCller", "m\xFCLLER", 0},
        {"a", "B", -1},
        {"Z", "a", 1},
        {"\xC4", "\xE4", -1}, // upper and lower umlaut A stay apart
        {"z", "\xE4", -1},    // bytes above 0x7F after ASCII
        {"_", "a", -1},       // letters fold to lower case
        {"_", "A", -1},
        {"@", "a", -1},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"", "", 0},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1}, // a zero byte is a byte
        {std::string("a\0", 2), "a", 1},
        {"2026-03-31 - 17:45:30", "2026-03-31", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareSortKeys(c.a, c.b)), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareSortKeys(c.b, c.a)), -c.order) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareSortEntries(MakeSortEntry(c.a, 0), MakeSortEntry(c.b, 1))), c.order)
            << c.a << " / " << c.b;
    }
}

// Random keys over an alphabet that makes prefixes collide, zero bytes and
// letter case included: the prefix shortcut must never change an order.
TEST(SortKeyTest, PrefixOrderAgreesWithTheFullComparison) {
    std::mt19937 random(7);
    const std::string alphabet("aAbB_\0\xE4\xC4z", 9);
    auto key = [&] {
        std::string text(random() % 20, 'a');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = key();
        std::string b = key();
        if (random() % 2 == 0) // a common start, often longer than the prefix
            b = a.substr(0, random() % (a.size() + 1)) + (random() % 2 == 0 ? b : "");
        ASSERT_EQ(Sign(CompareSortEntries(MakeSortEntry(a, 0), MakeSortEntry(b, 1))),
                  Sign(CompareSortKeys(a, b)));
    }
}

// The quicksort against std::stable_sort on inputs that break naive
// partitions: empty, single, equal, sorted, reversed, organ pipe, random.
TEST(RowSortTest, SortsLikeTheStandardSortInBothDirections) {
    std::mt19937 random(11);
    std::vector<std::vector<std::string>> inputs = {{}, {"x"}, {"b", "a"}, {"a", "a"}};
    for (const std::size_t size : {3u, 17u, 100u, 1000u}) {
        std::vector<std::string> sorted, equal, organ, few, any;
        for (std::size_t i = 0; i < size; ++i) {
            sorted.push_back(std::to_string(100000 + i));
            equal.push_back("same");
            organ.push_back(std::to_string(100000 + std::min(i, size - i)));
            few.push_back(std::string(1, "aAbB"[random() % 4]));
            any.push_back(std::to_string(random() % 1000));
        }
        inputs.push_back(sorted);
        inputs.push_back({sorted.rbegin(), sorted.rend()});
        inputs.push_back(equal);
        inputs.push_back(organ);
        inputs.push_back(few);
        inputs.push_back(any);
    }
    for (const auto& keys : inputs) {
        for (const bool ascending : {true, false}) {
            std::vector<TSortEntry> entries;
            for (std::size_t i = 0; i < keys.size(); ++i)
                entries.push_back(MakeSortEntry(keys[i], static_cast<std::uint32_t>(i)));
            SortEntries(entries, ascending);

            std::vector<std::string> expected = keys;
            std::stable_sort(expected.begin(), expected.end(),
                             [ascending](const std::string& a, const std::string& b) {
                                 return ascending ? CompareSortKeys(a, b) < 0
                                                  : CompareSortKeys(a, b) > 0;
                             });
            std::vector<std::uint32_t> rows;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Equal keys in any order, but the same keys in the same places.
                ASSERT_EQ(CompareSortKeys(entries[i].key(), expected[i]), 0) << keys.size();
                ASSERT_EQ(entries[i].key(), keys[entries[i].row]);
                rows.push_back(entries[i].row);
            }
            std::sort(rows.begin(), rows.end());
            for (std::size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(rows[i], i); // every row exactly once
        }
    }
}

} // namespace
} // namespace orvena
