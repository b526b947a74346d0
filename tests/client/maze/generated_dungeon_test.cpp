// The dungeon of the default game system, written by the generator and read back with
// the game's own readers, has the properties later code and tests rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/texture_table.hpp"
#include "tests/client/maze/generated_dungeon.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tools/generator/dungeon_writer.hpp"

namespace {

using vx::generator::Side;

// Checks the dungeon after it has gone through the files, by reading the global tables behind
// vx::Maze(). SetUp writes the files below dir_, loads them and stops the test if a step fails or
// anything was reported, so the test bodies start from a complete maze state. Cells are addressed
// by column, row and level counted from 1, which Cell() turns into a position in the flat cell
// list. The tests sweep the levels and hold walls, floors, stairs and modifiers against one
// another.
class GeneratedDungeonTest : public mazetest::MazeTest {
  protected:
    void SetUp() override {
        MazeTest::SetUp();
        const std::string folder = (dir_ / "Vexmor").string() + "/";
        ASSERT_EQ(mazetest::LoadGeneratedDungeon(folder), "");
        ASSERT_TRUE(reports_.empty()) << reports_.front();
    }

    const vx::DungeonCell& Cell(int column, int row, int level) {
        const std::int32_t index =
            vx::QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level));
        // Position 0 counts as no cell. The failure is recorded without leaving the test, because
        // ASSERT macros need a function that returns void; at() still throws for a position past
        // the end.
        EXPECT_NE(index, 0) << column << "," << row << "," << level;
        return vx::Maze().dungeon.cells.at(static_cast<std::size_t>(index));
    }
    // A wall the party can pass: open, a door, or a secret door once found.
    static bool Passable(std::int16_t word) {
        const vx::WallKind* kind = vx::WallKindOfWord(word);
        return word == 0 || (kind && (kind->door != 0 || kind->walkThrough != 0));
    }
    // Only positive floor words count, so a plain hole with word 0 is not taken for a stairwell.
    static bool IsDropOff(std::int16_t floor) {
        const vx::WallKind* kind = vx::WallKindOfWord(floor);
        return floor > 0 && kind && (kind->door != 0 || kind->walkThrough != 0);
    }

    template <class Predicate> int CountModifiers(Predicate&& wanted) {
        int found = 0;
        for (int n = 1; n <= 3; ++n)
            for (int r = 1; r <= 16; ++r)
                for (int c = 1; c <= 16; ++c)
                    for (const vx::CellModifier& m : mazetest::ModifiersAt(c, r, n))
                        found += wanted(m, c, r, n) ? 1 : 0;
        return found;
    }
};

TEST_F(GeneratedDungeonTest, HasThreeLevelsOfSixteenBySixteen) {
    const vx::DungeonTables& d = vx::Maze().dungeon;
    EXPECT_EQ(d.header.levelCount, 3);
    EXPECT_EQ(d.header.largestRows, 16);
    EXPECT_EQ(d.header.largestColumns, 16);
    for (std::size_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(d.levels[n].rows, 16);
        EXPECT_EQ(d.levels[n].columns, 16);
        EXPECT_EQ(d.levels[n].levelNumber, static_cast<std::int16_t>(n));
        EXPECT_GT(d.levels[n].ItemCapacity, 0);
    }
    // Three levels of 16 x 16 = 256 cells make 768, and the entry at position 0 brings the list to
    // 769.
    EXPECT_EQ(d.cells.size(), 1u + 3 * 256);
}

TEST_F(GeneratedDungeonTest, EverySharedWallIsStoredOnBothCellsAndTheOuterWallsAreClosed) {
    for (int n = 1; n <= 3; ++n)
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c) {
                const auto& cell = Cell(c, r, n);
                constexpr std::int16_t kStone = vx::generator::WallStone;
                // Holding east and north against the neighbour's west and south covers each inner
                // wall once: the east word of 5,5 meets the west word of 6,5. Column or row 16 has
                // no neighbour, so stone is expected there.
                const std::int16_t east = c < 16 ? Cell(c + 1, r, n).words[vx::WordWest] : kStone;
                const std::int16_t north = r < 16 ? Cell(c, r + 1, n).words[vx::WordSouth] : kStone;
                EXPECT_EQ(cell.words[vx::WordEast], east) << c << "," << r << "," << n;
                EXPECT_EQ(cell.words[vx::WordNorth], north) << c << "," << r << "," << n;
                if (c == 1) {
                    EXPECT_EQ(cell.words[vx::WordWest], vx::generator::WallStone);
                }
                if (r == 1) {
                    EXPECT_EQ(cell.words[vx::WordSouth], vx::generator::WallStone);
                }
            }
}

TEST_F(GeneratedDungeonTest, EveryOpenCellOfALevelCanBeReached) {
    // Entry 0 is a filler, so that sides run from 1 to 4 as north, east, south and west. A step
    // north adds 1 to the row.
    const int dColumn[] = {0, 0, 1, 0, -1}, dRow[] = {0, 1, 0, -1, 0};
    const vx::CellWord wordOf[] = {vx::WordNorth, vx::WordNorth, vx::WordEast, vx::WordSouth, vx::WordWest};
    for (int n = 1; n <= 3; ++n) {
        std::set<std::pair<int, int>> seen{{1, 1}};
        std::deque<std::pair<int, int>> queue{{1, 1}};
        while (!queue.empty()) {
            const auto [c, r] = queue.front();
            queue.pop_front();
            for (int side = 1; side <= 4; ++side) {
                const int nc = c + dColumn[side], nr = r + dRow[side];
                // The range test must stay first: the short circuit keeps Cell() from being asked
                // for a square beyond the edge.
                if (nc < 1 || nc > 16 || nr < 1 || nr > 16 || !Passable(Cell(c, r, n).words[wordOf[side]]) ||
                    Cell(nc, nr, n).rock != 0)
                    continue;
                if (seen.insert({nc, nr}).second) queue.push_back({nc, nr});
            }
        }
        int open = 0;
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c)
                open += Cell(c, r, n).rock == 0 ? 1 : 0;
        // The search does not step into rock, so equal counts mean that no open cell was left out.
        EXPECT_EQ(static_cast<int>(seen.size()), open) << "level " << n;
    }
}

