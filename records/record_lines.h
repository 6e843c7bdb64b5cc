#pragma once

#include "decode/byte_string.h"
#include "records/patient.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvena {

// The text after the first "=" of a record file line, trimmed of bytes
// 0x00-0x20 at both ends; empty when the line has no "=".
std::string_view ValueOfLine(std::string_view line);

// One record file line: key (with its "=") and value. A value never breaks
// its line: CR and LF inside it are written as blanks, so card data cannot
// add lines of their own to a file that other programs read by key.
std::string RecordLine(std::string_view key, std::string_view value);

// Every line followed by CR LF, the last one included.
ByteString JoinRecordLines(const TLineList& lines);

// What one pass over a record file tells its reader.
struct RecordFileScan {
    std::string_view firstLine;
    std::size_t lineCount = 0; // counted up to the scan's limit
};

// One pass over `content`: the first line, the number of lines (counting
// stops at `countLimit`) and, for each name, the value of the first line
// whose text before its first "=" equals the name without regard to ASCII
// case (the name part untrimmed). A name without such a line gives nothing.
RecordFileScan ScanRecordFile(ByteView content, std::span<const std::string_view> names,
                              std::span<std::optional<std::string_view>> values,
                              std::size_t countLimit);

} // namespace orvena
