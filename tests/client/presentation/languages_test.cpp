/*
 * Tests how a text is garbled for a listener of limited skill, and how the language table is
 * loaded from its secured file. Translate turns skill and language difficulty into a threshold,
 * substitutes the letters that lie above it and returns the percentage of letters understood. The
 * file tests write a table or raw bytes into a throw-away system folder, call LoadLanguages and
 * look at its return code, the shared table and the collected reports.
 */
#include "client/data/secured_io.hpp"
#include "tests/client/presentation/presentation_fixture.hpp"

#include <fstream>

namespace vxtest {
namespace {

// Weights: A 12 (difficulty 48), B 13 (52), C 1 (4), D 0; the rest 25 (100). Substitutions:
// B " x  ", C "Qu", D blank.
vx::LanguageRecord TestLanguage(std::int16_t difficulty) {
    vx::LanguageRecord l;
    l.Name = "Orcish";
    l.Difficulty = difficulty;
    // A letter's difficulty is four times its weight, so 12 and 13 put A at 48 and B at 52, one on
    // each side of the threshold of 50 that skill 100 gives at difficulty 100.
    l.Weights.fill(25);
    l.Weights[0] = 12;
    l.Weights[1] = 13;
    l.Weights[2] = 1;
    l.Weights[3] = 0;
    for (auto& s : l.Substitutions)
        s = "z";
    // The blanks around the x show that padding is stripped before the substitute goes into the
    // text.
    l.Substitutions[1] = " x  ";
    l.Substitutions[2] = "Qu";
    l.Substitutions[3] = "    ";
    return l;
}

struct ThresholdCase {
    int skill;
    std::int16_t difficulty;
    float threshold;
};

class TranslateThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(TranslateThreshold, AnEmptyTextGivesTheThresholdAtMost100) {
    const auto& c = GetParam();
    auto language = TestLanguage(c.difficulty);
    std::string result = "untouched";
    // With no letters to count, the return value is the threshold itself, which makes it visible
    // to a test. The tolerance covers the expected values being rounded to three decimals.
    EXPECT_NEAR(vx::Translate("", result, language, c.skill), c.threshold, 0.01)
        << "skill " << c.skill << " difficulty " << c.difficulty;
    EXPECT_EQ(result, "untouched");
}

// Effective skills: 10 gives 1.43, 50 gives 30.41, 80 gives 70.53, 100 and more 100, 0 gives 1;
// a negative skill above -100 makes the logarithm negative too, so -50 gives 51.99.
INSTANTIATE_TEST_SUITE_P(Skills, TranslateThreshold,
                         testing::Values(ThresholdCase{100, 100, 50.0f}, ThresholdCase{150, 100, 50.0f},
                                         ThresholdCase{0, 100, 0.5f}, ThresholdCase{-50, 100, 25.993f},
                                         ThresholdCase{10, 100, 0.715f}, ThresholdCase{50, 100, 15.205f},
                                         ThresholdCase{80, 100, 35.265f}, ThresholdCase{80, 20, 100.0f},
                                         ThresholdCase{10, 2, 70.768f}, ThresholdCase{100, 0, 100.0f}));

// Translate changes the record it is given: a difficulty of 0 is replaced by 1 in the caller's
// copy, so later calls with that record see 1.
TEST(Translate, DifficultyZeroIsOneAndIsStoredBack) {
    auto zero = TestLanguage(0);
    auto one = TestLanguage(1);
    std::string a, b;
    EXPECT_EQ(vx::Translate("Abcd Bad", a, zero, 0), vx::Translate("Abcd Bad", b, one, 0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(zero.Difficulty, 1);
}

struct GarbleCase {
    const char* text;
    int skill;
    const char* result;
    float understood;
};

class TranslateGarbles : public testing::TestWithParam<GarbleCase> {};

TEST_P(TranslateGarbles, LettersAboveTheThresholdAreSubstituted) {
    const auto& c = GetParam();
    auto language = TestLanguage(100);
    std::string result;
    // The result is the share of understood letters among the counted ones. In "cab" at skill 100,
    // C (4) and A (48) stay below 50 and B (52) does not, so 2 of 3 gives 66.7. Substitutes go in
    // as written, whatever the case of the letter: the small c in "cad" becomes "Qu".
    EXPECT_FLOAT_EQ(vx::Translate(c.text, result, language, c.skill), c.understood) << c.text;
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TranslateGarbles,
    testing::Values(GarbleCase{"Abba!", 100, "Axxa!", 50.0f},  // threshold 50: A (48) kept, B (52) not
                    GarbleCase{"aBbA", 100, "axxA", 50.0f},    // the same weight for both cases
                    GarbleCase{"cab", 100, "cax", 200.0f / 3}, // C (4) is understood
                    GarbleCase{"cad", 0, "Quzd", 100.0f / 3},  // threshold 0.5: only D (0) is understood
                    GarbleCase{"ABD 12.", 0, "zxD 12.",
                               100.0f / 3}, // digits, blanks, stops: unchanged, not counted
                    GarbleCase{"db", 100, "dx", 50.0f}, GarbleCase{"Bd", 0, "xd", 50.0f},
                    GarbleCase{"E", 0, "z", 0.0f},
                    GarbleCase{"123 !?", 0, "123 !?", 100.0f},       // nothing to count: understood whole
                    GarbleCase{"\xC9t\xE9", 0, "\xC9z\xE9", 0.0f})); // letters outside A to Z pass unchanged

TEST(Translate, BlankSubstitutionDropsTheLetter) {
    auto language = TestLanguage(100);
    // At weight 0 D would be understood and kept. Weight 25 lifts it to 100, above the threshold
    // of 50, so its blank substitute comes into play. Dropped letters still count, hence 1 of 3.
    language.Weights[3] = 25;
    std::string result;
    EXPECT_FLOAT_EQ(vx::Translate("add", result, language, 100), 100.0f / 3);
    EXPECT_EQ(result, "a");
}

TEST(Translate, TheSameTextMayBeTextAndResult) {
    auto language = TestLanguage(100);
    std::string text = "Abba";
    // The source must be read in full before the result is overwritten, or the text would be lost
    // when both are the same string.
    vx::Translate(text, text, language, 100);
    EXPECT_EQ(text, "Axxa");
}

TEST(Translate, ASkillOfMinus100OrLessHasNoShare) {
    auto language = TestLanguage(100);
    std::string result = "kept";
    // Translate returns early here with 0 and leaves the result string alone, so a caller must not
    // take its content for a translation.
    EXPECT_EQ(vx::Translate("Abba", result, language, -100), 0.0f);
    EXPECT_EQ(result, "kept");
}

class LanguagesFileTest : public PresentationTest {
  protected:
    std::string FilePath() const { return dir.folder() + "System/Vexmor/" + vx::kLanguagesFile; }
    void SetUp() override {
        // The base SetUp loads an empty system header, so it has to run before the header below is
        // set, or it would wipe it.
        PresentationTest::SetUp();
        // Opening a file for writing does not create its folders. The last folder carries the same
        // name as SystemName below.
        std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
        vx::SystemHeader header;
        header.SystemCode = "VXSYS-0001";
        header.SystemName = "Vexmor";
        header.CreatedOn = "01/02/2003";
        header.SystemVersion = "1.2";
        vx::SetLoadedSystemHeader(header);
    }
};

TEST_F(LanguagesFileTest, RoundTrip) {
    auto orcish = TestLanguage(40);
    auto elvish = TestLanguage(7);
    elvish.Name = "Elvish";
    elvish.Reserved = 3;
    ASSERT_EQ(vx::WriteSecuredFile(FilePath(), vx::WriteLanguageData({orcish, elvish})), vx::kDone)
        << (reports.empty() ? "" : reports.front());
    ASSERT_EQ(vx::LoadLanguages(), 0);
    const auto& table = vx::Languages().LanguageTable;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(vx::TrimTrailingBlanks(table[1].Name), "Elvish");
    // Text fields have a fixed width in the file and come back padded with blanks: the name to 64
    // characters, a substitution to 4, so "z" returns as "z   ". Compare names only after
    // trimming.
    EXPECT_EQ(table[1].Name.size(), 64u);
    EXPECT_EQ(table[1].Reserved, 3);
    EXPECT_EQ(table[1].Difficulty, 7);
    EXPECT_EQ(table[0].Weights, orcish.Weights);
    EXPECT_EQ(table[0].Substitutions[1], " x  ");
    EXPECT_EQ(table[0].Substitutions[0], "z   ");
    // The data is a two-byte count followed by records of fixed size, with nothing between or
    // after them.
    EXPECT_EQ(vx::WriteLanguageData({orcish}).size(), 2 + vx::kLanguageRecordSize);
}

TEST_F(LanguagesFileTest, AMissingFileOrNoRecordGivesOneBlankEntry) {
    // Three stale entries show that loading replaces the table instead of leaving it as it was.
    // One blank entry always remains, so entry 0 can be read even without a file.
    vx::Languages().LanguageTable.resize(3);
    EXPECT_EQ(vx::LoadLanguages(), 0);
    EXPECT_EQ(vx::Languages().LanguageTable.size(), 1u);
    ASSERT_EQ(vx::WriteSecuredFile(FilePath(), std::vector<std::uint8_t>{0, 0}), vx::kDone);
    EXPECT_EQ(vx::LoadLanguages(), 0);
    EXPECT_EQ(vx::Languages().LanguageTable.size(), 1u);
}

TEST_F(LanguagesFileTest, ACountBeyondTheFileIsRefusedWithABlankTable) {
    auto bytes = vx::WriteLanguageData({TestLanguage(40), TestLanguage(41)});
    // The low byte of the count comes first, so changing byte 0 alone turns 2 into 3.
    bytes[0] = 3; // three languages claimed, two there
    ASSERT_EQ(vx::WriteSecuredFile(FilePath(), bytes), vx::kDone);
    EXPECT_EQ(vx::LoadLanguages(), -2);
    EXPECT_EQ(vx::Languages().LanguageTable.size(), 1u);
    EXPECT_EQ(vx::Languages().LanguageTable[0].Difficulty, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("language count"), std::string::npos) << reports[0];
}

TEST_F(LanguagesFileTest, AFileThatDoesNotUnsealGivesMinusTwo) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the load.
    std::ofstream(FilePath(), std::ios::binary) << "not a secured file at all";
    EXPECT_EQ(vx::LoadLanguages(), -2);
    EXPECT_EQ(vx::Languages().LanguageTable.size(), 1u);
}

} // namespace
} // namespace vxtest
