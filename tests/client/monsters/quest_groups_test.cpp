// Guild quest groups: the areas that suit a kind, found in scan order and picked evenly,
// the climb through the levels, and the refusals.
#include <gtest/gtest.h>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/quest_groups.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

// Checks where guild quests are placed in a 4 by 4 dungeon of three levels. SetUp fills each level
// with group 1, which suits no kind here; a test then adds a kind with QuestKind and lays suitable
// groups over it with SetGroup or Fill. The search writes the chosen cell into a QuestPlace.
// Scripted random rolls fix the choice, and a place preset to 9,9,9 shows when nothing was
// written.
class QuestGroupsTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        mazetest::LoadDungeon(mazetest::MakeDungeon(3, 4, 4, 5));
        vx::SizeGroupTables(vx::Groups(), 5);
        vx::Maze().dungeon.groupCellIndex.resize(5);
        Leader().MazeLevel = 1;
        Leader().MazeX = 1;
        Leader().MazeZ = 1;
        // Groups 2 and 3 admit like-type 4; group 4 the family 7; group 1 nothing.
        vx::SetLikeTypeMask(Definition(2), 1 << 4);
        vx::SetLikeTypeMask(Definition(3), 1 << 4);
        vx::SetDefinitionFamily(Definition(4), 7);
        vx::SetLikeTypeMask(Definition(0), 1 << 4); // never chosen all the same
        for (int level = 1; level <= 3; ++level)
            Fill(level, 1);
    }
    static vx::GroupDefinition& Definition(int group) {
        return vx::Maze().dungeon.groupDefinitions.at(static_cast<std::size_t>(group));
    }
    static void SetGroup(int column, int row, int level, int group) {
        const auto index =
            vx::QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level));
        vx::Maze().dungeon.cells.at(static_cast<std::size_t>(index)).words[vx::WordGroup] =
            static_cast<std::int16_t>(group);
    }
    // Overwrites all 16 cells of the level, so single cells must be set after it. The bounds match
    // the size given to MakeDungeon.
    static void Fill(int level, int group) {
        for (int column = 1; column <= 4; ++column)
            for (int row = 1; row <= 4; ++row)
                SetGroup(column, row, level, group);
    }
    // The defaults give like-type 4, which groups 2 and 3 admit. The id 40 is the one the tests
    // pass to monGenerateQuestMonster.
    static int QuestKind(int encounterLevel, int likeType = 4, int family = 0) {
        vx::MonsterRecord k = Kind("Wyrm", 40);
        k.EncounterLevel = static_cast<std::uint8_t>(encounterLevel);
        k.LikeType = static_cast<std::int16_t>(likeType);
        k.Family = static_cast<std::int16_t>(family);
        return AddKind(k);
    }
};

