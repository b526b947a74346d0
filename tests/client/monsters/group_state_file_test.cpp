// The group state file: its exact bytes, a round trip of every field, a new world's file,
// and damaged or hostile files refused with the tables kept.
#include <gtest/gtest.h>

#include "client/data/secured_files.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/monsters/group_state_file.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

// The group file is sealed for this owner value; a file sealed for another one is refused.
constexpr std::int32_t kOwner = 4242;

class GroupStateFileTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::System().SystemOwnerValue = kOwner;
    }

    // Every slot and treasure given values of its own.
    static void FillTables() {
        // The loop also fills slot 12, the extra last one that is never written to the file, so
        // the round trip can show it coming back as zero.
        auto& state = vx::Groups();
        for (std::size_t i = 0; i < state.MonsInfoTable.size(); ++i) {
            vx::MonsInfo& m = state.MonsInfoTable[i];
            m.Attack = static_cast<std::int16_t>(100 + i);
            m.Hits = static_cast<std::int16_t>(i);
            m.KindIndex = static_cast<std::int16_t>(i % 3);
            m.Count = 2;
            // Quarters of this size are exact in a float, so the round trip can be compared for
            // equality.
            m.LastTime = 30000.25f + static_cast<float>(i);
            m.NameLevel = 1;
            m.ShownKindIndex = 1;
            // Above 65535, so a number cut to 16 bits would show.
            m.BountyNumber = static_cast<std::int32_t>(70000 + i);
            m.Kills = -3;
        }
        for (std::size_t g = 0; g < state.TreasureInfoTable.size(); ++g) {
            vx::TreasureInfo& t = state.TreasureInfoTable[g];
            t.ContainerKind = 2;
            t.OwnerID = static_cast<std::int16_t>(g + 10);
            t.Gold = 123456 + static_cast<std::int64_t>(g);
            t.MagicLock = -1;
            t.ItemID = -1;
            t.Opened = -1;
        }
    }
};

// Unsealed, the file is a 16-byte header, twelve sub-groups of 40 bytes and three treasures of 26:
// 16 + 480 + 78 = 574. Sealing adds 12 bytes, which gives 586. The 186 per group is 4 x 40 + 26.
TEST_F(GroupStateFileTest, TheFileHoldsTheHeaderThenSubGroupsThenTreasures) {
    FillTables();
    ASSERT_EQ(vx::QVWriteMonGroupFile(), 0);
    EXPECT_EQ(ReadDisk(vx::kGroupStateFileName).size(), 586u); // 28 + 186 x 3
    const mazetest::Bytes data = UnsealedData(vx::kGroupStateFileName);
    ASSERT_EQ(data.size(), 574u);
    EXPECT_EQ(mazetest::Bytes(data.begin(), data.begin() + 6), mazetest::Bytes(6, 0));
    EXPECT_EQ(mazetest::IntegerAt(data, 6), 1);  // levels
    EXPECT_EQ(mazetest::IntegerAt(data, 8), 4);  // rows
    EXPECT_EQ(mazetest::IntegerAt(data, 10), 4); // columns
    EXPECT_EQ(mazetest::LongAt(data, 12), 3);    // groups
    // Slot 5 (group 1, sub-group 1) is the sixth record of 40 bytes.
    const std::size_t slot5 = 16 + 5 * 40;
    EXPECT_EQ(mazetest::IntegerAt(data, slot5), 105);
    // Slot 5 starts at 216, so this number lies at 242. The file form is packed: the two-byte hole
    // that the memory image has before this field is absent.
    EXPECT_EQ(mazetest::LongAt(data, slot5 + 26), 70005); // BountyNumber right after ShownKindIndex
    // Treasure of group 2 after the twelve sub-groups.
    const std::size_t treasure2 = 16 + 12 * 40 + 2 * 26;
    EXPECT_EQ(mazetest::IntegerAt(data, treasure2 + 2), 12);
    // Gold takes eight bytes; the low four are enough for 123456 + 2.
    EXPECT_EQ(mazetest::LongAt(data, treasure2 + 4), 123458);
    // The last field of the last treasure, at 548 + 24 = 572, ends the file at 574.
    EXPECT_EQ(mazetest::IntegerAt(data, treasure2 + 24), -1);
}

