// Range and sight questions over a sub-group's monster objects, and the actions, modes,
// textures and blood that walk the same chains.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "client/foundation/settings.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/rules/game_users.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/client/monsters/monster_view_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using monstertest::PlaceMonster;

// Puts the leader on column 1, level 1, row 1, which is renderer point (0, 0, 0), inside the area
// of group 1. Tests that pass {0, 0, 0} are therefore asking from the party's own point, and the
// counting queries, which take no group, look at group 1.
class MonsterQueriesTest : public monstertest::MonsterViewTest {
  protected:
    void SetUp() override {
        MonsterViewTest::SetUp();
        auto& leader = vx::Party().Member(0);
        leader.MazeX = 1;
        leader.MazeLevel = 1;
        leader.MazeZ = 1;
        leader.CellGroup = 1;
    }
};

// One call of monGetNearestMonsterID with its scene. Objects get handles from 11 upward in the
// order of their points, and the expected value is a handle, or -1 when nothing qualifies.
struct NearestCase {
    const char* name;
    std::vector<vx::ViewPoint> at; // objects 11, 12, ... in chain order
    // Handles the view reports as out of sight; the others are visible.
    std::set<std::uint32_t> hidden;
    // Handle to start from. With -1, or a handle that isn't in the chain, the walk begins at the
    // head.
    std::int32_t start;
    // Greatest distance in cells for a monster in sight. Exactly -1 lifts the limit but still
    // needs sight; another negative value leaves only monsters within reach, one cell away.
    float range;
    bool skipStart;
    // Takes the first object from the start position without looking at distance or sight.
    bool noCheck;
    std::int32_t expected;
    bool fromParty = true; // the point is the party's own, else another (a companion's)
};

const NearestCase kNearest[] = {
    {"exactly one cell away counts behind a wall from another point",
     {{1, 0, 0}},
     {11},
     -1,
     2.0f,
     false,
     false,
     11,
     false},
    {"next to the party behind a wall is out of its view", {{1, 0, 0}}, {11}, -1, 2.0f, false, false, -1},
    {"next to the party in its view", {{1, 0, 0}}, {}, -1, -2.0f, false, false, 11},
    {"just beyond one cell behind a wall does not", {{1.01f, 0, 0}}, {11}, -1, 5.0f, false, false, -1},
    {"in sight within range", {{3, 0, 0}}, {}, -1, 3.0f, false, false, 11},
    {"in sight beyond range", {{3, 0, 0}}, {}, -1, 2.9f, false, false, -1},
    {"range -1 admits any distance in sight", {{40, 0, 0}}, {}, -1, -1.0f, false, false, 11},
    {"range -1 still needs sight", {{40, 0, 0}}, {11}, -1, -1.0f, false, false, -1},
    {"another negative range admits only reach", {{3, 0, 0}}, {}, -1, -2.0f, false, false, -1},
    {"another negative range, monster in reach", {{0.5f, 0, 0}}, {}, -1, -2.0f, false, false, 11},
    {"first qualifying in chain order, not nearest",
     {{4, 0, 0}, {2, 0, 0}, {0.5f, 0, 0}},
     {11},
     -1,
     5.0f,
     false,
     false,
     12},
    {"start object inside the chain",
     {{0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}},
     {},
     12,
     1.0f,
     false,
     false,
     12},
    {"start object skipped", {{0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}}, {}, 12, 1.0f, true, false, 13},
    {"start object outside the chain restarts at the head",
     {{0.5f, 0, 0}, {0.5f, 0, 0}},
     {},
     99,
     1.0f,
     false,
     false,
     11},
    {"head 0 with skip starts after the head", {{0.5f, 0, 0}, {0.5f, 0, 0}}, {}, 0, 1.0f, true, false, 12},
    {"start -1 with skip keeps the head", {{0.5f, 0, 0}, {0.5f, 0, 0}}, {}, -1, 1.0f, true, false, 11},
    {"skip past the last object", {{0.5f, 0, 0}, {0.5f, 0, 0}}, {}, 12, 1.0f, true, false, -1},
    {"no check takes the first object unseen", {{40, 0, 0}}, {11}, -1, 1.0f, false, true, 11},
    {"level difference counts from another point", {{0, 1, 0}}, {11}, -1, 1.0f, false, false, 11, false},
    {"level difference out of the party's view", {{0, 1, 0}}, {11}, -1, 1.0f, false, false, -1},
    {"diagonal beyond reach", {{0.8f, 0, 0.8f}}, {11}, -1, 5.0f, false, false, -1},
};

