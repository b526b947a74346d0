/*
 * Exercises the per-cell lists of objects and modifiers, the monster object chains of each
 * sub-group, and the files that store the index and the object kinds. Before each test the fixture
 * loads a dungeon of two small levels and a short kind table into the global vx::Maze() state.
 * Tests then add entries to its play set, or append to its base set, and read both back as one
 * joined list through GetObjects and GetModifiers. Since the tables are global, tests also reach
 * into them directly to check sizes, swap a whole set or damage encoded data. Error reports gather
 * in reports_, which tells a reported failure from a silent one.
 */
#include "client/maze/maze_object_index.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "client/foundation/multiplayer_window_link.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using mazetest::Kind;
using testing::ElementsAre;
using testing::HasSubstr;

// The kind is an index into the kind table filled by SetUp, so 1 is STAIRS, 2 is PILLAR and 3 is
// SWORD. The random test also uses numbers beyond the table, which the lists store like the
// others.
vx::MazeObject Object(std::int16_t kind, float x = 0) {
    vx::MazeObject o;
    o.kind = kind;
    o.offsetX = x;
    return o;
}

// A text shorter than 12 characters comes back from an index file padded with blanks, so a test
// that compares a text after a round trip must expect the padding.
vx::CellModifier Modifier(std::int16_t kind, std::int16_t value = 0, const std::string& text = "") {
    vx::CellModifier m;
    m.kind = kind;
    m.value = value;
    m.text = text;
    return m;
}

// Takes the count from the caller instead of the vector's size, because GetObjects leaves one
// zeroed entry behind for an empty cell. Going by the size would then list a kind 0 that is not in
// the cell.
std::vector<std::int16_t> KindsOf(const std::vector<vx::MazeObject>& objects, std::int16_t count) {
    std::vector<std::int16_t> kinds;
    for (std::int16_t i = 0; i < count; ++i)
        kinds.push_back(objects[static_cast<std::size_t>(i)].kind);
    return kinds;
}

// Two levels of 3 x 3: the play set of a new world keeps level 1's heads at 9..17 and
// level 2's at 0..8 (its first head is head 0).
class ObjectIndexTest : public mazetest::MazeTest {
  protected:
    void SetUp() override {
        MazeTest::SetUp();
        mazetest::LoadDungeon(mazetest::MakeDungeon(2, 3, 3));
        // The table keeps an entry 0 ahead of these, so they become kinds 1 to 3. Their classes
        // are 1, 0 and 7, and PILLAR alone is marked as blocking. The class search, blocking and
        // kind file tests depend on these values and on this order.
        mazetest::SetObjectKinds({Kind("STAIRS", 1), Kind("PILLAR", 0, 1), Kind("SWORD", 7)});
    }

    // Works on vectors of its own, so a test can call it between two checks without disturbing
    // objects_ and ids_.
    std::vector<std::int16_t> Kinds(std::int16_t level, std::int16_t cell) {
        std::vector<vx::MazeObject> objects;
        std::vector<std::int32_t> ids;
        // The vector is passed by reference, so it does not matter which argument is evaluated
        // first: GetObjects has filled it before the body of KindsOf runs.
        return KindsOf(objects, vx::GetObjects(level, objects, ids, cell));
    }

    std::vector<vx::MazeObject> objects_;
    // Pool indexes that go with objects_ position by position after a read that found something.
    // An empty cell leaves the old content here.
    std::vector<std::int32_t> ids_;
};