TEST_F(GroupStateFileTest, WritingAndReadingBackKeepsEveryField) {
    FillTables();
    const vx::MonsterGroupState written = vx::Groups();
    ASSERT_EQ(vx::QVWriteMonGroupFile(), 0);
    vx::SizeGroupTables(vx::Groups(), 3);
    // Chest objects have no place in the file. The 5 is planted so that the zeros expected below
    // must come from the read resetting them.
    vx::Groups().ChestObjects[1] = 5;
    ASSERT_EQ(vx::QVReadMonGroupFile(), 0);
    // Slot 12 lives in memory only: it reads back as zero.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(vx::Groups().MonsInfoTable[i], written.MonsInfoTable[i]) << i;
    EXPECT_EQ(vx::Groups().MonsInfoTable[12], vx::MonsInfo{});
    EXPECT_EQ(vx::Groups().TreasureInfoTable, written.TreasureInfoTable);
    EXPECT_EQ(vx::Groups().ChestObjects, std::vector<std::int32_t>(3, 0));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(GroupStateFileTest, ANewWorldsFileReadsAsBlankGroups) {
    ASSERT_EQ(vx::qvCreateMonGroupFile(), 0);
    // Filled after the file is created, so the zero records found below come from reading it and
    // not from tables that were empty before.
    FillTables();
    ASSERT_EQ(vx::QVReadMonGroupFile(), 0);
    for (const vx::MonsInfo& m : vx::Groups().MonsInfoTable)
        EXPECT_EQ(m, vx::MonsInfo{});
    for (const vx::TreasureInfo& t : vx::Groups().TreasureInfoTable)
        EXPECT_EQ(t, vx::TreasureInfo{});
    EXPECT_TRUE(reports_.empty());
}

TEST_F(GroupStateFileTest, WhileTheServerOwnsTheGroupsEverySlotReadsZero) {
    FillTables();
    ASSERT_EQ(vx::QVWriteMonGroupFile(), 0);
    // Set only after the filled tables are on disk: the read still succeeds, but the sub-group
    // records in the file must not reach the tables.
    vx::Groups().SharedDungeonState = true;
    ASSERT_EQ(vx::QVReadMonGroupFile(), 0);
    for (const vx::MonsInfo& m : vx::Groups().MonsInfoTable)
        EXPECT_EQ(m, vx::MonsInfo{}); // KindIndex 0 and BountyNumber 0, not the blank record
}

// The damage is done to the unsealed bytes, which are then sealed again, so each case gets past
// the seal and reaches the parser.
struct DamagedCase {
    const char* name;
    std::function<void(mazetest::Bytes&)> damage;
};

TEST_F(GroupStateFileTest, ADamagedFileIsRefusedAndTheTablesAreKept) {
    FillTables();
    ASSERT_EQ(vx::QVWriteMonGroupFile(), 0);
    const mazetest::Bytes good = UnsealedData(vx::kGroupStateFileName);
    // The good data is 574 bytes. A cut to 100 falls in the third sub-group (bytes 96 to 135), a
    // cut to 9 in the middle of the row count, and a cut to 6 leaves no sizes at all.
    const DamagedCase cases[] = {
        {"cut inside the last treasure", [](mazetest::Bytes& d) { d.resize(d.size() - 1); }},
        {"cut inside the sub-groups", [](mazetest::Bytes& d) { d.resize(100); }},
        {"cut inside the header", [](mazetest::Bytes& d) { d.resize(9); }},
        {"only the version text", [](mazetest::Bytes& d) { d.resize(6); }},
    };
    // The reader must fill the tables only once the whole file has parsed: in the first case every
    // sub-group is complete and just one byte of the last treasure is absent.
    const vx::MonsterGroupState before = vx::Groups();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that exactly one report per refused read can be asserted.
        reports_.clear();
        mazetest::Bytes data = good;
        c.damage(data);
        SealFile(vx::kGroupStateFileName, data, kOwner);
        EXPECT_EQ(vx::QVReadMonGroupFile(), -2);
        EXPECT_EQ(vx::Groups().MonsInfoTable, before.MonsInfoTable);
        EXPECT_EQ(vx::Groups().TreasureInfoTable, before.TreasureInfoTable);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find("MONSMOD:QVReadMonGroupFile"), std::string::npos);
        // The file on disk stays sealed: it still unseals as what was written.
        EXPECT_EQ(UnsealedData(vx::kGroupStateFileName), data);
    }
}

TEST_F(GroupStateFileTest, AMissingOrForeignFileIsRefused) {
    FillTables();
    const vx::MonsterGroupState before = vx::Groups();
    // Nothing has been written yet in this test, so this read finds no file; a missing file gives
    // the same -2 as a damaged one.
    EXPECT_EQ(vx::QVReadMonGroupFile(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    // Sealed for another owner, or not sealed at all.
    SealFile(vx::kGroupStateFileName, mazetest::Bytes(16 + 3 * 186, 0), kOwner + 1);
    EXPECT_EQ(vx::QVReadMonGroupFile(), -2);
    WriteDisk(vx::kGroupStateFileName, mazetest::Bytes(600, 0x41));
    EXPECT_EQ(vx::QVReadMonGroupFile(), -2);
    EXPECT_EQ(vx::Groups().MonsInfoTable, before.MonsInfoTable);
}

// The dungeon has three groups and the tables two. The write is refused with -3 before a file
// appears, so no short file is left for a later read.
TEST_F(GroupStateFileTest, WritingTablesSmallerThanTheDungeonFails) {
    vx::SizeGroupTables(vx::Groups(), 2);
    EXPECT_EQ(vx::QVWriteMonGroupFile(), -3);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("MONSMOD:QVWriteMonGroupFile"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SystemPath(vx::kGroupStateFileName)));
}

TEST_F(GroupStateFileTest, TheParserChecksTheGroupCountBeforeItAllocates) {
    mazetest::Bytes data(16, 0);
    vx::MonsterGroupState into;
    // The count is an argument, apart from the one in the data. A million groups would need
    // 186,000,000 bytes of records, and only a header is given; the untouched single slot shows
    // that nothing was sized for them.
    EXPECT_THROW(vx::ParseGroupStateData(data, 1000000, false, into), vx::DataError);
    EXPECT_EQ(into.MonsInfoTable.size(), 1u);
    vx::ParseGroupStateData(data, 0, false, into);
    // The table has four slots per group plus one, so no groups leaves one slot, as three groups
    // give thirteen.
    EXPECT_EQ(into.MonsInfoTable.size(), 1u);
    EXPECT_TRUE(into.TreasureInfoTable.empty());
}

} // namespace
