/*
 * Converts between calendar dates and day serials by whole-number arithmetic over 400-year cycles,
 * without tables or the system's time functions. DateSerial settles the year and month before it
 * counts days; SplitDate separates the day from the time, and CivilFromDays reverses the count.
 * The single-part readers go through SplitDate, so they share its rounding to the nearest second.
 */
#include "platform/vbrt/dates.hpp"

#include <cmath>
#include <cstdint>

namespace vb {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (any month and day values are
// normalised by the arithmetic of the caller).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years run from March here, so a leap day falls at the end: January and February count in the
    // year before.
    y -= m <= 2;
    // Division truncates, so a negative year is shifted first to round down: year -1 belongs to
    // era -1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // For April 1 this gives (153 + 2) / 5 = 31, the days of March.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr std::int64_t kSerialEpoch = -25569; // 1899-12-30 in days from 1970-01-01

} // namespace

Date DateSerial(int year, int month, int day) {
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    // Carry whole years out of the month first, then let the day count run over.
    std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    // Month 0 has m0 = -1, so (-1 - 11) / 12 takes one year off and the next line makes m0 11,
    // December.
    std::int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (y - year) * 12;
    const std::int64_t first = DaysFromCivil(y, m0 + 1, 1);
    return static_cast<Date>(first + day - 1 - kSerialEpoch);
}

Date TimeSerial(int hour, int minute, int second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

DateParts SplitDate(Date d) {
    std::int64_t days = static_cast<std::int64_t>(std::trunc(d));
    // The magnitude counts forward from midnight: -1.25 is 06:00 on day -1.
    std::int64_t seconds = std::llround(std::fabs(d - std::trunc(d)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += d < 0 ? -1 : 1;
    }
    DateParts p;
    CivilFromDays(days + kSerialEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

int Year(Date d) {
    return SplitDate(d).year;
}
int Month(Date d) {
    return SplitDate(d).month;
}
int Day(Date d) {
    return SplitDate(d).day;
}
int Hour(Date d) {
    return SplitDate(d).hour;
}
int Minute(Date d) {
    return SplitDate(d).minute;
}
int Second(Date d) {
    return SplitDate(d).second;
}

} // namespace vb
