// Format: numbers and dates written by a pattern, as the language's Format does it
// for the patterns the game uses.
//
// Number patterns: '0' a digit always shown, '#' a digit shown only when it counts,
// '.' the decimal point (always written when the pattern has one: 2 with "##.###" is
// "2."), ',' between digit places groups thousands, '%' multiplies by 100; "text" and
// \c are literal; up to three sections "positive;negative;zero". Digits are rounded
// half away from zero on the number's decimal form (Double to 15 significant digits,
// Single to 7, Currency exact). A number that rounds to zero has no minus sign.
// The thousands separator is ',' and the decimal point '.'.
//
// Date patterns: d dd m mm yy yyyy h hh n nn s ss AM/PM am/pm (m after an hour is the
// minute), and the named forms "General Date", "Short Date", "Long Time", "Short Time".
// The system's forms are M/d/yyyy and h:mm:ss AM/PM.
#pragma once

#include "platform/vbrt/conversions.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vb {

std::string Format(double value, std::string_view pattern);
std::string Format(float value, std::string_view pattern);
std::string Format(std::int32_t value, std::string_view pattern);
std::string FormatCurrency(Currency value, std::string_view pattern);

std::string FormatDate(Date value, std::string_view pattern);
// A date as the language writes it as text: the general date form, the date alone
// when there is no time, the time alone on day 0.
std::string DateText(Date value);
// The date DateText wrote, read back: "m/d/yyyy", optionally followed by " h:nn:ss AM/PM";
// nothing for any other text or a date that does not exist.
std::optional<Date> DateFromText(std::string_view text);

} // namespace vb
