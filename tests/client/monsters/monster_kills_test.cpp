// A monster leaving its sub-group in every way, and the bounties of a group's sub-groups.
#include <gtest/gtest.h>

#include <memory>

#include "client/monsters/monster_kills.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/client/monsters/records_fake.hpp"
#include "tests/support/param_name.hpp"

namespace {

using monstertest::PlaceMonster;

// Takes monsters out of sub-groups with monKillMonster, and links or announces bounties with
// monCheckBounty, then compares the slots and what the scene's fakes recorded with the expected
// outcome. SetUp only registers one kind, the Orc with id 10, so each test fills the group slots
// and places the figures it needs. The bounty tests share this fixture and set up their table
// through records_, while the draws scripted for vb's random numbers decide which bounty is
// linked.
class MonsterKillsTest : public monstertest::MonsterSceneTest {
  protected:
    void SetUp() override {
        MonsterSceneTest::SetUp();
        vx::MonsterRecord orc = Kind("Orc", 10);
        orc.BaseHits = 8;
        orc.Frequency = 250;
        kind_ = AddKind(orc);
    }
    // Sub-group 0 of group 1 with three figures: one far and hidden, one next to the party
    // (at the cell beside it), one at (3, 0, 3).
    void ThreeFigures() {
        // The sub-group counts three monsters, one for each figure placed below, so a kill has to
        // shorten both the count and the chain of figures.
        vx::GroupSlot(1, 0) = SubGroup(kind_, 3);
        PlaceMonster(mv_, 1, 0, 41, {5, 0, 5});
        mv_.hidden.insert(41);
        PlaceMonster(mv_, 1, 0, 42, {1, 0, 0});
        PlaceMonster(mv_, 1, 0, 43, {3, 0, 3});
    }
    // Statistics hold ten thousand units for each event, so one kill stored as 10000 reads as 1
    // here, and a part below a whole unit is dropped by the integer division.
    static std::int64_t Tally(std::size_t which) { return Leader().Statistics[which] / 10000; }

    monstertest::RecordsFake recordsFake_;
    // Declared after recordsFake_, so it is destroyed first and the link never outlasts the fake
    // it refers to.
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{recordsFake_};
    // The tests go through this pointer rather than the fake itself, so a test that installs other
    // records can point it at those.
    monstertest::RecordsFake* records_ = &recordsFake_;
    int kind_ = 0;
};

// One way for a monster to leave, with everything it should change: the figure's treatment in the
// view, the chain, the tallies and the message to the other players.
struct KillCase {
    const char* name;
    bool byCompanion, charmed, ranAway;
    // -1 stands for a kill of this client's own party; another value is the number of the player
    // who made it.
    int remoteUser;
    std::vector<std::string> viewCalls;
    // Figures taken out of the view at once. The other ways give the figure an action or a mode
    // instead, and it leaves only the chain.
    std::vector<std::int32_t> removedFromView;
    std::vector<std::int32_t> chainAfter;
    std::int64_t kills, charmedTally;
    // Kept apart from the leader's tallies: a companion's kill and a charm count here but not as
    // the leader's kill, and a monster that ran away does not count at all.
    std::int16_t subGroupKills;
    std::vector<std::string> message; // empty: none
};

// The first four ways choose figure 42, the one beside the party, so 41 and 43 stay in the chain.
// In the message the last two fields tell a charm and a departure by -1, the value of a true
// Boolean in Visual Basic, and 0 otherwise. A kill by another player sends nothing and leaves the
// tallies and the sub-group's kills alone.
const KillCase kKills[] = {
    {"by a character",
     false,
     false,
     false,
     -1,
     {"VXVMonsterAction 42 7"},
     {},
     {41, 43},
     1,
     0,
     1,
     {"36", "1", "4", "1", "0", "1", "0", "0"}},
    {"by a companion",
     true,
     false,
     false,
     -1,
     {"VXVMonsterAction 42 7"},
     {},
     {41, 43},
     0,
     0,
     1,
     {"36", "1", "4", "1", "0", "1", "0", "0"}},
    {"charmed",
     false,
     true,
     false,
     -1,
     {},
     {42},
     {41, 43},
     0,
     1,
     1,
     {"36", "1", "4", "1", "0", "1", "-1", "0"}},
    {"gone after a talk",
     false,
     false,
     true,
     -1,
     {"VXVSetMonsterMode 42 3"},
     {},
     {41, 43},
     0,
     0,
     0,
     {"36", "1", "4", "1", "0", "1", "0", "-1"}},
    {"by another player", false, false, false, 5, {"VXVMonsterAction 43 7"}, {}, {41, 42}, 0, 0, 0, {}},
};

class KillTest : public MonsterKillsTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, FigureTalliesKillsAndNotice) {
    const KillCase& c = GetParam();
    ThreeFigures();
    // Without a connection there would be no message to compare; the case of another player shows
    // that none goes out even with one.
    vx::Flags().Connected = true;
    // Player 5 stands at (4, 1, 4), much closer to figure 43 at (3, 0, 3) than to 42 at (1, 0, 0).
    // The reach is thus measured from the killer, and 43 goes instead of the figure beside the
    // party.
    vx::GameUsersData().users["5"].SetLocationX(4);
    vx::GameUsersData().users["5"].SetLocationY(1);
    vx::GameUsersData().users["5"].SetLocationZ(4);
    ASSERT_TRUE(vx::monKillMonster(0, 0, c.byCompanion, 1, c.charmed, c.ranAway, c.remoteUser));
    EXPECT_EQ(mv_.Done(), c.viewCalls);
    EXPECT_EQ(mv_.removed, c.removedFromView);
    EXPECT_EQ(Chain(1, 0), c.chainAfter);
    EXPECT_EQ(Tally(0), c.kills);
    EXPECT_EQ(Tally(7), c.charmedTally);
    const vx::MonsInfo& slot = vx::GroupSlot(1, 0);
    // The count drops from 3 to 2 in every way of leaving, whether or not the sub-group's kills
    // rise.
    EXPECT_EQ(slot.Count, 2);
    EXPECT_EQ(slot.Kills, c.subGroupKills);
    if (c.message.empty())
        EXPECT_TRUE(link_.sent.empty());
    else
        EXPECT_EQ(link_.sent, std::vector<std::vector<std::string>>{c.message});
    EXPECT_GT(slot.Hits, 0); // the next monster stepped up
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, KillTest, testing::ValuesIn(kKills), vxtest::SafeParamName());

