/*
 * Checks how items get into the maze, out of it and into the files that remember them. An item in
 * a cell shows up as a modifier, an object and, if scattered, an entry of the maze item index, and
 * the tests compare these with the view's recorded calls. Random decisions are driven by
 * ScriptRandom, whose values are used up in the order the code rolls, so a changed roll order
 * shifts the meaning of each later value. The scatter tests therefore end their scripts with a
 * high roll that fails the next chance and stops the run.
 */
#include "client/maze/maze_items.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/game_tables.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_state.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/records/bounty_files.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/small_maze.hpp"

namespace {

using mazetest::Bytes;
using mazetest::Kind;
using testing::ElementsAre;
using testing::HasSubstr;

// Clock units in one second of play time; the clock values below are written as seconds times
// this.
constexpr std::int64_t kSecond = 10000;

// The maze reads an item's uniqueness from Extras[3]. The default of 0 is an ordinary item; the
// Claymore's -1 marks a unique one.
vx::ItemRecord ItemKind(const std::string& name, std::int16_t number, std::int16_t level,
                        std::int16_t itemClass, std::int16_t frequency = 10, std::int16_t uniqueness = 0) {
    vx::ItemRecord k;
    k.Name = name;
    k.ItemID = number;
    k.Level = level;
    k.Class = itemClass;
    k.Frequency = frequency;
    k.Extras[3] = uniqueness;
    return k;
}

// The item table holds `items`, then its blank last row.
void SetItems(std::vector<vx::ItemRecord> items) {
    // Counted before the blank row is appended: four items give a count of 4 and a table of 5
    // rows, so row 4 exists but is no item.
    vx::RulesData().ItemCount = static_cast<std::int16_t>(items.size());
    items.emplace_back();
    vx::RulesData().ItemTable = std::move(items);
}
// The reference is good only until SetItems replaces the table.
vx::ItemRecord& Item(int row) {
    return vx::RulesData().ItemTable.at(static_cast<std::size_t>(row));
}
// A name's position is the class number that ItemKind refers to, so class 1 is "Long Sword" in the
// fixture.
void SetItemClasses(const std::vector<std::string>& names) {
    auto& data = vx::Tables().data;
    data.ItemClassTable.clear();
    for (const auto& name : names)
        data.ItemClassTable.push_back(vx::ClassNameRecord{name, 0});
    data.ItemClassCount = static_cast<std::int16_t>(names.size());
}
void SetPlayClock(std::int64_t clock) {
    vx::WorldClock().WorldUpdateSeconds = clock;
}

// Three levels of 4 x 4 with floors everywhere; items of two classes.
class MazeItemsTest : public mazetest::MazeTest {
  protected:
    // The base set-up has to come first, because it resets the global state that the remaining
    // lines fill.
    void SetUp() override {
        MazeTest::SetUp();
        vx::DungeonTables d = mazetest::MakeDungeon(3, 4, 4);
        // Levels and cells are used from index 1, so element 0 is left as it is.
        for (std::size_t i = 1; i < d.cells.size(); ++i)
            d.cells[i].words[vx::WordFloor] = 1;
        for (std::size_t n = 1; n <= 3; ++n)
            d.levels[n].ItemCapacity = 100;
        mazetest::LoadDungeon(d);
        // Unlike the levels, these counts start at index 0: level 2 has its count in element 1.
        vx::Maze().mazeItems.levelCounts.assign(3, 0);
        // The party has entered level 1 at most.
        vxtest::WriteAutomapFile(1);
        vx::Maze().textures.wallKinds.resize(3);
        // Wall kind 2 is the one that can be walked through; CellsThatTakeNoItemAreSkipped uses 2
        // as the floor of a drop-off.
        vx::Maze().textures.wallKinds[2].walkThrough = 1;
        // The kinds get numbers 1 to 4. The last two names must equal the string IDs made from the
        // class names below, or no item of that class finds its object.
        mazetest::SetObjectKinds({Kind("STAIRS", 1), Kind("PILLAR", 0, 1), Kind("SWORD"), Kind("LONGSW")});
        SetItemClasses({"Sword", "Long Sword"});
        // Rows run from 0 to 3 while the item numbers run from 5 to 8. AddItemObjectToMaze takes
        // the row; qvmazPlaceItem and QVRemoveItemFromMaze take the number.
        SetItems({ItemKind("Dagger", 5, 1, 0), ItemKind("Blade", 6, 1, 0), ItemKind("Sabre", 7, 3, 0),
                  ItemKind("Claymore", 8, 1, 1, 10, -1)});
        SetPlayClock(2400 * kSecond); // a chance of 50 percent
    }