class NearestMonsterTest : public MonsterQueriesTest, public testing::WithParamInterface<NearestCase> {};

TEST_P(NearestMonsterTest, FindsTheFirstQualifyingObject) {
    const NearestCase& c = GetParam();
    std::int32_t handle = 11;
    for (const auto& at : c.at)
        PlaceMonster(mv_, 1, 2, handle++, at);
    mv_.hidden = c.hidden;
    // Moving the leader to column 9 means {0, 0, 0} is no longer the party's point, so a hidden
    // monster within reach may count.
    if (!c.fromParty) vx::Party().Member(0).MazeX = 9;
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 2, c.start, c.range, {0, 0, 0}, c.skipStart, c.noCheck),
              c.expected);
    // The unchecked search must not ask the renderer for positions at all, which also lets it work
    // for objects that have none.
    if (c.noCheck) {
        EXPECT_EQ(mv_.Asked("VXVGetObjectLocation"), 0);
    }
    EXPECT_TRUE(reports_.empty());
}

// Test names in gtest may hold only letters, digits and underscores, while the case names are
// sentences, so a name generator is passed in.
INSTANTIATE_TEST_SUITE_P(Cases, NearestMonsterTest, testing::ValuesIn(kNearest), vxtest::SafeParamName());

// An empty chain and a sub-group of -1 are both ordinary answers: no report is made and the
// renderer is never called.
TEST_F(MonsterQueriesTest, NoObjectsOrNoSubGroupFindNothingAndCountNothing) {
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}), -1);
    EXPECT_EQ(vx::monGetNearestMonsterID(1, -1, -1, -1.0f, {0, 0, 0}), -1);
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 10.0f), 0);
    EXPECT_EQ(vx::monGetNumMonstersInSight(0), 0);
    EXPECT_EQ(vx::monGetNearestMonsterGroup(1), -1);
    // The walks do nothing but still succeed.
    EXPECT_TRUE(vx::monSetMonsterAction(1, 0, 3, 1));
    EXPECT_TRUE(vx::monSetMonsterMode(1, 0, 3, 2));
    EXPECT_TRUE(vx::monApplyTextureToGroup(1, 0, 5));
    EXPECT_TRUE(mv_.calls.empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MonsterQueriesTest, ALostObjectIsReportedAndAnswersNone) {
    PlaceMonster(mv_, 1, 0, 7, {0.5f, 0, 0});
    // The chain still holds handle 7, but the renderer no longer knows where it is.
    mv_.positions.erase(7);
    // -1, never 0: the callers take 0 as a found monster.
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "GetNearestMonsterID -- Object not found! 7");
    // A count over it stops instead of counting the failure.
    reports_.clear();
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 5.0f), 0);
}

// Unlike an empty sub-group, a group or sub-group index outside the tables leaves one report per
// call, and the walking functions return false.
TEST_F(MonsterQueriesTest, AGroupOutsideTheTablesIsReportedAndAnswersNone) {
    EXPECT_EQ(vx::monGetNearestMonsterID(9, 0, -1, -1.0f, {0, 0, 0}), -1);
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 5, -1, -1.0f, {0, 0, 0}), -1);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_NE(reports_[0].find("modVEXMORMonsters:monGetNearestMonsterID"), std::string::npos);
    EXPECT_FALSE(vx::monSetMonsterMode(9, 0, 1, 2));
}

TEST_F(MonsterQueriesTest, ACyclicChainIsAnErrorNotAnEndlessWalk) {
    PlaceMonster(mv_, 1, 0, 11, {5, 0, 0});
    PlaceMonster(mv_, 1, 0, 12, {6, 0, 0});
    // Both objects are hidden and far off, so neither can end the walk early and it has to follow
    // the loop.
    mv_.hidden = {11, 12};
    vx::Maze().monsterObjects.at(2).next = 1; // 12 leads back to 11
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}), -1);
    EXPECT_EQ(reports_.size(), 1u);
}

