// Dates as the language keeps them: a Double counting days from 1899-12-30, the
// fraction being the time of day (also for dates before day 0, where the whole part
// is the day and the fraction still counts forward from midnight).
#pragma once

#include "platform/vbrt/conversions.hpp"

namespace vb {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The serial of a date; months and days outside their range carry over (month 13 is
// January of the next year, day 0 the last day of the month before). Years 0..29 mean
// 2000..2029 and 30..99 mean 1930..1999, as the language reads two-digit years.
Date DateSerial(int year, int month, int day);
// A time of day as a fraction of a day; values outside their range carry over.
Date TimeSerial(int hour, int minute, int second);

// The calendar parts of a serial, the time rounded to the nearest second.
DateParts SplitDate(Date d);
int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);

} // namespace vb