    // A position to be used together with its level, as AddModifier and AddObject take it. SetCell
    // needs the other position function, whose result indexes the cells directly.
    std::int16_t Cell(int column, int row, int level) {
        return vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                     static_cast<std::int16_t>(level));
    }
    void SetCell(int column, int row, int level, std::int16_t floor, std::uint8_t rock = 0) {
        auto& cell = vx::Maze().dungeon.cells[static_cast<std::size_t>(
            vx::QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level)))];
        cell.words[vx::WordFloor] = floor;
        cell.rock = rock;
    }
};

// The chance of an event ---------------------------------------------------------------------

struct ChanceCase {
    std::string name;
    double seconds;
    int chance;
};

// Found by GoogleTest through its argument type, so a failing case prints its name and not its raw
// bytes.
void PrintTo(const ChanceCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemChanceTest : public testing::TestWithParam<ChanceCase> {};

TEST_P(ItemChanceTest, GrowsWithPlayTimeWithinOneToFifty) {
    const auto elapsed = static_cast<std::int64_t>(GetParam().seconds * kSecond);
    EXPECT_EQ(vx::ItemEventChance(1000 * kSecond + elapsed, 1000 * kSecond), GetParam().chance);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemChanceTest,
                         testing::ValuesIn(std::vector<ChanceCase>{
                             {"FortyMinutes", 2400, 50},
                             {"HalfAMinute", 30, 1},
                             {"NoTime", 0, 1},
                             {"EightMinutes", 480, 10},
                             {"HalfUpToEven", 72, 2},    // 1.5
                             {"HalfDownToEven", 120, 2}, // 2.5
                             {"LongAfter", 100000, 50},
                             {"ClockBehind", -500, 1},
                         }),
                         vxtest::ParamName());

// Putting items in and taking them out ------------------------------------------------------

TEST_F(MazeItemsTest, ItemGoesInAsModifierAndObject) {
    vb::ScriptRandom({0.5f});
    ASSERT_TRUE(vx::AddItemObjectToMaze(3, 2, 3, 1)); // Claymore, class "Long Sword"
    const auto modifiers = mazetest::ModifiersAt(2, 3, 1);
    ASSERT_EQ(modifiers.size(), 1u);
    EXPECT_EQ(modifiers[0].kind, vx::ModItem);
    EXPECT_EQ(modifiers[0].value, 8);
    const auto objects = mazetest::ObjectsAt(2, 3, 1);
    ASSERT_EQ(objects.size(), 1u);
    // LONGSW is kind 4, hence definition 104 in the view. Columns and rows count from 1 but the
    // view's x and z from 0, so column 2, row 3 becomes x 1, z 2. The single scripted roll becomes
    // the 127 seen in both the object and the view.
    EXPECT_EQ(objects[0].kind, 4);
    EXPECT_EQ(objects[0].location5, 127.0f);
    ASSERT_EQ(view_.added.size(), 1u);
    EXPECT_EQ(view_.added[0].definition, 104);
    EXPECT_EQ(view_.added[0].location.x, 1.0f);
    EXPECT_EQ(view_.added[0].location.y, 0.0f);
    EXPECT_EQ(view_.added[0].location.z, 2.0f);
    EXPECT_EQ(view_.added[0].location.yaw, 127.0f);
    EXPECT_EQ(objects[0].handle, 500); // the renderer's handle is kept
}

// The Dagger (5) comes first and the Sabre (7) second: the cell then holds two objects but still
// one modifier, with the first item's number.
TEST_F(MazeItemsTest, ACellKeepsItsItemModifierWhenAnotherItemComes) {
    ASSERT_TRUE(vx::AddItemObjectToMaze(0, 1, 1, 2));
    ASSERT_TRUE(vx::AddItemObjectToMaze(2, 1, 1, 2));
    const auto modifiers = mazetest::ModifiersAt(1, 1, 2);
    ASSERT_EQ(modifiers.size(), 1u);
    EXPECT_EQ(modifiers[0].value, 5);
    EXPECT_EQ(mazetest::ObjectsAt(1, 1, 2).size(), 2u);
}

TEST_F(MazeItemsTest, WithoutAViewNothingIsPlacedInIt) {
    view_.started = false;
    ASSERT_TRUE(vx::AddItemObjectToMaze(0, 1, 1, 1));
    EXPECT_TRUE(view_.added.empty());
    EXPECT_EQ(mazetest::ObjectsAt(1, 1, 1).at(0).handle, 0);
}

TEST_F(MazeItemsTest, TheMazeReadsItemKindsFromTheItemTable) {
    const vx::MazeItemKind claymore = vx::MazeItem(3);
    EXPECT_EQ(claymore.name, "Claymore");
    EXPECT_EQ(claymore.number, 8);
    EXPECT_EQ(claymore.itemClass, 1);
    EXPECT_EQ(claymore.frequency, 10);
    EXPECT_EQ(claymore.uniqueness, -1);
    EXPECT_THROW(vx::MazeItem(4), vb::RuntimeError) << "the blank last row is no item";
    EXPECT_THROW(vx::MazeItem(-1), vb::RuntimeError);
}

TEST_F(MazeItemsTest, ClassWithoutAnObjectKindIsReported) {
    // Class 0 is the Dagger's. Its new string ID, "AXE", matches none of the four object kinds.
    vx::Tables().data.ItemClassTable[0].Name = "Axe";
    EXPECT_FALSE(vx::AddItemObjectToMaze(0, 1, 1, 1));
    EXPECT_THAT(reports_, ElementsAre("ObjectKind for StringID 'AXE' not found in AddItemObjectToMaze!"));
    EXPECT_EQ(mazetest::ModifiersAt(1, 1, 1).size(), 1u); // the modifier stays
    EXPECT_TRUE(mazetest::ObjectsAt(1, 1, 1).empty());
}

// The dungeon is four columns wide, so column 5 is the first one outside.
TEST_F(MazeItemsTest, PositionOutsideTheDungeonIsReported) {
    EXPECT_FALSE(vx::AddItemObjectToMaze(0, 5, 1, 1));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(")modMazeModule:AddItemObjectToMaze!"));
}