// Distances from the party are 1 for object 21, 3 for 22, 4 for 23, 3.5 for 24 and 0.5 for 25.
// Hiding 21 and 23 leaves 25, 22 and 24 to be counted as the range grows.
TEST_F(MonsterQueriesTest, CountsInRangeAndInSightFollowThePartysPoint) {
    // The leader stands on column 2, level 1, row 3: renderer point (1, 0, 2).
    vx::Party().Member(0).MazeX = 2;
    vx::Party().Member(0).MazeZ = 3;
    PlaceMonster(mv_, 1, 1, 21, {1, 0, 3});    // next to the party, behind a wall
    PlaceMonster(mv_, 1, 1, 22, {1, 0, 5});    // 3 away in sight
    PlaceMonster(mv_, 1, 1, 23, {1, 0, 6});    // 4 away, hidden
    PlaceMonster(mv_, 1, 1, 24, {1, 0, 5.5f}); // 3.5 away in sight
    PlaceMonster(mv_, 1, 1, 25, {1, 0, 2.5f}); // beside the party in its view
    mv_.hidden = {21, 23};
    // This one stands on the party's very point, so it would show up in every count if the group
    // were ignored.
    PlaceMonster(mv_, 2, 1, 31, {1, 0, 2}); // another group

    // The party's view hides what it does not show, however near.
    EXPECT_EQ(vx::monGetNumMonstersInRange(1, 1.0f), 1);
    // Object 22 is exactly 3 away, so the range limit is inclusive.
    EXPECT_EQ(vx::monGetNumMonstersInRange(1, 3.0f), 2);
    // Without a distance limit, object 24 at 3.5 joins the other two visible ones.
    EXPECT_EQ(vx::monGetNumMonstersInRange(1, -1.0f), 3);
    // In sight: range the largest column count (4 here), every level.
    EXPECT_EQ(vx::monGetNumMonstersInSight(1), 3);
    mv_.positions[24] = {1, 0, 6.5f}; // 4.5 away: beyond the widest level
    EXPECT_EQ(vx::monGetNumMonstersInSight(1), 2);
    EXPECT_EQ(vx::monGetNumMonstersInRange(2, -1.0f), 0);
    EXPECT_TRUE(reports_.empty());
}

// The companion is found through the member's UserKey: key 5 leads to user "5", whose companion
// "2" owns object 77 at (10, 0, 10). The last two arguments are the companion's number and the
// party member's index.
TEST_F(MonsterQueriesTest, CountsFromAnotherPlayersCompanion) {
    vx::Party().Member(0).UserKey = 5;
    auto& user = vx::GameUsersData().users["5"];
    user.Companions["2"].ObjectID = 77;
    mv_.positions[77] = {10, 0, 10};
    PlaceMonster(mv_, 1, 0, 11, {10.5f, 0, 10});
    PlaceMonster(mv_, 1, 0, 12, {0.5f, 0, 0}); // next to the party, far from the companion

    // Only object 11 is within one cell of the companion. The next call also gives 1, but there it
    // is object 12, half a cell from the party.
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 1.0f, 2, 0), 1);
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 1.0f), 1);
    // A companion the player no longer has: nothing counts.
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 1.0f, 3, 0), 0);
    // Either argument below 0 means the party.
    EXPECT_EQ(vx::monGetNumMonstersInRange(0, 1.0f, 2, -1), 1);
    // The user table is shared state, so it is emptied to keep user "5" out of later tests.
    vx::ResetGameUsers();
}

TEST_F(MonsterQueriesTest, TheSubGroupInMeleeReach) {
    // Being in sight isn't enough for melee: at 3 cells this sub-group is never chosen.
    PlaceMonster(mv_, 1, 1, 11, {3, 0, 0}); // in sight but beyond reach
    PlaceMonster(mv_, 1, 2, 12, {0, 0, 1}); // adjacent, behind a wall
    PlaceMonster(mv_, 1, 3, 13, {0, 0, 0.5f});
    mv_.hidden = {12};
    // Out of the party's view, an adjacent figure is out of reach.
    EXPECT_EQ(vx::monGetNearestMonsterGroup(1), 3);
    mv_.hidden.clear();
    // Object 12 is exactly one cell away and its sub-group 2 is taken, although sub-group 3 stands
    // closer at 0.5. Sub-group order decides, not distance.
    EXPECT_EQ(vx::monGetNearestMonsterGroup(1), 2);
    mv_.positions[12] = {0, 0, 1.5f};
    EXPECT_EQ(vx::monGetNearestMonsterGroup(1), 3);
    EXPECT_EQ(vx::monGetNearestMonsterGroup(2), -1);
}

