// The free cells of a group's area, the container's cell and its figure, and taking the
// container away.
#include <gtest/gtest.h>

#include <cctype>

#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using monstertest::Cell;

// Follows a group's container from the choice of a cell to its removal. mazGetGroupCoords lists
// the free cells of the area, QVAddChestToMaze draws one of them or takes a stored place and shows
// a figure there, and QVRemoveChestFromMaze takes the figure away and clears the treasure. The
// figure's handle in Groups().ChestObjects links the steps: a handle other than 0 means the
// container is already shown. Random draws are scripted or counted, since their number and order
// are part of the behaviour checked.
class GroupContainersTest : public monstertest::MonsterSceneTest {
  protected:
    // Turns the entries into plain cells in their original order, so the comparisons check order
    // too.
    static std::vector<Cell> Cells(const std::vector<vx::GroupCellEntry>& entries) {
        std::vector<Cell> cells;
        for (const auto& e : entries)
            cells.push_back({e.column, e.row, e.level});
        return cells;
    }
    // Gives owner, gold, trap, lock and item values of their own, so the removal test can tell the
    // cleared fields from the kept ones.
    static vx::TreasureInfo Chest(std::int16_t kind = 2) {
        vx::TreasureInfo t;
        t.ContainerKind = kind;
        t.OwnerID = 10;
        t.Gold = 50000;
        t.TrapKind = 3;
        t.MagicLock = 1;
        t.ItemID = 7;
        return t;
    }
};

TEST_F(GroupContainersTest, FreeCellsSkipPitsStairsAndBlockingObjectsUnlessAnyCell) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {1, 2, 1}});
    AddModifier({1, 1, 1}, vx::ModPit);
    AddObject({2, 1, 1}, monstertest::kStairKind);
    AddObject({3, 1, 1}, monstertest::kRockKind);
    AddModifier({4, 1, 1}, vx::ModTeleporter); // keeps a container away, not a monster
    std::vector<vx::GroupCellEntry> cells;
    ASSERT_TRUE(vx::mazGetGroupCoords(1, cells));
    EXPECT_EQ(Cells(cells), (std::vector<Cell>{{4, 1, 1}, {1, 2, 1}}));
    // The last argument lifts the tests, so the pit, stair and rock cells come back and all five
    // are listed.
    ASSERT_TRUE(vx::mazGetGroupCoords(1, cells, 0, true));
    EXPECT_EQ(cells.size(), 5u);
}

TEST_F(GroupContainersTest, WalkersNeedAFloorAndSwimmersNeedWater) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}});
    SetFloor({1, 1, 1}, 0);
    SetFloor({2, 1, 1}, monstertest::kBothFlagsFloor);
    SetFloor({3, 1, 1}, monstertest::kFlag1Floor); // one flag alone still holds a walker
    AddModifier({4, 1, 1}, vx::ModUnderWater);
    // Takes up row 0, because a kind index of 0 also stands for no filter. Orc, Eel and Crab then
    // get rows 1, 2 and 3, which the literal 2 below relies on.
    AddKind(Kind("Rat", 1)); // row 0: never filtered
    const int walker = AddFigureKind("Orc", 10, 1.0f);
    vx::MonsterRecord fish = vx::MonsterKind(AddFigureKind("Eel", 11, 1.0f, true));
    // This setting ties the Eel to water. The Crab swims as well but keeps its default, and so may
    // use all four cells.
    fish.Breathing = 1;
    vx::SetMonsterKind(2, fish);
    const int breather = AddFigureKind("Crab", 12, 1.0f, true); // swims and walks

    std::vector<vx::GroupCellEntry> cells;
    ASSERT_TRUE(vx::mazGetGroupCoords(1, cells, walker));
    // The Orc loses the cell without a floor and the one with both flags. It keeps the underwater
    // cell, which still has a floor.
    EXPECT_EQ(Cells(cells), (std::vector<Cell>{{3, 1, 1}, {4, 1, 1}}));
    ASSERT_TRUE(vx::mazGetGroupCoords(1, cells, 2));
    EXPECT_EQ(Cells(cells), (std::vector<Cell>{{4, 1, 1}}));
    ASSERT_TRUE(vx::mazGetGroupCoords(1, cells, breather));
    EXPECT_EQ(cells.size(), 4u);
}

TEST_F(GroupContainersTest, AnEmptyAreaHasNoCells) {
    SetGroupCells(1, {});
    std::vector<vx::GroupCellEntry> cells;
    EXPECT_FALSE(vx::mazGetGroupCoords(1, cells));
    EXPECT_TRUE(cells.empty());
}

struct SearchCase {
    const char* name;
    // A plain function pointer, so the lambdas can't capture and reach the scene through static
    // helpers. It must run inside the test, after SetUp has built the scene.
    void (*prepare)(); // spoils cell (1, 1, 1), the only other cell being (2, 1, 1)
};

