// The dungeon window's text areas over the real view: one line in each of the five kinds, drawn
// by the renderer where the window places them, and gone again when emptied.
#include "client/data/info_files.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/startup/renderer_library.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace s = vx::screens;

struct AreaLine {
    int kind;
    int subGroup; // -1: the kind has one area
    const char* text;
    int colour;
};

const std::vector<AreaLine> kLines = {
    {s::kTextInView, -1, "Sir Brannock the Stout", 7},
    {s::kTextSurroundings, -1, "You stand at the entrance of a damp stone corridor.", 0},
    {s::kTextCombat, -1, "The Giant Rat bites Pip for 3 damage!", 1},
    {s::kTextPartyPlaces, -1, "Level 1 (2, 2) facing North", 4},
    {s::kTextMonsterLabel, 0, "2 Giant Rats", 6},
    {s::kTextMonsterLabel, 3, "1 Cave Bat", 3},
};

// The share of the area's rectangle that the line changed, from a little inside its edges.
double ChangedInArea(const forms::Picture& before, const forms::Picture& after, int kind, int subGroup) {
    const s::DungeonTextArea a = s::TextAreaOf(kind, subGroup);
    return vxplay::ChangedShare(before, after, a.left, a.top, a.right, a.bottom);
}

TEST(DungeonTexts, EachKindIsDrawnInItsPlaceOverTheViewAndEmptiedAgain) {
    // The size of the window's design: a monster label's strip holds a line of its font.
    vxplay::PlayWorld world({1234.5f, 4321, 581, 394});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    // Each shot is drawn from the same state of the renderer's generator, so the torch flickers
    // alike in all three and only the texts tell them apart.
    const auto steadyLight = [] {
        if (auto seed = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom")))
            seed(4321);
    };
    for (int kind = s::kTextInView; kind <= s::kTextPartyPlaces; ++kind)
        vx::DungeonScreen().AddDungeonText(kind, "", -1, -1);
    steadyLight();
    world.Shot("texts_empty");
    const forms::Picture bare = world.LastShot();

    for (const AreaLine& line : kLines)
        vx::DungeonScreen().AddDungeonText(line.kind, line.text, line.colour, line.subGroup);
    steadyLight();
    world.Shot("texts_filled");
    const forms::Picture filled = world.LastShot();
    for (const AreaLine& line : kLines)
        EXPECT_GT(ChangedInArea(bare, filled, line.kind, line.subGroup), 0.01) << line.text;

    for (const AreaLine& line : kLines)
        vx::DungeonScreen().AddDungeonText(line.kind, "", -1, line.subGroup);
    steadyLight();
    world.Shot("texts_emptied");
    for (const AreaLine& line : kLines)
        EXPECT_LT(ChangedInArea(bare, world.LastShot(), line.kind, line.subGroup), 0.01) << line.text;
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

// The text under the view tells of the party's square and of the area it stands in: a square's
// inscription goes with the next step, an area's text with the area, and none of the first
// level's texts is carried down the stairwell to the second.
TEST(DungeonTexts, SquareAndAreaTextsGoWithTheSquareAndTheArea) {
    vxplay::PlayWorld world({1234.5f, 4321, 581, 394});
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    const auto text = [](int number) {
        std::string t = vx::qvReadInfoFile("VEXMORInfoDungeon.VXD", number);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    const std::string inscription = text(0), dens = text(1), warren = text(6);
    ASSERT_FALSE(inscription.empty() || dens.empty() || warren.empty());
    const auto under = [] {
        std::string all;
        for (const auto& line : vx::screens::ShownDungeonText(s::kTextSurroundings))
            all += line;
        return all;
    };
    struct Stop {
        int column, row;
        std::vector<std::string> shown, gone;
    };
    // The warren, the inscribed square of the dens and the one beside it, the stairwell's brink.
    const std::vector<Stop> stops = {{6, 2, {warren}, {inscription, dens}},
                                     {6, 3, {warren}, {inscription, dens}},
                                     {3, 10, {inscription, dens}, {warren}},
                                     {4, 10, {dens}, {inscription, warren}},
                                     {16, 9, {dens}, {inscription, warren}}};
    for (const Stop& stop : stops) {
        ASSERT_TRUE(world.WalkTo(stop.column, stop.row)) << stop.column << "," << stop.row;
        world.Tick(2.0);
        const std::string shown = under();
        for (const auto& t : stop.shown)
            EXPECT_NE(shown.find(t), std::string::npos)
                << stop.column << "," << stop.row << " shows: " << shown;
        for (const auto& t : stop.gone)
            EXPECT_EQ(shown.find(t), std::string::npos)
                << stop.column << "," << stop.row << " shows: " << shown;
    }
    world.Face(3);
    world.Step();
    ASSERT_EQ(world.Leader().MazeLevel, 2) << "down the stairwell";
    world.Tick(2.0);
    world.Shot("texts_second_level");
    const std::string below = under();
    for (const auto& t : {inscription, dens, warren})
        EXPECT_EQ(below.find(t), std::string::npos) << "the second level shows: " << below;
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
