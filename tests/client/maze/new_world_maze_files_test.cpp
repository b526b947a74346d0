/*
 * Checks how the play-set index, automap and monster-group files of a new world are built from the
 * dungeon in the global maze state. The size of the largest level drives the layout: the levels
 * are brought to that size, then head and record counts follow from it. Tests compare whole files
 * byte by byte, reading the sealed ones back through UnsealedData and the automap straight from
 * disk, and they also check what the calls leave in memory and on the loading label.
 */
#include "client/maze/new_world_maze_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/maze/maze_fixture.hpp"

namespace {

using mazetest::Bytes;
using testing::ElementsAre;
using testing::HasSubstr;

// Appends the value as four bytes, lowest first, so 600 becomes 88, 2, 0, 0. The cast to unsigned
// keeps the shift well defined for negative values.
void AppendLong(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

class NewWorldTest : public mazetest::MazeTest {};

TEST_F(NewWorldTest, PlaySetOfThreeLevelsOfTwentyByThirty) {
    const vx::MazeObjectSet set = vx::NewWorldPlaySet(mazetest::MakeDungeon(3, 20, 30).header);
    ASSERT_EQ(set.levelHeads.size(), 4u);
    // Each level has 20 * 30 = 600 cells, so the levels' heads start at 0, 600 and 1200. Level 1
    // is entry 0 here, and the fourth entry is a blank spare.
    const std::int32_t counts[] = {600, 600, 600, 0};
    const std::int32_t firsts[] = {0, 600, 1200, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(set.levelHeads[i].cellCount, counts[i]) << i;
        EXPECT_EQ(set.levelHeads[i].firstHead, firsts[i]) << i;
    }
    // 3 * 600 cells and one extra head.
    EXPECT_EQ(set.cellHeads.size(), 1801u);
    EXPECT_EQ(set.objects.size(), 1u);
    EXPECT_EQ(set.objectLinks.size(), 1u);
    EXPECT_EQ(set.modifiers.size(), 1u);
    EXPECT_EQ(set.modifierLinks.size(), 1u);
}

TEST_F(NewWorldTest, PlaySetFileHasExactBytes) {
    vx::DungeonTables d = mazetest::MakeDungeon(2, 1, 2);
    d.levels[2].rows = 0; // a smaller level is given the largest size
    d.levels[2].levelNumber = 9;
    vx::LayOutDungeonCells(d);
    vx::Maze().dungeon = d;
    // Here -1 means success and 0 failure, whereas qvCreateMonGroupFile answers 0 on success.
    EXPECT_EQ(vx::qvCreateGameObjectIndexFile(), -1);

    Bytes expected = {'1', '.', '0', '0', 'v', '3'};
    // Record counts of the six tables: 3 is two levels and a spare, 5 is two levels of two cells
    // and one extra head. The tables without content still hold one blank record.
    for (std::int32_t count : {1, 3, 1, 5, 1, 1})
        AppendLong(expected, count);
    expected.insert(expected.end(), 38, 0); // maze object 0
    for (std::int32_t v : {2, 0, 2, 2, 0, 0})
        AppendLong(expected, v); // level heads
    // The rest is blank records, among them the five cell heads of 12 bytes each.
    expected.insert(expected.end(), 12 + 5 * 12 + 18 + 12, 0);
    const Bytes written = UnsealedData("VEXMORObjectsISP.VXD");
    // The size must match before the loop, which indexes both buffers by the written length.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], expected[i]) << "byte " << i;

    const vx::DungeonTables& now = vx::Maze().dungeon;
    EXPECT_EQ(now.levels[2].rows, 1);
    EXPECT_EQ(now.levels[2].columns, 2);
    EXPECT_EQ(now.levels[2].levelNumber, 2);
    EXPECT_EQ(now.cells.size(), 5u);
    // The maze in memory is resized along with the file: level 2 starts at cell 3, so its second
    // column is cell 4.
    EXPECT_EQ(vx::QVCurrentDataPosition(2, 1, 2), 4);
    EXPECT_THAT(data_.loadingLabel.labels, ElementsAre("Creating SP Object Index File"));
}

TEST_F(NewWorldTest, ResizingKeepsEveryCellAtItsPlace) {
    vx::DungeonTables d = mazetest::MakeDungeon(2, 3, 3);
    d.levels[1].rows = 2;
    d.levels[1].columns = 2;
    vx::LayOutDungeonCells(d);
    d.cells[4].words[vx::WordFloor] = 7; // column 2, row 2 of level 1 (2 columns)
    d.cells[5].words[vx::WordFloor] = 8; // column 1, row 1 of level 2
    vx::ResizeLevelsToLargest(d);
    // Level 1 grows from 4 to 9 cells. Cells count from 1, so level 2 now begins at 10 instead of
    // 5, and the marked floor words must move with their columns and rows.
    EXPECT_EQ(d.levelFirstCell[2], 10);
    EXPECT_EQ(d.cells[5].words[vx::WordFloor], 7); // column 2, row 2 of level 1 (3 columns)
    EXPECT_EQ(d.cells[10].words[vx::WordFloor], 8);
    EXPECT_EQ(d.cells.size(), 19u);
}

TEST_F(NewWorldTest, TooManyCellsOnALevelWritesNothing) {
    vx::Maze().dungeon = mazetest::MakeDungeon(1, 1, 1);
    // 200 * 200 gives 40000 cells on one level, which is refused before the file, the play set or
    // the level sizes are touched.
    vx::Maze().dungeon.header.largestRows = 200;
    vx::Maze().dungeon.header.largestColumns = 200;
    vx::Maze().playSet.objects.resize(3);
    EXPECT_EQ(vx::qvCreateGameObjectIndexFile(), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(")modMainShared:qvCreateGameObjectIndexFile!"));
    EXPECT_FALSE(std::filesystem::exists(SystemPath("VEXMORObjectsISP.VXD")));
    EXPECT_EQ(vx::Maze().playSet.objects.size(), 3u);
    EXPECT_EQ(vx::Maze().dungeon.levels[1].rows, 1);
}

TEST_F(NewWorldTest, AutomapFileHasExactBytes) {
    WriteDisk("VEXMORAutomap.VXD", Bytes(500, 9)); // an old file is replaced
    vx::CreateAutomapFile();
    Bytes expected(38, 0);
    // The version text follows its two-byte length, 6 and 0, so it starts at offset 2.
    expected[0] = 6;
    const std::string version = "1.00v3";
    std::copy(version.begin(), version.end(), expected.begin() + 2);
    expected[18] = 1;
    expected[36] = 1;
    EXPECT_EQ(ReadDisk("VEXMORAutomap.VXD"), expected);
    EXPECT_THAT(data_.loadingLabel.labels, ElementsAre("Creating AutoMap File..."));
    EXPECT_FALSE(vb::IsPathOpen(SystemPath("VEXMORAutomap.VXD")));
}

TEST_F(NewWorldTest, MonsterGroupFileWithoutGroupsEndsAfterTheHeader) {
    vx::Maze().dungeon = mazetest::MakeDungeon(3, 16, 16, 0);
    vx::System().SystemOwnerValue = 77;
    ASSERT_EQ(vx::qvCreateMonGroupFile(), 0);
    // A length-prefixed version, then 3 levels, 16 and 16 as two-byte numbers, then a four-byte
    // group count of 0: 18 bytes in all.
    const Bytes expected = {6, 0, '1', '.', '0', '0', 'v', '3', 3, 0, 16, 0, 16, 0, 0, 0, 0, 0};
    EXPECT_EQ(UnsealedData("VEXMORMazeMonsters.VXD"), expected);
    EXPECT_THAT(data_.loadingLabel.labels, ElementsAre("Creating Mon Group Reference File..."));
    // The file carries the installation's owner value.
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, SystemPath("VEXMORMazeMonsters.VXD"));
    // The file was written under owner value 77, so decrypting it with 78 must fail.
    EXPECT_FALSE(vx::QVDecryptFile(fn, 78));
}

TEST_F(NewWorldTest, MonsterGroupFileHasBlankRecordsPerGroup) {
    const Bytes data = vx::NewMonsterGroupFileData(mazetest::MakeDungeon(1, 2, 2, 2).header);
    // Each group takes 4 * 40 + 26 = 186 bytes after the 18-byte header, so two groups make 390
    // bytes.
    ASSERT_EQ(data.size(), 18u + 2 * (4 * 40 + 26));
    EXPECT_EQ(mazetest::LongAt(data, 14), 2);
    EXPECT_TRUE(std::all_of(data.begin() + 18, data.end(), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
