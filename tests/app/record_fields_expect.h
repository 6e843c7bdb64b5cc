#pragma once

// Expectations over the detail-page fields: every field not listed shows
// nothing and stays white.

#include "app/record_display/record_fields.h"
#include "app/record_display_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena::display_test {

struct Shown {
    DisplayField field;
    std::string text;
    bool highlighted = false;
};

// Every field that is not listed must show nothing and stay white, the
// fields of the other card kind included.
inline void ExpectFields(const TRecordFields& actual, const std::vector<Shown>& expected,
                         const std::string& context) {
    for (const FieldLayout& layout : DisplayFields()) {
        Shown want{layout.field, "", false};
        for (const Shown& listed : expected) {
            if (listed.field == layout.field)
                want = listed;
        }
        EXPECT_EQ(actual[layout.field].text, want.text) << context << ", " << layout.name;
        EXPECT_EQ(actual[layout.field].highlighted, want.highlighted)
            << context << ", " << layout.name;
    }
}

struct RecordCase {
    std::string file;
    std::string now;
    Language language;
    std::vector<Shown> shown;
};

inline void ExpectRecordCases(const std::vector<RecordCase>& cases) {
    for (const RecordCase& c : cases) {
        const auto record = LoadRecord(c.file);
        ASSERT_NE(record, nullptr) << c.file;
        ExpectFields(RecordFields(record.get(), At(c.now), c.language), c.shown,
                     c.file + " at " + c.now);
    }
}

} // namespace orvena::display_test
