/*
 * Checks how numbers, currency amounts and dates are turned into text by a format pattern, and how
 * date text is read back. Rows of three tables feed one parameterized test body, and each row
 * holds a callable, so the formatting happens when its case runs and not while the table is built.
 * The date reader has its own test, because it returns an optional value instead of text and must
 * refuse bad input.
 */
#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/format.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vbtest::TextCase;

class FormatTest : public testing::TestWithParam<TextCase> {};

// The row carries both the call and the text it must give, so a new pattern needs only a new row
// in one of the tables below.
TEST_P(FormatTest, WritesThePattern) {
    vbtest::ExpectText(GetParam());
}

// Fifteen optional digit places in groups of three. Because no place is a 0, an amount that rounds
// to zero gives empty text instead of "0".
constexpr const char* kGold = "###,###,###,###,###";

// A Currency is a count of ten-thousandths: the NoPatternCurrency row passes a raw 15000 and
// expects 1.5. Whole amounts therefore go through CCur, since a bare 12 would mean 0.0012 and come
// out empty.
vb::Currency Cur(double v) {
    return vb::CCur(v);
}

// Rounding comes before grouping and before the sign is chosen. 999.5 becomes 1000 and so gains a
// comma, while -0.4 becomes zero and leaves no lone minus. The last row has more digits than its
// pattern has places: none are dropped, and the grouping carries on to the left.
INSTANTIATE_TEST_SUITE_P(
    Gold, FormatTest,
    testing::ValuesIn(std::vector<TextCase>{
        {"Thousands", [] { return vb::FormatCurrency(Cur(1234567), kGold); }, "1,234,567"},
        {"Small", [] { return vb::FormatCurrency(Cur(12), kGold); }, "12"},
        {"ZeroIsEmpty", [] { return vb::FormatCurrency(0, kGold); }, ""},
        {"BelowHalfIsEmpty", [] { return vb::FormatCurrency(Cur(0.4), kGold); }, ""},
        {"HalfRoundsAwayFromZero", [] { return vb::FormatCurrency(Cur(2.5), kGold); }, "3"},
        {"RoundingCarriesIntoAGroup", [] { return vb::FormatCurrency(Cur(999.5), kGold); }, "1,000"},
        {"Negative", [] { return vb::FormatCurrency(Cur(-1234567.6), kGold); }, "-1,234,568"},
        {"NegativeThatRoundsToZero", [] { return vb::FormatCurrency(Cur(-0.4), kGold); }, ""},
        {"FifteenDigits", [] { return vb::FormatCurrency(Cur(123456789012345), kGold); },
         "123,456,789,012,345"},
        {"MoreDigitsThanPlaces", [] { return vb::FormatCurrency(Cur(900000000000000), "###,###"); },
         "900,000,000,000,000"},
    }),
    vxtest::ParamName());

