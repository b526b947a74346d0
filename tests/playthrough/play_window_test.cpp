// The dungeon played in a real window of an X display (./test runs this label under xvfb-run on
// the xcb platform), as a new player would: the client starts, a party enters the dungeon from
// the city, walks a few steps by the arrow keys, turns into a monster area and starts a fight
// with F, and the combat rounds run on the window's own timers. Screenshots at each stage.
// Without a display on the xcb platform the test is skipped.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/form.hpp"
#include "tests/playthrough/play_encounters.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace keys = vx::screens::keys;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

TEST(DungeonOnX, EnterWalkByKeysAndStartAFight) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    vxplay::PlayWorld world({4321.5f, 77, 640, 480});
    ASSERT_TRUE(world.Start()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.CreateParty()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.EnterDungeon()) << testing::PrintToString(world.Errors());
    ASSERT_NE(vx::DungeonScreen().Form(), nullptr);
    EXPECT_TRUE(vx::DungeonScreen().Form()->Visible());
    EXPECT_TRUE(std::filesystem::exists(world.Shot("x_entered")));

    // A few steps by the keys: a turn each way, then the way to the first corridor's end.
    world.Press(keys::kRight);
    EXPECT_EQ(world.Leader().Facing, 2);
    world.Press(keys::kLeft);
    EXPECT_EQ(world.Leader().Facing, 1);
    ASSERT_TRUE(world.WalkTo(2, 1)) << testing::PrintToString(world.Errors());
    EXPECT_EQ(world.Leader().MazeX, 2);
    EXPECT_EQ(world.Leader().MazeZ, 1);
    world.Tick(1.0);
    world.Shot("x_walked");

    ASSERT_TRUE(vxplay::EnterNearestGroupArea(world)) << testing::PrintToString(world.Errors());
    const int group = world.Leader().CellGroup;
    world.Press('F');
    EXPECT_EQ(vx::GroupSlot(group, 0).Hostile, 1) << "F turned the group on the party";
    const std::size_t lines = world.Messages().size();
    world.Tick(3.0);
    EXPECT_GT(world.Messages().size(), lines) << "the combat rounds were written";
    world.Shot("x_fight");
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