TEST_F(MazeItemsTest, TakingAnItemOutRemovesModifierAndObject) {
    ASSERT_TRUE(vx::AddItemObjectToMaze(0, 2, 2, 1));
    // Takes the item by its number, 5, though it was put in by its row, 0.
    ASSERT_TRUE(vx::QVRemoveItemFromMaze(5, 2, 2, 1));
    EXPECT_TRUE(mazetest::ModifiersAt(2, 2, 1).empty());
    EXPECT_TRUE(mazetest::ObjectsAt(2, 2, 1).empty());
    EXPECT_THAT(view_.removed, ElementsAre(500));
}

// The modifier carries the item's own number, so only its text can be what keeps it. Adding the
// Dagger creates no second modifier, and taking it out removes just the object.
TEST_F(MazeItemsTest, AnItemModifierWhoseTextReadsOneStays) {
    vx::CellModifier fixed;
    fixed.kind = vx::ModItem;
    fixed.value = 5;
    fixed.text = "1";
    vx::AddModifier(1, fixed, Cell(2, 2, 1));
    ASSERT_TRUE(vx::AddItemObjectToMaze(0, 2, 2, 1));
    ASSERT_TRUE(vx::QVRemoveItemFromMaze(5, 2, 2, 1));
    EXPECT_EQ(mazetest::ModifiersAt(2, 2, 1).size(), 1u);
    EXPECT_TRUE(mazetest::ObjectsAt(2, 2, 1).empty());
}

// Spaces go and letters become capitals before the cut to six characters: "Long Sword" becomes
// "LONGSWORD", then "LONGSW". Cutting first would leave only "LONGS".
TEST_F(MazeItemsTest, ClassStringIds) {
    EXPECT_EQ(vx::ItemClassStringId("Long Sword"), "LONGSW");
    EXPECT_EQ(vx::ItemClassStringId(" ring "), "RING");
}

// The index of scattered items -------------------------------------------------------------