// The chain holds handles 41 to 45. The count limits how many are handled from the head, and each
// object gets its action and camera turn before the next is touched.
TEST_F(MonsterQueriesTest, ActionsModesAndTexturesWalkTheChainFromTheHead) {
    for (std::int32_t h = 1; h <= 5; ++h)
        PlaceMonster(mv_, 1, 0, 40 + h, {static_cast<float>(h), 0, 0});
    EXPECT_TRUE(vx::monSetMonsterAction(1, 0, 2, 7));
    // The camera ends up turned toward the second.
    EXPECT_EQ(mv_.calls, (std::vector<std::string>{"VXVMonsterAction 41 7", "VXVLookAtObject 41",
                                                   "VXVMonsterAction 42 7", "VXVLookAtObject 42"}));
    mv_.calls.clear();
    // Count 0 still handles the head.
    EXPECT_TRUE(vx::monSetMonsterMode(1, 0, 0, 2));
    EXPECT_EQ(mv_.calls, (std::vector<std::string>{"VXVSetMonsterMode 41 2"}));
    mv_.calls.clear();
    // A count of 9 is more than the chain holds, so the walk ends after the fifth object and still
    // succeeds.
    EXPECT_TRUE(vx::monSetMonsterMode(1, 0, 9, 1));
    EXPECT_EQ(mv_.calls.size(), 5u);
    mv_.calls.clear();
    // Textures take no count and go to the whole chain.
    EXPECT_TRUE(vx::monApplyTextureToGroup(1, 0, 12));
    EXPECT_EQ(mv_.calls, (std::vector<std::string>{
                             "VXVSetObjectTextureOverride 41 12", "VXVSetObjectTextureOverride 42 12",
                             "VXVSetObjectTextureOverride 43 12", "VXVSetObjectTextureOverride 44 12",
                             "VXVSetObjectTextureOverride 45 12"}));
}

// The recorded call shows the missing optional argument as "-" and ends in "local".
TEST_F(MonsterQueriesTest, BloodStaysOnThisClientAndHonoursNoBlood) {
    EXPECT_TRUE(vx::monShowBloodSplats(3, 41, std::nullopt, 1.5f));
    EXPECT_EQ(mv_.calls, (std::vector<std::string>{"VXVActivateMasterParticle 3 41 41 - 1.500000 local"}));
    mv_.calls.clear();
    // With NoBlood set the function returns false and sends nothing to the renderer.
    vx::Settings().NoBlood = true;
    EXPECT_FALSE(vx::monShowBloodSplats(3, 41, 4, 1.5f));
    EXPECT_TRUE(mv_.calls.empty());
}

TEST_F(MonsterQueriesTest, WithoutAViewNothingIsInSight) {
    vx::InstallService<vx::MonsterView>(nullptr);
    vxtest::InstallRecordingRenderer(nullptr);
    PlaceMonster(mv_, 1, 0, 11, {0.5f, 0, 0});
    // The unchecked search needs neither view nor renderer, so it still finds the head.
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}, false, true), 11);
    EXPECT_EQ(vx::monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}), -1);
    EXPECT_EQ(reports_.size(), 1u); // no renderer: the object has no position
}

// The interface must pass all its arguments through to the query. Feeding the handle found back in
// as the start, with skip set, steps to the next object; object 12 is found at 9 cells because the
// check is off.
TEST_F(MonsterQueriesTest, TheSoundCodeReachesTheQueries) {
    vx::GroupSoundServices groups;
    vx::ScopedService<vx::MonsterGroupServices> groupsSlot{groups};
    PlaceMonster(mv_, 1, 0, 11, {0.5f, 0, 0});
    PlaceMonster(mv_, 1, 0, 12, {9, 0, 0});
    EXPECT_EQ(vx::MonsterGroups().monGetNearestMonsterID(1, 0, -1, -1.0f, {0, 0, 0}, true, true), 11);
    EXPECT_EQ(vx::MonsterGroups().monGetNearestMonsterID(1, 0, 11, -1.0f, {0, 0, 0}, true, true), 12);
}

} // namespace
