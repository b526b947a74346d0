// The party moving as one: members brought to the leader, members left elsewhere taken out,
// level changes refused near monsters, and a lost party finding its bearings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/rules/game_users.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/client/rules/rules_fakes.hpp"

namespace {

using testing::Contains;
using testing::ElementsAre;

// One count answers for whatever group is asked, so a test need not know which group the rule
// looks at.
class Monsters : public rulestest::QuietEnvironment {
  public:
    int monsters = 0;
    int monNumMonsters(int) override { return monsters; }
    bool GroupHasChest(int) override { return false; }
};

// Three members start in the same cell, on the same level and in the same cell group; a test then
// moves one of them to make a difference.
class PartyMovementTest : public rulestest::RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The saves in the loop below need a character file to write into.
        WriteEmptyCharacterFile();
        vx::InstallService<vx::RulesEnvironment>(&monsters_);
        // Guild 0 must have a row, because the members are given a level in it.
        vx::RulesData().GuildTable.resize(1);
        vx::Party().PartyCharacters.clear();
        for (const char* name : {"Alda", "Bren", "Cato"}) {
            vx::CharacterRecord c = Character(name);
            c.MazeX = 3;
            c.MazeZ = 4;
            c.MazeLevel = 1;
            c.Facing = 2;
            c.CellGroup = 0;
            c.Hits = c.MaxHits = 20;
            c.Guilds[0].Level = 1;
            c.Attributes[2] = 22; // perception 20 on level 1
            vx::Party().PartyCharacters.push_back(c);
            // Saving gives the party's copy its file slot, which the next line reads; the order
            // cannot be turned round. UpperBound is the index of the member just added.
            ASSERT_EQ(vx::SaveCharacterRecord(vx::Party().UpperBound()), 0);
            // User key and file slot are made equal, and the GameUsers entry goes under the same
            // number. Alda, Bren and Cato get 1, 2 and 3, which the tests rely on when they name
            // users.
            c.UserKey = vx::Party().PartyCharacters.back().UserKey = vx::Party().PartyCharacters.back().Slot;
            c.Slot = c.UserKey;
            auto& user = vx::GameUsersData().users[std::to_string(c.Slot)];
            user.Name = user.CharName = name;
        }
    }
    void TearDown() override {
        // Clears the slot before `monsters_` is destroyed, so it does not keep a dangling pointer.
        vx::InstallService<vx::RulesEnvironment>(nullptr);
        RulesFixture::TearDown();
    }
    vx::CharacterRecord& M(int i) { return vx::Party().Member(i); }
    Monsters monsters_;
};

TEST_F(PartyMovementTest, EveryMemberTakesTheLeadersPlace) {
    M(0).MazeX = 7;
    M(0).MazeZ = 9;
    M(0).MazeLevel = 2;
    M(0).Facing = 4;
    M(2).CellGroup = 5;
    vx::qvmulUpdatePosition();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(M(i).MazeX, 7);
        EXPECT_EQ(M(i).MazeZ, 9);
        EXPECT_EQ(M(i).MazeLevel, 2);
        EXPECT_EQ(M(i).Facing, 4);
        EXPECT_EQ(M(i).CellGroup, 0); // the group of the leader's cell, recomputed
    }
    // The user entry of the last member follows as well. LocationY is the level, 2 here, and not
    // MazeZ, which is 9.
    EXPECT_EQ(vx::GameUser(3).LocationX(), 7);
    EXPECT_EQ(vx::GameUser(3).LocationY(), 2);
    EXPECT_EQ(vx::GameUser(3).Hits, 20);
    M(2).CellGroup = 5;
    // With the flag set the cell group is not recomputed, so the 5 planted above survives.
    vx::qvmulUpdatePosition(true);
    EXPECT_EQ(M(2).CellGroup, 5);
}

TEST_F(PartyMovementTest, AMemberWithoutAUserObjectStopsTheUpdateThere) {
    // Key "2" belongs to Bren, member 1. The place is copied before the user is looked up, so Bren
    // still moves to 8, while Cato, after him, stays at 3.
    vx::GameUsersData().users.erase("2");
    M(0).MazeX = 8;
    vx::qvmulUpdatePosition();
    EXPECT_EQ(M(1).MazeX, 8);
    EXPECT_EQ(M(2).MazeX, 3);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], testing::HasSubstr("MULTIMOD:qvmulUpdatePosition!"));
}

