/*
 * Checks how dungeon tables become file bytes and are read back, how a column, row and level lead
 * to a cell, and what a failed load or save leaves behind. Most tests build small tables, pass
 * them through the writer and the parser in memory and compare; the disk tests use sealed files
 * and the loaded dungeon. Damage tests start from good bytes and alter one place, so that the
 * parser gets as far as the field in question. Levels and cells count from 1, with entry 0 unused,
 * while groups count from 0.
 */
#include "client/maze/dungeon_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/system_state.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using mazetest::Bytes;
using mazetest::IntegerAt;
using mazetest::LongAt;
using mazetest::MakeDungeon;
using testing::HasSubstr;

// Writes 16 bits with the low byte first; negative numbers come out in two's complement, so -3
// gives FD FF.
void AppendInteger(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void AppendLong(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
// Fills up with blanks to the fixed width and cuts a longer text: "Cellar" at width 8 gets two
// blanks.
void AppendText(Bytes& b, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        b.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
}

// One level of one row and two columns, every field set, and one group.
vx::DungeonTables TinyDungeon() {
    vx::DungeonTables d = MakeDungeon(1, 1, 2);
    vx::DungeonLevel& l = d.levels[1];
    l.text1 = "Cellar";
    l.ItemCapacity = 40;
    l.value5 = 5;
    l.value6 = -6;
    l.text2 = "Damp";
    l.text3 = "The first level";
    for (std::size_t c = 1; c <= 2; ++c) {
        // Gives the words of both cells different numbers, such as 23 for word 3 of cell 2, so a
        // swapped word or cell shows in the bytes.
        for (std::size_t w = 0; w < 8; ++w)
            d.cells[c].words[w] = static_cast<std::int16_t>(c * 10 + w);
        d.cells[c].rock = static_cast<std::uint8_t>(c == 2 ? 1 : 0);
    }
    d.cells[2].words[vx::WordWest] = -3; // a secret door
    // Four different bytes make the byte order visible: the file must hold 04 03 02 01.
    d.groupDefinitions[0].SetLongAt(0, 0x01020304);
    d.groupDefinitions[0].SetIntegerAt(12, 11);
    d.groupDefinitions[0].SetIntegerAt(20, -1);
    d.groupValues[0] = 250;
    return d;
}

class DungeonFileTest : public mazetest::MazeTest {};

TEST_F(DungeonFileTest, TinyDungeonHasExactBytes) {
    // The bytes are put together by hand. A mistake made alike in writer and parser would pass the
    // read-back test but not this one.
    Bytes expected;
    AppendText(expected, "1.00v3", 6);
    AppendInteger(expected, 1); // levels
    AppendInteger(expected, 1); // largest rows
    AppendInteger(expected, 2); // largest columns
    AppendLong(expected, 1);    // groups
    // Offsets count from 1 within the data: 16 bytes of header and one 4-byte offset come first,
    // so the level starts at 21. The file has 12 more bytes in front, hence position 33.
    AppendLong(expected, 21);   // level 1 at file position 33
    AppendText(expected, "Cellar", 8);
    // Rows and columns lead the six numbers; the damage cases overwrite them at 8 and 10 bytes
    // into the level.
    for (int v : {1, 2, 1, 40, 5, -6})
        AppendInteger(expected, v);
    AppendText(expected, "Damp", 38);
    AppendText(expected, "The first level", 128);
    for (int c = 1; c <= 2; ++c) {
        // Word 1 is the west wall, where TinyDungeon put -3 in place of 21.
        for (int w = 0; w < 8; ++w)
            AppendInteger(expected, c == 2 && w == 1 ? -3 : c * 10 + w);
        expected.push_back(c == 2 ? 1 : 0);
    }
    // A definition takes 35 bytes. The 11 stands at offset 12 and the -1, as two FF bytes, at
    // offset 20.
    const Bytes group = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0,
                         0,    0,    0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0};
    expected.insert(expected.end(), group.begin(), group.end());
    AppendInteger(expected, 250);

    EXPECT_EQ(vx::DungeonFileData(TinyDungeon()), expected);
}

TEST_F(DungeonFileTest, LayoutOfOneLevelOfTwoRowsAndThreeColumns) {
    const Bytes data = vx::DungeonFileData(MakeDungeon(1, 2, 3));
    // 32 bytes before the level in the file (12 + 6 + 10 + 4): its offset is 21.
    EXPECT_EQ(LongAt(data, 16), 21);
    // The level takes 186 + 6 x 17 bytes from position 33; the group follows at 321.
    EXPECT_EQ(data.size() + 12, 320u + 37u);
}

TEST_F(DungeonFileTest, LevelsFollowEachOtherAndOffsetsPointAtThem) {
    vx::DungeonTables d = MakeDungeon(3, 2, 3, 2);
    d.levels[2].text1 = "Second";
    const Bytes data = vx::DungeonFileData(d);
    // 186 bytes of texts and numbers, then 17 for each of the 6 cells (eight words and the rock
    // byte), together 288.
    const std::size_t levelSize = 186 + 6 * 17;
    // With three levels the header takes 16 + 3 x 4 = 28 bytes, so the offsets must be 29, 317 and
    // 605.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(LongAt(data, 16 + 4 * static_cast<std::size_t>(n - 1)),
                  static_cast<std::int32_t>(28 + 1 + static_cast<std::size_t>(n - 1) * levelSize))
            << "level " << n;
    EXPECT_EQ(std::string(data.begin() + 28 + static_cast<std::ptrdiff_t>(levelSize),
                          data.begin() + 34 + static_cast<std::ptrdiff_t>(levelSize)),
              "Second");
    EXPECT_EQ(data.size(), 28 + 3 * levelSize + 2 * 37);
}