TEST_F(MazeItemsTest, NewIndexFileHoldsOnlyItsVersionAndACountOfZero) {
    // An entry left in memory shows that creating the file also empties the live index.
    vx::Maze().mazeItems.entries.push_back({1, 1, 1});
    ASSERT_EQ(vx::qvCreateMazeItemIndexFile(), 0);
    // The version text follows its length, 6, stored in two bytes with the low byte first; the
    // last four bytes are the total. No level counts follow, yet loading must still give a zero
    // for each of the three levels.
    const Bytes expected = {6, 0, '1', '.', '0', '0', 'v', '3', 0, 0, 0, 0};
    EXPECT_EQ(UnsealedData("VEXMORMazeItemIndex.VXD"), expected);
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
    EXPECT_THAT(data_.loadingLabel.labels, ElementsAre("Creating Maze Item Index File..."));
    ASSERT_EQ(vx::qvLoadMazeItemIndexFile(), 0);
    EXPECT_EQ(vx::Maze().mazeItems.totalCount, 0);
    EXPECT_THAT(vx::Maze().mazeItems.levelCounts, ElementsAre(0, 0, 0));
}

TEST_F(MazeItemsTest, IndexSavesAndLoadsInOrder) {
    vx::MazeItemIndex& index = vx::Maze().mazeItems;
    // Two entries are equal on purpose: a place may occur more than once, and neither saving nor
    // loading may merge or sort them.
    index.entries = {{3, 4, 2}, {1, 1, 3}, {3, 4, 2}};
    index.levelCounts = {0, 2, 1};
    index.totalCount = 3;
    ASSERT_EQ(vx::qvSaveMazeItemIndexFile(), 0);
    const Bytes data = UnsealedData("VEXMORMazeItemIndex.VXD");
    // 8 bytes of version, 4 of total, 3 level counts of 4 bytes and 3 entries of 6 bytes make 42.
    // The entries start at 24, so the second starts at 30 and its level, the third Integer, lies
    // at 34.
    ASSERT_EQ(data.size(), 8u + 4 + 12 + 18);
    EXPECT_EQ(mazetest::LongAt(data, 8), 3);
    EXPECT_EQ(mazetest::LongAt(data, 16), 2);            // level 2's count
    EXPECT_EQ(mazetest::IntegerAt(data, 24 + 6 + 4), 3); // the second entry's level
    // The reference is the live index itself, so this empties it, and what is compared below can
    // only come from the file.
    index = vx::MazeItemIndex{};
    ASSERT_EQ(vx::qvLoadMazeItemIndexFile(), 0);
    EXPECT_EQ(index.totalCount, 3);
    EXPECT_THAT(index.levelCounts, ElementsAre(0, 2, 1));
    EXPECT_THAT(index.entries, ElementsAre(vx::MazeItemPlace{3, 4, 2}, vx::MazeItemPlace{1, 1, 3},
                                           vx::MazeItemPlace{3, 4, 2}));
}

TEST_F(MazeItemsTest, HostileIndexCountIsRefused) {
    Bytes data = vx::MazeItemIndexFileData(vx::MazeItemIndex{1, {1, 0, 0}, {{1, 1, 1}}}, 3);
    // Offset 8 is the low byte of the total count. With byte 11 left at 0, the Long reads
    // 00FFFFFF, far more entries than the data holds. The refusal appears in a message box and as
    // -2, not in the error reports.
    data.at(8) = 0xFF;
    data.at(9) = 0xFF;
    data.at(10) = 0xFF; // 16777215 entries
    SealFile("VEXMORMazeItemIndex.VXD", data);
    EXPECT_EQ(vx::qvLoadMazeItemIndexFile(), -2);
    ASSERT_EQ(data_.messageBoxes.boxes.size(), 1u);
    EXPECT_THAT(data_.messageBoxes.boxes[0].text, HasSubstr("entry count 16777215 out of range"));
    EXPECT_THAT(data_.messageBoxes.boxes[0].text, HasSubstr(")modMazeModule:qvLoadMazeItemIndexFile!"));
}

TEST_F(MazeItemsTest, IndexEntryOnAMissingLevelIsRefused) {
    // Writing does not check the level, which makes it possible to build data with level 9 for a
    // dungeon of three; the parser is what refuses it.
    const Bytes data = vx::MazeItemIndexFileData(vx::MazeItemIndex{1, {1, 0, 0}, {{1, 1, 9}}}, 3);
    vx::MazeItemIndex read;
    EXPECT_THROW(vx::ParseMazeItemIndexFileData(data, 3, read), vx::DataError);
}

