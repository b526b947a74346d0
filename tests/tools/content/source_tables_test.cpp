// Source tables that cannot make a system are refused with the file, entry and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/content/system_builder.hpp"

namespace contenttest {
namespace {

using vx::content::ContentError;
using vx::content::Json;

struct FieldCase {
    std::string name;
    std::string entry; // a monster entry in JSON
    std::string expected;
    // GoogleTest finds this by argument lookup and prints a failing case by its name instead of
    // its raw contents.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

// Each entry breaks one rule, and expected is the complete message. 40000 would fit an unsigned
// 16-bit number but not a signed one, whose top is 32767; the stats list has eight values where
// seven are allowed.
const std::vector<FieldCase> kFieldCases = {
    {"UnknownField", R"({"Levle": 3})", "monster: unknown field \"Levle\""},
    {"IntegerOutOfRange", R"({"Level": 40000})", "monster.Level: 40000 is no whole number in range"},
    {"FractionForInteger", R"({"BaseHits": 1.5})", "monster.BaseHits: 1.5 is no whole number in range"},
    {"NegativeByte", R"({"Alignment": -1})", "monster.Alignment: -1 is no whole number in range"},
    {"TextForNumber", R"({"Level": "high"})", "monster.Level: a number expected"},
    {"ArrayTooLong", R"({"Stats": [1,2,3,4,5,6,7,8]})",
     "monster.Stats: a list of at most 7 numbers expected"},
    {"NumberForArray", R"({"Resistances": 5})", "monster.Resistances: a list of at most 12 numbers expected"},
};

class MonsterFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(MonsterFieldTest, IsRefusedWithThePlace) {
    std::array<std::uint8_t, 332> numeric{};
    const char* other[] = {"Name"};
    try {
        vx::content::FillNumericFields(Json::parse(GetParam().entry), vx::content::kMonsterFields, numeric,
                                       other, "monster");
        // Reached only if nothing was thrown, which means the faulty entry was taken.
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MonsterFieldTest, testing::ValuesIn(kFieldCases), vxtest::ParamName());

TEST(MonsterFields, LandAtTheirOffsetsLittleEndian) {
    std::array<std::uint8_t, 332> numeric{};
    const char* other[] = {"Name"};
    vx::content::FillNumericFields(
        Json::parse(R"({"ID": 258, "Stats": [0,0,0,7], "Power": 0.5, "Alignment": 2})"),
        vx::content::kMonsterFields, numeric, other, "monster");
    // 258 is 0x0102, so the low byte 2 comes first at offset 4 and the high byte 1 follows at 5.
    EXPECT_EQ(numeric[4], 2);
    EXPECT_EQ(numeric[5], 1);
    // The stats start at offset 206 with two bytes each, so the fourth, index 3, lies 6 bytes
    // further on, at 212.
    EXPECT_EQ(numeric[206 + 6], 7);
    EXPECT_EQ(numeric[192], 2);
    // 0.5 as a Single: 0x3F000000.
    EXPECT_EQ(numeric[183], 0x3F);
    // The Single takes bytes 180 to 183, lowest byte first: 0x3F ends up last, and the byte at 180
    // is 0.
    EXPECT_EQ(numeric[180], 0);
}

TEST(MaskOf, NamesAllAndNumbers) {
    const std::vector<std::string> names = {"Good", "Neutral", "Evil"};
    // Each name stands for the bit at its place in the list: Good 1, Neutral 2, Evil 4. Good and
    // Evil give 5, and "all" sets the three bits for 7.
    EXPECT_EQ(vx::content::MaskOf(Json::parse(R"(["Good","Evil"])"), names, "x"), 5);
    EXPECT_EQ(vx::content::MaskOf(Json("all"), names, "x"), 7);
    // A plain number is taken as the mask itself, even with bits beyond the names given: 12
    // includes bit 8, which none of the three names has.
    EXPECT_EQ(vx::content::MaskOf(Json(12), names, "x"), 12);
    EXPECT_THROW(vx::content::MaskOf(Json::parse(R"(["Chaotic"])"), names, "x"), ContentError);
}

// A copy of the content folder with one table changed.
class ChangedContentTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy(VEXMOR_CONTENT_DIR, folder_, std::filesystem::copy_options::recursive);
    }
    // Changes the first occurrence only. A text that is not found fails the test, so a later edit
    // to the content cannot leave a case running on an unchanged table.
    void Replace(const std::string& table, const std::string& from, const std::string& to) {
        const auto path = folder_ / table;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(path, std::ios::trunc) << text;
    }
    // Returns the error's message, or "built" when the system was accepted, a word that matches
    // none of the expected messages. Exceptions of other types pass through and fail the test.
    std::string BuildError() {
        try {
            vx::content::BuildGameSystem(folder_);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "built";
    }
    vxtest::TempDir dir_;
    // Initialised from dir_, so it has to be declared after it: members are initialised in the
    // order of declaration.
    std::filesystem::path folder_ = dir_.path() / "content";
};

TEST_F(ChangedContentTest, AMisspeltRaceFieldNamesFileEntryAndField) {
    // The first occurrence belongs to the first race, which the message counts as race 0.
    Replace("races.json", "\"StatPoints\"", "\"StatPionts\"");
    EXPECT_EQ(BuildError(), "races.json race 0: unknown field \"StatPionts\"");
}

TEST_F(ChangedContentTest, AnItemCastingAnUnknownSpellIsRefused) {
    Replace("items.json", "\"casts\": \"Mend\"", "\"casts\": \"Mendd\"");
    EXPECT_NE(BuildError().find("no spell named \"Mendd\""), std::string::npos);
}

TEST_F(ChangedContentTest, AMonsterOfAnUnknownLikeTypeIsRefused) {
    Replace("monsters.json", "\"LikeType\": \"Vermin\"", "\"LikeType\": \"Vermine\"");
    EXPECT_NE(BuildError().find("no like-type named \"Vermine\""), std::string::npos);
}

TEST_F(ChangedContentTest, AMapWithAStrangeSquareIsRefused) {
    // Turns the first blank square found into one marked with a sign the map reader does not know.
    Replace("dungeon.json", "|   |", "| ? |");
    EXPECT_NE(BuildError().find("'?' at"), std::string::npos);
}

TEST_F(ChangedContentTest, ASoundNumberAlreadyTakenIsRefused) {
    Replace("sounds.json", "\"Number\": 2,", "\"Number\": 1,");
    EXPECT_NE(BuildError().find("sounds.json sound 2: number 1 is taken"), std::string::npos) << BuildError();
}

TEST_F(ChangedContentTest, AnObjectKindNumberAlreadyPassedIsRefused) {
    // Lowering 193 to 50 names a place the list of kinds has already gone past, and that is
    // refused as taken.
    Replace("dungeon.json", "\"Number\": 193,", "\"Number\": 50,");
    EXPECT_NE(BuildError().find("kind number 50 is taken"), std::string::npos) << BuildError();
}

TEST_F(ChangedContentTest, ABrokenTableNamesItsFile) {
    std::ofstream(folder_ / "sounds.json", std::ios::trunc) << "{ \"sounds\": [ ";
    // rfind with position 0 tests for a prefix: the message must start with the file's name, while
    // the JSON parser's own wording after it is left open.
    EXPECT_EQ(BuildError().rfind("sounds.json: ", 0), 0u);
}

} // namespace
} // namespace contenttest
