#include "client/rules/character_texts.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

class CharacterTextsTest : public GameRulesTest {};

TEST_F(CharacterTextsTest, PronounAndSubject) {
    MakeParty(1);
    Member(0).Sex = 1;
    EXPECT_EQ(vx::qvcharHisHer(0), "her");
    EXPECT_EQ(vx::qvcharWasText(0), "You were");
    MakeParty(2);
    EXPECT_EQ(vx::qvcharHisHer(1), "his");
    EXPECT_EQ(vx::qvcharWasText(1), "\"Bela\" was");
    EXPECT_THROW(vx::qvcharHisHer(2), vb::RuntimeError);
}

TEST_F(CharacterTextsTest, BeingsCountLivingCompanionsInSlotsZeroToThree) {
    MakeParty(2);
    const auto companion = [](int member, std::size_t slot, std::int16_t type, std::int16_t hits) {
        auto& entry = Member(member).Companions[slot];
        entry.MonsterType = type;
        entry.Hits = hits;
    };
    companion(0, 0, 3, 5);
    companion(0, 2, 0, 1);
    companion(1, 1, 5, 0);  // dead
    companion(1, 3, -1, 9); // empty
    companion(1, 4, 2, 9);  // slot 4 is not counted
    EXPECT_EQ(vx::qvcharCountBeings(), 4);
    vx::Party().PartyCharacters.clear();
    EXPECT_EQ(vx::qvcharCountBeings(), 0);
}

// The member identifies with skill 30.5 x Log(2) = 21.14 (Intelligence 20, Wisdom 20,
// modifiers 10 and 11, best guild level 5), or 51.5 x Log(2) = 35.70.
struct MonsterIDCase {
    std::string name;
    std::int16_t attributeSum; // Intelligence + Wisdom + their modifiers
    std::int16_t level, difficulty;
    bool seen;
    std::int16_t expected;
};

class MonsterIDLevelTest : public GameRulesTest, public testing::WithParamInterface<MonsterIDCase> {};

TEST_P(MonsterIDLevelTest, Level) {
    const auto& p = GetParam();
    MakeParty(1);
    AddGuild();
    auto& c = Member(0);
    c.Guilds[0].Level = 5;
    c.Attributes[1] = 20;
    c.Attributes[2] = 20;
    c.AttributeModifiers[1] = 10;
    c.AttributeModifiers[2] = static_cast<std::int16_t>(p.attributeSum - 50);
    EXPECT_EQ(vx::qvcharMonsterIDLevel(0, p.level, p.difficulty, p.seen), p.expected);
    EXPECT_TRUE(reports_.empty());
}

// need = CInt((difficulty + 30) x Log((level + 5)/10 + 1)), x 1.5 again rounded when not seen;
// d = CInt(skill - need): 0 from 0 up, 1 to -4, 2 to -14, 3 below.
INSTANTIATE_TEST_SUITE_P(
    Levels, MonsterIDLevelTest,
    testing::Values(MonsterIDCase{"EqualToTheNeed", 61, 5, 0, true, 0},       // need 21, d 0
                    MonsterIDCase{"ShortByFour", 61, 5, 6, true, 1},          // need 25
                    MonsterIDCase{"ShortByFive", 61, 5, 8, true, 2},          // need 26
                    MonsterIDCase{"ShortByFourteen", 61, 5, 20, true, 2},     // need 35
                    MonsterIDCase{"ShortByFifteen", 61, 5, 22, true, 3},      // need 36
                    MonsterIDCase{"PartsExampleSeen", 58, 5, 10, true, 2},    // need 28, skill 20.10
                    MonsterIDCase{"PartsExampleUnseen", 58, 5, 10, false, 3}, // need 42
                    // Unseen need 27 x 1.5 = 40.5 rounds to 40 (not 41): 35.70 - 40 gives -4.
                    MonsterIDCase{"UnseenHalfRoundsToEven", 103, 5, 9, false, 1},
                    MonsterIDCase{"LevelZero", 61, 0, 0, true, 0}), // Log(1.5) x 30 = 12.16
    vxtest::ParamName());

TEST_F(MonsterIDLevelTest, LevelWithoutALogarithmIsBarelyKnownAndReportedOnce) {
    MakeParty(1);
    EXPECT_EQ(vx::qvcharMonsterIDLevel(0, -15, 0, true), 3);
    EXPECT_EQ(vx::qvcharMonsterIDLevel(0, -20, 0, true), 3);
    EXPECT_EQ(reports_.size(), 1u);
}

} // namespace
} // namespace rulestest
