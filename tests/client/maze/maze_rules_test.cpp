/*
 * Checks the maze rules service both without an implementation and with MazeDataRules in its slot.
 * Without one, the calls tried here must throw; with one, the answers must follow the loaded
 * two-level dungeon and the modifiers a test has added.
 */
#include "client/foundation/maze_hooks.hpp"
#include "client/maze/maze_rules.hpp"

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/maze/maze_fixture.hpp"

namespace {

class MazeRulesTest : public mazetest::MazeTest {
  protected:
    void SetUp() override {
        MazeTest::SetUp();
        mazetest::LoadDungeon(mazetest::MakeDungeon(2, 3, 3));
    }
    void TearDown() override {
        // Empties the slots before the base fixture takes the maze down, so no service stays
        // reachable for the next test.
        vx::ResetServiceSlots();
        MazeTest::TearDown();
    }
    // An ASSERT in a helper leaves only the helper, so a failed add is recorded but the calling
    // test goes on.
    static void AddModifier(std::int16_t level, std::int16_t cell, std::int16_t kind) {
        vx::CellModifier m;
        m.kind = kind;
        ASSERT_EQ(vx::AddModifier(level, m, cell), -1);
    }
};

TEST_F(MazeRulesTest, WithoutTheMazeRulesTheDataIsNotAvailable) {
    std::array<int, 3> place{};
    EXPECT_THROW(vx::MazeRules().CheckMazeItem(1, place), vb::RuntimeError);
    EXPECT_THROW(vx::MazeRules().CellModifierOfKind(vx::ModUnderWater, 1, 1, 1), vb::RuntimeError);
    EXPECT_THROW(vx::MazeRules().MaxMazeLevel(), vb::RuntimeError);
}

TEST_F(MazeRulesTest, TheModifierOfAKindIsFoundInThePositionsCell) {
    vx::MazeDataRules rules;
    vx::ScopedService<vx::MazeHooks> installed(rules);
    auto& maze = vx::MazeRules();
    AddModifier(1, 5, vx::ModWater);
    AddModifier(1, 5, vx::ModUnderWater);
    // Cell 5 of a level three cells wide is column 2 of row 2.
    EXPECT_EQ(vx::QVCurrentPosition(2, 2, 1), 5);
    // The answer is the position in the cell's list: the water added first holds 0, so this one is
    // at 1.
    EXPECT_EQ(vx::CellModifierOfKind(vx::ModUnderWater, 2, 2, 1), 1);
    EXPECT_EQ(maze.CellModifierOfKind(vx::ModUnderWater, 2, 2, 1), 1);
    EXPECT_EQ(maze.CellModifierOfKind(vx::ModPit, 2, 2, 1), -1);
    // The same column and row one level down has no such modifier, which shows that the level
    // counts.
    EXPECT_EQ(maze.CellModifierOfKind(vx::ModUnderWater, 2, 2, 2), -1);
    EXPECT_EQ(maze.CellModifierOfKind(vx::ModUnderWater, 9, 9, 1), -1); // outside the dungeon
    EXPECT_EQ(maze.MaxMazeLevel(), 2);
    EXPECT_EQ(maze.GetCellGroup(2, 2, 1), vx::GetCellGroup(2, 2, 1));
}

} // namespace