TEST_F(MazeItemsTest, RemovingAnIndexEntry) {
    vx::MazeItemIndex& index = vx::Maze().mazeItems;
    index = vx::MazeItemIndex{3, {0, 3, 0}, {{1, 1, 2}, {2, 2, 2}, {1, 1, 2}}};
    // Only the first of the two equal entries goes, the rest keep their order, and the level's
    // count and the total both drop from 3 to 2. A place that is not listed changes nothing.
    vx::RemoveMazeItemEntry({1, 1, 2});
    EXPECT_THAT(index.entries, ElementsAre(vx::MazeItemPlace{2, 2, 2}, vx::MazeItemPlace{1, 1, 2}));
    EXPECT_THAT(index.levelCounts, ElementsAre(0, 2, 0));
    EXPECT_EQ(index.totalCount, 2);
    vx::RemoveMazeItemEntry({4, 4, 2});
    EXPECT_EQ(index.totalCount, 2);
}

// Home places ------------------------------------------------------------------------------

TEST_F(MazeItemsTest, HomePlaceLookupFindsTheFirstAndNeverRewritesTheFile) {
    ASSERT_EQ(vx::WriteMazeItemsFile({{5, {1, 2, 1}}, {7, {3, 3, 2}}, {5, {4, 4, 3}}}), 0);
    const Bytes before = ReadDisk("VEXMORMazeItems.VXD");
    // A different owner value must not lead the lookup to write the file again, which is why its
    // bytes are compared before and after.
    vx::System().SystemOwnerValue = 4321;
    vx::MazeItemPlace place;
    ASSERT_TRUE(vx::CheckMazeItem(5, place));
    EXPECT_EQ(place, (vx::MazeItemPlace{1, 2, 1}));
    // A failed lookup leaves the caller's place as it was.
    EXPECT_FALSE(vx::CheckMazeItem(9, place));
    EXPECT_EQ(place, (vx::MazeItemPlace{1, 2, 1}));
    EXPECT_EQ(ReadDisk("VEXMORMazeItems.VXD"), before);
    EXPECT_TRUE(reports_.empty());
}

// Both cases answer false, but a missing file is silent while one that cannot be unsealed is
// reported.
TEST_F(MazeItemsTest, HomePlaceLookupWithoutOrWithADamagedFile) {
    vx::MazeItemPlace place;
    EXPECT_FALSE(vx::CheckMazeItem(5, place));
    EXPECT_TRUE(reports_.empty());
    WriteDisk("VEXMORMazeItems.VXD", Bytes(40, 7));
    EXPECT_FALSE(vx::CheckMazeItem(5, place));
    EXPECT_THAT(reports_, testing::Contains("Encrypt Error CheckmazeItem"));
}

// Scattering and taking back -------------------------------------------------------------

TEST_F(MazeItemsTest, RequestedItemIsScatteredWithoutTheChanceRoll) {
    vx::MazeItemPlace place;
    // cell column, cell row, the object's location value, then the next event's chance roll
    vb::ScriptRandom({0.0f, 0.5f, 0.5f, 0.9f});
    vx::qvmazPlaceItem(place, 7, 2);
    // On a level of 4 x 4, a roll of 0.0 gives column 1 and 0.5 gives row 3.
    EXPECT_EQ(place, (vx::MazeItemPlace{1, 3, 2}));
    const vx::MazeItemIndex& index = vx::Maze().mazeItems;
    EXPECT_THAT(index.entries, ElementsAre(vx::MazeItemPlace{1, 3, 2}));
    EXPECT_THAT(index.levelCounts, ElementsAre(0, 1, 0));
    EXPECT_EQ(index.totalCount, 1);
    EXPECT_EQ(mazetest::ModifiersAt(1, 3, 2).at(0).value, 7);
    // The event time is set one second before the clock, not to it. The next pass therefore has a
    // chance of 1 percent, which the final 0.9 fails.
    EXPECT_EQ(vx::Maze().LastItemEventTime, 2399 * kSecond);
}

TEST_F(MazeItemsTest, RequestedUniqueItemFoundBeforeIsNotScattered) {
    data_.records.foundBefore = {8};
    // A place outside the dungeon serves as a marker: if it comes back unchanged, nothing was
    // placed.
    vx::MazeItemPlace place{9, 9, 9};
    vb::ScriptRandom({0.0f, 0.0f});
    vx::qvmazPlaceItem(place, 8, 2);
    EXPECT_EQ(place, (vx::MazeItemPlace{9, 9, 9}));
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
    EXPECT_TRUE(mazetest::ModifiersAt(1, 1, 2).empty());
}