TEST_F(QuestGroupsTest, ConnectedNothingIsPlaced) {
    vx::Flags().Connected = true;
    QuestKind(1);
    vx::QuestPlace place{9, 9, 9};
    EXPECT_FALSE(vx::monGenerateQuestMonster(40, 1, place));
    EXPECT_FALSE(vx::monGenerateQuestItem(5, 1, place));
    EXPECT_EQ(place, (vx::QuestPlace{9, 9, 9}));
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(QuestGroupsTest, AnAreaIsListedAtItsFirstCellInScanOrder) {
    QuestKind(1);
    // Column by column: group 2 from (1,3), group 3 from (2,2), group 2 again at (4,4).
    SetGroup(1, 3, 1, 2);
    SetGroup(1, 4, 1, 2);
    SetGroup(2, 1, 1, 2);
    SetGroup(2, 2, 1, 3);
    SetGroup(4, 4, 1, 2);
    // Two areas are listed, and each takes half the roll range: 0.49 x 2 = 0.98 still falls on the
    // first, 0.5 x 2 = 1.0 on the second. Counted by cells, group 2 would hold four shares of
    // five, and 0.5 would still pick it.
    for (const auto& [roll, expected] : std::vector<std::pair<float, vx::QuestPlace>>{
             {0.0f, {1, 3, 1}}, {0.49f, {1, 3, 1}}, {0.5f, {2, 2, 1}}, {0.99f, {2, 2, 1}}}) {
        vb::ResetRandom();
        vb::ScriptRandom({roll});
        vx::QuestPlace place;
        EXPECT_TRUE(vx::monGenerateQuestMonster(40, 1, place)) << roll;
        EXPECT_EQ(place, expected) << roll;
    }
}

TEST_F(QuestGroupsTest, AFamilyAdmitsAKindAsALikeTypeDoes) {
    // Like-type 9 is in none of the masks set up here, so only family 7 can admit the kind, in
    // group 4.
    QuestKind(1, 9, 7);
    SetGroup(3, 2, 1, 4);
    vx::QuestPlace place;
    EXPECT_TRUE(vx::monGenerateQuestMonster(40, 1, place));
    EXPECT_EQ(place, (vx::QuestPlace{3, 2, 1}));
}

TEST_F(QuestGroupsTest, TheSearchClimbsToTheFirstLevelWithAPlace) {
    QuestKind(1);
    // Levels 1 and 2 keep group 1, so the first fit is the first cell scanned on level 3.
    Fill(3, 3);
    vx::QuestPlace place;
    EXPECT_TRUE(vx::monGenerateQuestMonster(40, 1, place));
    EXPECT_EQ(place, (vx::QuestPlace{1, 1, 3}));
}

TEST_F(QuestGroupsTest, NoPlaceUpToFiveLevelsAboveTheKindIsAFailure) {
    QuestKind(1);
    Fill(1, 0); // group 0 suits, but lies outside every area
    vx::QuestPlace place{9, 9, 9};
    // Levels 2 and 3 still hold group 1, so the climb finds nothing. That is a plain false: the
    // place stays as it was and no error is reported.
    EXPECT_FALSE(vx::monGenerateQuestMonster(40, 1, place));
    EXPECT_EQ(place, (vx::QuestPlace{9, 9, 9}));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// Three kinds carry the quest item, each suiting one area of its own: the place tells
// which kind was drawn.
TEST_F(QuestGroupsTest, EveryCarrierOfTheQuestItemMayBeDrawn) {
    auto& data = vx::Tables().data;
    data.ItemClassTable = {{"Sword", 0}, {}};
    data.ItemClassCount = 1;
    data.ItemCategoryTable = {{"Weapon", 0}, {}};
    data.ItemCategoryCount = 1;
    auto& rules = vx::RulesData();
    vx::ItemRecord dagger;
    dagger.Name = "Dagger";
    dagger.ItemID = 51;
    dagger.Level = 1;
    dagger.Frequency = 5;
    rules.ItemTable = {dagger, vx::ItemRecord{}};
    rules.ItemCount = 1;
    // The ranges name rows 0 to 2 in the order the loop below adds the kinds; a kind added earlier
    // would shift them.
    rules.MonsterKindRange = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}}; // like-types 1 to 3, a kind each
    auto& m = vx::Tables().monsters;
    // Treasure 7 leads to the one clause, which asks for the item by name, while the quest asks
    // for it by ItemID 51.
    m.TreasureStringTable = {{7, "list", 1, 1}};
    m.TreasureLinkTable = {{}, {0, 0, 0, 0}};
    m.TreasureClauseTable = {{0, "ITEM 'Dagger'"}};
    for (int t = 1; t <= 3; ++t) {
        vx::MonsterRecord k = Kind("Carrier", static_cast<std::int16_t>(40 + t));
        k.EncounterLevel = 1;
        k.LikeType = static_cast<std::int16_t>(t);
        k.Treasure = 7;
        AddKind(k);
        vx::SetLikeTypeMask(Definition(t + 1), 1 << t);
        SetGroup(t + 1, 1, 1, t + 1);
    }
    for (const auto& [roll, column] : std::vector<std::pair<float, int>>{{0.0f, 2}, {0.5f, 3}, {0.99f, 4}}) {
        vb::ResetRandom();
        // Forty equal rolls, so the result does not depend on which draw picks the kind: of three
        // carriers, 0.5 x 3 = 1.5 falls on the second, in column 3.
        vb::ScriptRandom(std::vector<float>(40, roll));
        vx::QuestPlace place;
        EXPECT_TRUE(vx::monGenerateQuestItem(51, 1, place)) << roll;
        EXPECT_EQ(place, (vx::QuestPlace{static_cast<std::int16_t>(column), 1, 1})) << roll;
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(QuestGroupsTest, AQuestItemBeyondTheDungeonNeedsNothing) {
    vx::QuestPlace place{9, 9, 9};
    // Level 4 lies above the dungeon's three. The call succeeds without writing a place, so true
    // alone does not mean that one was found.
    EXPECT_TRUE(vx::monGenerateQuestItem(5, 4, place));
    EXPECT_EQ(place, (vx::QuestPlace{9, 9, 9}));
}

} // namespace
