/*
 * Checks the conversions between Windows-1252 bytes, UTF-8 and UTF-16. A table covers pairs that
 * convert exactly in both directions, and separate tests cover all byte values and input that has
 * no match.
 */
#include "platform/vbrt/text_codec.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    std::string name;
    std::string cp1252;
    std::string utf8;
};

class TextCodecTest : public testing::TestWithParam<CodecCase> {};

TEST_P(TextCodecTest, ConvertsBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(vb::Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(vb::Utf8ToCp1252(c.utf8), c.cp1252);
    // UTF-16 has no expected text in the table, so only the way there and back is checked.
    EXPECT_EQ(vb::Utf16ToCp1252(vb::Cp1252ToUtf16(c.cp1252)), c.cp1252);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextCodecTest,
                         testing::ValuesIn(std::vector<CodecCase>{
                             {"Empty", "", ""},
                             {"Ascii", "Sword", "Sword"},
                             {"Euro", "\x80", "\xE2\x82\xAC"},
                             {"Latin1", "caf\xE9", "caf\xC3\xA9"},
                             {"CurlyQuotes", "\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
                             {"UndefinedCodeKept", "\x81", "\xC2\x81"},
                         }),
                         vxtest::ParamName());

// Holds for codes that Windows-1252 leaves undefined as well: \x81 becomes U+0081 and comes back,
// so no stored byte is lost.
TEST(TextCodec, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(vb::Utf8ToCp1252(vb::Cp1252ToUtf8(all)), all);
}

// One question mark stands for a whole character or cut sequence, not for each of its bytes or
// units.
TEST(TextCodec, UnrepresentableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(vb::Utf8ToCp1252("\xE4\xB8\xAD"), "?"); // a CJK character
    EXPECT_EQ(vb::Utf8ToCp1252("a\xC3"), "a?");       // cut sequence
    EXPECT_EQ(vb::Utf16ToCp1252(u"\U0001F600"), "?"); // a surrogate pair is one character
}

} // namespace