TEST_F(MazeItemsTest, NothingHappensWhenTheChanceRollFails) {
    SetPlayClock(30 * kSecond); // 1 percent
    vx::MazeItemPlace place;
    // 0.02 counts as 2 against a chance of 1. The event time stays at 0, so the time that builds
    // up the chance goes on growing.
    vb::ScriptRandom({0.02f});
    vx::qvmazPlaceItem(place);
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
    EXPECT_EQ(vx::Maze().LastItemEventTime, 0);
}

// A requested item needs no chance roll, so only the missing view in the first call and the
// connection in the second can stop it.
TEST_F(MazeItemsTest, NothingHappensWithoutAViewOrWhileConnected) {
    vx::MazeItemPlace place;
    view_.started = false;
    vx::qvmazPlaceItem(place, 7, 2);
    view_.started = true;
    vx::Flags().Connected = true;
    vx::qvmazPlaceItem(place, 7, 2);
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
}

// Even the lowest level roll, 0.0, gives level 2.
TEST_F(MazeItemsTest, TheRandomLevelIsNeverOne) {
    vx::MazeItemPlace place;
    // chance roll, level roll, cell, the item (highest level, class, choice), location, end
    vb::ScriptRandom({0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f});
    vx::qvmazPlaceItem(place);
    EXPECT_EQ(place, (vx::MazeItemPlace{1, 1, 2}));
    EXPECT_EQ(mazetest::ModifiersAt(1, 1, 2).at(0).value, 5); // the first level-1 sword
}

TEST_F(MazeItemsTest, ALevelWithACapacityOfZeroIsNeverFull) {
    vx::Maze().dungeon.levels[2].ItemCapacity = 0;
    vx::Maze().mazeItems = vx::MazeItemIndex{1, {0, 1, 0}, {{4, 4, 2}}};
    vx::MazeItemPlace place;
    // chance, fullness roll, cell, the item, location, end
    vb::ScriptRandom({0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f});
    // Item number 0 asks for a random kind, here on a given level, so no level is rolled. The
    // fullness roll of 0.0 would be below any fullness above zero; that a second item is placed
    // shows that a capacity of 0 counts as no fullness at all.
    vx::qvmazPlaceItem(place, 0, 2);
    EXPECT_EQ(vx::Maze().mazeItems.totalCount, 2);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MazeItemsTest, AFullLevelGivesAnItemBack) {
    ASSERT_EQ(vx::qvWriteItemIndex(8, -1), 0);        // the unique Claymore was found before
    vx::Maze().dungeon.levels[2].ItemCapacity = 10;   // full at one item
    ASSERT_TRUE(vx::AddItemObjectToMaze(3, 2, 2, 2)); // the unique Claymore
    // The index is set by hand to match the cell, since the item to give back is looked up through
    // its entry.
    vx::Maze().mazeItems = vx::MazeItemIndex{1, {0, 1, 0}, {{2, 2, 2}}};
    view_.removed.clear();
    vx::MazeItemPlace place{9, 9, 9};
    // chance, fullness roll (50 < 100), then the next pass's chance roll ends it
    vb::ScriptRandom({0.1f, 0.5f, 0.9f});
    vx::qvmazPlaceItem(place, 0, 2);
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
    EXPECT_THAT(vx::Maze().mazeItems.levelCounts, ElementsAre(0, 0, 0));
    EXPECT_TRUE(mazetest::ModifiersAt(2, 2, 2).empty());
    EXPECT_TRUE(mazetest::ObjectsAt(2, 2, 2).empty());
    EXPECT_FALSE(vx::qvCheckItemIndex(8)) << "the unique item taken back is no longer found";
    EXPECT_EQ(place, (vx::MazeItemPlace{9, 9, 9}));
}

// The counts claim an item on level 2 while the only entry lies on level 3. The level therefore
// counts as full, but no entry can be given back, and both counts and entries must stay as they
// are.
TEST_F(MazeItemsTest, TakeBackOnALevelWithoutEntriesChangesNothing) {
    vx::Maze().dungeon.levels[2].ItemCapacity = 10;
    vx::Maze().mazeItems = vx::MazeItemIndex{1, {0, 1, 0}, {{2, 2, 3}}};
    vx::MazeItemPlace place;
    vb::ScriptRandom({0.1f, 0.5f, 0.9f});
    vx::qvmazPlaceItem(place, 0, 2);
    EXPECT_THAT(vx::Maze().mazeItems.levelCounts, ElementsAre(0, 1, 0));
    EXPECT_EQ(vx::Maze().mazeItems.entries.size(), 1u);
}

