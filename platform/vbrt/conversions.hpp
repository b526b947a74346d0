// The language's value types and the conversions between them, with the runtime's
// rules: conversions to whole numbers round half to even and raise Overflow (6)
// outside the target range; Int rounds down, Fix toward zero; Val reads leniently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

using Integer = std::int16_t;
using Long = std::int32_t;
using Single = float;
using Double = double;
using Currency = std::int64_t; // the value times 10,000
using Byte = std::uint8_t;
using Boolean = std::int16_t; // -1 true, 0 false
using Date = double;          // days since 1899-12-30; the fraction is the time of day

inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;
inline constexpr std::int64_t kCurrencyScale = 10000;

constexpr Boolean ToBoolean(bool b) {
    return b ? kTrue : kFalse;
}

// Conversions of a number (half to even, Overflow outside the range).
Integer CInt(double v);
Long CLng(double v);
Byte CByte(double v);
Currency CCur(double v);
Single CSng(double v);
double CurToDouble(Currency c);
// Conversions of a text: the text must hold a number (else Type mismatch, 13);
// blanks around it, a sign, thousands separators and &H/&O forms are accepted.
double CDbl(std::string_view text);
Integer CInt(std::string_view text);
Long CLng(std::string_view text);
Currency CCur(std::string_view text);

// Int rounds down, Fix rounds toward zero; both keep the fractional type.
double Int(double v);
double Fix(double v);

// The lenient reading of a number: blanks, tabs and line feeds anywhere are skipped,
// reading stops at the first character that cannot continue the number, nothing
// readable gives 0. &H and &O forms of up to 16 bits read as an Integer (&HFFFF is -1),
// longer ones as a Long; a trailing & makes them a Long.
double Val(std::string_view text);

// Checked Integer and Long arithmetic: Overflow (6) when the result leaves the type,
// Division by zero (11) for \ and Mod by 0. \ and Mod truncate toward zero.
Integer IntAdd(Integer a, Integer b);
Integer IntSub(Integer a, Integer b);
Integer IntMul(Integer a, Integer b);
Integer IntDiv(Integer a, Integer b);
Integer IntMod(Integer a, Integer b);
Long LngAdd(Long a, Long b);
Long LngSub(Long a, Long b);
Long LngMul(Long a, Long b);
Long LngDiv(Long a, Long b);
Long LngMod(Long a, Long b);
Currency CurAdd(Currency a, Currency b);
Currency CurSub(Currency a, Currency b);

// Floating arithmetic with the runtime's errors: a / 0 raises Division by zero (11),
// 0 / 0 and an infinite result Overflow (6); Log of a number <= 0, Sqr of a negative
// number and a negative base to a fractional power raise Invalid procedure call (5).
double Div(double a, double b);
double Log(double v);
double Exp(double v);
double Sqr(double v);
double Power(double base, double exponent);

// Number to text as the language writes it: Single with up to 7 significant digits,
// Double with up to 15, E notation beyond ("1.234568E+07", "1E-05"). CStr has no
// leading blank; Str puts a blank before a number that is not negative and, as the
// language does, no zero before the point (" .5", "-.5").
std::string CStr(std::int32_t v);
std::string CStr(float v);
std::string CStr(double v);
std::string CurrencyText(Currency c);
std::string Str(std::int32_t v);
std::string Str(float v);
std::string Str(double v);

} // namespace vb
