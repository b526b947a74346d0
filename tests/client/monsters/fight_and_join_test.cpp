// The party's moves on its cell's group: an attack turns a peaceful group hostile once, and
// charmed monsters join as companions while there is room, leaving the group as kills.
#include <gtest/gtest.h>

#include "client/monsters/fight_and_join.hpp"
#include "client/rules/companions.hpp"
#include "tests/client/monsters/encounter_fixture.hpp"

namespace {

class FightAndJoinTest : public monstertest::EncounterTest {
  protected:
    void SetUp() override {
        EncounterTest::SetUp();
        Leader().CellGroup = 1;
        for (auto& companion : Leader().Companions)
            companion.MonsterType = -1;
        vx::GroupSlot(1, 0) = SubGroup(AddAlignedKind("Wolf", 31, 2), 3);
        vx::GroupSlot(1, 0).Hostile = 0;
    }
};

TEST_F(FightAndJoinTest, AnAttackTurnsAPeacefulGroupHostileOnce) {
    EXPECT_TRUE(vx::monAttackGroup(1)) << "the fight starts here";
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 1);
    EXPECT_FALSE(vx::monAttackGroup(1)) << "a hostile group is left as it is";
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 1);
}

TEST_F(FightAndJoinTest, CharmedMonstersJoinWhileThereIsRoom) {
    struct Case {
        const char* name;
        int offered;  // the group's charmed monsters
        int freeRoom; // the leader's free companion slots
        int joined;
        int roomTaken; // monsters of one kind share a companion slot
    };
    for (const Case& c :
         {Case{"the offered join in one slot", 2, 4, 2, 1}, Case{"no room: none join", 2, 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        vx::GroupSlot(1, 0) = SubGroup(AddAlignedKind("Wolf", 31, 2), 4);
        vx::GroupSlot(1, 0).JoinCount = static_cast<std::int16_t>(c.offered);
        for (std::size_t slot = 0; slot < Leader().Companions.size(); ++slot)
            Leader().Companions[slot].MonsterType = static_cast<int>(slot) < c.freeRoom ? -1 : 5;
        ASSERT_EQ(vx::qvcharFreeCompanionSlots(0), c.freeRoom);
        EXPECT_EQ(vx::monJoinCharmed(0, 1), c.joined);
        EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, 0) << "the offer is used up";
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, 4 - c.joined) << "each joined monster leaves the group";
        EXPECT_EQ(vx::qvcharFreeCompanionSlots(0), c.freeRoom - c.roomTaken);
    }
}

} // namespace
