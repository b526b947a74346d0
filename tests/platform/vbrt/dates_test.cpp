/*
 * Pins the conversion between calendar dates and serial numbers, where whole days count from
 * 1899-12-30 and the fraction is the time of day. A table drives DateSerial, including months and
 * days out of range; the other tests add TimeSerial fractions and take the sum apart again with
 * SplitDate or the single-part functions.
 */
#include "platform/vbrt/dates.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

struct SerialCase {
    std::string name;
    int year, month, day;
    double serial;
};

class DateSerialTest : public testing::TestWithParam<SerialCase> {};

TEST_P(DateSerialTest, CountsDaysFromTheEpoch) {
    const auto& c = GetParam();
    EXPECT_EQ(vb::DateSerial(c.year, c.month, c.day), c.serial);
}

// Parts out of range carry instead of failing: month 13 of 2024 is 2025-01-01, 366 days after
// 45292, hence 45658. Years 24 and 99 give 2024 and 1999.
INSTANTIATE_TEST_SUITE_P(Dates, DateSerialTest,
                         testing::ValuesIn(std::vector<SerialCase>{
                             {"DayZero", 1899, 12, 30, 0},
                             {"DayBefore", 1899, 12, 29, -1},
                             {"NewYear1900", 1900, 1, 1, 2},
                             {"Millennium", 2000, 1, 1, 36526},
                             {"LeapDay", 2024, 2, 29, 45351},
                             {"MonthThirteenCarries", 2024, 13, 1, 45658},
                             {"MonthZeroIsDecember", 2024, 0, 1, 45261},
                             {"DayZeroIsTheLastDayBefore", 2024, 3, 0, 45351},
                             {"DaysRunOver", 2024, 1, 32, 45323},
                             {"TwoDigitYearsBelow30", 24, 1, 1, 45292},
                             {"TwoDigitYearsFrom30", 99, 1, 1, 36161},
                         }),
                         vxtest::ParamName());

TEST(Dates, SplitGivesTheCalendarAndTheTime) {
    const vb::DateParts p = vb::SplitDate(vb::DateSerial(2000, 1, 1) + vb::TimeSerial(18, 30, 15));
    EXPECT_EQ(p.year, 2000);
    EXPECT_EQ(p.month, 1);
    EXPECT_EQ(p.day, 1);
    EXPECT_EQ(p.hour, 18);
    EXPECT_EQ(p.minute, 30);
    EXPECT_EQ(p.second, 15);
}

TEST(Dates, BeforeDayZeroTheFractionStillCountsForward) {
    // The whole part -1 picks the day and 0.25 is added to it; a plain floor to -2 would give the
    // 28th at 18:00.
    const vb::DateParts p = vb::SplitDate(-1.25); // 1899-12-29 at 06:00
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 6);
}

TEST(Dates, TimeRoundsToTheNearestSecondAndCarries) {
    EXPECT_EQ(vb::Second(vb::TimeSerial(1, 2, 3) + 0.4 / 86400), 3);
    EXPECT_EQ(vb::Second(vb::TimeSerial(1, 2, 3) + 0.6 / 86400), 4);
    // 86399.7 seconds round to 86400, a full day, so the carry has to reach the day, the month and
    // the year.
    const vb::Date almostMidnight = vb::DateSerial(2023, 12, 31) + 86399.7 / 86400;
    EXPECT_EQ(vb::Year(almostMidnight), 2024);
    EXPECT_EQ(vb::Month(almostMidnight), 1);
    EXPECT_EQ(vb::Day(almostMidnight), 1);
    EXPECT_EQ(vb::Hour(almostMidnight), 0);
    EXPECT_EQ(vb::Minute(almostMidnight), 0);
}

TEST(Dates, TimeSerialCarriesOver) {
    EXPECT_DOUBLE_EQ(vb::TimeSerial(0, 90, 0), vb::TimeSerial(1, 30, 0));
    EXPECT_DOUBLE_EQ(vb::TimeSerial(12, 0, 0), 0.5);
}

} // namespace