// Both figures are hidden, so neither qualifies by reach. Figure 42 at (3, 0, 2) lies nearer to
// the party than 41 at (3, 0, 3), yet 41 goes, because the fallback follows the order of the chain
// and not the distance.
TEST_F(MonsterKillsTest, NothingInReachTakesTheFirstListedFigure) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 2);
    PlaceMonster(mv_, 1, 0, 41, {3, 0, 3});
    mv_.hidden.insert(41);
    PlaceMonster(mv_, 1, 0, 42, {3, 0, 2});
    mv_.hidden.insert(42);
    ASSERT_TRUE(vx::monKillMonster(0, 0, false, 1));
    EXPECT_EQ(mv_.Done(), std::vector<std::string>{"VXVMonsterAction 41 7"});
    EXPECT_EQ(Chain(1, 0), std::vector<std::int32_t>{42});
}

TEST_F(MonsterKillsTest, AnotherPlayerUnknownToTheSessionKillsFromTheOrigin) {
    ThreeFigures();
    // Player 9 has no entry among the users here, so there is no location to measure from.
    ASSERT_TRUE(vx::monKillMonster(0, 0, false, 1, false, false, 9));
    // (0, 0, 0) is one cell from figure 42.
    EXPECT_EQ(mv_.Done(), std::vector<std::string>{"VXVMonsterAction 42 7"});
}

TEST_F(MonsterKillsTest, WithoutFiguresTheCountStillDrops) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 2);
    ASSERT_TRUE(vx::monKillMonster(0, 0, false, 1));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 1);
    EXPECT_EQ(vx::GroupSlot(1, 0).Kills, 1);
    EXPECT_TRUE(mv_.calls.empty());
    // The leader's tally stays at 0 although the sub-group's own kills rise to 1: without a figure
    // the kill is not credited to the character.
    EXPECT_EQ(Tally(0), 0);
}

TEST_F(MonsterKillsTest, AKillOnAnEmptySubGroupLeavesItEmptyUntoldAndUncounted) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 0);
    vx::Flags().Connected = true;
    // The call still returns true on an empty sub-group, so the result does not tell whether a
    // monster was taken.
    ASSERT_TRUE(vx::monKillMonster(0, 0, false, 1));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 0);
    EXPECT_EQ(vx::GroupSlot(1, 0).Kills, 0);
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(vb::RandomDraws(), 0u); // no monster steps up
}

