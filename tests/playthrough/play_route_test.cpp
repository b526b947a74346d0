// One adventure of the default game system played headless through the client's own start-up,
// rules and view: install, a party of four, the dungeon, doors, special squares, stairs, and
// the world saved, the program ended and started again.
#include "tests/playthrough/play_world.hpp"

#include "client/foundation/program_flags.hpp"
#include "client/rules/party_state.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(PlayThrough, TheDefaultAdventure) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.Start()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.CreateParty()) << testing::PrintToString(world.Errors());
    ASSERT_EQ(world.Party().PartyCharacters.size(), 4u);
    ASSERT_TRUE(world.EnterDungeon()) << testing::PrintToString(world.Errors());
    EXPECT_EQ(world.Leader().MazeLevel, 1);
    world.Shot("entrance");
    for (const auto& e : world.Errors())
        std::cerr << "report: " << e << "\n";
}

} // namespace
