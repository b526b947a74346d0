// The encounter stages on their own: the default adventure's party enters the dungeon and
// meets, fights, loots, casts, equips, dies and is raised, with no error report on the way.
#include "tests/playthrough/play_encounters.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PlayEncounters, FightLootCastEquipDieAndRaise) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.Start()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.CreateParty()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.EnterDungeon()) << testing::PrintToString(world.Errors());

    vxplay::MeetAndDefeatGroup(world);
    vxplay::TakeTreasure(world);
    vxplay::OpenTrappedChest(world);
    vxplay::CastSpells(world);
    vxplay::EquipAnItem(world);
    vxplay::DieAndBeRaised(world);
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