TEST_F(MonsterKillsTest, TheNextMonsterStepsUpInTheKillsOwnGroup) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 3);
    // A marker value: if the next monster's hits went to group 1 instead of the group passed as
    // the fourth argument, this 5 would change.
    vx::GroupSlot(1, 0).Hits = 5;
    vx::GroupSlot(2, 0) = SubGroup(kind_, 3);
    ASSERT_TRUE(vx::monKillMonster(0, 0, false, 2, false, false, 5));
    EXPECT_EQ(vx::GroupSlot(1, 0).Hits, 5);
    EXPECT_GT(vx::GroupSlot(2, 0).Hits, 0);
    EXPECT_EQ(vx::GroupSlot(2, 0).Count, 2);
}

// ---- bounties ------------------------------------------------------------------------------

class BountyTest : public MonsterKillsTest {
  protected:
    // WantedId is matched with the kind's id, 10 for the Orc, and not with its index kind_. Number
    // is what a linked sub-group stores in BountyNumber, where -1 means none.
    static vx::BountyRecord Bounty(std::int32_t number, std::int16_t target, std::int16_t level = 1) {
        vx::BountyRecord b;
        b.Level = level;
        b.WantedKind = 1;
        b.WantedId = target;
        b.Number = number;
        return b;
    }
};

TEST_F(BountyTest, AttachLinksOneBountyPerCallWithOneRollPerMatchingBounty) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 2);
    vx::GroupSlot(1, 1) = SubGroup(kind_, 2);
    vx::BountyRecord claimed = Bounty(5, 10);
    claimed.ClaimedBy = "Ann";
    // The bounty claimed by Ann, the one of level 2 and the one for id 99 are passed over without
    // a draw. Number 8 draws 0.6, which is 60 and not below 50, and fails; number 9 draws 0.3,
    // which is 30, and is linked.
    records_->bounties = {claimed, Bounty(6, 10, 2), Bounty(7, 99), Bounty(8, 10), Bounty(9, 10)};
    // Frequency 250: a roll passes below 100 - 50.
    vb::ScriptRandom({0.6f, 0.3f});
    vx::monCheckBounty(1, 1);
    EXPECT_EQ(vb::RandomDraws(), 2u);
    EXPECT_EQ(vx::GroupSlot(1, 0).BountyNumber, 9);
    // Linking number 9 ends the call, so the second sub-group gets nothing although it is of the
    // same kind.
    EXPECT_EQ(vx::GroupSlot(1, 1).BountyNumber, -1);
    EXPECT_EQ(records_->tableReads, 1);
}

// Records that are not available are asked at the first need and reported once, then not
// asked again in the session: play that meets groups on every step reports it once. Records
// installed since are asked again.
TEST_F(BountyTest, RecordsThatAreNotAvailableAreReportedOnceAndNotAskedAgain) {
    // The fake now refuses the table, while each of the ten calls below has a living sub-group
    // that could carry a bounty.
    records_->tableAvailable = false;
    vx::GroupSlot(1, 0) = SubGroup(kind_, 2);
    for (int step = 0; step < 5; ++step) {
        vx::monCheckBounty(1, 1);
        vx::monCheckBounty(0, 1);
    }
    EXPECT_EQ(records_->tableReads, 1);
    ASSERT_EQ(reports_.size(), 1u) << testing::PrintToString(reports_);
    EXPECT_NE(reports_[0].find("The bounty records are not available"), std::string::npos) << reports_[0];
    EXPECT_EQ(vx::GroupSlot(1, 0).BountyNumber, -1);
    EXPECT_EQ(vb::RandomDraws(), 0u);

    monstertest::RecordsFake installedSince;
    // Installing another link is what lifts the refusal; the same session goes on otherwise
    // unchanged.
    vx::ScopedService<vx::WorldRecordsLink> newRecords(installedSince);
    records_ = &installedSince;
    records_->bounties = {Bounty(8, 10)};
    vb::ScriptRandom({0.0f}); // the frequency's roll passes
    vx::monCheckBounty(1, 1);
    // records_ now points at the new fake, so this counts its own first read and not the earlier
    // failed one.
    EXPECT_EQ(records_->tableReads, 1);
    EXPECT_EQ(vx::GroupSlot(1, 0).BountyNumber, 8);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(BountyTest, FrequencyDecidesTheRoll) {
    vx::MonsterRecord orc = vx::MonsterKind(kind_);
    // Frequency 0 needs no roll, so the first match, number 8, is linked without a draw. At 500
    // the limit has sunk to 0 and even a roll of 0.0 is not below it, so both bounties are drawn
    // for and neither is linked.
    for (const auto& [frequency, draws, linked] :
         std::vector<std::tuple<int, std::uint64_t, std::int32_t>>{{0, 0, 8}, {500, 2, -1}}) {
        orc.Frequency = static_cast<std::int16_t>(frequency);
        vx::SetMonsterKind(kind_, orc);
        // A fresh slot for each round, or number 8 from the first round would still be there when
        // the second expects -1.
        vx::GroupSlot(1, 0) = SubGroup(kind_, 1);
        records_->bounties = {Bounty(8, 10), Bounty(9, 10)};
        vb::ResetRandom();
        vb::ScriptRandom({0.0f, 0.0f});
        vx::monCheckBounty(1, 1);
        EXPECT_EQ(vb::RandomDraws(), draws) << frequency;
        EXPECT_EQ(vx::GroupSlot(1, 0).BountyNumber, linked) << frequency;
    }
}

TEST_F(BountyTest, DisguisedOrEmptySubGroupsAndAnEmptyTableGetNone) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 0);
    vx::GroupSlot(1, 1) = SubGroup(kind_, 2);
    vx::GroupSlot(1, 1).ShownKindIndex = 0;
    vx::MonsterRecord other = Kind("Imp", 11);
    // A shown kind other than the real one makes the sub-group disguised, which bars it from a
    // bounty even though its real kind is wanted.
    vx::GroupSlot(1, 1).ShownKindIndex = static_cast<std::int16_t>(AddKind(other));
    records_->bounties = {Bounty(8, 10)};
    vx::monCheckBounty(1, 1);
    EXPECT_EQ(vx::GroupSlot(1, 1).BountyNumber, -1);
    EXPECT_EQ(records_->tableReads, 0); // nothing qualified: the records were not asked

    // This sub-group does qualify, so the -1 below comes from the table, which holds no real
    // bounty.
    vx::GroupSlot(1, 2) = SubGroup(kind_, 2);
    records_->bounties = {monstertest::NoBounty()};
    vx::monCheckBounty(1, 1);
    EXPECT_EQ(vx::GroupSlot(1, 2).BountyNumber, -1);
}

