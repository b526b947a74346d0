// The end of a fight: once only, the group emptied and stamped, stolen gold back to the
// living when a chest waits, else the treasure handed out; the group's activations alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/data/info_files.hpp"
#include "client/monsters/fight_end.hpp"
#include "tests/client/monsters/encounter_fixture.hpp"

namespace {

// Runs vx::monCleanup on group 1 once its monsters are gone and checks both what is shown and what
// state remains. SetUp leaves a slot with no monsters but with a kill and an unused join offer,
// under a fixed clock. Tests that need stolen gold or a container place them with SetParty and
// Chest before the call. The container decides the path: an unopened one returns stolen gold and
// leaves the treasure waiting, while none or an opened one hands the treasure out at once. Results
// are read back from the recorded lines, window calls and link log.
class FightEndTest : public monstertest::EncounterTest {
  protected:
    void SetUp() override {
        EncounterTest::SetUp();
        // The fraction .75 is three quarters of a day, 18 x 3600 = 64800 seconds, which is the
        // LastTime the closed group must carry.
        vb::SetClock(46000.75); // 18:00
        vx::MonsterRecord troll = Kind("Troll", 30);
        troll.VictoryText = 0;
        troll.VictoryAsMessage = 1;
        troll.VictoryStory = -1;
        troll.VictoryBounty = -1;
        SealFile("VEXMORInfoGeneral.VXD", vx::WriteInfoFileData({"The troll falls."}));
        vx::GroupSlot(1, 0) = SubGroup(AddKind(troll), 0);
        vx::GroupSlot(1, 0).Kills = 1;
        vx::GroupSlot(1, 0).JoinCount = 2;
        Leader().Name = "Ann";
    }
    void TearDown() override {
        // The clock is global, so a fixed time left in place would leak into later tests.
        vb::UseSystemClock();
        EncounterTest::TearDown();
    }
    // Each pair is a member's stolen gold and death state. There are names for three members at
    // most. Everyone starts with 10000, so gold given back shows up as a difference.
    static void SetParty(std::vector<std::pair<std::int64_t, std::int16_t>> members) {
        auto& party = vx::Party();
        party.PartyCharacters.resize(members.size());
        const char* names[] = {"Ann", "Bram", "Cil"};
        for (std::size_t m = 0; m < members.size(); ++m) {
            party.Member(static_cast<int>(m)).Name = names[m];
            party.Member(static_cast<int>(m)).Gold = 10000;
            party.CombatActions[m].StolenGold = members[m].first;
            party.Member(static_cast<int>(m)).DeathState = members[m].second;
        }
    }
    // Opened is 0 for a container still waiting and -1 for one already opened.
    static void Chest(std::int16_t opened) {
        vx::GroupTreasure(1).ContainerKind = 2;
        vx::GroupTreasure(1).Opened = opened;
    }
};

TEST_F(FightEndTest, AGroupIsClosedOnce) {
    EXPECT_TRUE(vx::monCleanup(1));
    const vx::MonsInfo& first = vx::GroupSlot(1, 0);
    EXPECT_EQ(first.KindIndex, -1);
    EXPECT_EQ(first.Count, 0);
    EXPECT_EQ(first.JoinCount, 0);
    EXPECT_FLOAT_EQ(first.LastTime, 64800.0f);
    EXPECT_EQ(dungeon_.ColouredLines(),
              (std::vector<std::string>{"-1 Victory!", "-1 You didn't find any Gold!"}))
        << "no chest: the treasure at once";
    EXPECT_EQ(link_.log, std::vector<std::string>{"The troll falls."}) << "the group's activations";
    const std::vector<std::string> calls = WindowCalls();
    // Must stop the test when there are fewer calls, or begin() + 4 below would run past the end.
    // Later calls are left unchecked.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"ClearDungeonText 4 0", "ClearDungeonText 4 1",
                                        "ClearDungeonText 4 2", "ClearDungeonText 4 3"}));

    dungeon_.Clear();
    // The repeated call still clears the four texts but adds no line and returns false.
    EXPECT_FALSE(vx::monCleanup(1));
    EXPECT_TRUE(dungeon_.ColouredLines().empty()) << "no second victory";
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"ClearDungeonText 4 0", "ClearDungeonText 4 1",
                                                       "ClearDungeonText 4 2", "ClearDungeonText 4 3"}));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(FightEndTest, ConnectedTheActivationsAreTheServers) {
    vx::Flags().Connected = true;
    EXPECT_TRUE(vx::monCleanup(1));
    EXPECT_TRUE(link_.log.empty());
}

TEST_F(FightEndTest, AWaitingChestGivesStolenGoldBackToTheLivingOnly) {
    // Gold is held in ten-thousandths, so 120000 reads as 12. Ann ends with 10000 + 120000 =
    // 130000, Bram is dead and gets nothing, and Cil has nothing to recover and so no line.
    SetParty({{120000, 0}, {50000, 1}, {0, 0}});
    Chest(0);
    EXPECT_TRUE(vx::monCleanup(1));
    EXPECT_EQ(dungeon_.ColouredLines(),
              (std::vector<std::string>{"-1 Victory!", "8 \"Ann\" recovered 12 stolen gold!"}));
    EXPECT_EQ(vx::Party().Member(0).Gold, 130000);
    EXPECT_EQ(vx::Party().CombatActions[0].StolenGold, 0);
    EXPECT_EQ(vx::Party().Member(1).Gold, 10000);
    EXPECT_EQ(vx::Party().CombatActions[1].StolenGold, 50000) << "kept until the next area";
    EXPECT_TRUE(ChestPanelDrawn());
    EXPECT_NE(std::find(link_.calls.begin(), link_.calls.end(), "RefreshStats 0 10"), link_.calls.end());
}

TEST_F(FightEndTest, ThePartyOfOneRecoversItsGold) {
    SetParty({{120000, 0}});
    Chest(0);
    vx::monCleanup(1);
    // With a single member the line says "You" even though the leader has a name.
    EXPECT_EQ(dungeon_.ColouredLines().back(), "8 You recovered 12 stolen gold!");
}

TEST_F(FightEndTest, AnOpenedChestHandsTheTreasureOutAtOnce) {
    SetParty({{120000, 0}});
    Chest(-1);
    vx::monCleanup(1);
    // This path words the refund as "Gold", not "stolen gold", and still reports that the treasure
    // itself held none.
    EXPECT_EQ(dungeon_.ColouredLines(), (std::vector<std::string>{"-1 Victory!", "8 You recovered 12 Gold!",
                                                                  "-1 You didn't find any Gold!"}));
    EXPECT_EQ(vx::Party().CombatActions[0].StolenGold, 0) << "the treasure's share gave it back";
    EXPECT_EQ(vx::Party().Member(0).Gold, 130000);
}

} // namespace