TEST_F(GeneratedDungeonTest, HasADoorAndASecretDoor) {
    int doors = 0, secret = 0;
    for (int n = 1; n <= 3; ++n)
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c)
                for (int w = vx::WordEast; w <= vx::WordSouth; ++w) {
                    const std::int16_t word = Cell(c, r, n).words[static_cast<std::size_t>(w)];
                    const vx::WallKind* kind = vx::WallKindOfWord(word);
                    ASSERT_NE(kind, nullptr);
                    // The sign separates the two counts: a door in plain sight has a positive
                    // word, a secret one a negative word whose kind has two different secret
                    // values.
                    doors += word > 0 && kind->door != 0 ? 1 : 0;
                    secret += word < 0 && kind->secretValue1 != kind->secretValue2 ? 1 : 0;
                }
    EXPECT_GT(doors, 0);
    EXPECT_GT(secret, 0);
    EXPECT_EQ(secret % 2, 0); // each secret door on both of its cells
}

TEST_F(GeneratedDungeonTest, StairsLeadDownAndUp) {
    // The way out from level 1.
    EXPECT_GE(vx::GetObjectIndexByClass(1, mazetest::ObjectsAt(1, 1, 1)), 0);
    int stairwells = 0;
    // Level 3 is not searched, since a stairwell there would have no level below to hold its
    // stairs.
    for (int n = 1; n <= 2; ++n)
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c) {
                if (!IsDropOff(Cell(c, r, n).words[vx::WordFloor])) continue;
                ++stairwells;
                // Below a stairwell stands a stair object; climbing it arrives one cell
                // ahead of where it faces, on a floor of the level above.
                const auto below = mazetest::ObjectsAt(c, r, n + 1);
                const std::int16_t at = vx::GetObjectIndexByClass(1, below);
                ASSERT_GE(at, 0) << c << "," << r << "," << n;
                const float facing = below[static_cast<std::size_t>(at)].location5;
                int ac = c, ar = r;
                // Facing is a fraction of a full turn: 0 is north, 0.25 east, 0.5 south and the
                // rest west. These values are exact in binary, so == is reliable. Stairs at 5,5
                // facing 0.25 arrive at 6,5.
                if (facing == 0.0f)
                    ++ar;
                else if (facing == 0.25f)
                    ++ac;
                else if (facing == 0.5f)
                    --ar;
                else
                    --ac;
                const auto& arrival = Cell(ac, ar, n);
                EXPECT_EQ(arrival.rock, 0);
                EXPECT_GT(arrival.words[vx::WordFloor], 0);
                // Arriving on another stairwell would drop the party straight down again.
                EXPECT_FALSE(IsDropOff(arrival.words[vx::WordFloor]));
            }
    EXPECT_EQ(stairwells, 2);
}

TEST_F(GeneratedDungeonTest, HasAPitWaterADescriptionAndATeleporterWithAValidDestination) {
    EXPECT_GT(CountModifiers([](const vx::CellModifier& m, int, int, int) { return m.kind == vx::ModPit; }),
              0);
    EXPECT_GT(CountModifiers([](const vx::CellModifier& m, int, int, int) { return m.kind == vx::ModWater; }),
              0);
    EXPECT_GT(CountModifiers([](const vx::CellModifier& m, int, int, int) {
                  return m.kind == vx::ModDescription && m.value > 0;
              }),
              0);
    // The checks run inside the predicate, which returns true whatever they find, so the result is
    // the number of teleporters and not of valid ones.
    const int teleporters = CountModifiers([this](const vx::CellModifier& m, int, int, int) {
        if (m.kind != vx::ModTeleporter) return false;
        int c = 0, r = 0, l = 0;
        EXPECT_EQ(std::sscanf(m.text.c_str(), "%d,%d,%d", &c, &r, &l), 3) << m.text;
        const auto& to = Cell(c, r, l);
        EXPECT_EQ(to.rock, 0);
        EXPECT_GT(to.words[vx::WordFloor], 0);
        return true;
    });
    EXPECT_GT(teleporters, 0);
}

TEST_F(GeneratedDungeonTest, GroupAreasListTheirCells) {
    const vx::DungeonTables& d = vx::Maze().dungeon;
    ASSERT_EQ(d.groupCellIndex.size(), static_cast<std::size_t>(d.header.groupCount));
    int listed = 0;
    for (std::size_t g = 0; g < d.groupCellIndex.size(); ++g) {
        const vx::GroupCellRange& range = d.groupCellIndex[g];
        // A range is a slice of groupCells: first 5 and count 3 cover entries 5, 6 and 7, and a
        // count of 0 covers none.
        for (std::int16_t i = 0; i < range.count; ++i) {
            const vx::GroupCellEntry& e = d.groupCells.at(static_cast<std::size_t>(range.first + i));
            // The opposite direction: the lookup by cell has to name the group that lists it.
            EXPECT_EQ(vx::GetCellGroup(e.column, e.row, e.level), static_cast<std::int16_t>(g));
            ++listed;
        }
    }
    // Without this, a dungeon whose ranges are all empty would pass the loop unchecked.
    EXPECT_GT(listed, 0);
    EXPECT_GT(d.groupValues.at(1), 0);
}

} // namespace