TEST_F(DungeonFileTest, ReadBackGivesTheSameTables) {
    vx::DungeonTables written = MakeDungeon(2, 3, 4, 3);
    // Numbers run on from cell to cell (cell 1 ends with 15, cell 2 starts with 16), so data
    // shifted by even one word is noticed.
    for (std::size_t i = 1; i < written.cells.size(); ++i)
        for (std::size_t w = 0; w < 8; ++w)
            written.cells[i].words[w] = static_cast<std::int16_t>(i * 8 + w);
    written.groupValues = {0, 7, -7};
    written.groupDefinitions[2].SetIntegerAt(14, 99);
    vx::DungeonTables read;
    vx::ParseDungeonFileData(vx::DungeonFileData(written), read);
    EXPECT_EQ(read.header.levelCount, 2);
    EXPECT_EQ(read.levelFirstCell, written.levelFirstCell);
    // Stops the test on a difference in size, since the loop below indexes both tables.
    ASSERT_EQ(read.cells.size(), written.cells.size());
    for (std::size_t i = 1; i < read.cells.size(); ++i)
        EXPECT_EQ(read.cells[i].words, written.cells[i].words) << "cell " << i;
    EXPECT_EQ(read.groupValues, written.groupValues);
    EXPECT_EQ(read.groupDefinitions[2].EventValue(), 99);
}

TEST_F(DungeonFileTest, ReadingRaisesTheMaximaToTheLargestLevel) {
    vx::DungeonTables d = MakeDungeon(2, 2, 3);
    d.levels[2].rows = 4;
    d.levels[2].columns = 1;
    // Needed after a level's size is changed by hand: it sets the first cells and the cell table
    // anew, and the writer takes the cells from there.
    vx::LayOutDungeonCells(d);
    vx::DungeonTables read;
    vx::ParseDungeonFileData(vx::DungeonFileData(d), read);
    EXPECT_EQ(read.header.largestRows, 4);
    EXPECT_EQ(read.header.largestColumns, 3); // the smaller level leaves it
    // Level 1 owns cells 1 to 6, so level 2 starts at 7.
    EXPECT_EQ(read.levelFirstCell[2], 7);
    EXPECT_EQ(read.cells.size(), 1u + 6 + 4);
}

TEST_F(DungeonFileTest, ALevelWithoutRowsOwnsNoCells) {
    vx::DungeonTables d = MakeDungeon(3, 2, 2);
    d.levels[2].rows = 0;
    vx::LayOutDungeonCells(d);
    vx::DungeonTables read;
    vx::ParseDungeonFileData(vx::DungeonFileData(d), read);
    // Level 1 owns cells 1 to 4. The empty level and the one after it both start at 5, and the
    // table has 1 + 4 + 0 + 4 = 9 entries.
    EXPECT_EQ(read.levelFirstCell[2], 5);
    EXPECT_EQ(read.levelFirstCell[3], 5);
    EXPECT_EQ(read.cells.size(), 9u);
}

// Cell arithmetic -----------------------------------------------------------------------

