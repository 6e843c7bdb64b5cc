#pragma once

#include "decode/date_time.h"

#include <string>
#include <string_view>

namespace orvena {

// The calendar day of `value` written by a date formatter's pattern, as the
// catalogue's `fmtDate` holds one: "d"/"dd" day, "m"/"mm" month, "yy"/"yyyy"
// year (letters in either case), text in double or single quotes literally,
// every other character as it stands. The pattern's bytes pass through
// unchanged, so the result has the pattern's character set.
std::string FormatDatePattern(TDateTime value, std::string_view pattern);

// The whole day `value` lies on, as a date value: comparing two of these
// compares calendar days, whatever the time of day.
TDateTime DayOf(TDateTime value);

} // namespace orvena