// Each case breaks a single rule, so a dropped check fails under its own name. A container is
// stricter than a walker: one floor flag is enough to refuse the cell.
const SearchCase kSpoiled[] = {
    {"no floor",
     [] {
         monstertest::MonsterSceneTest::SetFloor({1, 1, 1}, 0);
     }},
    {"first floor flag",
     [] {
         monstertest::MonsterSceneTest::SetFloor({1, 1, 1}, monstertest::kFlag1Floor);
     }},
    {"third floor flag",
     [] {
         monstertest::MonsterSceneTest::SetFloor({1, 1, 1}, monstertest::kFlag3Floor);
     }},
    {"object of kind 1",
     [] {
         monstertest::MonsterSceneTest::AddObject({1, 1, 1}, 1);
     }},
    {"teleporter",
     [] {
         monstertest::MonsterSceneTest::AddModifier({1, 1, 1}, vx::ModTeleporter);
     }},
};

class ContainerSearchTest : public GroupContainersTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(ContainerSearchTest, RetriesUntilACellPassesEveryTest) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}});
    GetParam().prepare();
    vx::TreasureInfo chest = Chest();
    // CInt(Rnd x 1): 0.4 picks the first cell, 0.6 the second; then the yaw.
    vb::ScriptRandom({0.4f, 0.4f, 0.6f, 0.25f});
    ASSERT_TRUE(vx::QVAddChestToMaze(1, 1, chest));
    // Three picks and one yaw. The spoiled cell is drawn twice, so a failed cell stays in the
    // draw.
    EXPECT_EQ(vb::RandomDraws(), 4u);
    EXPECT_EQ(chest.ContainerColumn, 2);
    EXPECT_EQ(chest.ContainerRow, 1);
    EXPECT_EQ(chest.ContainerLevel, 1);
    ASSERT_EQ(mv_.added.size(), 1u);
    // Cells count from 1 and view locations from 0, so column 2, row 1, level 1 becomes 1, 0, 0.
    // The yaw draw is passed on unchanged.
    EXPECT_EQ(mv_.added[0].location, (vx::ViewLocation6{1, 0, 0, 0, 0.25f, 0}));
    EXPECT_EQ(mv_.added[0].definition, 100 + vx::kChestObjectKind);
    EXPECT_EQ(vx::Groups().ChestObjects[1], mv_.added[0].handle);
}

INSTANTIATE_TEST_SUITE_P(SpoiledFirstCell, ContainerSearchTest, testing::ValuesIn(kSpoiled),
                         vxtest::SafeParamName());

TEST_F(GroupContainersTest, FiftyFailedTriesGiveTheContainerUp) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}});
    // Teleporters leave the cells free for mazGetGroupCoords, so the search does start and then
    // fails on each try. Pits would have refused the call before any draw.
    AddModifier({1, 1, 1}, vx::ModTeleporter);
    AddModifier({2, 1, 1}, vx::ModTeleporter);
    vx::TreasureInfo chest = Chest(1);
    EXPECT_FALSE(vx::QVAddChestToMaze(1, 1, chest));
    EXPECT_EQ(vb::RandomDraws(), 50u);
    // Giving up wipes the container kind, unlike the refusal for an area without free cells, which
    // keeps it.
    EXPECT_EQ(chest.ContainerKind, 0);
    EXPECT_TRUE(mv_.added.empty());
}

TEST_F(GroupContainersTest, CIntFavoursTheInnerCells) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}});
    // The index is CInt(draw x 2), which rounds halves to even: 0.24 gives 0.48 and index 0, 0.26
    // gives 0.52 and index 1, 0.74 gives 1.48 and index 1, 0.75 gives 1.5 and index 2. The middle
    // cell therefore gets half of the range and each end a quarter.
    const std::vector<std::pair<float, int>> draws{{0.24f, 1}, {0.26f, 2}, {0.75f, 3}, {0.74f, 2}};
    for (const auto& [draw, column] : draws) {
        vx::TreasureInfo chest = Chest(1);
        // Without this reset the second round would be refused, as the container would count as
        // shown.
        vx::Groups().ChestObjects[1] = 0;
        vb::ScriptRandom({draw, 0.0f});
        ASSERT_TRUE(vx::QVAddChestToMaze(1, 1, chest));
        EXPECT_EQ(chest.ContainerColumn, column) << draw;
        EXPECT_EQ(mv_.added.back().definition, 100 + vx::kBoxObjectKind);
    }
}