struct PositionCase {
    std::string name;
    std::int16_t column, row, level;
    // The index into the table of all cells: the cells of the levels before, plus (row - 1) x
    // columns + column. Column 3, row 2 of level 2 gives 6 + 3 + 3 = 12.
    std::int32_t dataPosition;
    // The same count within the level alone. In both answers 0 means that there is no such cell.
    std::int16_t cellNumber;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

// MazeTest is already a GoogleTest fixture, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CellIndexTest : public mazetest::MazeTest, public testing::WithParamInterface<PositionCase> {};

TEST_P(CellIndexTest, GivesTheCellOrTheNoLevelAnswer) {
    mazetest::LoadDungeon(MakeDungeon(2, 2, 3));
    const PositionCase& c = GetParam();
    EXPECT_EQ(vx::QVCurrentDataPosition(c.column, c.row, c.level), c.dataPosition);
    EXPECT_EQ(vx::QVCurrentPosition(c.column, c.row, c.level), c.cellNumber);
}

// Rows past an edge matter because the formula alone would still find a cell: column 4 of row 1
// would be cell 4, the first of row 2.
INSTANTIATE_TEST_SUITE_P(TwoLevelsOfTwoByThree, CellIndexTest,
                         testing::ValuesIn(std::vector<PositionCase>{
                             {"FirstCell", 1, 1, 1, 1, 1},
                             {"LastCellOfLevel1", 3, 2, 1, 6, 6},
                             {"SecondRowFirstColumn", 1, 2, 1, 4, 4},
                             {"FirstCellOfLevel2", 1, 1, 2, 7, 1},
                             {"LastCellOfLevel2", 3, 2, 2, 12, 6},
                             {"LevelAboveTheCount", 1, 1, 3, 0, 0},
                             {"TheCity", 1, 1, 0, 0, 0},
                             {"ColumnPastTheEdge", 4, 1, 1, 0, 0},
                             {"RowPastTheEdge", 1, 3, 1, 0, 0},
                             {"ColumnZero", 0, 2, 2, 0, 0},
                             {"NegativeRow", 2, -1, 1, 0, 0},
                         }),
                         vxtest::ParamName());

TEST_F(DungeonFileTest, NoDungeonLoadedGivesTheNoLevelAnswer) {
    EXPECT_EQ(vx::QVCurrentDataPosition(1, 1, 1), 0);
    EXPECT_EQ(vx::QVCurrentPosition(1, 1, 1), 0);
}

TEST_F(DungeonFileTest, CellGroupBeforeAnyDungeonDependsOnWhereTheCharacterStands) {
    // Without a dungeon the answer depends on the active character's level and not on the level
    // asked for: the same call gives -1 in the city and 0 on level 2.
    vx::Party().Member(vx::Party().ActiveCharacter).MazeLevel = 0;
    EXPECT_EQ(vx::GetCellGroup(1, 1, 1), -1);
    vx::Party().Member(vx::Party().ActiveCharacter).MazeLevel = 2;
    EXPECT_EQ(vx::GetCellGroup(1, 1, 1), 0);
}

TEST_F(DungeonFileTest, CellGroupIsWordSeven) {
    vx::DungeonTables d = MakeDungeon(2, 2, 3, 5);
    // Level 2 starts at cell 7; one row of three and one more column lead to 11.
    d.cells[11].words[vx::WordGroup] = 4; // column 2, row 2 of level 2
    mazetest::LoadDungeon(d);
    EXPECT_EQ(vx::GetCellGroup(2, 2, 2), 4);
    EXPECT_EQ(vx::GetCellGroup(1, 1, 2), 0);
}

TEST_F(DungeonFileTest, DirectionsOfTheFacings) {
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(1), 0.0f);
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(2), 0.25f);
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(3), 0.5f);
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(4), 0.75f);
    // Values outside 1 to 4 give the direction of facing 1 rather than an error.
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(0), 0.0f);
    EXPECT_FLOAT_EQ(vx::QVGetVXVDirectionFromQV(5), 0.0f);
}

// Damaged and hostile files ---------------------------------------------------------------

struct DamageCase {
    std::string name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*damage)(Bytes&);
    // A part of the error text. It proves that the parser stopped at the intended field and not at
    // some other one.
    std::string message;
};