TEST_F(MazeItemsTest, CellsThatTakeNoItemAreSkipped) {
    SetCell(1, 1, 2, 0);    // no floor
    SetCell(2, 1, 2, 1, 1); // rock
    SetCell(3, 1, 2, 2);    // a drop-off
    vx::CellModifier noTp;
    noTp.kind = vx::ModNoTP;
    vx::AddModifier(2, noTp, Cell(4, 1, 2));
    // The stairs have a class value but do not block, and the pillar blocks but has no class
    // value, so each tests a separate reason to refuse a cell.
    vx::MazeObject stairs;
    stairs.kind = 1;
    vx::AddObject(2, stairs, Cell(1, 2, 2));
    vx::MazeObject pillar;
    pillar.kind = 2;
    vx::AddObject(2, pillar, Cell(2, 2, 2));
    vx::MazeItemPlace place;
    // Each pick uses a column and a row roll. On four columns, 0.0, 0.25, 0.5 and 0.75 give 1 to
    // 4, so the picks run through row 1 and then row 2. The first six cells are refused and the
    // seventh, column 3 of row 2, is taken.
    const float column[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f};
    const float row[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f};
    std::vector<float> script;
    for (int i = 0; i < 7; ++i) {
        script.push_back(column[i]);
        script.push_back(row[i]);
    }
    // The location roll of the placed item, then the chance roll that ends the run.
    script.insert(script.end(), {0.0f, 0.9f});
    vb::ScriptRandom(script);
    vx::qvmazPlaceItem(place, 5, 2);
    EXPECT_EQ(place, (vx::MazeItemPlace{3, 2, 2}));
}

// With all 16 cells turned to rock, the search for a cell has to give up by itself and leave the
// place alone.
TEST_F(MazeItemsTest, ALevelWithoutAFreeCellGetsNothing) {
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            SetCell(c, r, 2, 1, 1);
    vx::MazeItemPlace place{9, 9, 9};
    vx::qvmazPlaceItem(place, 5, 2);
    EXPECT_EQ(place, (vx::MazeItemPlace{9, 9, 9}));
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
}

// Random levels start at 2, so a single level leaves none to choose. The roll of 0.1 passes the
// chance, which makes the level choice the step that stops the run.
TEST_F(MazeItemsTest, ADungeonOfOneLevelGetsNoRandomItems) {
    mazetest::LoadDungeon(mazetest::MakeDungeon(1, 4, 4));
    vx::MazeItemPlace place;
    vb::ScriptRandom({0.1f, 0.0f});
    vx::qvmazPlaceItem(place);
    EXPECT_TRUE(vx::Maze().mazeItems.entries.empty());
    EXPECT_TRUE(reports_.empty());
}

// Choosing a random item kind ------------------------------------------------------------

TEST_F(MazeItemsTest, RandomChoiceTakesTheHighestFittingLevelOfTheClass) {
    // level 4: step 100 / 3; a roll of 0.99 gives the highest level 2 -> the level-1 kinds
    vb::ScriptRandom({0.99f, 0.0f, 0.7f});
    // The result is a table row, not an item number. No kind has level 2, so the choice falls back
    // to the Dagger and the Blade, and the second roll, 0.0, picks their class.
    EXPECT_EQ(vx::ChooseRandomItem(4), 1); // weights 50 + 50: a roll of 70 is the Blade
    // level 6: step 25; a roll of 0.999 gives the highest level 3: the Sabre, alone at its level
    Item(2).Frequency = 4;
    vb::ScriptRandom({0.999f, 0.0f, 0.3f});
    EXPECT_EQ(vx::ChooseRandomItem(6), 2);
}

TEST_F(MazeItemsTest, KindsNeverChosenAndTablesWithoutFittingKinds) {
    // A frequency of 0 gives the Dagger no weight, so even a roll of 0.0 passes it over for the
    // Blade in row 1.
    Item(0).Frequency = 0;
    vb::ScriptRandom({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(vx::ChooseRandomItem(2), 1);
    SetItems({ItemKind("Relic", 9, 5, 0)}); // no kind of a level the roll can reach
    vb::ScriptRandom({0.0f, 0.0f});
    // No choice is rolled when nothing fits. The answer is -1 because 0 is a valid row.
    EXPECT_EQ(vx::ChooseRandomItem(2), -1);
}

} // namespace
