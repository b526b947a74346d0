// The default game system's monster kinds and treasure lists, written by the generator
// and read back with the game's own reader, hold what generation and treasure rely on.
#include <gtest/gtest.h>

#include "client/data/base_data_files.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tools/generator/monster_kinds.hpp"

namespace {

// Sends the generator's starter monsters through a full round trip: built in memory, written to
// the data folder, then loaded by the game's reader into the global tables. built_ keeps the
// source rows as the expected side of the comparison. SetUp stops at the first failed step, so the
// tests work on tables that were loaded without a report.
class GeneratedMonstersTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        built_ = vx::generator::BuildStarterMonsters();
        ASSERT_EQ(vx::generator::WriteMonstersFile(built_, (dir_ / "Vexmor").string() + "/"), 0);
        // Emptied first, so that whatever the tables hold afterwards came from the file.
        vx::ResetGameTables();
        ASSERT_EQ(vx::qvReadDataFile(vx::kMonstersFile), 0);
        ASSERT_TRUE(reports_.empty()) << reports_.front();
    }
    vx::MonsterTables built_;
};

TEST_F(GeneratedMonstersTest, KindsReadBackFieldByFieldInLikeTypeAndLevelOrder) {
    ASSERT_GE(vx::MonsterCount(), 3);
    for (int i = 0; i < vx::MonsterCount(); ++i) {
        const vx::MonsterRecord kind = vx::MonsterKind(i);
        // Compares row i with row i, so a change of order fails as well as a changed field.
        EXPECT_EQ(kind, vx::MonsterRecordOf(built_.MonsterTable[static_cast<std::size_t>(i)]));
        // Two kinds sharing an ID could not both be found at their own index.
        EXPECT_EQ(vx::monGetTypeIndex(kind.ID), i) << "IDs are unique";
        EXPECT_GT(kind.BaseHits, 0);
        EXPECT_GT(kind.Level, 0) << "the level factor takes its logarithm";
        if (i > 0) {
            const vx::MonsterRecord before = vx::MonsterKind(i - 1);
            // Within one LikeType the encounter level may repeat but not fall.
            EXPECT_TRUE(before.LikeType < kind.LikeType ||
                        (before.LikeType == kind.LikeType && before.EncounterLevel <= kind.EncounterLevel))
                << kind.Name;
        }
    }
}

TEST_F(GeneratedMonstersTest, EveryKindsTreasureListParsesAndYieldsAPick) {
    for (int i = 0; i < vx::MonsterCount(); ++i) {
        const vx::MonsterRecord kind = vx::MonsterKind(i);
        SCOPED_TRACE(kind.Name);
        const int list = vx::monFindParsedTreasure(kind.Treasure);
        // A negative index turns into a huge size_t, so at() throws instead of reading outside the
        // table.
        EXPECT_EQ(vx::Tables().monsters.TreasureStringTable.at(static_cast<std::size_t>(list)).Id,
                  kind.Treasure);
        std::vector<vx::TreasureClause> clauses;
        ASSERT_TRUE(vx::monParseTreasureString(kind.Treasure, clauses));
        // Scripted anew for each kind, so one kind's pick doesn't depend on how many draws the
        // kinds before it used.
        vb::ScriptRandom({0.5f, 0.5f, 0.5f});
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses);
        EXPECT_GE(pick.Gold, 0);
        EXPECT_EQ(pick.ItemID, -1); // the default system's item table is empty here
    }
    std::vector<vx::TreasureClause> none;
    EXPECT_FALSE(vx::monParseTreasureString(0, none)); // key 0 is the empty list
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

} // namespace
