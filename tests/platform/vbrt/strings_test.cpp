/*
 * Checks the string functions against a table in which a row expects either a text or an error
 * code. Positions count from one, and InStr gives 0 when nothing is found. Text is held as one
 * byte per character, so accented letters appear as single codes such as \xE9.
 */
#include "platform/vbrt/strings.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vbtest::TextCase;

class StringTest : public testing::TestWithParam<TextCase> {};

TEST_P(StringTest, GivesTheRuntimeResult) {
    vbtest::ExpectText(GetParam());
}

// Table rows compare text, so numeric results are written out in decimal first.
std::string N(std::int64_t v) {
    return std::to_string(v);
}

// A fourth field names the error the call must raise; the empty text before it is then only a
// filler. Reading beyond the end is allowed and gives what is there, but a zero start or a
// negative length is an error. An empty search text is found at the start position, unless that
// lies past the end: start 2 in "abc" gives 2, start 5 gives 0. Hex follows the width of its
// argument, so -1 gives four digits as a 16-bit value and eight as an int. Trim removes blanks
// only, not tabs.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringTest,
    testing::ValuesIn(std::vector<TextCase>{
        {"Left", [] { return vb::Left("Sword", 2); }, "Sw"},
        {"LeftBeyondTheEnd", [] { return vb::Left("ab", 5); }, "ab"},
        {"LeftNegative", [] { return vb::Left("ab", -1); }, "", vb::ErrInvalidCall},
        {"Right", [] { return vb::Right("Sword", 3); }, "ord"},
        {"RightBeyondTheStart", [] { return vb::Right("ab", 9); }, "ab"},
        {"MidToTheEnd", [] { return vb::Mid("Sword", 2); }, "word"},
        {"MidWithLength", [] { return vb::Mid("Sword", 2, 2); }, "wo"},
        {"MidPastTheEnd", [] { return vb::Mid("Sword", 9, 2); }, ""},
        {"MidFromZero", [] { return vb::Mid("Sword", 0); }, "", vb::ErrInvalidCall},
        {"MidNegativeLength", [] { return vb::Mid("Sword", 1, -1); }, "", vb::ErrInvalidCall},
        {"InStr", [] { return N(vb::InStr("abcabc", "c")); }, "3"},
        {"InStrFromAStart", [] { return N(vb::InStr(4, "abcabc", "c")); }, "6"},
        {"InStrMissing", [] { return N(vb::InStr("abc", "d")); }, "0"},
        {"InStrOfNothing", [] { return N(vb::InStr(2, "abc", "")); }, "2"},
        {"InStrInNothing", [] { return N(vb::InStr("", "a")); }, "0"},
        {"InStrStartPastTheEnd", [] { return N(vb::InStr(5, "abc", "")); }, "0"},
        {"InStrBinaryMindsCase", [] { return N(vb::InStr("ABC", "b")); }, "0"},
        {"InStrTextIgnoresCase", [] { return N(vb::InStr("ABC", "b", vb::Compare::Text)); }, "2"},
        {"InStrFromZero", [] { return N(vb::InStr(0, "abc", "a")); }, "", vb::ErrInvalidCall},
        {"UCaseAccents", [] { return vb::UCase("caf\xE9 \xFF\x9A!"); }, "CAF\xC9 \x9F\x8A!"},
        {"LCaseKeepsTheTimesSign", [] { return vb::LCase("\xC0\xD7Z"); }, "\xE0\xD7z"},
        {"Trim", [] { return vb::Trim("  a b  "); }, "a b"},
        {"TrimOnlyBlanks", [] { return vb::Trim("\ta "); }, "\ta"},
        {"LTrim", [] { return vb::LTrim("  a "); }, "a "},
        {"RTrim", [] { return vb::RTrim("  a "); }, "  a"},
        {"TrimAllBlanks", [] { return vb::Trim("   "); }, ""},
        {"Space", [] { return vb::Space(3); }, "   "},
        {"SpaceNegative", [] { return vb::Space(-1); }, "", vb::ErrInvalidCall},
        {"StringOfACharacter", [] { return vb::String(3, 'x'); }, "xxx"},
        {"StringOfATextsFirstCharacter", [] { return vb::String(2, "yz"); }, "yy"},
        {"StringOfNothing", [] { return vb::String(2, ""); }, "", vb::ErrInvalidCall},
        {"Chr", [] { return vb::Chr(65); }, "A"},
        {"ChrHigh", [] { return vb::Chr(233); }, "\xE9"},
        {"ChrOutOfRange", [] { return vb::Chr(256); }, "", vb::ErrInvalidCall},
        {"Asc", [] { return N(vb::Asc("abc")); }, "97"},
        {"AscHighIsUnsigned", [] { return N(vb::Asc("\xE9")); }, "233"},
        {"AscOfNothing", [] { return N(vb::Asc("")); }, "", vb::ErrInvalidCall},
        {"HexIntegerMinusOne", [] { return vb::Hex(std::int16_t{-1}); }, "FFFF"},
        {"HexLongMinusOne", [] { return vb::Hex(-1); }, "FFFFFFFF"},
        {"HexByte", [] { return vb::Hex(255); }, "FF"},
        {"HexZero", [] { return vb::Hex(0); }, "0"},
    }),
    vxtest::ParamName());

TEST(SameText, IgnoresCaseOfEveryLetter) {
    EXPECT_TRUE(vb::SameText("Vexmor", "VEXMOR"));
    // Case folding has to reach beyond ASCII: \xE9 and \xC9 are the small and capital form of one
    // letter.
    EXPECT_TRUE(vb::SameText("\xE9t\xE9", "\xC9T\xC9"));
    EXPECT_FALSE(vb::SameText("abc", "abd"));
    // A text that is only the beginning of the other doesn't match.
    EXPECT_FALSE(vb::SameText("abc", "ab"));
}

} // namespace
