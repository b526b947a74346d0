/*
 * Pins down number conversion, checked arithmetic and number formatting of the runtime, one table
 * row per case. Numeric rows pair a deferred call with either an exact result or an error number,
 * and a single parameterized test runs them for every numeric suite. Rows that produce text go
 * through a second fixture with its own case type. The values sit mostly on edges: ties in
 * rounding, the last value that fits and the first that doesn't, and text that is only partly a
 * number.
 */
#include "platform/vbrt/conversions.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vbtest::ErrorOf;

// One call of the runtime with the value it must give, or the error it must raise.
struct NumberCase {
    // Must be unique within one suite, since GoogleTest refuses duplicate parameter names.
    // Different suites may share a name, as Val and CDbl do with "Empty", because the suite's
    // prefix keeps them apart.
    std::string name;
    // Held as a function so that a raising call runs inside the test body and not while the table
    // is being built. Integer results widen to double, which holds every 16-bit and 32-bit value
    // exactly.
    std::function<double()> call;
    // Compared only when no error is expected.
    double expected = 0;
    // Zero stands for a call that must finish without raising, so a real error number here
    // switches off the comparison of the result.
    int error = 0;
};

// Builds a row for a call that must succeed; the zero error makes the test check both that nothing
// is raised and that the value matches.
NumberCase Gives(std::string name, std::function<double()> call, double expected) {
    return {std::move(name), std::move(call), expected, 0};
}

// Builds a row for a call that must fail. Its expected value of 0 is a filler that the test
// doesn't look at.
NumberCase Raises(std::string name, std::function<double()> call, int error) {
    return {std::move(name), std::move(call), 0, error};
}

// Needs no state of its own: each row carries all that its test uses, so rows can run alone or in
// any order.
class NumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, GivesTheRuntimeResult) {
    const auto& c = GetParam();
    // Stays 0 if the call raises, as the assignment is then never reached.
    double result = 0;
    // Checked for both kinds of row, so a call that should succeed but raises is reported by its
    // error number.
    EXPECT_EQ(ErrorOf([&] { result = c.call(); }), c.error);
    if (c.error == 0) {
        // Exact comparison with no tolerance, so expected values must be what the call's double
        // arithmetic really yields. Zero and negative zero compare equal, which lets a rounded
        // -0.5 match 0.
        EXPECT_EQ(result, c.expected);
    }
}

// Lives at namespace scope so that the captureless lambda in the table below can use it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounding goes to the nearest whole number, ties to the even one, and the range is checked after
// rounding. So 32766.5 becomes 32766 and fits, while 32767.5 becomes 32768 and overflows. At the
// bottom, -32768.5 ties to -32768 and is still accepted although it lies below the range, but
// -32768.51 rounds to -32769 and raises. Text is first read as a number with blanks around it
// ignored, then rounded alike: " 2.5 " gives 2. Text that isn't wholly a number is a type
// mismatch, not an overflow.
INSTANTIATE_TEST_SUITE_P(CInt, NumberTest,
                         testing::ValuesIn(std::vector<NumberCase>{
                             Gives(
                                 "HalfDownToEven", [] { return vb::CInt(2.5); }, 2),
                             Gives(
                                 "HalfUpToEven", [] { return vb::CInt(3.5); }, 4),
                             Gives(
                                 "ZeroPointFive", [] { return vb::CInt(0.5); }, 0),
                             Gives(
                                 "OnePointFive", [] { return vb::CInt(1.5); }, 2),
                             Gives(
                                 "NegativeHalfToEven", [] { return vb::CInt(-2.5); }, -2),
                             Gives(
                                 "NegativeHalfAwayToEven", [] { return vb::CInt(-3.5); }, -4),
                             Gives(
                                 "MinusZeroPointFive", [] { return vb::CInt(-0.5); }, 0),
                             Gives(
                                 "BelowHalf", [] { return vb::CInt(2.4999); }, 2),
                             Gives(
                                 "TopBelowHalf", [] { return vb::CInt(32767.4); }, 32767),
                             Gives(
                                 "TopHalfToEvenBelow", [] { return vb::CInt(32766.5); }, 32766),
                             Raises(
                                 "TopHalfOverflows", [] { return vb::CInt(32767.5); }, vb::ErrOverflow),
                             Gives(
                                 "BottomHalfRoundsToEvenInside", [] { return vb::CInt(-32768.5); }, -32768),
                             Gives(
                                 "BottomOddHalf", [] { return vb::CInt(-32767.5); }, -32768),
                             Raises(
                                 "BelowBottomOverflows", [] { return vb::CInt(-32768.51); }, vb::ErrOverflow),
                             Raises(
                                 "NaNOverflows", [] { return vb::CInt(kNaN); }, vb::ErrOverflow),
                             Gives(
                                 "FromText", [] { return vb::CInt(" 2.5 "); }, 2),
                             Raises(
                                 "FromBadText", [] { return vb::CInt("2x"); }, vb::ErrTypeMismatch),
                         }),
                         vxtest::ParamName());