// Overwrites bytes in place. at() throws if a case names a spot beyond the data, so a wrong offset
// in a test cannot write outside the vector.
void PutLong(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
void PutInteger(Bytes& b, std::size_t at, int v) {
    b.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    b.at(at + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The damage cases start from two levels of 2 x 3 and two groups: level 1 is at data offset 24.
constexpr std::size_t kLevel1 = 24;

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DungeonDamageTest : public mazetest::MazeTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DungeonDamageTest, IsRefusedWithItsPlaceNamed) {
    // In these bytes the level count stands at 6, the group count at 12 and the two level offsets
    // at 16 and 20.
    Bytes data = vx::DungeonFileData(MakeDungeon(2, 2, 3, 2));
    GetParam().damage(data);
    vx::DungeonTables read;
    try {
        vx::ParseDungeonFileData(data, read);
        FAIL() << "accepted";
    } catch (const vx::DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("VEXMORDungeon.VXD"));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// The numbers in the messages follow from the layout. Cut to 11 bytes, the header has the version
// and two numbers, and one byte is left for the third. 90 rows of 3 columns ask for 270 cells.
// With the last byte gone, 73 bytes remain for the groups, which is room for one of 37 bytes and
// not for two.
INSTANTIATE_TEST_SUITE_P(
    Cases, DungeonDamageTest,
    testing::ValuesIn(std::vector<DamageCase>{
        {"TruncatedHeader", [](Bytes& b) { b.resize(11); }, "needs 2 bytes, 1 left"},
        {"NegativeLevelCount", [](Bytes& b) { PutInteger(b, 6, -1); }, "level count -1 out of range"},
        {"HugeLevelCount", [](Bytes& b) { PutInteger(b, 6, 32000); }, "level count 32000 out of range"},
        {"NoGroups", [](Bytes& b) { PutLong(b, 12, 0); }, "group count 0 is out of range"},
        {"HostileGroupCount", [](Bytes& b) { PutLong(b, 12, 0x7FFFFFFF); },
         "group count 2147483647 out of range"},
        {"LevelOffsetPastTheEnd", [](Bytes& b) { PutLong(b, 16, 100000); },
         "level offset 100000 lies outside"},
        {"LevelOffsetBeforeTheData", [](Bytes& b) { PutLong(b, 20, -40); }, "level offset -40 lies outside"},
        {"LevelTooLarge",
         [](Bytes& b) {
             // The level's first text takes 8 bytes; the rows come right after it and the columns
             // two bytes later.
             PutInteger(b, kLevel1 + 8, 200);
             PutInteger(b, kLevel1 + 10, 200);
         },
         "level of 200 rows and 200 columns is out of range"},
        {"NegativeColumns", [](Bytes& b) { PutInteger(b, kLevel1 + 10, -3); }, "out of range"},
        {"CellsPastTheEnd", [](Bytes& b) { PutInteger(b, kLevel1 + 8, 90); }, "cell count 270 out of range"},
        {"TruncatedGroups", [](Bytes& b) { b.resize(b.size() - 1); }, "group count 2 out of range 0..1"},
    }),
    vxtest::ParamName());

// The files on disk ---------------------------------------------------------------------

TEST_F(DungeonFileTest, WriterTakesTheCellStatesFromTheView) {
    vx::DungeonTables d = MakeDungeon(2, 2, 3);
    d.cells[5].words[vx::WordState] = 1; // column 2, row 2 of level 1: no answer, kept
    d.cells[8].words[vx::WordState] = 1; // column 2, row 1 of level 2: the view says 3
    // The view counts from 0 in the order column, level, row, so this key is column 2, row 1 of
    // level 2, which is cell 8.
    view_.cellStates[{1, 1, 0}] = 3;
    view_.cellStates[{0, 0, 0}] = 0;
    ASSERT_EQ(vx::QVWriteDungeonFile(d, "", true, true), 0);
    // The view is asked once for each of the 12 cells, including those it has no answer for.
    EXPECT_EQ(view_.cellMiscCalls, 12);
    EXPECT_EQ(d.cells[8].words[vx::WordState], 3);
    EXPECT_EQ(d.cells[5].words[vx::WordState], 1);
    EXPECT_EQ(d.cells[1].words[vx::WordState], 0);
    // Compared after the call because the writer puts the view's states into the tables it was
    // given.
    EXPECT_EQ(UnsealedData("VEXMORDungeon.VXD"), vx::DungeonFileData(d));
}

TEST_F(DungeonFileTest, WriteThenReadGivesTheDungeon) {
    vx::DungeonTables d = TinyDungeon();
    ASSERT_EQ(vx::QVWriteDungeonFile(d, "", true, true), 0);
    ASSERT_EQ(vx::QVReadDungeonFile(), 0);
    EXPECT_EQ(vx::Maze().dungeon.cells[2].words, d.cells[2].words);
    // The text comes back with its padding, so just its first 15 characters are compared.
    EXPECT_EQ(vx::Maze().dungeon.levels[1].text3.substr(0, 15), "The first level");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DungeonFileTest, MissingFileIsAnnouncedAndLeavesTheTables) {
    mazetest::LoadDungeon(MakeDungeon(1, 2, 2));
    EXPECT_EQ(vx::QVReadDungeonFile(), -1);
    ASSERT_EQ(data_.messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(data_.messageBoxes.boxes[0].text,
              "Error!  Main Dungeon File '" + SystemPath("VEXMORDungeon.VXD") + "' not found!  Aborting!");
    EXPECT_EQ(data_.messageBoxes.boxes[0].flags, 48);
    EXPECT_EQ(data_.messageBoxes.boxes[0].title, "Load Dungeon");
    // Still the one level loaded above.
    EXPECT_EQ(vx::Maze().dungeon.header.levelCount, 1);
}

TEST_F(DungeonFileTest, DamagedFileFailsTheLoadAndLeavesTheTables) {
    mazetest::LoadDungeon(MakeDungeon(1, 2, 2));
    Bytes data = vx::DungeonFileData(MakeDungeon(2, 2, 3));
    // The group count stands after the level count in the data. A reader that filled the loaded
    // tables as it went would already have changed their level count to 2.
    PutLong(data, 12, 0x7FFFFFFF);
    // Sealed in the regular way, so the load gets past the seal and fails in the parser.
    SealFile("VEXMORDungeon.VXD", data);
    const Bytes before = ReadDisk("VEXMORDungeon.VXD");
    EXPECT_EQ(vx::QVReadDungeonFile(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("group count 2147483647 out of range"));
    EXPECT_THAT(reports_[0], HasSubstr(")QVMazeModule:QVReadDungeonFile!"));
    EXPECT_EQ(vx::Maze().dungeon.header.levelCount, 1);
    EXPECT_EQ(ReadDisk("VEXMORDungeon.VXD"), before);
}

TEST_F(DungeonFileTest, FileOfAnotherOwnerIsRefused) {
    // The contents are intact; the owner number 1234 against 999 is the sole reason for the
    // refusal.
    SealFile("VEXMORDungeon.VXD", vx::DungeonFileData(MakeDungeon(1, 2, 2)), 1234);
    vx::System().SystemOwnerValue = 999;
    EXPECT_EQ(vx::QVReadDungeonFile(), -2);
}

TEST_F(DungeonFileTest, FailedSaveLeavesTheOldFile) {
    vx::DungeonTables d = MakeDungeon(1, 2, 2);
    ASSERT_EQ(vx::QVWriteDungeonFile(d, "", true, true), 0);
    const Bytes before = ReadDisk("VEXMORDungeon.VXD");
    // The table has 5 entries, so a level that starts at 90 makes the writer fail. It must do so
    // before it touches the file on disk.
    d.levelFirstCell[1] = 90; // the cell table no longer holds the level
    EXPECT_EQ(vx::QVWriteDungeonFile(d, "", true, true), -3);
    EXPECT_EQ(ReadDisk("VEXMORDungeon.VXD"), before);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(")QVMazeModule:QVWriteDungeonFile!"));
}

TEST_F(DungeonFileTest, FailedObjectIndexSaveFailsTheDungeonSave) {
    vx::DungeonTables d = MakeDungeon(1, 2, 2);
    vx::Flags().Connected = true; // the object index is not written while connected
    // With the last argument false the object index is saved as well, and its failure becomes the
    // result of the whole save.
    EXPECT_EQ(vx::QVWriteDungeonFile(d, "", true, false), -1);
    vx::Flags().Connected = false;
    EXPECT_EQ(vx::QVWriteDungeonFile(d, "", true, false), 0);
    EXPECT_FALSE(ReadDisk("VEXMORObjectsISP.VXD").empty());
}

TEST_F(DungeonFileTest, FailedPlaySetSaveIsReportedAndFailsTheSave) {
    vx::DungeonTables d = MakeDungeon(1, 2, 2);
    mazetest::LoadDungeon(d);
    // A folder in the place of the file makes opening it for writing fail.
    std::filesystem::create_directories(SystemPath("VEXMORObjectsISP.VXD")); // cannot be written
    EXPECT_EQ(vx::QVWriteDungeonFile(d, "", true, false), -3);
    ASSERT_FALSE(reports_.empty());
    EXPECT_THAT(reports_.back(), HasSubstr("SaveMazeObjectIndexData"));
    // The dungeon is written before the object index, so a failed result does not mean that no
    // file has changed.
    EXPECT_FALSE(ReadDisk("VEXMORDungeon.VXD").empty()); // the dungeon itself was written
}

TEST_F(DungeonFileTest, WriterUsesTheGivenFolder) {
    vx::DungeonTables d = MakeDungeon(1, 1, 1);
    const std::string folder = (dir_ / "out").string() + "/";
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_EQ(vx::QVWriteDungeonFile(d, folder, false, true), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "VEXMORDungeon.VXD"));
}

// The group cell file -------------------------------------------------------------------

vx::DungeonTables WithGroupCells() {
    vx::DungeonTables d = MakeDungeon(1, 3, 3, 3);
    // Pairs of first cell and count into the shared list below. Group 1 is empty, yet its first
    // cell is 2, where its cells would begin.
    d.groupCellIndex = {{0, 2}, {2, 0}, {2, 1}};
    d.groupCells = {{1, 1, 1}, {2, 1, 1}, {3, 3, 1}};
    return d;
}

TEST_F(DungeonFileTest, GroupCellListsReadBackInGroupOrder) {
    const vx::DungeonTables d = WithGroupCells();
    const Bytes data = vx::DungeonGroupFileData(d);
    // 16 bytes of header and three 4-byte offsets make 28, and positions count from 1.
    EXPECT_EQ(LongAt(data, 16), 29);      // group 0 right after the three offsets
    EXPECT_EQ(IntegerAt(data, 28), 2);    // its count
    // A group's list is a 2-byte count followed by 6 bytes for each cell: 2 + 2 x 6 = 14.
    EXPECT_EQ(LongAt(data, 20), 29 + 14); // group 1 after group 0's two cells
    vx::DungeonTables read = MakeDungeon(1, 3, 3, 3);
    vx::ParseDungeonGroupFileData(data, read);
    ASSERT_EQ(read.groupCellIndex.size(), 3u);
    EXPECT_EQ(read.groupCellIndex[0].first, 0);
    EXPECT_EQ(read.groupCellIndex[0].count, 2);
    EXPECT_EQ(read.groupCellIndex[1].count, 0);
    EXPECT_EQ(read.groupCellIndex[2].first, 2);
    EXPECT_EQ(read.groupCellIndex[2].count, 1);
    ASSERT_EQ(read.groupCells.size(), 3u);
    EXPECT_EQ(read.groupCells[2].column, 3);
    EXPECT_EQ(read.groupCells[2].row, 3);
}

TEST_F(DungeonFileTest, GroupWithAnInvalidOffsetKeepsNoCellsAndTheNextAreRead) {
    Bytes data = vx::DungeonGroupFileData(WithGroupCells());
    PutLong(data, 16, -20); // group 0's list lies before the file's data
    vx::DungeonTables read = MakeDungeon(1, 3, 3, 3);
    vx::ParseDungeonGroupFileData(data, read);
    EXPECT_EQ(read.groupCellIndex[0].count, 0);
    // The first cell is 0 and no longer 2: the list closes up over the cells that were not read.
    EXPECT_EQ(read.groupCellIndex[2].first, 0);
    EXPECT_EQ(read.groupCellIndex[2].count, 1);
    ASSERT_EQ(read.groupCells.size(), 1u);
}

TEST_F(DungeonFileTest, HostileGroupCellCountIsRefused) {
    Bytes data = vx::DungeonGroupFileData(WithGroupCells());
    // 30000 cells cannot fit into the bytes that follow. Unlike a bad offset, which costs one
    // group its cells, a bad count rejects the whole file.
    PutInteger(data, 28, 30000);
    vx::DungeonTables read = MakeDungeon(1, 3, 3, 3);
    EXPECT_THROW(vx::ParseDungeonGroupFileData(data, read), vx::DataError);
}

TEST_F(DungeonFileTest, GroupFileOnDisk) {
    // The group cells are read into the dungeon already loaded, so one with three groups has to be
    // there first.
    mazetest::LoadDungeon(MakeDungeon(1, 3, 3, 3));
    ASSERT_EQ(vx::WriteDungeonGroupFile(WithGroupCells()), 0);
    ASSERT_EQ(vx::qvReadDungeonGroupFile(), 0);
    EXPECT_EQ(vx::Maze().dungeon.groupCells.size(), 3u);
    std::filesystem::remove(SystemPath("VEXMORDungeonGroups.VXD"));
    EXPECT_EQ(vx::qvReadDungeonGroupFile(), -2); // a missing file fails the check too
}

} // namespace
