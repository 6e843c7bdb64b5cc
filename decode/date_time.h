#pragma once

#include <string>

namespace orvena {

// A date and time as a day count since 30 December 1899 with the time of day
// as fraction; 0 means "no date". Record files and comparisons rely on this
// representation, so every conversion goes through this unit.
using TDateTime = double;

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Years 1 to 9999. False leaves `out` unchanged.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// 0-23, 0-59, 0-59, 0-999. False leaves `out` unchanged.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out);
// The date plus the time; false when either part is invalid.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       TDateTime& out);

// The calendar day of the whole-day part (truncated toward zero, as days
// before 1899 carry their time as a positive fraction).
DateParts DecodeDate(TDateTime value);
// The time of day, rounded to the millisecond; a value within half a
// millisecond of midnight counts as the next day's 00:00:00.000.
TimeParts DecodeTime(TDateTime value);
// Date and time decoded together so that rounding up to midnight carries
// into the date.
void DecodeDateTime(TDateTime value, DateParts& date, TimeParts& time);

// "dd.mm.yyyy"; the separators are fixed, never taken from the locale.
std::string FormatDate(TDateTime value);
// "dd.mm.yyyy - hh.nn.ss", 24-hour clock.
std::string FormatReadStamp(TDateTime value);
// "yyyymmdd", as used in record file names.
std::string FormatDateCompact(TDateTime value);

// The present moment, injectable so that tests can place reads on chosen days.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime Now() const = 0;
};

// Local time of the machine, to the second.
class SystemClock final : public Clock {
public:
    TDateTime Now() const override;
};

} // namespace orvena