// The same tie rule applies at the limits of the wider and the narrower type. For Long,
// 2147483646.5 falls back to the even 2147483646, while 2147483647.5 would need 2147483648. For
// Byte, 255.5 rounds to 256 and overflows; -0.5 rounds to 0 and is accepted, but -0.51 rounds to
// -1 and raises. The Single row uses 0.5 because it is exact in both float and double, so widening
// the result back can't disturb the comparison; 1e39 is beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(CLngCByteCSng, NumberTest,
                         testing::ValuesIn(std::vector<NumberCase>{
                             Gives(
                                 "LongHalfToEven", [] { return vb::CLng(-4.5); }, -4),
                             Gives(
                                 "LongTopHalfBelow", [] { return vb::CLng(2147483646.5); }, 2147483646),
                             Raises(
                                 "LongTopHalfOverflows", [] { return vb::CLng(2147483647.5); },
                                 vb::ErrOverflow),
                             Gives(
                                 "LongBottomHalf", [] { return vb::CLng(-2147483648.5); }, -2147483648.0),
                             Raises(
                                 "LongFarOverflows", [] { return vb::CLng(1e10); }, vb::ErrOverflow),
                             Gives(
                                 "ByteTop", [] { return vb::CByte(255.4); }, 255),
                             Raises(
                                 "ByteTopHalfOverflows", [] { return vb::CByte(255.5); }, vb::ErrOverflow),
                             Gives(
                                 "ByteMinusHalf", [] { return vb::CByte(-0.5); }, 0),
                             Raises(
                                 "ByteNegativeOverflows", [] { return vb::CByte(-0.51); }, vb::ErrOverflow),
                             Gives(
                                 "SingleInRange", [] { return vb::CSng(0.5); }, 0.5),
                             Raises(
                                 "SingleOverflows", [] { return vb::CSng(1e39); }, vb::ErrOverflow),
                         }),
                         vxtest::ParamName());

INSTANTIATE_TEST_SUITE_P(
    CCur, NumberTest,
    testing::ValuesIn(std::vector<NumberCase>{
        Gives(
            "One", [] { return double(vb::CCur(1.0)); }, 10000),
        Gives(
            "NegativeOneAndAHalf", [] { return double(vb::CCur(-1.5)); }, -15000),
        Gives(
            "HalfOfTheLastPlaceDown", [] { return double(vb::CCur(0.00025)); }, 2),
        Gives(
            "HalfOfTheLastPlaceUp", [] { return double(vb::CCur(0.00035)); }, 4),
        Gives(
            "NegativeHalfOfTheLastPlace", [] { return double(vb::CCur(-0.00025)); }, -2),
        Gives(
            "FourDecimalsUp", [] { return double(vb::CCur(1.23455)); }, 12346),
        Gives(
            "FourDecimalsDown", [] { return double(vb::CCur(1.23445)); }, 12344),
        Gives(
            "BelowHalfOfTheLastPlace", [] { return double(vb::CCur(0.00004)); }, 0),
        Raises(
            "Overflow", [] { return double(vb::CCur(1e15)); }, vb::ErrOverflow),
        Gives(
            "FromText", [] { return double(vb::CCur("1,234.5")); }, 12345000),
        Gives(
            "BackToDouble", [] { return vb::CurToDouble(-12345); }, -1.2345),
        Raises(
            "AddOverflows", [] { return double(vb::CurAdd(std::numeric_limits<vb::Currency>::max(), 1)); },
            vb::ErrOverflow),
        Raises(
            "SubOverflows", [] { return double(vb::CurSub(std::numeric_limits<vb::Currency>::min(), 1)); },
            vb::ErrOverflow),
    }),
    vxtest::ParamName());

