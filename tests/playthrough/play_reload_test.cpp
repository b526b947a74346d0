// A party that leaves the program in the dungeon and is loaded again sees the view it saw when
// it entered: the first frames after the load are those of a fresh entry at the same place.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/startup/renderer_library.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The renderer's generator put back to one state, so the torch flickers alike in every shot.
void SteadyLight() {
    if (auto seed = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom"))) seed(4321);
}

TEST(DungeonReload, TheViewAfterALoadInTheDungeonIsTheViewOfAFreshEntry) {
    vxplay::PlayWorld world({1234.5f, 4321, 581, 394});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    const int column = world.Leader().MazeX, row = world.Leader().MazeZ, facing = world.Leader().Facing;
    SteadyLight();
    world.Shot("reload_fresh_entry");
    const forms::Picture fresh = world.LastShot();

    ASSERT_TRUE(world.Restart()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(vx::Flags().InDungeon) << "play goes on in the dungeon";
    EXPECT_EQ(world.Leader().MazeX, column);
    EXPECT_EQ(world.Leader().MazeZ, row);
    EXPECT_EQ(world.Leader().Facing, facing);
    SteadyLight();
    world.Shot("reload_loaded");
    const forms::Picture loaded = world.LastShot();
    ASSERT_EQ(loaded.Width(), fresh.Width());
    ASSERT_EQ(loaded.Height(), fresh.Height());
    // The maze under the texts, and the whole view with its texts.
    EXPECT_LT(vxplay::ChangedShare(fresh, loaded, 0, 0.2, 0.6, 0.8), 0.01);
    EXPECT_LT(vxplay::ChangedShare(fresh, loaded, 0, 0, 1, 1), 0.03);
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
