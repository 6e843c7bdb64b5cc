#pragma once

// Records for the detail-page tests, read from record files exactly as the
// program loads its export folder, and "now" written as a read stamp.

#include "records/record_file.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace orvena::display_test {

// "dd.mm.yyyy - hh.nn.ss"
inline TDateTime At(const std::string& stamp) {
    const TDateTime value = ParseReadStamp(stamp);
    EXPECT_NE(value, 0) << stamp;
    return value;
}

// A record file under tests/data, e.g. "records/egk_v52.egk".
inline std::unique_ptr<TPatient> LoadRecord(const std::string& relative) {
    std::ifstream in(std::string(ORVENA_TEST_DATA) + "/" + relative,
                     std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in.good()) << relative;
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    static const test::FixedClock readClock(At("01.01.2020 - 00.00.00"));
    auto load = ReadRecordFile(bytes, relative.substr(relative.rfind('/') + 1), readClock);
    EXPECT_EQ(load.status, RecordFileStatus::Loaded)
        << relative << ": " << DescribeRecordFileStatus(load.status);
    return std::move(load.record);
}

} // namespace orvena::display_test