// The two differ only below zero: Int goes down to the next whole number, Fix drops the fraction.
// For -2.5 that means -3 against -2, and even -0.1 becomes -1 under Int. A value already whole
// stays as it is, so -3.0 isn't pushed on to -4.
INSTANTIATE_TEST_SUITE_P(IntFix, NumberTest,
                         testing::ValuesIn(std::vector<NumberCase>{
                             Gives(
                                 "IntDown", [] { return vb::Int(2.7); }, 2),
                             Gives(
                                 "IntNegativeDown", [] { return vb::Int(-2.5); }, -3),
                             Gives(
                                 "IntSmallNegative", [] { return vb::Int(-0.1); }, -1),
                             Gives(
                                 "IntWhole", [] { return vb::Int(-3.0); }, -3),
                             Gives(
                                 "FixTowardZero", [] { return vb::Fix(-2.5); }, -2),
                             Gives(
                                 "FixPositive", [] { return vb::Fix(2.99); }, 2),
                         }),
                         vxtest::ParamName());

// Val reads as far as the text makes sense and gives 0 when nothing does, so bad text raises no
// error; only a number too large does. Blanks, tabs and line feeds are skipped even between
// digits, but a comma ends the number. An exponent counts only with digits after it: "1e+x" is 1.
// Hex and octal take their sign from their size: &HFFFF fits 16 bits and reads as -1, a trailing &
// makes it a Long, 65535, and &H10000 needs 32 bits anyway. &H1FFFFFFFF needs 33 bits and
// overflows.
INSTANTIATE_TEST_SUITE_P(Val, NumberTest,
                         testing::ValuesIn(std::vector<NumberCase>{
                             Gives(
                                 "LeadingBlanks", [] { return vb::Val("   12"); }, 12),
                             Gives(
                                 "TrailingGarbage", [] { return vb::Val("12abc"); }, 12),
                             Gives(
                                 "BlanksInsideAreSkipped", [] { return vb::Val(" 1 2\t3\n4"); }, 1234),
                             Gives(
                                 "TabThenSign", [] { return vb::Val("\t-5"); }, -5),
                             Gives(
                                 "PlusSign", [] { return vb::Val("+7"); }, 7),
                             Gives(
                                 "TwoSignsStop", [] { return vb::Val("--5"); }, 0),
                             Gives(
                                 "Decimal", [] { return vb::Val("12.25xyz"); }, 12.25),
                             Gives(
                                 "SecondPointStops", [] { return vb::Val("12.5.6"); }, 12.5),
                             Gives(
                                 "LeadingPoint", [] { return vb::Val(".5"); }, 0.5),
                             Gives(
                                 "NegativeLeadingPoint", [] { return vb::Val("-.5"); }, -0.5),
                             Gives(
                                 "CommaStops", [] { return vb::Val("1,000"); }, 1),
                             Gives(
                                 "Exponent", [] { return vb::Val("1.5e3"); }, 1500),
                             Gives(
                                 "ExponentD", [] { return vb::Val("1.5D2"); }, 150),
                             Gives(
                                 "NegativeExponent", [] { return vb::Val("25E-2"); }, 0.25),
                             Gives(
                                 "BareExponentIgnored", [] { return vb::Val("1e"); }, 1),
                             Gives(
                                 "SignedBareExponentIgnored", [] { return vb::Val("1e+x"); }, 1),
                             Gives(
                                 "Empty", [] { return vb::Val(""); }, 0),
                             Gives(
                                 "NothingReadable", [] { return vb::Val("abc"); }, 0),
                             Gives(
                                 "PercentSuffix", [] { return vb::Val("3%"); }, 3),
                             Gives(
                                 "HexIntegerSized", [] { return vb::Val("&HFFFF"); }, -1),
                             Gives(
                                 "HexLowerCase", [] { return vb::Val("&hff"); }, 255),
                             Gives(
                                 "HexLongSuffix", [] { return vb::Val("&HFFFF&"); }, 65535),
                             Gives(
                                 "HexLongSized", [] { return vb::Val("&H10000"); }, 65536),
                             Gives(
                                 "HexLongMinusOne", [] { return vb::Val("&HFFFFFFFF"); }, -1),
                             Gives(
                                 "HexStopsAtNonDigit", [] { return vb::Val("&H1G"); }, 1),
                             Gives(
                                 "HexWithoutDigits", [] { return vb::Val("&H"); }, 0),
                             Gives(
                                 "HexWithBlanks", [] { return vb::Val(" &H 7F"); }, 127),
                             Gives(
                                 "Octal", [] { return vb::Val("&O17"); }, 15),
                             Gives(
                                 "OctalIntegerSized", [] { return vb::Val("&O177777"); }, -1),
                             Gives(
                                 "AmpersandAlone", [] { return vb::Val("&"); }, 0),
                             Raises(
                                 "HexTooLong", [] { return vb::Val("&H1FFFFFFFF"); }, vb::ErrOverflow),
                             Raises(
                                 "HugeExponent", [] { return vb::Val("1e400"); }, vb::ErrOverflow),
                         }),
                         vxtest::ParamName());

