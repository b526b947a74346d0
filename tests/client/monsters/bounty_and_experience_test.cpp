/*
 * Checks three parts of the combat rules on the shared monster fixture: claiming a bounty on a
 * kill, paralysing a member and the experience that damage earns. The bounty tests mark a
 * sub-group, script the random draw, run the check and then compare the mark, the combat line and
 * the steps the records fake noted. The paralysis test is one chain of calls on the same leader,
 * so each expectation builds on the state the call before it left. The experience formula takes
 * plain numbers and needs no fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/monsters/bounty_kills.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "tests/client/monsters/monster_combat_fixture.hpp"
#include "tests/client/monsters/records_fake.hpp"

namespace {

// The sub-group's mark and the bounty record carry the same number, 41, so the check finds a live
// bounty behind the mark. A claim shows as the mark going to -1.
class BountyKillTest : public monstertest::MonsterCombatTest {
  protected:
    void SetUp() override {
        MonsterCombatTest::SetUp();
        vx::BountyRecord bounty;
        bounty.WantedKind = 1;
        bounty.Number = 41;
        records_->bounties = {bounty};
        vx::GroupSlot(kGroup, 0).BountyNumber = 41;
    }
    monstertest::RecordsFake recordsFake_;
    // Declared after the fake it refers to, so it is destroyed first and the slot does not outlive
    // the fake.
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{recordsFake_};
    monstertest::RecordsFake* records_ = &recordsFake_;
};

struct ChanceCase {
    std::int16_t count;
    float claims; // the highest number that still claims (Int(x * 100) below 100 / count)
    // The lowest number that fails: for a count of 3, 0.345 rolls 34, which is not below 33.3,
    // while 0.335 rolls 33. A count of 1 has no failing roll and repeats its claiming number.
    float misses;
};

// 1 always; 2: rolls 0 to 49; 3: 0 to 33; 4: 0 to 24; 6: 0 to 16; 10: 0 to 9.
const ChanceCase kChances[] = {
    {1, 0.995f, 0.995f}, {2, 0.495f, 0.505f}, {3, 0.335f, 0.345f},
    {4, 0.245f, 0.255f}, {6, 0.165f, 0.175f}, {10, 0.095f, 0.105f},
};

class BountyKillChanceTest : public BountyKillTest, public testing::WithParamInterface<ChanceCase> {};

TEST_P(BountyKillChanceTest, TheChanceFollowsTheCount) {
    const ChanceCase& c = GetParam();
    vx::GroupSlot(kGroup, 0).Count = c.count;
    // The miss has to come first, because a claim removes the mark and would leave nothing for a
    // second check to roll for.
    vb::ScriptRandom({c.misses});
    vx::monCheckBountyKill(0, 0);
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).BountyNumber, c.count == 1 ? -1 : 41);
    // With a single monster even the highest roll, 99, has already claimed the bounty.
    if (c.count == 1) return;
    vb::ScriptRandom({c.claims});
    vx::monCheckBountyKill(0, 0);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).BountyNumber, -1);
}

INSTANTIATE_TEST_SUITE_P(Counts, BountyKillChanceTest, testing::ValuesIn(kChances),
                         [](const testing::TestParamInfo<ChanceCase>& p) {
                             return "count" + std::to_string(p.param.count);
                         });

TEST_F(BountyKillTest, AClaimIsAnnouncedWrittenUnmarkedAndSaved) {
    // A count of 1 claims on any roll, so no number is scripted.
    vx::GroupSlot(kGroup, 0).Count = 1;
    Leader().Name = "Ayla   ";
    vx::monCheckBountyKill(0, 0);
    ASSERT_EQ(link_.log.size(), 1u);
    EXPECT_EQ(link_.log[0], "\"Ayla\" killed the Imp with the bounty on its head!");
    // The record is completed before the table is written, so the saved table holds the claim. The
    // name's trailing blanks are gone here and in the line.
    EXPECT_EQ(records_->steps, (std::vector<std::string>{"complete 41 Ayla", "write"}));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).BountyNumber, -1);
}

TEST_F(BountyKillTest, ACompanionsKillIsCreditedToItsOwner) {
    vx::GroupSlot(kGroup, 0).Count = 1;
    vx::monCheckBountyKill(0, 0, true);
    ASSERT_EQ(link_.log.size(), 1u);
    EXPECT_EQ(link_.log[0], "\"Ayla\"'s companion killed the Imp with the bounty on its head!");
    EXPECT_EQ(records_->bounties[0].ClaimedBy, "Ayla' companion");
}

TEST_F(BountyKillTest, NothingIsDrawnForAMultiplayerCharacterOrAGoneBounty) {
    Leader().MultiplayerCharacter = 1;
    vx::monCheckBountyKill(0, 0);
    // The multiplayer character is turned away before the bounty table is even read.
    EXPECT_EQ(records_->tableReads, 0);
    Leader().MultiplayerCharacter = 0;
    records_->bounties = {monstertest::NoBounty()};
    vx::monCheckBountyKill(0, 0);
    vx::GroupSlot(kGroup, 1).BountyNumber = -1;
    vx::monCheckBountyKill(0, 1);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).BountyNumber, 41) << "the mark stays";
    EXPECT_TRUE(link_.log.empty());
    EXPECT_TRUE(records_->steps.empty());
}

TEST_F(BountyKillTest, WithoutTheRecordsTheFailureIsReportedOnce) {
    vx::ScopedService<vx::WorldRecordsLink> plainRecords(data_.records); // its bounty table is not available
    vx::monCheckBountyKill(0, 0);
    vx::monCheckBountyKill(0, 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'The bounty records are not available' occurred in MONSMOD:monCheckBountyKill!");
}

class ParalysisTest : public monstertest::MonsterCombatTest {};

TEST_F(ParalysisTest, StartsAndEndsOnceWithTheFirstStrength) {
    Leader().Attributes[0] = 14; // its share counts only while the leader can move
    EXPECT_EQ(vx::monParalyzeCharacter(0, vx::kParalyze, 12), std::optional<bool>(true));
    EXPECT_EQ(Leader().Conditions[2], 12.0f);
    EXPECT_FLOAT_EQ(Leader().Attack, 10.0f);
    EXPECT_FLOAT_EQ(Leader().Defence, 10.0f);
    link_.calls.clear();
    // A marker value: it survives only if the refused second call leaves the ratings alone.
    Leader().Attack = -1;
    EXPECT_EQ(vx::monParalyzeCharacter(0, vx::kParalyze, 30), std::nullopt);
    EXPECT_EQ(Leader().Conditions[2], 12.0f);
    EXPECT_FLOAT_EQ(Leader().Attack, -1.0f) << "no ratings rebuilt";
    EXPECT_TRUE(link_.calls.empty()) << "no statistics refreshed";

    EXPECT_EQ(vx::monParalyzeCharacter(0, vx::kEndParalysis, 0), std::optional<bool>(true));
    EXPECT_EQ(Leader().Conditions[2], 0.0f);
    EXPECT_FLOAT_EQ(Leader().Attack, 14.0f);
    EXPECT_FLOAT_EQ(Leader().Defence, 14.0f);
    EXPECT_EQ(link_.calls, std::vector<std::string>{"RefreshStats 0 8"});
    EXPECT_EQ(vx::monParalyzeCharacter(0, vx::kEndParalysis, 0), std::nullopt);
    EXPECT_EQ(vx::monParalyzeCharacter(0, 7, 0), std::optional<bool>(true)) << "another mode only refreshes";
    EXPECT_EQ(vx::monParalyzeCharacter(9, vx::kParalyze, 1), std::nullopt);
    // The one report comes from member 9, who is not in the party; the earlier calls that returned
    // nothing were silent.
    EXPECT_EQ(reports_.size(), 1u);
}

TEST(DamageExperience, FollowsTheFormula) {
    EXPECT_EQ(vx::DamageExperience(10, 10, 0, 1.0f), 70); // the worked example
    EXPECT_EQ(vx::DamageExperience(1, 10, 0, 1.0f), 10);  // (0.9 - Ln 2 / 10) x 6 x 2 = 9.97
    EXPECT_EQ(vx::DamageExperience(0, 10, 0, 1.0f), 0);
    EXPECT_EQ(vx::DamageExperience(10, 10, 999, 1.0f), 18); // a quarter of 70.10
    EXPECT_EQ(vx::DamageExperience(10, 10, 0, 0.25f), 18);
    // The logarithm subtracted from 0.9 grows with the damage; here it outweighs the 0.9, and the
    // negative product is cut to 0.
    EXPECT_EQ(vx::DamageExperience(9000, 10, 0, 1.0f), 0) << "never negative";
}

} // namespace
