/*
 * Turns text into numbers and numbers into text, and does arithmetic that raises a numbered error
 * where plain C++ would wrap, yield infinity or be undefined. Text goes through one of two
 * scanners that report how many characters they used; the strict conversions demand the whole
 * text, while Val keeps whatever prefix was readable. Narrowing from Double goes through a range
 * test before the cast. Nothing here keeps state between calls, so the functions can be called in
 * any order.
 */
#include "platform/vbrt/conversions.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vb {
namespace {

// Rounds half to even and checks the range the way the runtime does: the test is on
// the value before rounding, so 32767.5 overflows while -32768.5 gives -32768.
double RoundChecked(double v, double lowest, double highest) {
    // NaN needs its own test because both comparisons are false for it. The upper bound is
    // excluded since a tie there would round up to an even number out of range: 255.5 would become
    // 256, while -0.5 becomes 0.
    if (std::isnan(v) || v < lowest - 0.5 || v >= highest + 0.5) Raise(ErrOverflow);
    return std::nearbyint(v);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // A digit too large for the base ends the number just as a letter would: '8' in octal gives
    // -1.
    return d < base ? d : -1;
}

// When `any` is false the value stays 0 and `used` 0, which Val returns as 0 and CDbl rejects.
struct Scan {
    double value = 0;
    std::size_t used = 0; // characters consumed
    bool any = false;     // at least one digit
};

// Reads "&H..." / "&O..." from s (which starts with '&'): up to 16 bits an Integer,
// up to 32 bits a Long, and a trailing '&' forces the Long reading.
Scan ScanRadix(std::string_view s) {
    Scan r;
    if (s.size() < 2) return r;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0) return r;
    std::uint64_t v = 0;
    std::size_t i = 2;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0) break;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Testing after every digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit value cannot wrap however long the text is.
        if (v > 0xFFFFFFFFull) Raise(ErrOverflow);
        r.any = true;
    }
    if (!r.any) return r;
    bool forceLong = false;
    if (i < s.size() && s[i] == '&') {
        forceLong = true;
        ++i;
    }
    r.used = i;
    // The width decides the sign: &HFFFF gives -1, &HFFFF& gives 65535, &H10000 gives 65536 and
    // &HFFFFFFFF gives -1.
    if (!forceLong && v <= 0xFFFF)
        r.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    else
        r.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return r;
}

// Reads [sign] digits [. digits] [E|D [sign] digits] from the start of s; with
// `groups`, commas inside the whole part are skipped (the strict text conversion).
Scan ScanDecimal(std::string_view s, bool groups) {
    Scan r;
    std::string text;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
    // Commas count only after a first digit, and their spacing is not checked: with `groups`,
    // "1,23" reads as 123.
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            text.push_back(s[i]);
            r.any = true;
        } else if (!(groups && s[i] == ',' && r.any)) {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        text.push_back('.');
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            text.push_back(s[i]);
            r.any = true;
        }
    }
    if (!r.any) return r;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // The exponent is read ahead with j and taken only if it has a digit. For "12E" the scan
        // stops before the E, so Val gives 12 and CDbl raises a type mismatch. D is rewritten as
        // e, the form strtod accepts.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        const std::size_t digitsFrom = j;
        for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j)
            exponent.push_back(s[j]);
        if (j > digitsFrom) {
            text += exponent;
            i = j;
        }
    }
    r.used = i;
    r.value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(r.value)) Raise(ErrOverflow);
    return r;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// %G drops trailing zeros and changes to exponent form once the exponent reaches `digits` or falls
// below -4: with 15 digits, 1e15 becomes "1E+15".
std::string NumberText(double v, int digits) {
    if (v == 0) return "0"; // also for -0
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return buf;
}

// The language's Str: a blank for the sign of a number that is not negative, and no
// zero before the decimal point.
std::string StrOf(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view body = negative ? text.substr(1) : text;
    if (body.size() > 1 && body[0] == '0' && body[1] == '.') body.remove_prefix(1);
    std::string out(1, negative ? '-' : ' ');
    out.append(body);
    return out;
}

} // namespace

Integer CInt(double v) {
    return static_cast<Integer>(RoundChecked(v, -32768.0, 32767.0));
}

Long CLng(double v) {
    return static_cast<Long>(RoundChecked(v, -2147483648.0, 2147483647.0));
}

Byte CByte(double v) {
    return static_cast<Byte>(RoundChecked(v, 0.0, 255.0));
}

// The range test is on the scaled value. The upper bound is 2^63, which a Double holds exactly but
// a signed 64-bit integer does not, hence >=.
Currency CCur(double v) {
    const double scaled = v * static_cast<double>(kCurrencyScale);
    if (std::isnan(scaled) || scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0)
        Raise(ErrOverflow);
    return static_cast<Currency>(std::nearbyint(scaled));
}

// Only finite values beyond the Single range raise; infinities and NaN pass through.
Single CSng(double v) {
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) Raise(ErrOverflow);
    return static_cast<Single>(v);
}

double CurToDouble(Currency c) {
    return static_cast<double>(c) / static_cast<double>(kCurrencyScale);
}

double CDbl(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    Scan r;
    if (!s.empty() && s.front() == '&')
        r = ScanRadix(s);
    else
        r = ScanDecimal(s, true);
    // Empty text, a blank between digits or any leftover character is a mismatch, since the scan
    // must end exactly at the end of the trimmed text.
    if (!r.any || r.used != s.size()) Raise(ErrTypeMismatch);
    return r.value;
}