// Unlike Val, CDbl must be able to use the whole text. "12abc", a lone sign and empty text are
// type mismatches here, where Val would settle for 12 or 0. It is also more generous in one
// respect: thousands separators are accepted, so "1,234.5" is 1234.5 while Val stops at the comma.
INSTANTIATE_TEST_SUITE_P(CDbl, NumberTest,
                         testing::ValuesIn(std::vector<NumberCase>{
                             Gives(
                                 "BlanksAround", [] { return vb::CDbl("  12 "); }, 12),
                             Gives(
                                 "ThousandsSeparators", [] { return vb::CDbl("1,234.5"); }, 1234.5),
                             Gives(
                                 "Exponent", [] { return vb::CDbl("-3e2"); }, -300),
                             Gives(
                                 "Hex", [] { return vb::CDbl("&HFF"); }, 255),
                             Raises(
                                 "TrailingGarbage", [] { return vb::CDbl("12abc"); }, vb::ErrTypeMismatch),
                             Raises(
                                 "Empty", [] { return vb::CDbl(""); }, vb::ErrTypeMismatch),
                             Raises(
                                 "SignAlone", [] { return vb::CDbl("-"); }, vb::ErrTypeMismatch),
                         }),
                         vxtest::ParamName());

// Results are checked against the operand type's own range: 200 * 200 is 40000, too much for 16
// bits though not for a C++ int, and 65536 * 32768 is 2^31, one past the Long limit. Dividing
// -32768 by -1 overflows, yet the remainder of the lowest Long by -1 must be 0; plain C++ leaves
// that operation undefined. The lowest Long is written as a subtraction because 2147483648 is no
// int literal. In Div, 1/0 is a division by zero but 0/0 an overflow, so the zero numerator has to
// be told apart.
INSTANTIATE_TEST_SUITE_P(
    CheckedArithmetic, NumberTest,
    testing::ValuesIn(std::vector<NumberCase>{
        Gives(
            "IntAdd", [] { return vb::IntAdd(32766, 1); }, 32767),
        Raises(
            "IntAddOverflows", [] { return vb::IntAdd(32767, 1); }, vb::ErrOverflow),
        Raises(
            "IntSubOverflows", [] { return vb::IntSub(-32768, 1); }, vb::ErrOverflow),
        Gives(
            "IntMulNegative", [] { return vb::IntMul(-182, 180); }, -32760),
        Raises(
            "IntMulOverflows", [] { return vb::IntMul(200, 200); }, vb::ErrOverflow),
        Gives(
            "IntDivTruncates", [] { return vb::IntDiv(-7, 2); }, -3),
        Raises(
            "IntDivByZero", [] { return vb::IntDiv(1, 0); }, vb::ErrDivisionByZero),
        Raises(
            "IntDivOverflows", [] { return vb::IntDiv(-32768, -1); }, vb::ErrOverflow),
        Gives(
            "IntModKeepsTheDividendsSign", [] { return vb::IntMod(-7, 3); }, -1),
        Raises(
            "IntModByZero", [] { return vb::IntMod(5, 0); }, vb::ErrDivisionByZero),
        Gives(
            "LngAdd", [] { return vb::LngAdd(2147483646, 1); }, 2147483647),
        Raises(
            "LngAddOverflows", [] { return vb::LngAdd(2147483647, 1); }, vb::ErrOverflow),
        Raises(
            "LngSubOverflows", [] { return vb::LngSub(-2147483647, 2); }, vb::ErrOverflow),
        Raises(
            "LngMulOverflows", [] { return vb::LngMul(65536, 32768); }, vb::ErrOverflow),
        Gives(
            "LngDiv", [] { return vb::LngDiv(7, -2); }, -3),
        Raises(
            "LngDivByZero", [] { return vb::LngDiv(7, 0); }, vb::ErrDivisionByZero),
        Gives(
            "LngModOfTheLowestByMinusOne", [] { return vb::LngMod(-2147483647 - 1, -1); }, 0),
        Gives(
            "Div", [] { return vb::Div(1, 4); }, 0.25),
        Raises(
            "DivByZero", [] { return vb::Div(1, 0); }, vb::ErrDivisionByZero),
        Raises(
            "ZeroByZeroOverflows", [] { return vb::Div(0, 0); }, vb::ErrOverflow),
        Raises(
            "DivTooLarge", [] { return vb::Div(1e308, 1e-10); }, vb::ErrOverflow),
        Gives(
            "LogOfOne", [] { return vb::Log(1); }, 0),
        Raises(
            "LogOfZero", [] { return vb::Log(0); }, vb::ErrInvalidCall),
        Raises(
            "LogOfNegative", [] { return vb::Log(-1); }, vb::ErrInvalidCall),
        Gives(
            "Sqr", [] { return vb::Sqr(9); }, 3),
        Raises(
            "SqrOfNegative", [] { return vb::Sqr(-1); }, vb::ErrInvalidCall),
        Raises(
            "ExpOverflows", [] { return vb::Exp(1000); }, vb::ErrOverflow),
        Gives(
            "Power", [] { return vb::Power(2, 10); }, 1024),
        Gives(
            "NegativeBaseWholePower", [] { return vb::Power(-2, 3); }, -8),
        Raises(
            "NegativeBaseFractionalPower", [] { return vb::Power(-8, 0.5); }, vb::ErrInvalidCall),
    }),
    vxtest::ParamName());

