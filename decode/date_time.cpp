/*
 * Converts between calendar values and TDateTime day serials and formats them. Encoding counts
 * days from 0001-01-01 and subtracts kDelta so that 1899-12-30 becomes 0; decoding splits a serial
 * into whole days and rounded milliseconds, then walks 400-, 100-, 4- and 1-year cycles back to a
 * calendar date. DecodeDate, DecodeTime and every formatter go through DecodeDateTime, so a
 * rounding carry into the next day reaches date and time alike. SystemClock builds its value from
 * local time through TryEncodeDateTime.
 */
#include "decode/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace orvena {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr long kDelta = 693594;

// Example: 1900-01-01 has 1899 * 365 + 474 - 18 + 4 = 693595 days before its year, no months
// before it, plus its day 1, giving 693596; minus kDelta that is serial 2.
long DaysFromCivilStart(int year, int month, int day) {
    // Days before `year` plus days before `month` plus `day`, counted from 0001-01-01 as day 1.
    const long y = year - 1;
    long days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day;
}

DateParts CivilFromDays(long serial) {
    // `serial` counts from 0001-01-01 as day 1.
    long n = serial - 1;
    // A 400-year cycle has 146097 days, a century 36524, a four-year block 1461 and a year 365.
    const long n400 = n / 146097;
    n %= 146097;
    long n100 = n / 36524;
    // The last day of a 400-year cycle (n = 146096) would give n100 = 4; clamping to 3 keeps it in
    // the fourth century, where the same happens with n1, so it ends as day 366 of year 400.
    if (n100 == 4)
        n100 = 3;
    n -= n100 * 36524;
    const long n4 = n / 1461;
    n %= 1461;
    long n1 = n / 365;
    if (n1 == 4)
        n1 = 3;
    n -= n1 * 365;
    DateParts parts;
    parts.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    parts.month = 1;
    while (n >= DaysInMonth(parts.year, parts.month)) {
        n -= DaysInMonth(parts.year, parts.month);
        ++parts.month;
    }
    parts.day = static_cast<int>(n + 1);
    return parts;
}

// Whole days and milliseconds of the day, with the rounding carry applied.
void Split(TDateTime value, long& days, long& milliseconds) {
    // NaN, infinities and magnitudes beyond 3,000,000 days decode as serial 0, which is 1899-12-30
    // 00:00:00.
    if (!std::isfinite(value) || std::fabs(value) > 3000000.0) {
        days = 0;
        milliseconds = 0;
        return;
    }
    days = static_cast<long>(std::trunc(value));
    // The whole part truncates toward zero and the fraction is taken as positive, so -1.25 is day
    // -1 (1899-12-29) at 06:00.
    const double fraction = std::fabs(value - std::trunc(value));
    milliseconds = std::lround(fraction * kMillisecondsPerDay);
    // A fraction within half a millisecond of 1 rounds to 86400000 ms; that becomes 00:00:00.000
    // of the next day, stepping away from zero for negative serials.
    if (milliseconds >= 86400000L) {
        milliseconds -= 86400000L;
        days += value < 0 ? -1 : 1;
    }
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Months outside 1-12 give 0 days, which makes IsValidDate reject every day of them.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day))
        return false;
    out = static_cast<double>(DaysFromCivilStart(year, month, day) - kDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    // Example: 13:30:15.500 gives ((13 * 60 + 30) * 60 + 15) * 1000 + 500 = 48615500 ms, about
    // 0.5627 of a day.
    const long total = ((hour * 60L + minute) * 60L + second) * 1000L + millisecond;
    out = static_cast<double>(total) / kMillisecondsPerDay;
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       TDateTime& out) {
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
        return false;
    // Days before 1899 carry their time as a positive fraction after the minus sign.
    out = date < 0 ? date - time : date + time;
    return true;
}

void DecodeDateTime(TDateTime value, DateParts& date, TimeParts& time) {
    long days = 0;
    long ms = 0;
    Split(value, days, ms);
    // Adding kDelta turns the serial back into a count from 0001-01-01, the form CivilFromDays
    // takes.
    date = CivilFromDays(days + kDelta);
    time.hour = static_cast<int>(ms / 3600000L);
    time.minute = static_cast<int>(ms / 60000L % 60);
    time.second = static_cast<int>(ms / 1000L % 60);
    time.millisecond = static_cast<int>(ms % 1000L);
}

DateParts DecodeDate(TDateTime value) {
    DateParts date;
    TimeParts time;
    DecodeDateTime(value, date, time);
    return date;
}

TimeParts DecodeTime(TDateTime value) {
    DateParts date;
    TimeParts time;
    DecodeDateTime(value, date, time);
    return time;
}

std::string FormatDate(TDateTime value) {
    const DateParts d = DecodeDate(value);
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
    return text;
}

std::string FormatReadStamp(TDateTime value) {
    DateParts d;
    TimeParts t;
    DecodeDateTime(value, d, t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d - %02d.%02d.%02d", d.day, d.month, d.year,
                  t.hour, t.minute, t.second);
    return text;
}

std::string FormatDateCompact(TDateTime value) {
    const DateParts d = DecodeDate(value);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

TDateTime SystemClock::Now() const {
    // Whole seconds: record files keep the read time to the second, and a
    // record must compare equal to the file it was written to.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTime value = 0;
    // tm_sec can be 60 on a leap second, which TryEncodeTime would reject; if encoding still
    // fails, the result stays 0.
    TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, value);
    return value;
}

} // namespace orvena