TEST_F(BountyTest, TheAnnouncementNamesRecognisedCarriers) {
    vx::GroupSlot(1, 0) = SubGroup(kind_, 1);
    vx::GroupSlot(1, 0).BountyNumber = 8;
    vx::GroupSlot(1, 1) = SubGroup(kind_, 3);
    vx::GroupSlot(1, 1).BountyNumber = 9;
    vx::GroupSlot(1, 2) = SubGroup(kind_, 3);
    vx::GroupSlot(1, 2).BountyNumber = 9;
    vx::GroupSlot(1, 2).NameLevel = 1; // not known for what it is
    vx::GroupSlot(1, 3) = SubGroup(kind_, 3);
    vx::GroupSlot(1, 3).BountyNumber = 4; // no longer posted
    records_->bounties = {Bounty(8, 10), Bounty(9, 10)};
    // A first argument of 0 announces, where 1 links. The text counts sub-groups from 1 and speaks
    // of "the creature" for a count of 1 and "one of the creatures" for more.
    vx::monCheckBounty(0, 1);
    EXPECT_EQ(link_.log, (std::vector<std::string>{
                             "You recognize the creature in group #1 has a bounty on its head!",
                             "You recognize one of the creatures in group #2 has a bounty on its head!"}));
}

TEST_F(BountyTest, AnUnseenInvisibleKindIsNotAnnouncedUntilSomeoneSeesInvisible) {
    vx::MonsterRecord ghost = Kind("Ghost", 12);
    // Specials[1] is the degree of invisibility; a character sees through it by Conditions[5].
    ghost.Specials[1] = 0.5f;
    const int kind = AddKind(ghost);
    vx::GroupSlot(1, 0) = SubGroup(kind, 1);
    vx::GroupSlot(1, 0).BountyNumber = 8;
    records_->bounties = {Bounty(8, 12)};
    vx::monCheckBounty(0, 1);
    EXPECT_TRUE(link_.log.empty());
    vx::Party().PartyCharacters.resize(2);
    // Member 1 need not be the active character: sight of 1 against an invisibility of 0.5 in one
    // member is enough for the announcement.
    vx::Party().Member(1).Conditions[5] = 1;
    vx::monCheckBounty(0, 1);
    EXPECT_EQ(link_.log.size(), 1u);

    // With this set on the leader the same call adds no line, though member 1 still has the sight
    // that brought the last one.
    Leader().MultiplayerCharacter = 1;
    vx::monCheckBounty(0, 1);
    EXPECT_EQ(link_.log.size(), 1u);
}

} // namespace
