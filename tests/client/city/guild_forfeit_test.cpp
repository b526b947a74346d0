// Forfeiting a quest: the levels lost with their hit points, attack and defence and swings
// taken back, the floor of 15 hits, the quest cleared, and what blocks or follows it.
#include <gtest/gtest.h>

#include "client/city/guild_forfeit.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/experience.hpp"
#include "tests/client/city/guild_fixture.hpp"

namespace {

using namespace vx::guild;

// A mage at level 10 with an open quest. Maximum hits are raised to 100 while current hits stay at
// the base fixture's 20.
class GuildForfeit : public vxtest::GuildFixture {
  protected:
    void SetUp() override {
        GuildFixture::SetUp();
        Entry(kMage).Level = 10;
        Entry(kMage).HighestLevel = 10;
        Entry(kMage).QuestKind = 1;
        Entry(kMage).QuestTarget = 77;
        Character().MaxHits = 100;
    }
};

TEST_F(GuildForfeit, DemotesAndTakesTheGainsBack) {
    Entry(kMage).GuildAttack = 3;
    Entry(kMage).GuildDefence = 3;
    Character().Attack = 3;
    Character().Defence = 3;
    // These draws settle the hits lost over the two levels: 6 + 1 + 6 = 13, so 100 becomes 87.
    vb::ScriptRandom({0.7f, 0.1f, 0.5f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Entry(kMage).Level, 8);
    EXPECT_EQ(Entry(kMage).HighestLevel, 10) << "the highest level stays";
    EXPECT_EQ(Character().MaxHits, 100 - 6 - 1 - 6);
    // Hits stood at 20 before the call, so this shows them being set to the new maximum, not
    // merely capped by it.
    EXPECT_EQ(Character().Hits, Character().MaxHits);
    // Losing levels 10 and 9 passes one step, since only 9 is a multiple of the interval of 3; a
    // step of 1 takes 3 down to 2.
    EXPECT_FLOAT_EQ(Entry(kMage).GuildAttack, 2) << "level 9 was a step";
    EXPECT_FLOAT_EQ(Character().Attack, 2);
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
    EXPECT_EQ(Entry(kMage).QuestTarget, 0);
    EXPECT_EQ(Entry(kMage).QuestDone, 0);
    EXPECT_EQ(Character().NextADLevel, vx::qvcharGetNextADLevel(kMage, 8));
    EXPECT_EQ(Character().PinnedExperience, vx::qvcharExpToNext(0));
    // The amount is read from level 7, because the call gives the experience for the next level:
    // the character is left with just what reaching level 8 takes. The level is then set back.
    Entry(kMage).Level = 7;
    const auto expected = static_cast<std::int64_t>(vx::qvcharGetExp(0)) * 10000;
    Entry(kMage).Level = 8;
    EXPECT_EQ(Character().Experience, expected);
    EXPECT_EQ(hooks.LogTexts(),
              std::vector<std::string>{"\"Aldo\" was demoted by 2 levels for not completing his quest."});
    EXPECT_EQ(boxes.boxes, (std::vector<vxtest::RecordingMessageBoxes::Box>{
                               {"You have been demoted to level 8.", 64, "Demotion Complete"}}));
    EXPECT_EQ(sounds.Calls("VXSPlayWaveObject 38").size(), 1u);
}

// From 16 hits even a small loss over two levels would go below the floor, so the result stops at
// 15.
TEST_F(GuildForfeit, HitsNeverFallBelowFifteen) {
    Character().MaxHits = 16;
    vb::ScriptRandom({0.1f, 0.9f, 0.1f, 0.9f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Character().MaxHits, 15);
    EXPECT_EQ(Character().Hits, 15);
}

// Hits are lost only for levels above the highest of the other guilds. Going from 10 to 8 past a
// thief of level 9 costs level 10's hits alone, 100 - 6 = 94, and needs a single draw.
TEST_F(GuildForfeit, LevelsBelowAnotherGuildCostNoHits) {
    Entry(kThief).Level = 9;
    vb::ScriptRandom({0.7f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Character().MaxHits, 94) << "only level 10 stood above the thief's 9";
}

TEST_F(GuildForfeit, AtLevelOneNothingIsLostButTheQuest) {
    Entry(kMage).Level = 1;
    ForfeitQuest(kMage, 0);
    EXPECT_EQ(Entry(kMage).Level, 1);
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
    EXPECT_EQ(Character().MaxHits, 100);
    EXPECT_EQ(boxes.boxes.at(0).text, "You have been demoted to level 1.");
}

// The item has to be both equipped and cursed. The check comes before any change, so level and
// quest stay as they were.
TEST_F(GuildForfeit, CursedItemInUseBlocksEverything) {
    Carry(3, 1).Equipped = 1;
    Slot(3).Cursed = 1;
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Entry(kMage).Level, 10);
    EXPECT_EQ(Entry(kMage).QuestKind, 1);
    EXPECT_EQ(boxes.boxes, (std::vector<vxtest::RecordingMessageBoxes::Box>{
                               {"Your Aura is Tainted!\rCnanot forfeit quest until cursed items are removed.",
                                48, "forfeit Quest"}}));
}

TEST_F(GuildForfeit, HerQuestForAFemaleCharacter) {
    Character().Sex = 1;
    vb::ScriptRandom({0.7f, 0.7f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(hooks.LogTexts(),
              std::vector<std::string>{"\"Aldo\" was demoted by 2 levels for not completing her quest."});
}

TEST_F(GuildForfeit, SwingsAreRecountedFromTheLevelsThatRemain) {
    // With a factor of 10 in this ability a level yields one swing here, and the best guild
    // counts, not the sum.
    Guild(kMage).AbilityFactor[3] = 10;
    Guild(kThief).AbilityFactor[3] = 10;
    Entry(kThief).Level = 4;
    Character().ExtraSwings = 10;
    vb::ScriptRandom({0.7f, 0.7f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Character().ExtraSwings, 8) << "the mage's remaining 8 beat the thief's 4";
    // The mage falls from 3 to 2, below the thief's 4. No draws are scripted, since the thief
    // already stands above the lost level and no hits are rolled for.
    Entry(kMage).Level = 3;
    Character().ExtraSwings = 9;
    ForfeitQuest(kMage, 1);
    EXPECT_EQ(Character().ExtraSwings, 4) << "now the thief's 4 count";
}

// The ability's factor is left unset for each guild, so there is nothing to recount and the 6 must
// not be reset to 0.
TEST_F(GuildForfeit, GuildWithoutSwingsLeavesThemAlone) {
    Character().ExtraSwings = 6;
    vb::ScriptRandom({0.7f, 0.7f});
    ForfeitQuest(kMage, 2);
    EXPECT_EQ(Character().ExtraSwings, 6);
}

} // namespace
