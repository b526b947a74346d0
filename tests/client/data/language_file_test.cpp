// The languages file: records of 230 bytes after a count, read back as written, and
// a damaged file refused with the place of the fault.
#include <gtest/gtest.h>

#include "client/data/language_file.hpp"

namespace {

// Gives the 26 substitutions and weights different values, so a shifted or swapped entry shows:
// index 0 holds "z" and 1, index 25 holds "a" and 26.
vx::LanguageRecord Sample(const std::string& name, std::int16_t difficulty) {
    vx::LanguageRecord r;
    r.Name = name;
    r.Difficulty = difficulty;
    for (std::size_t i = 0; i < 26; ++i) {
        r.Substitutions[i] = std::string(1, static_cast<char>('z' - i));
        r.Weights[i] = static_cast<std::int16_t>(i + 1);
    }
    return r;
}

TEST(LanguageFile, RecordsReadBackAsWritten) {
    const auto data = vx::WriteLanguageData({Sample("Deepspeech", 40), Sample("Common", 1)});
    ASSERT_EQ(data.size(), 2 + 2 * vx::kLanguageRecordSize);
    // The name is blank-filled to 64 characters, the difficulty follows the reserved Integer.
    EXPECT_EQ(data[2 + 63], ' ');
    // After the 2-byte count, the name fills record bytes 0 to 63 and the reserved Integer 64 and
    // 65, so the low byte of the difficulty is at 66.
    EXPECT_EQ(data[2 + 66], 40);
    const auto languages = vx::ParseLanguageData(data);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(vx::TrimTrailingBlanks(languages[0].Name), "Deepspeech");
    EXPECT_EQ(languages[1].Difficulty, 1);
    EXPECT_EQ(vx::TrimTrailingBlanks(languages[0].Substitutions[0]), "z");
    EXPECT_EQ(languages[0].Weights[25], 26);
}

TEST(LanguageFile, AnEmptyFileHoldsNoLanguage) {
    EXPECT_TRUE(vx::ParseLanguageData(vx::WriteLanguageData({})).empty());
}

// The expected text is a part of the error message, not the whole of it.
struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* expected;
};

class DamagedLanguageFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLanguageFile, IsRefused) {
    // Another exception type is not caught here and fails the test too.
    try {
        vx::ParseLanguageData(GetParam().data);
        FAIL() << "accepted";
    } catch (const vx::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

// Drops the last byte of a one-record file, leaving 229 of the 230 bytes that its count of 1 calls
// for. The refusal therefore names the count, not a field in the record.
std::vector<std::uint8_t> Truncated() {
    auto data = vx::WriteLanguageData({Sample("Common", 1)});
    data.resize(data.size() - 1);
    return data;
}

// The bytes FF FF are the Integer -1. 03 00 promises three records with none behind it, and a lone
// 01 is too short to hold the count.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLanguageFile,
                         testing::Values(DamagedCase{"Negative", {0xFF, 0xFF}, "negative"},
                                         DamagedCase{"CountPastTheEnd", {0x03, 0x00}, "language count"},
                                         DamagedCase{"NoCount", {0x01}, "VEXMORLanguages.VXD"},
                                         DamagedCase{"Truncated", Truncated(), "language count"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