TEST_F(GroupContainersTest, AStoredPlaceIsUsedWithoutTheTestsWhileTheAreaHasAFreeCell) {
    SetGroupCells(1, {{1, 1, 1}});
    // The stored cell lies outside the area and holds a teleporter, which a search would reject,
    // so success shows that the place was taken untested.
    AddModifier({3, 3, 1}, vx::ModTeleporter);
    vx::TreasureInfo chest = Chest(3);
    chest.ContainerColumn = 3;
    chest.ContainerRow = 3;
    chest.ContainerLevel = 1;
    chest.Opened = -1;
    ASSERT_TRUE(vx::QVAddChestToMaze(1, 1, chest));
    EXPECT_EQ(vb::RandomDraws(), 1u); // only the yaw
    ASSERT_EQ(mv_.added.size(), 1u);
    EXPECT_EQ(mv_.added[0].definition, 100 + vx::kOtherContainerObjectKind);
    EXPECT_EQ(mv_.added[0].location[0], 2.0f);

    // Shown already: refused at once.
    EXPECT_FALSE(vx::QVAddChestToMaze(1, 1, chest));
    EXPECT_EQ(mv_.added.size(), 1u);

    // No free cell left in the area: refused, the container kept for a later try.
    vx::Groups().ChestObjects[1] = 0;
    // The pit spoils the area's only cell, not the stored one.
    AddModifier({1, 1, 1}, vx::ModPit);
    EXPECT_FALSE(vx::QVAddChestToMaze(1, 1, chest));
    EXPECT_EQ(chest.ContainerKind, 3);
    // ... unless the stored place is to be used as it stands.
    EXPECT_TRUE(vx::QVAddChestToMaze(1, 1, chest, 3));
    EXPECT_EQ(mv_.added.size(), 2u);
}

TEST_F(GroupContainersTest, ABlockedStoredCellShowsNothingButSucceeds) {
    SetGroupCells(1, {{1, 1, 1}});
    AddObject({1, 1, 1}, monstertest::kRockKind);
    vx::TreasureInfo chest = Chest();
    chest.ContainerColumn = chest.ContainerRow = chest.ContainerLevel = 1;
    // A true result doesn't promise a figure: the rock keeps it from being added, no handle is
    // stored and no yaw is drawn.
    EXPECT_TRUE(vx::QVAddChestToMaze(1, 1, chest, 1));
    EXPECT_TRUE(mv_.added.empty());
    EXPECT_EQ(vx::Groups().ChestObjects[1], 0);
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(GroupContainersTest, WithoutTheRenderersDataAPlaceIsStoredAndTheYawStillDrawn) {
    mv_.dataInstalled = false;
    SetGroupCells(1, {{2, 2, 1}});
    vx::TreasureInfo chest = Chest();
    ASSERT_TRUE(vx::QVAddChestToMaze(1, 1, chest));
    EXPECT_EQ(chest.ContainerColumn, 2);
    // One draw for the cell, though there is only one to choose, and one for the yaw. The random
    // sequence thus stays the same with or without the renderer's data.
    EXPECT_EQ(vb::RandomDraws(), 2u);
    EXPECT_TRUE(mv_.added.empty());
    EXPECT_EQ(vx::Groups().ChestObjects[1], 0);
}

TEST_F(GroupContainersTest, NoContainerNoPlace) {
    SetGroupCells(1, {{2, 2, 1}});
    vx::TreasureInfo none = Chest(0);
    EXPECT_FALSE(vx::QVAddChestToMaze(1, 1, none));
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(GroupContainersTest, RemovalClearsPlaceKindGoldAndItemButKeepsOwnerTrapLockAndOpened) {
    vx::TreasureInfo& chest = vx::GroupTreasure(1);
    chest = Chest();
    chest.ContainerColumn = chest.ContainerRow = chest.ContainerLevel = 2;
    chest.Opened = -1;
    vx::Groups().ChestObjects[1] = 77;
    EXPECT_TRUE(vx::QVRemoveChestFromMaze(1));
    EXPECT_EQ(mv_.removed, std::vector<std::int32_t>{77});
    EXPECT_EQ(vx::Groups().ChestObjects[1], 0);
    // The whole record is compared, with the place back at its defaults. An item of -1 means none,
    // and any other field that changed would fail here.
    vx::TreasureInfo expected = Chest(0);
    expected.Gold = 0;
    expected.ItemID = -1;
    expected.Opened = -1;
    EXPECT_EQ(chest, expected);

    // Nothing shown: the treasure is cleared all the same.
    vx::GroupTreasure(2) = Chest();
    EXPECT_TRUE(vx::QVRemoveChestFromMaze(2));
    // Still the one removal from before: with a handle of 0 the view isn't asked to remove
    // anything.
    EXPECT_EQ(mv_.removed.size(), 1u);
    EXPECT_EQ(vx::GroupTreasure(2).ContainerKind, 0);
}

} // namespace