// A # place drops a digit that isn't needed, but the pattern's point stays, so 2.0 gives "2." and
// zero gives ".". Rounding works on the decimal form: 1.005 is stored slightly below that value,
// yet must give 1.01. A float counts as its seven digits, as 0.1f widened to double would show
// 0.1000000015. With sections split by semicolons, the second takes negatives without adding a
// sign and the third takes zero; an empty second section falls back to the first, sign included.
INSTANTIATE_TEST_SUITE_P(
    Decimals, FormatTest,
    testing::ValuesIn(std::vector<TextCase>{
        {"PenaltyNoLeadingZero", [] { return vb::Format(0.25, "##.###"); }, ".25"},
        {"PenaltyWholeKeepsThePoint", [] { return vb::Format(2.0, "##.###"); }, "2."},
        {"PenaltyRoundsToThree", [] { return vb::Format(12.3456, "##.###"); }, "12.346"},
        {"PenaltyMoreWholeDigits", [] { return vb::Format(123.4, "##.###"); }, "123.4"},
        {"PenaltyZero", [] { return vb::Format(0.0, "##.###"); }, "."},
        {"PenaltySingle", [] { return vb::Format(1.5f, "#.###"); }, "1.5"},
        {"HoursHalf", [] { return vb::Format(0.5, "###,###.00"); }, ".50"},
        {"HoursGrouped", [] { return vb::Format(1234.75, "###,###.00"); }, "1,234.75"},
        {"HoursRounded", [] { return vb::Format(1234567.891, "###,###.00"); }, "1,234,567.89"},
        {"HoursZero", [] { return vb::Format(0.0, "###,###.00"); }, ".00"},
        {"HoursFromCurrency", [] { return vb::FormatCurrency(Cur(2.125), "###,###.00"); }, "2.13"},
        {"ZeroPatternHalfUp", [] { return vb::Format(2.5, "0"); }, "3"},
        {"ZeroPatternNegativeHalf", [] { return vb::Format(-2.5, "0"); }, "-3"},
        {"ZeroPatternSmall", [] { return vb::Format(0.4, "0"); }, "0"},
        {"ZeroPatternNegativeSmall", [] { return vb::Format(-0.4, "0"); }, "0"},
        {"ZeroPatternInteger", [] { return vb::Format(42, "0"); }, "42"},
        {"TwoPlacesFromTheDecimalForm", [] { return vb::Format(1.005, "0.00"); }, "1.01"},
        {"TwoPlaces", [] { return vb::Format(3.14159, "0.00"); }, "3.14"},
        {"TwoPlacesNegativeZero", [] { return vb::Format(-0.001, "0.00"); }, "0.00"},
        {"TwoPlacesCarry", [] { return vb::Format(9.999, "0.00"); }, "10.00"},
        {"SingleKeepsSevenDigits", [] { return vb::Format(0.1f, "0.0000000000"); }, "0.1000000000"},
        {"GroupedZero", [] { return vb::Format(0, "#,##0"); }, "0"},
        {"GroupedMillions", [] { return vb::Format(1234567, "#,##0"); }, "1,234,567"},
        {"GroupedNegative", [] { return vb::Format(-1234, "#,##0"); }, "-1,234"},
        {"LeadingZeros", [] { return vb::Format(5, "000"); }, "005"},
        {"OptionalDecimals", [] { return vb::Format(1.5, "0.0#"); }, "1.5"},
        {"OptionalDecimalsUsed", [] { return vb::Format(1.25, "0.0#"); }, "1.25"},
        {"Percent", [] { return vb::Format(0.256, "0.0%"); }, "25.6%"},
        {"NegativeSection", [] { return vb::Format(-5, "0;(0)"); }, "(5)"},
        {"ZeroSection", [] { return vb::Format(0, "0;(0);\"none\""); }, "none"},
        {"EmptyNegativeSectionUsesTheFirst", [] { return vb::Format(-5, "0;;x"); }, "-5"},
        {"QuotedLiteral", [] { return vb::Format(5, "\"$\"0.00"); }, "$5.00"},
        {"EscapedLiteral", [] { return vb::Format(5, "0\\x"); }, "5x"},
        {"SignBeforeLiterals", [] { return vb::Format(-5, "$0"); }, "-$5"},
        {"NoPatternIsPlainText", [] { return vb::Format(0.5, ""); }, "0.5"},
        {"NoPatternCurrency", [] { return vb::FormatCurrency(15000, ""); }, "1.5"},
    }),
    vxtest::ParamName());

// Days are the whole part of a Date and the time is its fraction, so the two simply add up. Month
// 3, day 5, minute 7 and second 9 all differ, which makes a mixed-up field show in the result.
const vb::Date kMoment = vb::DateSerial(2024, 3, 5) + vb::TimeSerial(14, 7, 9);

