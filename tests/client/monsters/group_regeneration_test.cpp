// When a group's area is due for new monsters: by its regeneration time, the party's
// depth, the survivors and the time of day.
#include <gtest/gtest.h>

#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

constexpr int kGroup = 1;
constexpr double kDay = 45000; // a date serial; Timer is its fraction in seconds

struct RegenCase {
    const char* name;
    std::int16_t minutes;
    std::int16_t level;
    std::int16_t survivors;
    float lastTime;
    double now; // seconds since midnight
    bool due;
};

// The TEST_F tests below share this fixture but have no parameter, so GetParam may be called only
// in the TEST_P body.
class RegenerationTest : public monstertest::MonsterTest, public testing::WithParamInterface<RegenCase> {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        auto& definition = vx::Maze().dungeon.groupDefinitions.at(kGroup);
        // Without like types or a fixed monster an area is refused whatever the clock says, so the
        // due cases need a non-zero mask.
        vx::SetLikeTypeMask(definition, 1);
    }
    void TearDown() override {
        // The clock set by Now is global and would stay frozen for later tests.
        vb::UseSystemClock();
        MonsterTest::TearDown();
    }
    static void Now(double seconds) { vb::SetClock(kDay + seconds / 86400.0); }
};

TEST_P(RegenerationTest, DueAfterTheWaitForItsSurvivors) {
    const RegenCase c = GetParam();
    vx::SetRegenMinutes(vx::Maze().dungeon.groupDefinitions.at(kGroup), c.minutes);
    Leader().MazeLevel = c.level;
    // The group's time is read from sub-group 0, while the survivors stand in sub-group 2, so a
    // count of the first sub-group alone would miss them.
    vx::GroupSlot(kGroup, 0).LastTime = c.lastTime;
    vx::GroupSlot(kGroup, 2).Count = c.survivors;
    Now(c.now);
    EXPECT_EQ(vx::monCheckGroupRegen(kGroup), c.due) << c.name;
    EXPECT_TRUE(reports_.empty());
}

// At level 2 with no interval given the wait is 1980 seconds (33 minutes), and exactly 1980 is not
// yet due. One survivor doubles it to 3960. A clock below LastTime (10 against 86390) means
// midnight has passed and is due at once.
INSTANTIATE_TEST_SUITE_P(
    Waits, RegenerationTest,
    testing::Values(RegenCase{"beaten, level 2, at the wait", 0, 2, 0, 10000, 10000 + 1980, false},
                    RegenCase{"beaten, level 2, past the wait", 0, 2, 0, 10000, 10000 + 1981, true},
                    RegenCase{"one left waits twice as long", 0, 2, 1, 10000, 10000 + 3960, false},
                    RegenCase{"one left, past twice the wait", 0, 2, 1, 10000, 10000 + 3961, true},
                    RegenCase{"outside the dungeon the interval alone", 10, 0, 0, 10000, 10000 + 601, true},
                    RegenCase{"outside the dungeon, within it", 10, 0, 0, 10000, 10000 + 599, false},
                    RegenCase{"outside the dungeon the default half hour", 0, 0, 0, 10000, 10000 + 1801,
                              true},
                    RegenCase{"made before midnight is due just after", 0, 1, 0, 86390, 10, true},
                    RegenCase{"never set", 0, 1, 3, 0, 100, true}));

// The call writes the slot as well as reading it. 500 seconds is short of the default half hour,
// so the zero makes it due.
TEST_F(RegenerationTest, ALastTimeOfMinusOneIsStoredAsZeroAndIsDue) {
    vx::GroupSlot(kGroup, 0).LastTime = -1;
    vx::GroupSlot(kGroup, 0).Count = 2;
    Now(500);
    EXPECT_TRUE(vx::monCheckGroupRegen(kGroup));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).LastTime, 0);
}

TEST_F(RegenerationTest, AreasWithoutLikeTypesOrFixedMonsterNeverRegenerate) {
    auto& definition = vx::Maze().dungeon.groupDefinitions.at(kGroup);
    vx::SetLikeTypeMask(definition, 0);
    vx::SetDefinitionFamily(definition, 4);
    vx::Groups().RegenerateEveryRoom = true;
    EXPECT_FALSE(vx::monCheckGroupRegen(kGroup)) << "a family alone never regenerates";
    vx::SetFixedMonster(definition, 9);
    // A non-zero time only five seconds back leaves RegenerateEveryRoom as the reason for being
    // due.
    vx::GroupSlot(kGroup, 0).LastTime = 5;
    Now(10);
    EXPECT_TRUE(vx::monCheckGroupRegen(kGroup)) << "every room";
}

TEST_F(RegenerationTest, GroupZeroOnlyWithEveryRoom) {
    // With like types present, the refusal comes from the group number itself.
    vx::SetLikeTypeMask(vx::Maze().dungeon.groupDefinitions.at(0), 1);
    Now(100);
    EXPECT_FALSE(vx::monCheckGroupRegen(0));
    vx::Groups().RegenerateEveryRoom = true;
    EXPECT_TRUE(vx::monCheckGroupRegen(0));
}

// The tables hold groups 0 to 2; group 9 gives false and one report, and no exception reaches the
// caller.
TEST_F(RegenerationTest, AGroupOutsideTheDungeonIsReported) {
    EXPECT_FALSE(vx::monCheckGroupRegen(9));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("monCheckGroupRegen"), std::string::npos) << reports_[0];
}

} // namespace
