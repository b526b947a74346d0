// The encounter stages on their own: the default adventure's party enters the dungeon and
// meets, fights, loots, casts, equips, dies and is raised, with no error report on the way.
#include "tests/playthrough/play_encounters.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The bounty board belongs to the records, which are not built yet: their calls answer
    // "not available". Nothing else may be reported.
    std::vector<std::string> reports;
    for (const auto& error : world.Errors())
        if (error.find("The bounty records are not available") == std::string::npos) reports.push_back(error);
    EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
}

} // namespace