// The letters mm mean the month, except after hours, where they mean minutes: the same moment
// gives 03 in "mm-dd-yyyy" and 07 in "hh:mm:ss". An am/pm mark turns hour 14 into 2. DateText
// leaves out the time at midnight and leaves out the date when the value is only a time, so five
// past midnight reads 12:05:00 AM.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatTest,
    testing::ValuesIn(std::vector<TextCase>{
        {"LogFileName", [] { return vb::FormatDate(kMoment, "mm-dd-yyyy"); }, "03-05-2024"},
        {"GeneralDate", [] { return vb::FormatDate(kMoment, "General Date"); }, "3/5/2024 2:07:09 PM"},
        {"DateTextOfADay", [] { return vb::DateText(vb::DateSerial(2024, 3, 5)); }, "3/5/2024"},
        {"DateTextOfATime", [] { return vb::DateText(vb::TimeSerial(0, 5, 0)); }, "12:05:00 AM"},
        {"ShortDate", [] { return vb::FormatDate(kMoment, "Short Date"); }, "3/5/2024"},
        {"LongTime", [] { return vb::FormatDate(kMoment, "Long Time"); }, "2:07:09 PM"},
        {"ShortTime", [] { return vb::FormatDate(kMoment, "Short Time"); }, "14:07"},
        {"MinutesAfterHours", [] { return vb::FormatDate(kMoment, "hh:mm:ss"); }, "14:07:09"},
        {"TwelveHourLowerCase", [] { return vb::FormatDate(kMoment, "h:nn am/pm"); }, "2:07 pm"},
        {"Names", [] { return vb::FormatDate(kMoment, "dddd, mmmm d, yyyy"); }, "Tuesday, March 5, 2024"},
        {"ShortNames", [] { return vb::FormatDate(kMoment, "ddd mmm yy"); }, "Tue Mar 24"},
        {"QuotedText", [] { return vb::FormatDate(kMoment, "\"day\" d"); }, "day 5"},
    }),
    vxtest::ParamName());

struct DateReading {
    const char* text;
    // Empty when the text must be refused.
    std::optional<vb::Date> expected;
};

TEST(DateFromText, ReadsBackWhatDateTextWrites) {
    const vb::Date day = vb::DateSerial(2024, 3, 5);
    // Accepted text is month/day/four-digit year, alone or followed by a twelve-hour time with AM
    // or PM. 12 AM is hour 0 and 12 PM is hour 12. The whole text has to fit, so even one trailing
    // blank is refused.
    const DateReading cases[] = {
        {"3/5/2024", day},
        {"3/5/2024 2:07:09 PM", day + vb::TimeSerial(14, 7, 9)},
        {"12/31/2026 12:00:00 AM", vb::DateSerial(2026, 12, 31)},
        {"12/31/2026 12:59:59 PM", vb::DateSerial(2026, 12, 31) + vb::TimeSerial(12, 59, 59)},
        {"2/29/2024", vb::DateSerial(2024, 2, 29)},
        {"2/29/2026", std::nullopt}, // no such day
        {"13/1/2026", std::nullopt},
        {"3/5/24", std::nullopt},
        {"3/5/2024 14:07:09", std::nullopt},
        {"3/5/2024 2:07:09 XM", std::nullopt},
        {"3/5/2024 ", std::nullopt},
        {"", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const DateReading& c : cases) {
        const auto read = vb::DateFromText(c.text);
        // Stops the test on a mismatch, so the comparison below never dereferences an empty
        // expected value.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read) {
            // Sums of days and day fractions may differ in the last bits. The tolerance of 1e-9
            // day is about 0.09 milliseconds, far less than one second.
            EXPECT_NEAR(*read, *c.expected, 1e-9) << c.text;
        }
    }
    // Text is compared here, not the values, so the match can be exact. The moments are a bare
    // day, a time late in the day and noon, which is half a day.
    for (const vb::Date moment : {day, day + vb::TimeSerial(23, 59, 58), vb::DateSerial(1999, 1, 1) + 0.5})
        EXPECT_EQ(vb::DateText(*vb::DateFromText(vb::DateText(moment))), vb::DateText(moment));
}

} // namespace
