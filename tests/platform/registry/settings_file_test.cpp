// The settings file's text form: every byte of a text survives, damaged lines are named.
#include "platform/registry/settings_file.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

// The text from FormatSettings goes straight into ParseSettings, so the pair is held to agree on
// key name, value order, types and bytes. The values are chosen to strain the text form.
TEST(SettingsFile, EveryByteOfATextAndOtherTypesSurviveFormatAndParse) {
    registry::KeyContents key;
    key.keyName = "HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B";
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // These 256 bytes include NUL, line feed, quote and backslash, so the writer can't end the
    // text at a NUL or copy it raw between quotes.
    key.values.push_back({"All bytes", 1, std::vector<std::uint8_t>(all.begin(), all.end())});
    // The name holds an equals sign, quotes and a final backslash, so the parser must find the
    // closing quote by its escapes, not by the first quote or '='.
    key.values.push_back({"=\"odd\" name\\", 4, {0xFF, 0xFF, 0xFF, 0xFF}});
    // Two bytes under type 4 must come back as two. Written as a plain dword they would return as
    // four.
    key.values.push_back({"Short dword", 4, {1, 2}});
    key.values.push_back({"Blob", 3, {0x00, 0xAB}});
    key.values.push_back({"", 7, {}});

    registry::KeyContents back;
    std::string error;
    const std::string text = registry::FormatSettings(key);
    ASSERT_TRUE(registry::ParseSettings(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.keyName, key.keyName);
    // The loop below indexes both lists by the size of the first, so a differing count must stop
    // the test here.
    ASSERT_EQ(back.values.size(), key.values.size());
    for (std::size_t i = 0; i < key.values.size(); ++i) {
        EXPECT_EQ(back.values[i].name, key.values[i].name);
        EXPECT_EQ(back.values[i].type, key.values[i].type);
        EXPECT_EQ(back.values[i].data, key.values[i].data);
    }
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "plain ASCII";
}

TEST(SettingsFile, CommentsBlankLinesAndWindowsLineEndsAreAccepted) {
    registry::KeyContents key;
    std::string error;
    ASSERT_TRUE(
        registry::ParseSettings("; note\r\n\r\n[K]\r\n# other note\r\n\"A\"=dword:1f  \r\n", key, error))
        << error;
    ASSERT_EQ(key.values.size(), 1u);
    // The digits 1f are the number 0x0000001F, kept as little-endian bytes 1F 00 00 00. The blanks
    // and carriage return after them are ignored.
    EXPECT_EQ(key.values[0].data, (std::vector<std::uint8_t>{0x1F, 0, 0, 0}));
    // The same key still holds value A from above, so parsing must clear it. Empty text counts as
    // success, with no key line needed.
    EXPECT_TRUE(registry::ParseSettings("", key, error));
    EXPECT_TRUE(key.values.empty());
}

struct DamageCase {
    std::string name;
    std::string text;
    std::string error;
};

class DamagedSettingsTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettingsTest, IsRefusedWithTheLineAndReason) {
    registry::KeyContents key;
    std::string error;
    EXPECT_FALSE(registry::ParseSettings(GetParam().text, key, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedSettingsTest,
    testing::ValuesIn(std::vector<DamageCase>{
        {"ValueBeforeKey", "\"A\"=\"x\"\n", "line 1: a value before the key line"},
        {"SecondKey", "[K]\n[L]\n", "line 2: a second key line"},
        {"BadKeyLine", "[K\n", "line 1: bad key line"},
        {"UnquotedName", "[K]\nA=\"x\"\n", "line 2: a value line must start with its quoted name"},
        {"NoEquals", "[K]\n\"A\" \"x\"\n", "line 2: '=' expected after the value name"},
        {"OpenText", "[K]\n\"A\"=\"x\n", "line 2: a quoted text is not closed"},
        {"BadEscape", "[K]\n\"A\"=\"\\q\"\n", "line 2: bad escape in a quoted text"},
        {"TrailingText", "[K]\n\"A\"=\"x\" y\n", "line 2: text after the value"},
        {"LongDword", "[K]\n\"A\"=dword:123456789\n", "line 2: a dword needs 1 to 8 hexadecimal digits"},
        {"BadDword", "[K]\n\"A\"=dword:12g\n", "line 2: a dword needs 1 to 8 hexadecimal digits"},
        {"BadHexType", "[K]\n\"A\"=hex(x):00\n", "line 2: bad hex(type) value"},
        {"BadHexBytes", "[K]\n\"A\"=hex(3):0,1\n", "line 2: bad hex bytes"},
        {"TrailingComma", "[K]\n\"A\"=hex(3):00,\n", "line 2: bad hex bytes"},
        {"UnknownForm", "[K]\n\"A\"=42\n", "line 2: unknown value form"},
        {"Twice", "[K]\n\"A\"=\"1\"\n\"a\"=\"2\"\n", "line 3: the value \"a\" appears twice"},
    }),
    vxtest::ParamName());

} // namespace
