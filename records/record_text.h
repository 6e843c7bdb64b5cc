#pragma once

#include "decode/date_time.h"

#include <string>
#include <string_view>

namespace orvena {

// An eGK document flattened to one line: every line (split at CR, LF or
// CR LF) trimmed of bytes 0x00-0x20 at both ends, the pieces joined with
// nothing between them.
std::string JoinTrimmedLines(std::string_view text);

// A record file name part made safe: '"', '*', '/', '<', '>', '?', '\', '|'
// and every control byte below 0x20 become "_"; everything else stays, the
// colon and bytes 128-255 included.
std::string SanitizeFileName(std::string_view text);

// The counter of a record file name: at least five digits, zero-filled
// ("%05d", so a negative number keeps its sign in front).
std::string PadLeft(int number);

// "dd.mm.yyyy - hh.nn.ss" back to a date and time. Blanks are removed first,
// then characters 1-2, 4-5, 7-10, 12-13, 15-16 and 18-19 are day, month,
// year, hour, minute and second. 0 unless all six are integers that form a
// calendar date and a clock time.
TDateTime ParseReadStamp(std::string_view text);

// Same calendar year and same quarter (months 1-3, 4-6, 7-9, 10-12).
bool SameQuarter(TDateTime a, TDateTime b);

// Record file names are kept as they stand on disk but compared without
// regard to ASCII letter case: names that differ in case only denote the
// same record file to the programs that share the export folder.
bool SameFileName(std::string_view a, std::string_view b);

} // namespace orvena
