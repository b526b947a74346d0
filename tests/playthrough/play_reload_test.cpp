// A party that leaves the program in the dungeon and is loaded again sees the view it saw when
// it entered: the first frames after the load are those of a fresh entry at the same place.
#include "client/foundation/program_flags.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The share of the blocks of the maze's part of the view (left 0.6, from 0.2 to 0.8 of the
// height, where no text lies) whose mean colour is the same in two views of one shape drawn at
// any sizes: a frame drawn at the wrong size or read with the wrong row length moves them.
double SameBlocks(const forms::Picture& a, const forms::Picture& b) {
    constexpr int kColumns = 12, kRows = 12;
    const auto mean = [](const forms::Picture& p, int column, int row, int shift) {
        const int x0 = p.Width() * 6 * column / (10 * kColumns),
                  x1 = p.Width() * 6 * (column + 1) / (10 * kColumns);
        const int y0 = p.Height() * (2 * kRows + 6 * row) / (10 * kRows);
        const int y1 = p.Height() * (2 * kRows + 6 * (row + 1)) / (10 * kRows);
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                sum += static_cast<long>(p.Pixel(x, y) >> shift & 0xFFu);
        return n > 0 ? static_cast<double>(sum) / static_cast<double>(n) : 0.0;
    };
    int same = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            bool alike = true;
            for (int shift : {0, 8, 16})
                alike = alike && std::abs(mean(a, column, row, shift) - mean(b, column, row, shift)) < 12.0;
            same += alike;
        }
    return static_cast<double>(same) / (kColumns * kRows);
}

TEST(DungeonReload, TheViewAfterALoadInTheDungeonIsTheViewOfAFreshEntry) {
    vxplay::PlayWorld world({1234.5f, 4321, 581, 394});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    const int column = world.Leader().MazeX, row = world.Leader().MazeZ, facing = world.Leader().Facing;
    vxplay::SteadyLight();
    world.Shot("reload_fresh_entry");
    const forms::Picture fresh = world.LastShot();

    ASSERT_TRUE(world.Restart()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(vx::Flags().InDungeon) << "play goes on in the dungeon";
    EXPECT_EQ(world.Leader().MazeX, column);
    EXPECT_EQ(world.Leader().MazeZ, row);
    EXPECT_EQ(world.Leader().Facing, facing);
    vxplay::SteadyLight();
    world.Shot("reload_loaded");
    const forms::Picture loaded = world.LastShot();
    ASSERT_EQ(loaded.Width(), fresh.Width());
    ASSERT_EQ(loaded.Height(), fresh.Height());
    // The maze under the texts, and the whole view with its texts.
    EXPECT_LT(vxplay::ChangedShare(fresh, loaded, 0, 0.2, 0.6, 0.8), 0.01);
    EXPECT_LT(vxplay::ChangedShare(fresh, loaded, 0, 0, 1, 1), 0.03);
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

// A window manager sizes the main window again once it is shown, after the view of a party loaded
// in the dungeon was made: the view drawn at its new size is the view a fresh entry draws at that
// size, and going back to the first size draws the first view again.
TEST(DungeonReload, AViewResizedAfterALoadInTheDungeonDrawsAsAFreshEntry) {
    constexpr int kWidth = 400, kHeight = 300;
    vxplay::PlayWorld world({1234.5f, 4321, kWidth, kHeight});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    vxplay::SteadyLight();
    world.Shot("resize_fresh_entry");
    const forms::Picture fresh = world.LastShot();

    ASSERT_TRUE(world.Restart()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(vx::Flags().InDungeon);
    struct Size {
        int width, height;
    };
    // The same shape smaller and larger, an odd size among them, then the first size.
    for (const Size size : {Size{320, 240}, Size{516, 387}, Size{641, 481}, Size{kWidth, kHeight}}) {
        const std::string name = "resize_" + std::to_string(size.width) + "x" + std::to_string(size.height);
        world.ResizeView(size.width, size.height);
        vxplay::SteadyLight();
        world.Shot(name);
        const forms::Picture& shot = world.LastShot();
        ASSERT_EQ(shot.Width(), size.width) << name;
        ASSERT_EQ(shot.Height(), size.height) << name;
        // Drawn at the new size: the maze under the texts is the fresh view's, block by block.
        EXPECT_GT(SameBlocks(fresh, shot), 0.9) << name;
    }
    const forms::Picture& back = world.LastShot();
    EXPECT_LT(vxplay::ChangedShare(fresh, back, 0, 0.2, 0.6, 0.8), 0.01);
    EXPECT_LT(vxplay::ChangedShare(fresh, back, 0, 0, 1, 1), 0.03);
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

// Two programs one after the other, each with a new player in a home of its own and the same
// seeds, the first played on a while before it ends: the second takes the first one's course and
// draws the same pixels. The test's process keeps the renderer library loaded from one program to
// the next, as a machine does not; nothing of the first (its state, the renderer's clock that the
// torch sways and the figures bob on) may reach the second, or every case after another differs.
TEST(DungeonReload, ASecondProgramAfterAnotherPlaysAndDrawsAsTheFirst) {
    struct Game {
        std::vector<std::string> course;
        forms::Picture view;
    };
    // `secondsOn`: the time the player goes on playing before the program ends.
    const auto play = [](const std::string& name, double secondsOn) {
        Game game;
        vxplay::PlayWorld world({1234.5f, 4321, 581, 394});
        EXPECT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
            << testing::PrintToString(world.Errors());
        world.Tick(4.0);
        world.Shot(name);
        game.view = world.LastShot();
        game.course = world.Course();
        world.Tick(secondsOn);
        EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
        return game;
    };
    const Game first = play("second_program_1", 3.0), second = play("second_program_2", 0.0);
    ASSERT_GT(first.course.size(), 20u);
    EXPECT_EQ(first.course, second.course);
    // The same pixels: a clock gone on from the first program puts the torch elsewhere.
    EXPECT_TRUE(first.view.Argb() == second.view.Argb())
        << vxplay::ChangedShare(first.view, second.view, 0, 0, 1, 1) << " of the view differs clearly";
}

} // namespace
