// The views beside the first level's entry stair: every direction shows the maze (walls, floor,
// ceiling and the stairs), never one texture over the whole view as when the eye stands inside a
// wall or a model.
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace {

// A view made of two faces or more reads at most about 0.45 here (a wall half a cell ahead, its
// mortar and the floor's strip); an eye inside a wall sees one texture, or nothing past its back,
// over the whole view, which reads 0.88 and more.
constexpr double kMostOneColour = 0.75;

// The share of the view's pixels taken by its most common colour, the colours binned coarsely so
// that one texture's grain counts as one colour.
double LargestColourShare(const forms::Picture& shot) {
    std::map<std::uint32_t, long> bins;
    long all = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const std::uint32_t p = shot.Pixel(x, y);
            ++bins[((p >> 16 & 0xff) / 32) << 16 | ((p >> 8 & 0xff) / 32) << 8 | (p & 0xff) / 32];
            ++all;
        }
    long most = 0;
    for (const auto& [bin, count] : bins)
        most = std::max(most, count);
    return all > 0 ? static_cast<double>(most) / static_cast<double>(all) : 1.0;
}

TEST(StairViews, EveryDirectionAtAndBesideTheStairsShowsTheMaze) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    struct Place {
        int column, row;
    };
    for (const Place& place : {Place{2, 1}, Place{2, 2}}) {
        ASSERT_TRUE(world.WalkTo(place.column, place.row));
        for (int facing = 1; facing <= 4; ++facing) {
            world.Face(facing);
            const std::string name = "stair_" + std::to_string(place.column) + "_" +
                                     std::to_string(place.row) + "_" + std::to_string(facing);
            world.Shot(name);
            EXPECT_LT(LargestColourShare(world.LastShot()), kMostOneColour)
                << name << ": one face covers the view";
        }
    }
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
