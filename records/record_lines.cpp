/*
 * Writes record file lines as key plus value and joins them with CR LF. It also reads back lines
 * in a single pass that notes the first line, counts lines up to a limit and picks out named
 * values.
 */
#include "records/record_lines.h"

#include "decode/text.h"
#include "records/line_splitter.h"

#include <algorithm>

namespace orvena {

// Only the first "=" splits the line, so any later "=" stays part of the value.
std::string_view ValueOfLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    return TrimView(line.substr(equals + 1));
}

std::string RecordLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + value.size());
    line.append(key);
    line.append(value);
    // The replacement starts after the key, so only the value's line breaks become blanks.
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(key.size()), line.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// Each line adds two bytes for CR LF, so the reserve matches the final size exactly.
ByteString JoinRecordLines(const TLineList& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    ByteString bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes.append(line);
        bytes.append("\r\n");
    }
    return bytes;
}

RecordFileScan ScanRecordFile(ByteView content, std::span<const std::string_view> names,
                              std::span<std::optional<std::string_view>> values,
                              std::size_t countLimit) {
    RecordFileScan scan;
    // Clears any values left in a reused array, so a name not found in this pass reads as absent.
    std::fill(values.begin(), values.end(), std::nullopt);
    // Only the pairs present in both spans are looked for.
    std::size_t missing = std::min(names.size(), values.size());
    LineSplitter lines(content);
    std::string_view line;
    // Reading goes on while a name is still missing or the count is below the limit, whichever
    // needs more lines.
    while ((missing > 0 || scan.lineCount < countLimit) && lines.Next(line)) {
        if (scan.lineCount == 0)
            scan.firstLine = line;
        ++scan.lineCount;
        // Once every name is found, later lines are only counted.
        if (missing == 0)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, equals);
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
            // Only a name not yet found is filled, so the first matching line wins; one line can
            // fill several slots if a name is listed twice.
            if (!values[i] && EqualsIgnoreAsciiCase(name, names[i])) {
                values[i] = ValueOfLine(line);
                --missing;
            }
        }
    }
    return scan;
}

} // namespace orvena