TEST_F(PartyMovementTest, MembersElsewhereDisappearFromViewAndAreSaved) {
    // A different level alone counts as being elsewhere, even with the same x and z.
    M(1).MazeLevel = 2;
    vx::Party().ActiveCharacter = 2;
    EXPECT_EQ(vx::qvmulBreakUpParty(), -1);
    ASSERT_EQ(vx::Party().UpperBound(), 1);
    // Removing Bren closes the gap, so Cato moves from index 2 to index 1.
    EXPECT_EQ(vx::TrimmedName(M(1).Name), "Cato");
    EXPECT_THAT(fake_.log, Contains("\"Bren\" has disappeared from view!"));
    EXPECT_EQ(vx::GameUser(2).LocationY(), 2);
    EXPECT_THAT(fake_.calls, Contains("BuildGameUsers"));
    // The active member was removed: member 0 is active, shown and current again.
    M(1).CellGroup = 4;
    vx::Party().ActiveCharacter = 1;
    vx::qvmulBreakUpParty();
    EXPECT_EQ(vx::Party().UpperBound(), 0);
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
    EXPECT_EQ(vx::Party().ShownCharacter, 0);
    EXPECT_EQ(vx::Party().CurrentCharacter, 0);
}

// Cato is both on another level and at -4 hits, which takes the path for a member left behind
// without hits; it must shorten the party and finish without a report.
TEST_F(PartyMovementTest, AMemberLeftWithoutHitsIsMarkedDead) {
    M(2).MazeLevel = 3;
    M(2).Hits = -4;
    vx::qvmulBreakUpParty();
    EXPECT_EQ(vx::Party().UpperBound(), 1);
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

TEST_F(PartyMovementTest, ALevelChangeIsRefusedOnlyWithAMemberElsewhereAndMonstersAround) {
    struct Case {
        // Level to put member 2 on; 0 leaves that member with the others on level 1.
        int elsewhere;
        int monsters;
        std::int16_t result;
    };
    // Either condition alone gives 0; a member on level 2 together with two monsters gives -1.
    for (const Case c : {Case{0, 2, 0}, Case{2, 0, 0}, Case{2, 2, -1}}) {
        M(2).MazeLevel = static_cast<std::int16_t>(c.elsewhere == 0 ? 1 : c.elsewhere);
        monsters_.monsters = c.monsters;
        // The fake keeps adding to its list, so it is emptied before each case to leave the
        // message of that case alone.
        fake_.calls.clear();
        EXPECT_EQ(vx::QVmulCheckGroupChange(0), c.result);
        if (c.result == -1) {
            EXPECT_THAT(
                fake_.calls,
                ElementsAre("Box 48 Move Characters: Party members cannot leave while monsers are around!"));
        }
    }
}

TEST_F(PartyMovementTest, ALostLeaderFindsItsBearingsByPerception) {
    // Only the facing lost: nothing to find, nothing drawn.
    M(0).Disoriented = {0, 0, -1};
    vb::ResetRandom();
    EXPECT_EQ(vx::qvmulCheckIfLost(), -1);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    // Perception 20: the level below about 0.60, the facing below 0.45, all below 0.36.
    M(0).Disoriented = {-1, -1, -1};
    // Draws are compared as percentages: 0.0059 is 0.59, under 0.60, and 0.0044 is 0.44, under
    // 0.45, so level and facing are found. The third draw, 50, is far over 0.36 and the place
    // stays lost.
    vb::ScriptRandom({0.0059f, 0.0044f, 0.5f});
    vx::qvmulCheckIfLost();
    EXPECT_THAT(M(0).Disoriented, ElementsAre(0, -1, 0));
    // What the leader works out holds for the other members too.
    EXPECT_THAT(M(2).Disoriented, ElementsAre(0, -1, 0));
    EXPECT_THAT(fake_.log, ElementsAre("You've figured out what level you're on...",
                                       "You've figured out what direction you're facing..."));
    // Just the place is still lost. The first two draws miss, and the third, 0.35, falls under
    // 0.36.
    vb::ScriptRandom({0.9f, 0.9f, 0.0035f});
    vx::qvmulCheckIfLost();
    EXPECT_THAT(M(0).Disoriented, ElementsAre(0, 0, 0));
    EXPECT_EQ(fake_.log.back(), "You've figured out where you are!");
}

TEST_F(PartyMovementTest, NoPerceptionAtAllIsReported) {
    // Something has to be lost for perception to matter; guild level 0 then leaves none, and the
    // call returns 0 with one report where the other outcomes give -1.
    M(0).Disoriented = {-1, 0, 0};
    M(0).Guilds[0].Level = 0;
    EXPECT_EQ(vx::qvmulCheckIfLost(), 0);
    EXPECT_EQ(reports_.size(), 1u);
}

} // namespace