Integer CInt(std::string_view text) {
    return CInt(CDbl(text));
}
Long CLng(std::string_view text) {
    return CLng(CDbl(text));
}
Currency CCur(std::string_view text) {
    return CCur(CDbl(text));
}

// Rounds toward minus infinity, so -2.5 gives -3, where Fix gives -2.
double Int(double v) {
    return std::floor(v);
}

double Fix(double v) {
    return std::trunc(v);
}

// Blanks are dropped even between digits, so "1 2" reads as 12. Commas end the number: "1,234"
// gives 1. Unreadable text gives 0, but a number too large still raises overflow.
double Val(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!IsBlank(c)) s.push_back(c);
    if (!s.empty() && s.front() == '&') return ScanRadix(s).value;
    return ScanDecimal(s, false).value;
}

namespace {

// The check works only if v is the exact result, so callers widen an operand before calculating:
// 300 * 200 is 60000 in 32 bits and then fails the Integer range.
template <class T, class Wide> T Checked(Wide v) {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) Raise(ErrOverflow);
    return static_cast<T>(v);
}

template <class T> T CheckedDiv(T a, T b) {
    if (b == 0) Raise(ErrDivisionByZero);
    // The lowest value has no positive counterpart in T, so dividing it by -1 cannot be
    // represented.
    if (a == std::numeric_limits<T>::min() && b == -1) Raise(ErrOverflow);
    return static_cast<T>(a / b);
}

template <class T> T CheckedMod(T a, T b) {
    if (b == 0) Raise(ErrDivisionByZero);
    // The remainder is 0 for every a, and returning early avoids the lowest value % -1, which is
    // undefined in C++. Otherwise the sign follows a: -7 and 3 give -1.
    if (b == -1) return 0;
    return static_cast<T>(a % b);
}

} // namespace

Integer IntAdd(Integer a, Integer b) {
    return Checked<Integer>(std::int32_t{a} + b);
}
Integer IntSub(Integer a, Integer b) {
    return Checked<Integer>(std::int32_t{a} - b);
}
Integer IntMul(Integer a, Integer b) {
    return Checked<Integer>(std::int32_t{a} * b);
}
Integer IntDiv(Integer a, Integer b) {
    return CheckedDiv(a, b);
}
Integer IntMod(Integer a, Integer b) {
    return CheckedMod(a, b);
}
Long LngAdd(Long a, Long b) {
    return Checked<Long>(std::int64_t{a} + b);
}
Long LngSub(Long a, Long b) {
    return Checked<Long>(std::int64_t{a} - b);
}
Long LngMul(Long a, Long b) {
    return Checked<Long>(std::int64_t{a} * b);
}
Long LngDiv(Long a, Long b) {
    return CheckedDiv(a, b);
}
Long LngMod(Long a, Long b) {
    return CheckedMod(a, b);
}

Currency CurAdd(Currency a, Currency b) {
    Currency r = 0;
    // Both operands carry the same scale, so the raw integers add directly; the builtin detects
    // overflow without a wider type.
    if (__builtin_add_overflow(a, b, &r)) Raise(ErrOverflow);
    return r;
}

Currency CurSub(Currency a, Currency b) {
    Currency r = 0;
    if (__builtin_sub_overflow(a, b, &r)) Raise(ErrOverflow);
    return r;
}

double Div(double a, double b) {
    // 0 / 0 raises overflow, any other division by zero its own error.
    if (b == 0) Raise(a == 0 ? ErrOverflow : ErrDivisionByZero);
    const double r = a / b;
    if (std::isinf(r)) Raise(ErrOverflow);
    return r;
}

double Log(double v) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(v > 0)) Raise(ErrInvalidCall);
    return std::log(v);
}

double Exp(double v) {
    const double r = std::exp(v);
    if (std::isinf(r)) Raise(ErrOverflow);
    return r;
}

double Sqr(double v) {
    if (v < 0) Raise(ErrInvalidCall);
    return std::sqrt(v);
}

double Power(double base, double exponent) {
    // A negative base takes whole exponents only, as pow would return NaN otherwise. Zero to a
    // negative power gives infinity and so raises overflow below.
    if (base < 0 && exponent != std::trunc(exponent)) Raise(ErrInvalidCall);
    const double r = std::pow(base, exponent);
    if (std::isinf(r)) Raise(ErrOverflow);
    return r;
}

std::string CStr(std::int32_t v) {
    return std::to_string(v);
}
// Seven digits hide the widening to Double: the Single 0.1 prints as "0.1", not 0.100000001490116.
std::string CStr(float v) {
    return NumberText(static_cast<double>(v), 7);
}
std::string CStr(double v) {
    return NumberText(v, 15);
}

std::string CurrencyText(Currency c) {
    const bool negative = c < 0;
    // Negating as unsigned also works for the lowest Currency, whose magnitude does not fit the
    // signed type.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    std::string text = std::to_string(magnitude / kCurrencyScale);
    if (const auto fraction = magnitude % kCurrencyScale; fraction != 0) {
        // Adding the scale puts a 1 in front that preserves leading zeros until substr removes it:
        // with a scale of 10000, 500 becomes "10500", "0500" and finally "05".
        std::string digits = std::to_string(fraction + kCurrencyScale).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

std::string Str(std::int32_t v) {
    return StrOf(CStr(v));
}
std::string Str(float v) {
    return StrOf(CStr(v));
}
std::string Str(double v) {
    return StrOf(CStr(v));
}

} // namespace vb