// The multiplayer window, open in the main menu: a save of single-player data tells it.
struct OpenMultiplayerWindow : vx::MultiplayerWindowLink {
    // With a window that counts as loaded, a save sends its notice to AddMessage, and lines keeps
    // it for the test to compare.
    bool Loaded() override { return true; }
    void AddMessage(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Removal goes by position in the cell's list, not by pool index. Taking out position 0 moves the
// second object up to position 0, while its pool index stays 2.
TEST_F(ObjectIndexTest, TwoPlayObjectsInAnEmptyCell) {
    EXPECT_EQ(vx::AddObject(1, Object(3), 5), 1);
    EXPECT_EQ(vx::AddObject(1, Object(2), 5), 2);
    ASSERT_EQ(vx::GetObjects(1, objects_, ids_, 5), 2);
    EXPECT_EQ(objects_[0].kind, 3);
    EXPECT_EQ(objects_[1].kind, 2);
    EXPECT_THAT(ids_, ElementsAre(1, 2));
    EXPECT_EQ(vx::RemoveObject(1, 0, 5), -1);
    ASSERT_EQ(vx::GetObjects(1, objects_, ids_, 5), 1);
    EXPECT_EQ(objects_[0].kind, 2);
    EXPECT_THAT(ids_, ElementsAre(2)); // pool indexes never change
}

// Positions given to RemoveObject count over the joined list. In cell 4 position 0 is the base
// object, which stays, and position 1 is the first play object, which goes; position 5 matches
// nothing and changes nothing.
TEST_F(ObjectIndexTest, BaseEntriesComeFirstAndCannotBeRemoved) {
    // AppendObject writes into the set it is handed, which is how a test gets an entry into the
    // base set; AddObject puts its entry into the play set.
    vx::AppendObject(vx::Maze().baseSet, 2, Object(1), 4);
    vx::AddObject(2, Object(3), 4);
    ASSERT_EQ(vx::GetObjects(2, objects_, ids_, 4), 2);
    EXPECT_EQ(objects_[0].kind, 1);
    EXPECT_EQ(objects_[1].kind, 3);
    EXPECT_THAT(ids_, ElementsAre(1, 1)); // each in its own set's pool
    vx::RemoveObject(2, 0, 4);
    EXPECT_THAT(Kinds(2, 4), ElementsAre(1, 3));
    vx::RemoveObject(2, 1, 4);
    EXPECT_THAT(Kinds(2, 4), ElementsAre(1));
    vx::RemoveObject(2, 5, 4); // past the end
    EXPECT_THAT(Kinds(2, 4), ElementsAre(1));
}

TEST_F(ObjectIndexTest, RemovingTheLastPlayNodeShrinksTheTableAndEmptiesTheHead) {
    vx::AddObject(2, Object(1), 1); // head 0 of the play set
    vx::RemoveObject(2, 0, 1);
    const vx::MazeObjectSet& play = vx::Maze().playSet;
    // Node 0 of the link table is never a real link, so a size of 1 means that no nodes are left.
    // In the same way the pool's 2 records are entry 0 and the one that was added.
    EXPECT_EQ(play.objectLinks.size(), 1u);
    EXPECT_EQ(play.cellHeads[0].objectCount, 0);
    EXPECT_EQ(play.cellHeads[0].firstObject, 0);
    EXPECT_EQ(play.objects.size(), 2u); // the record stays in the pool
}

// Starts with stale output from an imagined earlier call. The two old objects must shrink to a
// single zeroed one, so that element 0 can still be read, whereas the old id survives. A search
// for kind 0 therefore finds that zeroed entry at position 0 even though the cell is empty.
TEST_F(ObjectIndexTest, AnEmptyCellGivesOneZeroedEntryAndLeavesTheIds) {
    ids_ = {42};
    objects_ = {Object(9), Object(9)};
    EXPECT_EQ(vx::GetObjects(1, objects_, ids_, 2), 0);
    ASSERT_EQ(objects_.size(), 1u);
    EXPECT_EQ(objects_[0].kind, 0);
    EXPECT_THAT(ids_, ElementsAre(42));
    EXPECT_EQ(vx::QVCheckForObject(0, objects_), 0); // callers test the count first
}

TEST_F(ObjectIndexTest, PlayEntriesAreListedWhenTheSystemHasNoBaseSet) {
    // Replacing the base set with a default-built one stands for a system without base objects.
    // The listing must then fall back to the play entries alone and file no report.
    vx::Maze().baseSet = vx::MazeObjectSet{};
    vx::AddObject(1, Object(2), 3);
    EXPECT_THAT(Kinds(1, 3), ElementsAre(2));
    EXPECT_TRUE(reports_.empty());
}

// Levels and cells count from 1, so level 0, cell 0 and level 3 of a two-level dungeon all lie
// outside.
TEST_F(ObjectIndexTest, PositionsOutsideTheDungeonHoldNothing) {
    EXPECT_EQ(vx::GetObjects(3, objects_, ids_, 1), 0);
    EXPECT_EQ(vx::GetObjects(1, objects_, ids_, 0), 0);
    EXPECT_EQ(vx::GetObjects(0, objects_, ids_, 1), 0);
    EXPECT_EQ(vx::AddObject(3, Object(1), 1), 0);
    // One report after three reads and one add shows that reads outside the dungeon stay silent
    // and that only the add complains.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(")QVObjectModule:AddObject!"));
    EXPECT_EQ(vx::AddModifier(1, Modifier(2), 0), 0);
    EXPECT_THAT(reports_.back(), HasSubstr(")QVModifierModule:AddModifier!"));
    EXPECT_EQ(vx::Maze().playSet.objects.size(), 1u); // nothing half-added
}

TEST_F(ObjectIndexTest, AddedModifiersCarryTheirPoolIndex) {
    // AddModifier answers -1 for success and 0 for failure, unlike AddObject, which gives a
    // positive number. The pool index has to be read from the id field of the listed modifier
    // instead.
    EXPECT_EQ(vx::AddModifier(1, Modifier(vx::ModWater), 3), -1);
    EXPECT_EQ(vx::AddModifier(1, Modifier(vx::ModPit), 3), -1);
    std::vector<vx::CellModifier> modifiers;
    ASSERT_EQ(vx::GetModifiers(1, modifiers, ids_, 3), 2);
    EXPECT_EQ(modifiers[0].id, 1);
    EXPECT_EQ(modifiers[1].id, 2);
    // The two lookups answer in different terms. For the pit GetModifierIdByKind gives its pool
    // index 2, with 0 for not found, while QVCheckForModifier gives its list position 1, with -1
    // for not found.
    EXPECT_EQ(vx::GetModifierIdByKind(vx::ModPit, modifiers), 2);
    EXPECT_EQ(vx::GetModifierIdByKind(vx::ModLava, modifiers), 0);
    EXPECT_EQ(vx::QVCheckForModifier(vx::ModPit, modifiers), 1);
    EXPECT_EQ(vx::QVCheckForModifier(vx::ModLava, modifiers), -1);
    vx::RemoveModifier(1, 0, 3);
    ASSERT_EQ(vx::GetModifiers(1, modifiers, ids_, 3), 1);
    EXPECT_EQ(modifiers[0].kind, vx::ModPit);
}

// Random adds and removes over a few cells of both levels, compared after every step
// with plain lists: every list keeps its order and the link tables stay dense.
TEST_F(ObjectIndexTest, RemovingNodesKeepsEveryListInOrder) {
    struct Cell {
        std::int16_t level, cell;
    };
    const std::vector<Cell> cells = {{1, 1}, {1, 9}, {2, 1}, {2, 5}, {2, 9}};
    // The expected kinds of each cell in list order, keyed by level and cell. One list serves
    // objects and modifiers alike, because every step does the same to both.
    std::map<std::pair<int, int>, std::vector<std::int16_t>> model;
    // The fixed seed, used with plain remainders instead of a library distribution, gives the same
    // steps on every run and platform, so a failing step number can be reproduced.
    std::mt19937 random(20240601);
    std::int16_t nextKind = 1;
    for (int step = 0; step < 600; ++step) {
        const Cell c = cells[random() % cells.size()];
        auto& list = model[{c.level, c.cell}];
        // An empty list must take an add, since there is no position to remove and the remainder
        // by its size below would divide by zero. Otherwise three of the five outcomes add, so the
        // lists tend to grow while removals still hit their heads, middles and tails.
        if (list.empty() || random() % 5 < 3) {
            vx::AddObject(c.level, Object(nextKind), c.cell);
            vx::AddModifier(c.level, Modifier(nextKind), c.cell);
            // Each added kind is used once, so a node that is swapped, lost or listed twice shows
            // up as a different sequence.
            list.push_back(nextKind++);
        } else {
            const auto position = static_cast<std::int16_t>(random() % list.size());
            vx::RemoveObject(c.level, position, c.cell);
            vx::RemoveModifier(c.level, position, c.cell);
            list.erase(list.begin() + position);
        }
        // Counts the live nodes over all cells in use, which is what the shared link tables must
        // hold.
        std::size_t total = 0;
        for (const Cell& each : cells) {
            const auto& expected = model[{each.level, each.cell}];
            total += expected.size();
            ASSERT_EQ(Kinds(each.level, each.cell), expected) << "step " << step;
            std::vector<vx::CellModifier> modifiers;
            const std::int16_t count = vx::GetModifiers(each.level, modifiers, ids_, each.cell);
            ASSERT_EQ(count, static_cast<std::int16_t>(expected.size()));
            for (std::int16_t i = 0; i < count; ++i)
                ASSERT_EQ(modifiers[static_cast<std::size_t>(i)].kind, expected[static_cast<std::size_t>(i)]);
        }
        // The extra one is node 0. A removal that left a hole, or dropped a node of another cell's
        // list, would make the size drift from the model.
        ASSERT_EQ(vx::Maze().playSet.objectLinks.size(), total + 1) << "step " << step;
        ASSERT_EQ(vx::Maze().playSet.modifierLinks.size(), total + 1) << "step " << step;
    }
    EXPECT_TRUE(reports_.empty());
}

// Kind -2 stands for a particle emitter. The search for class 0 meets it at position 2 and gives
// up, although the pillar at position 3 has that class. QVCheckForObject compares kinds and walks
// past the emitter, so it does find the pillar at 3.
TEST_F(ObjectIndexTest, SearchesByClassStopAtAParticleEmitter) {
    const std::vector<vx::MazeObject> objects = {Object(3), Object(1), Object(-2), Object(2)};
    EXPECT_EQ(vx::GetObjectIndexByClass(7, objects), 0);
    EXPECT_EQ(vx::GetObjectIndexByClass(1, objects), 1);
    EXPECT_EQ(vx::GetObjectIndexByClass(0, objects), -1); // the emitter ends the search before the pillar
    EXPECT_EQ(vx::GetObjectIndexByClass(7, std::vector<vx::MazeObject>{}), -1);
    EXPECT_EQ(vx::QVCheckForObject(2, objects), 3);
    EXPECT_EQ(vx::QVCheckForObject(4, objects), -1);
}

// Stairs alone do not block. The pillar is put into the base set to show that both sets are looked
// at, and the answer then becomes -1, the Basic value for true.
TEST_F(ObjectIndexTest, BlockingObjects) {
    vx::AddObject(1, Object(1), 2);
    EXPECT_EQ(vx::QVGetBlockingObjects(1, 2), 0);
    vx::AppendObject(vx::Maze().baseSet, 1, Object(2), 2);
    EXPECT_EQ(vx::QVGetBlockingObjects(1, 2), -1);
    EXPECT_EQ(vx::QVGetBlockingObjects(3, 2), 0); // above the level count
}

TEST_F(ObjectIndexTest, StringIdLookupIgnoresCaseAndBlanks) {
    // The blank in front fills the sixth character of the stored id. The lookup moves it to the
    // end, so the table itself changes from a search.
    vx::Maze().objectKinds.kinds[2].stringId = " PILLA";
    EXPECT_EQ(vx::GetObjectKindFromStringID("stairs"), 1);
    EXPECT_EQ(vx::GetObjectKindFromStringID(" pilla "), 2);
    EXPECT_EQ(vx::Maze().objectKinds.kinds[2].stringId, "PILLA "); // trimmed in place
    // An unknown id gives 0, which is also the index of the table's entry 0, so callers have to
    // treat 0 as not found.
    EXPECT_EQ(vx::GetObjectKindFromStringID("ZZZ"), 0);
}

TEST_F(ObjectIndexTest, ModifierKindNames) {
    const auto& names = vx::Maze().modifierKindNames;
    // This has to be an ASSERT: the lines below index up to 28, and a shorter table would be read
    // past its end.
    ASSERT_EQ(names.size(), 29u);
    EXPECT_EQ(names[0], "<NONE>");
    EXPECT_EQ(names[11], "Description");
    EXPECT_EQ(names[15], "Item");
    EXPECT_EQ(names[24], "Pit");
    EXPECT_EQ(names[26], "Teleporter");
    EXPECT_EQ(names[28], "Enter City");
}

// Monster objects ------------------------------------------------------------------------

std::vector<std::int32_t> Handles(std::int32_t group, std::int32_t subGroup) {
    // Reads a sub-group's chain from its first entry to its last, which is the order in which the
    // entries were added.
    std::vector<std::int32_t> handles;
    const auto& list = vx::Maze().groupMonsterObjects.at(static_cast<std::size_t>(group));
    std::int32_t index = list.first[subGroup];
    // Follows the chain by its stored count and not until the end mark. The check for -1
    // afterwards then catches both a wrong count and a chain that runs on; for an empty sub-group
    // it requires the first index to be -1.
    for (std::int32_t i = 0; i < list.count[subGroup]; ++i) {
        const auto& entry = vx::Maze().monsterObjects.at(static_cast<std::size_t>(index));
        handles.push_back(entry.handle);
        index = entry.next;
    }
    EXPECT_EQ(index, -1);
    return handles;
}

TEST_F(ObjectIndexTest, MonsterObjectsOfASubGroup) {
    vx::ResetMonsterObjects(3);
    // The tens digit of a handle is its sub-group, so 21 goes to sub-group 2. Adding them
    // interleaved makes the two chains cross in the shared pool, which puts the relinking on
    // removal to the test.
    for (std::int32_t handle : {11, 21, 12, 22, 13}) {
        const std::int32_t index = vx::AddMonsterObject(1, handle / 10);
        vx::Maze().monsterObjects[static_cast<std::size_t>(index)].handle = handle;
    }
    EXPECT_THAT(Handles(1, 1), ElementsAre(11, 12, 13));
    EXPECT_THAT(Handles(1, 2), ElementsAre(21, 22));
    EXPECT_EQ(vx::RemoveMonsterObject(1, 1), 11); // the oldest
    EXPECT_THAT(Handles(1, 1), ElementsAre(12, 13));
    EXPECT_THAT(Handles(1, 2), ElementsAre(21, 22));
    // With a handle given, the entry is taken from wherever it sits in the chain, here from the
    // tail.
    EXPECT_EQ(vx::RemoveMonsterObject(1, 2, 22), 22);
    EXPECT_THAT(Handles(1, 2), ElementsAre(21));
    EXPECT_THAT(Handles(1, 1), ElementsAre(12, 13));
    // Five adds less two removals leave three live entries, so a size of 4 means one extra entry
    // and no holes. The pool is packed on removal, and an index kept from before may no longer
    // fit.
    EXPECT_EQ(vx::Maze().monsterObjects.size(), 4u);

    // A handle that is not in the chain gives 0 and a report, and leaves the chain as it was.
    EXPECT_EQ(vx::RemoveMonsterObject(1, 1, 99), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "RemoveMonsterObject: Object not found 99");
    EXPECT_THAT(Handles(1, 1), ElementsAre(12, 13));
    EXPECT_EQ(vx::RemoveMonsterObject(2, 0), 0); // an empty sub-group
    EXPECT_EQ(vx::AddMonsterObject(1, 5), 0);    // sub-groups run 0..4
}

// Files ------------------------------------------------------------------------------------

TEST_F(ObjectIndexTest, IndexDataReadsBackAsTheSameTables) {
    vx::AddObject(1, Object(1, 0.5f), 2);
    vx::AddObject(1, Object(2), 2);
    vx::AddModifier(2, Modifier(vx::ModTeleporter, 0, "3,3,1"), 7);
    vx::RemoveObject(1, 0, 2); // leaves an unreferenced pooled record
    const vx::MazeObjectSet& play = vx::Maze().playSet;
    vx::MazeObjectSet read;
    vx::ParseMazeObjectIndexData(vx::MazeObjectIndexData(play), "test", read);
    ASSERT_EQ(read.objects.size(), play.objects.size());
    // Object 1 was removed from its cell, yet its record is still written and read back, because
    // pool indexes must stay valid for the links.
    EXPECT_EQ(read.objects[1].offsetX, 0.5f);
    EXPECT_EQ(read.levelHeads.size(), play.levelHeads.size());
    EXPECT_EQ(read.cellHeads.size(), play.cellHeads.size());
    // Node 0 and the one link that remains; the pool beside it still counts both added objects.
    EXPECT_EQ(read.objectLinks.size(), 2u);
    EXPECT_EQ(read.modifiers[1].text, "3,3,1       ");
    // Equal sizes do not prove that the links are right. Putting the read set in place lets
    // GetObjects walk its heads and nodes.
    vx::Maze().playSet = read;
    EXPECT_THAT(Kinds(1, 2), ElementsAre(2));
}

// One way to spoil a valid index file: the four bytes at offset are replaced by value, and the
// refusal must contain message. The case offset 30 + 76 + 24 + 12 = 142 is the start of object
// link node 1, as node 0 takes the 12 bytes before it.
struct IndexDamage {
    std::string name;
    std::size_t offset; // data offset of a Long to overwrite
    std::int32_t value;
    std::string message;
};

// GoogleTest calls this to show a parameter; without it a failure would print the raw bytes of the
// struct.
void PrintTo(const IndexDamage& c, std::ostream* os) {
    *os << c.name;
}

class IndexDamageTest : public ObjectIndexTest, public testing::WithParamInterface<IndexDamage> {};

TEST_P(IndexDamageTest, IsRefused) {
    // The case offsets are worked out for exactly this content, one object besides entry 0. Adding
    // more here would shift the tables behind the pool.
    vx::AddObject(1, Object(1), 2);
    mazetest::Bytes data = vx::MazeObjectIndexData(vx::Maze().playSet);
    const IndexDamage& c = GetParam();
    // Longs are stored low byte first, so -5 becomes FB FF FF FF. The unsigned cast keeps the
    // shift well defined for negative values.
    for (std::size_t i = 0; i < 4; ++i)
        data.at(c.offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value) >> (8 * i));
    vx::MazeObjectSet read;
    try {
        vx::ParseMazeObjectIndexData(data, "VEXMORObjectsISP.VXD", read);
        FAIL() << "accepted";
    } catch (const vx::DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
}

// Counts at data offsets 6.. (objects, level heads, object links, cell heads, modifiers,
// modifier links); the tables from 30: two objects (76 bytes), three level heads (24),
// then the object links.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexDamageTest,
    testing::ValuesIn(std::vector<IndexDamage>{
        {"NoEntryZero", 6, 0, "table 1 count 0 is out of range"},
        {"HostileCount", 18, 0x40000000, "table 4 count 1073741824 is out of range"},
        {"NegativeCount", 26, -5, "table 6 count -5 is out of range"},
        {"LinkToAMissingObject", 30 + 76 + 24 + 12, 77, "object link node 1 links outside its tables"},
        {"LinkToAMissingNode", 30 + 76 + 24 + 12 + 4, 9, "object link node 1 links outside its tables"},
        {"LevelHeadPastTheHeads", 30 + 76 + 4, 5000, "level head 0 lies outside the cell heads"},
    }),
    vxtest::ParamName());

TEST_F(ObjectIndexTest, PlaySetSaveAndLoad) {
    OpenMultiplayerWindow window;
    // Puts the window into its service slot for the length of this test, so that the save finds
    // it.
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot(window);
    vx::AddObject(2, Object(3), 9);
    ASSERT_EQ(vx::SaveMazeObjectIndexData(true, "", true), 0);
    EXPECT_THAT(window.lines, ElementsAre("*** Saving Single-player game data! ***"));
    EXPECT_EQ(UnsealedData("VEXMORObjectsISP.VXD"), vx::MazeObjectIndexData(vx::Maze().playSet));
    EXPECT_EQ(data_.loading.caption, "Saving");
    EXPECT_EQ(data_.loading.info, "Saving Game Object Data...");
    EXPECT_EQ(data_.loading.steps, 6);
    EXPECT_EQ(data_.loading.unloads, 1);
    // Clears the set, so the object found in cell 9 afterwards can only have come from the file.
    vx::Maze().playSet = vx::MazeObjectSet{};
    ASSERT_EQ(vx::LoadMazeObjectIndexData(true), 0);
    EXPECT_THAT(Kinds(2, 9), ElementsAre(3));
}

TEST_F(ObjectIndexTest, SaveWhileConnectedWritesNothing) {
    // Writes a file first, while not connected, to have bytes to compare with. The object added
    // next would change them if the second save went through.
    ASSERT_EQ(vx::SaveMazeObjectIndexData(false, "", true), 0);
    const mazetest::Bytes before = ReadDisk("VEXMORObjectsISP.VXD");
    vx::AddObject(2, Object(3), 9);
    vx::Flags().Connected = true;
    OpenMultiplayerWindow window;
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot(window);
    EXPECT_EQ(vx::SaveMazeObjectIndexData(false, "", true), -1);
    EXPECT_EQ(ReadDisk("VEXMORObjectsISP.VXD"), before);
    EXPECT_TRUE(window.lines.empty());
}

TEST_F(ObjectIndexTest, MissingIndexFileLeavesTheSet) {
    vx::AddObject(2, Object(3), 9);
    // A missing index file counts as nothing to load: the result is still 0 and the set in memory
    // stays.
    EXPECT_EQ(vx::LoadMazeObjectIndexData(true), 0);
    EXPECT_THAT(Kinds(2, 9), ElementsAre(3));
}

TEST_F(ObjectIndexTest, ObjectKindFile) {
    // A copy, so that clearing the global tables below does not touch what was written.
    vx::ObjectKindTables tables = vx::Maze().objectKinds;
    tables.fileList = {"objects/", "more"};
    ASSERT_EQ(vx::WriteObjectKindFile(tables), 0);
    vx::Maze().objectKinds = {};
    ASSERT_EQ(vx::LoadObjects(), 0);
    const vx::ObjectKindTables& read = vx::Maze().objectKinds;
    EXPECT_THAT(read.fileList, ElementsAre("objects/", "more"));
    ASSERT_EQ(read.kinds.size(), 4u);
    EXPECT_EQ(read.kinds[3].classValue, 7);
    // One handle slot for each kind, entry 0 included.
    EXPECT_EQ(read.defHandles.size(), 4u);
    // Unlike the index file, a missing kind file does not keep the old tables: loading succeeds
    // and leaves only entry 0.
    std::filesystem::remove(SystemPath("VEXMORObjects.VXD"));
    ASSERT_EQ(vx::LoadObjects(), 0);
    EXPECT_EQ(vx::Maze().objectKinds.kinds.size(), 1u);
}

TEST_F(ObjectIndexTest, ObjectKindFileWithAHostileCountIsRefused) {
    mazetest::Bytes data = vx::ObjectKindFileData(vx::Maze().objectKinds);
    // Low byte first, FF 70 reads as 0x70FF = 28927. That is positive even as a 16-bit number, so
    // it is an upper limit that refuses it and not a sign check.
    data.at(8) = 0xFF; // the kind count after an empty file list: 0x00FF... kinds
    data.at(9) = 0x70;
    SealFile("VEXMORObjects.VXD", data);
    EXPECT_EQ(vx::LoadObjects(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("object kind count 28927 out of range"));
    EXPECT_THAT(reports_[0], HasSubstr(")QVObjectModule:LoadObjects!"));
}

} // namespace