using vbtest::TextCase;

// A fixture apart from NumberTest, because these rows expect text and a parameterized fixture
// takes one parameter type.
class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesAsTheRuntimeDoes) {
    vbtest::ExpectText(GetParam());
}

// Doubles are written with up to 15 significant digits and Singles with up to 7, so 12345678 as a
// Single becomes 1.234568E+07. Fixed notation lasts while the digits fit: 123456789012345 is
// plain, 1e15 is not; on the small side 0.0001 is plain and 0.00001 turns into 1E-05. Str keeps a
// leading blank where a minus would stand and drops the zero before the point, giving " .5" where
// CStr gives "0.5". CurrencyText takes the stored count of ten-thousandths, so 15000 reads 1.5 and
// -1 reads -0.0001, without trailing zeros.
INSTANTIATE_TEST_SUITE_P(CStrStr, NumberTextTest,
                         testing::ValuesIn(std::vector<TextCase>{
                             {"LongPlain", [] { return vb::CStr(-42); }, "-42"},
                             {"DoubleHalf", [] { return vb::CStr(0.5); }, "0.5"},
                             {"DoubleNegativeHalf", [] { return vb::CStr(-0.5); }, "-0.5"},
                             {"DoubleFifteenDigits", [] { return vb::CStr(1.0 / 3); }, "0.333333333333333"},
                             {"DoubleWhole", [] { return vb::CStr(100.0); }, "100"},
                             {"DoubleNegativeZero", [] { return vb::CStr(-0.0); }, "0"},
                             {"DoubleSmallFixed", [] { return vb::CStr(0.0001); }, "0.0001"},
                             {"DoubleSmallExponent", [] { return vb::CStr(0.00001); }, "1E-05"},
                             {"DoubleLargeFixed", [] { return vb::CStr(123456789012345.0); },
                              "123456789012345"},
                             {"DoubleLargeExponent", [] { return vb::CStr(1e15); }, "1E+15"},
                             {"SingleSevenDigits", [] { return vb::CStr(0.1f); }, "0.1"},
                             {"SingleSeed", [] { return vb::CStr(1234.567f); }, "1234.567"},
                             {"SingleExponent", [] { return vb::CStr(12345678.0f); }, "1.234568E+07"},
                             {"StrPositive", [] { return vb::Str(5); }, " 5"},
                             {"StrNegative", [] { return vb::Str(-5); }, "-5"},
                             {"StrFractionHasNoLeadingZero", [] { return vb::Str(0.5); }, " .5"},
                             {"StrNegativeFraction", [] { return vb::Str(-0.25); }, "-.25"},
                             {"StrSingle", [] { return vb::Str(1.5f); }, " 1.5"},
                             {"CurrencyFraction", [] { return vb::CurrencyText(15000); }, "1.5"},
                             {"CurrencySmallest", [] { return vb::CurrencyText(-1); }, "-0.0001"},
                             {"CurrencyZero", [] { return vb::CurrencyText(0); }, "0"},
                             {"CurrencyWhole", [] { return vb::CurrencyText(1230000); }, "123"},
                         }),
                         vxtest::ParamName());

TEST(Booleans, TrueIsMinusOne) {
    // With every bit set, -1 is the value whose bitwise complement is 0, so bitwise operators on
    // these two values also work as logical ones.
    EXPECT_EQ(vb::ToBoolean(true), -1);
    EXPECT_EQ(vb::ToBoolean(false), 0);
    // Checked while compiling: a change to the width of one of these types stops the build before
    // any test runs.
    static_assert(sizeof(vb::Boolean) == 2 && sizeof(vb::Currency) == 8 && sizeof(vb::Date) == 8);
}

} // namespace
