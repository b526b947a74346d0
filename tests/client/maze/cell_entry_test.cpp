// Entering a cell: the check's order, its special squares, the automap records and the
// group areas, on the generated dungeon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/game_tables.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/movement_fixture.hpp"
#include "tests/support/scripted_rolls.hpp"

namespace {

using movetest::MovementTest;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using vxtest::Roll;

// Runs the check made when the party arrives in a cell and compares what it leaves behind: the
// party's records, the cell's words, the movement state and the calls noted by the fixture's
// fakes. A test first sets up squares, hits, flags and scripted random numbers, then places the
// party and runs the check. The movement state lasts from one arrival to the next within a test,
// so what a second arrival does can depend on the first. Scripted numbers are used up in the order
// of the draws, so an added or moved draw changes the results after it.
class CellEntryTest : public MovementTest {
  protected:
    void SetUp() override {
        MovementTest::SetUp();
        // Alda becomes member 0, whom Leader() returns and whose name the expected messages quote.
        AddMember("Alda");
    }
    vx::CharacterRecord& Leader() { return vx::Party().Member(0); }
    // Arrives in the cell as after a step from the cell before it on the same level.
    void Arrive(int column, int row, int level, int facing = 1, int inPlace = 0) {
        Place(column, row, level, facing);
        // inPlace is 0 after a step and -1 when an item was taken where the party stands.
        vx::QVmazCheckStep(level, inPlace);
    }
    // Row `row` of the monster table: a kind far quicker than the party, so the Dexterity
    // contest of a strike turns on the cap alone.
    static void NimbleKind(int row) {
        vx::MonsterRecord kind;
        kind.Name = "Orc";
        kind.Stats[vxtest::kDexterity] = 30;
        auto& monsters = vx::Tables().monsters;
        // The table is cut or extended to end at this row, and the count follows it: row 2 gives
        // three rows and a count of 3. Rows newly added before it stay blank.
        monsters.MonsterTable.resize(static_cast<std::size_t>(row) + 1);
        monsters.MonsterTable[static_cast<std::size_t>(row)] = vx::ToMonsterTableEntry(kind);
        monsters.MonsterCount = static_cast<std::int16_t>(row + 1);
    }

    std::string DungeonText() const {
        const auto area = dungeon_.dungeonTexts.find(1);
        return area == dungeon_.dungeonTexts.end() || area->second.empty() ? std::string("<none>")
                                                                           : area->second.back();
    }
};

TEST_F(CellEntryTest, GuardsEndTheCheckBeforeAnyChange) {
    struct Guard {
        int level;
        int dead;
    };
    // Level 0, level 4 and a dead leader on level 1 each stop the check. The three rounds share
    // one fixture, so each also relies on the rounds before it having left no trace.
    for (const Guard g : {Guard{0, 0}, Guard{4, 0}, Guard{1, 1}}) {
        Place(3, 3, g.level);
        Leader().DeathState = static_cast<std::int16_t>(g.dead);
        vx::QVmazCheckStep(g.level);
        EXPECT_TRUE(journal_.empty());
        EXPECT_TRUE(vx::Movement().PartyCellObjects.empty());
        EXPECT_EQ(vx::Movement().LastStepLevel, -1);
    }
    // Being turned away by a guard is a normal outcome and reports no error.
    EXPECT_TRUE(reports_.empty());
}

TEST_F(CellEntryTest, APlainCellIsShownKnownAndRecorded) {
    Arrive(3, 3, 1);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_TRUE(Has("VXVSetAutomapCursor -1"));
    // The view counts from 0 in the order column, level, row, so column 3, row 3 of level 1 is
    // (2,0,2).
    EXPECT_TRUE(Has("VXVSetAutomapPos (2,0,2)"));
    // State 3 marks the cell as known; other tests write it beforehand to get a cell the party has
    // seen.
    EXPECT_EQ(Cell(3, 3, 1).words[vx::WordState], 3);
    EXPECT_EQ(DungeonText(), "");
    const auto& s = vx::Movement();
    EXPECT_EQ(s.LastStepLevel, 1);
    EXPECT_EQ(s.LastStepColumn, 3);
    EXPECT_EQ(s.LastStepRow, 3);
    EXPECT_EQ(s.LastStepGroup, 0);
    EXPECT_TRUE(Has("VXVAction 3 0"));
}

TEST_F(CellEntryTest, EnterCityLeavesBeforeTheTextAndTheAutomap) {
    AddModifier(3, 3, 1, vx::ModEnterCity);
    Arrive(3, 3, 1);
    EXPECT_THAT(link_.calls, Contains("ReturnToCity"));
    EXPECT_THAT(link_.calls, Contains("MousePointer 11"));
    // Indexing creates an empty list when the area is absent, so this holds whether or not the
    // area was ever touched.
    EXPECT_TRUE(dungeon_.dungeonTexts[1].empty());
    EXPECT_EQ(Count("VXVSetAutomapCursor"), 0);
    // The cell stays unknown, since the check ended before the step that marks it.
    EXPECT_EQ(Cell(3, 3, 1).words[vx::WordState], 0);
}

TEST_F(CellEntryTest, AKnownCellClearsTheLostFlags) {
    Cell(3, 3, 1).words[vx::WordState] = 3;
    // -1 is the set value of these three flags. The player's automap flags are set alike, because
    // the check has to clear both copies.
    Leader().Disoriented = {-1, -1, -1};
    vx::GameUser(1).Automap = {-1, -1, -1};
    vb::ScriptRandom({0.99f, 0.99f, 0.99f}); // the party does not find itself by perception
    Arrive(3, 3, 1);
    EXPECT_THAT(link_.log, ElementsAre("You've found yourself!"));
    EXPECT_THAT(Leader().Disoriented, ElementsAre(0, 0, 0));
    EXPECT_THAT(vx::GameUser(1).Automap, ElementsAre(0, 0, 0));
    link_.log.clear();
    // With just the last flag set, the arrivals clear it without the message about finding
    // oneself.
    Leader().Disoriented = {0, 0, -1};
    Arrive(3, 4, 1);
    Arrive(3, 3, 1);
    EXPECT_TRUE(link_.log.empty());
    EXPECT_THAT(Leader().Disoriented, ElementsAre(0, 0, 0));
}

TEST_F(CellEntryTest, TheFirstArrivalOnALevelIsRecordedOnce) {
    Arrive(12, 12, 2);
    // The records below are read from the automap file, so the test stops here if it does not
    // open.
    ASSERT_EQ(vx::mazOpenAutomapFile(), -1);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapFirstArrival), 2);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapDeepestEntered), 2);
    ASSERT_EQ(services_.guildLog.size(), 1u);
    EXPECT_EQ(services_.guildLog[0].characterIndex, 0);
    EXPECT_EQ(services_.guildLog[0].guild, 0);
    EXPECT_EQ(services_.guildLog[0].text, "\"Alda\" was the first to go to level 2.");
    // A second visit to level 2 must add no log entry; the count at the end covers this arrival
    // and the next one together.
    Arrive(12, 13, 2);
    // An arrival on a deeper level while the level is lost records only the deepest level entered.
    Leader().Disoriented[0] = -1;
    vb::ScriptRandom({0.99f, 0.99f, 0.99f});
    Arrive(14, 8, 3);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapFirstArrival), 2);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapDeepestEntered), 3);
    EXPECT_EQ(services_.guildLog.size(), 1u) << "no second entry";
}

// The monsters' strikes on entering and leaving an area are the contests of the entering
// attack (no cap: a kind far quicker lands even on a roll of 100) and of the parting attack
// (capped at 98): the contest roll after the target roll tells them apart.
TEST_F(CellEntryTest, GroupEntryOnAnotherLevelAndAnAttackOnlyFromAHostileGroup) {
    Arrive(5, 5, 1);
    journal_.clear();
    NimbleKind(2);
    // The first number is the monster row filled above, and the last is 1 for a hostile group.
    // Group 2 gets 0 there further down and is peaceful.
    environment_.firstSubGroups[3] = vx::MonsterSubGroup{2, 4, 1};
    vx::ResetCellEntryForDungeon();
    EXPECT_FALSE(vx::Movement().GroupAreaEntered);
    // Resetting sets the count of draws back to zero, which the exact counts below depend on.
    vb::ResetRandom();
    vb::ScriptRandom({Roll(1), Roll(100)});
    Arrive(5, 5, 3);
    EXPECT_TRUE(Has("GroupInfo 3 at 4,2,4"));
    EXPECT_TRUE(vx::Movement().GroupAreaEntered) << "the dungeon screen strikes no second time";
    EXPECT_EQ(vb::RandomDraws(), 2u) << "the target and the contest";
    // The entry is searched for so that its neighbours can be compared: the combat timer must be
    // off just before the blow and on again just after it.
    const auto blow = std::find(journal_.begin(), journal_.end(), "MonsterBlow 0 0 3");
    ASSERT_NE(blow, journal_.end());
    EXPECT_EQ(*(blow - 1), "SetCombatTimer 0");
    EXPECT_EQ(*(blow + 1), "SetCombatTimer 1");
    // Staying in the area: no second entry.
    journal_.clear();
    vb::ResetRandom();
    Arrive(5, 6, 3);
    EXPECT_EQ(Count("GroupInfo"), 0);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    // Leaving a hostile group: its parting attack, which a roll of 98 escapes and 97 does not.
    vb::ResetRandom();
    vb::ScriptRandom({Roll(1), Roll(98)});
    // Group 2 has no monsters at this point, so both draws belong to the parting attack of group
    // 3.
    Arrive(5, 5, 2);
    EXPECT_EQ(vb::RandomDraws(), 2u) << "the parting attack's target and contest";
    EXPECT_EQ(Count("MonsterBlow"), 0);
    Arrive(5, 5, 3);
    // Coming back in brought an entering attack of its own. Its blow must leave the journal, or
    // the check after the next departure would find that one.
    journal_.clear();
    vb::ScriptRandom({Roll(1), Roll(97)});
    Arrive(5, 5, 2);
    EXPECT_TRUE(Has("MonsterBlow 0 0 3"));
    // Leaving a peaceful group: no parting attack; only the hostile group entered draws.
    journal_.clear();
    vb::ResetRandom();
    // Set while the party stands in group 2, so that the next move leaves a peaceful group and
    // enters the hostile group 3.
    environment_.firstSubGroups[2] = vx::MonsterSubGroup{2, 4, 0};
    Arrive(5, 5, 3);
    EXPECT_EQ(Count("MonsterBlow 0 0 2"), 0);
    EXPECT_EQ(vb::RandomDraws(), 2u) << "group 3's entering attack alone";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(CellEntryTest, AreaSoundStartsKeepsAndStops) {
    // The number at offset 20 of a group's definition is its background sound. The first cell
    // below lies in group 1.
    vx::Maze().dungeon.groupDefinitions[1].SetIntegerAt(20, 4);
    Arrive(9, 5, 1);
    EXPECT_EQ(Count("Background 4"), 1);
    Arrive(9, 5, 2); // group 0: no background sound
    EXPECT_TRUE(Has("Background -1"));
    vx::Maze().dungeon.groupDefinitions[0].SetIntegerAt(20, 4);
    vx::Maze().dungeon.groupDefinitions[2].SetIntegerAt(20, 4);
    journal_.clear();
    // The sound is off after the visit to group 0, so group 1 starts it. Group 2 has the same
    // number, so it plays on and the journal shows one start for two arrivals.
    Arrive(9, 5, 1);
    Arrive(5, 5, 2);
    EXPECT_EQ(Count("Background 4"), 1);
    EXPECT_EQ(vx::Movement().AreaSound, 4);
}

TEST_F(CellEntryTest, AFoundSecretDoorUpdatesBothCells) {
    SetPerception(0, 90);
    vb::ScriptRandom({0.0f});
    Arrive(8, 12, 1);
    // A door is stored twice, in the east word of one cell and the west word of its neighbour. If
    // one of them were missed, the door would be found from one side only.
    EXPECT_EQ(Cell(8, 12, 1).words[vx::WordEast], 5);
    EXPECT_EQ(Cell(9, 12, 1).words[vx::WordWest], 5);
    EXPECT_TRUE(Has("AutomapCell 7,0,11"));
    EXPECT_TRUE(Has("AutomapCell 8,0,11"));
    // The party faces 1 by default, which puts the east wall on its right.
    EXPECT_THAT(link_.log, Contains("PERCEPTION: You have sensed a secret door to your right."));
}

TEST_F(CellEntryTest, ASecretDoorInTheOuterWallChangesOnlyItsOwnCell) {
    // A negative number is a door still hidden, and finding it turns -5 into 5. Column 1 has no
    // neighbour to the west, so one cell is redrawn instead of two.
    Cell(1, 5, 1).words[vx::WordWest] = -5;
    SetPerception(0, 90);
    vb::ScriptRandom({0.0f});
    Arrive(1, 5, 1);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(Cell(1, 5, 1).words[vx::WordWest], 5);
    EXPECT_EQ(Count("AutomapCell"), 1);
}

TEST_F(CellEntryTest, APitHurtsEachMemberThatFallsAndNotTheOneThatHovers) {
    auto& bren = AddMember("Bren");
    bren.Conditions[3] = 5; // levitating
    Place(5, 12, 1);
    // Alda: floating roll, damage roll; Bren: floating roll 90 > 1 / 4 + 5.
    vb::ScriptRandom({0.5f, 0.5f, 0.9f});
    vx::QVmazCheckStep(1, 0);
    // Int(2.75) is 2, 2 x 2.639 + 1 is 6.28, and that rounds to 6: 50 - 6 = 44.
    EXPECT_EQ(vx::Party().Member(0).Hits, 44); // Round(Int(0.5 x 1 x 5.5) x ln 14 + 1)
    EXPECT_EQ(vx::Party().Member(1).Hits, 50);
    EXPECT_TRUE(Has("AddCombatMessage -1 \"Alda\" has fallen into a pit for 6 hits."));
    EXPECT_TRUE(Has("Sound 6 voice 0"));
    EXPECT_TRUE(Has("Queue 2"));
    EXPECT_THAT(DungeonText(), HasSubstr("You have fallen into a pit for 6 hits.  "));
    EXPECT_THAT(link_.calls, Contains("RefreshStats 1 7"));
}

TEST_F(CellEntryTest, TakingAnItemInPlaceTriggersNoPitButTheOtherSquaresAgain) {
    AddModifier(5, 12, 1, vx::ModRotator);
    Place(5, 12, 1);
    // Both numbers are meant for the rotator. A pit roll would take the 0.2 first, and the number
    // of turns would no longer be 12.
    vb::ScriptRandom({0.2f, 0.99f});
    vx::QVmazCheckStep(1, -1);
    EXPECT_EQ(Leader().Hits, 50);
    EXPECT_EQ(Count("VXVMovePlayer 7"), 12);
    EXPECT_THAT(DungeonText(), testing::Not(HasSubstr("pit")));
}

TEST_F(CellEntryTest, ARotatorTurnsTheParty10To19TimesAndMayLoseItsDirection) {
    AddModifier(3, 3, 1, vx::ModRotator);
    vb::ScriptRandom({0.2f, 0.99f}); // 12 turns; 69.3 + 2 > perception 20
    Arrive(3, 3, 1, 1);
    EXPECT_EQ(Count("VXVMovePlayer 7"), 12);
    EXPECT_EQ(Count("Halt 0.15"), 12);
    // Twelve quarter turns are three full circles, so the party ends up facing as before.
    EXPECT_EQ(Leader().Facing, 1);
    EXPECT_TRUE(Has("VXVSetCameraSpeed 5 5"));
    EXPECT_TRUE(Has("VXVSetCameraSpeed 4 4"));
    EXPECT_THAT(Leader().Disoriented, ElementsAre(0, -1, -1));
    EXPECT_THAT(vx::GameUser(1).Automap, ElementsAre(0, -1, -1));
    EXPECT_THAT(link_.log, Contains("You've lost your sense of direction!"));
    EXPECT_TRUE(Has("VXVSetAutomapCursor 0"));
}

TEST_F(CellEntryTest, FacingAndOtherSquaresOfTheCell) {
    AddModifier(3, 3, 1, vx::ModEast);
    AddModifier(3, 3, 1, vx::ModSouth);
    AddModifier(3, 3, 1, vx::ModLava);
    AddModifier(3, 3, 1, vx::ModWater);
    AddModifier(3, 3, 1, vx::ModDescription, 1);
    Arrive(3, 3, 1, 1);
    // East sets facing 2 and south then sets 3.
    EXPECT_EQ(Leader().Facing, 3); // the last facing square wins
    EXPECT_TRUE(Has("Sound 45"));
    EXPECT_TRUE(Has("Sound 72"));
    EXPECT_TRUE(Has("Sound 35 voice 0"));
    journal_.clear();
    Leader().Conditions[3] = 2; // levitating: no splash, no burn
    vx::Party().Member(0).Conditions[3] = 2;
    vx::QVmazCheckStep(1, 0);
    EXPECT_EQ(Count("Sound 45"), 0);
    EXPECT_EQ(Count("Sound 72"), 0);
}

TEST_F(CellEntryTest, AFixedTeleporterMovesThePartyOnceAndChecksTheDestination) {
    Arrive(14, 3, 1);
    EXPECT_EQ(Leader().MazeX, 3);
    // MazeX is the column and MazeZ the row, so the destination is column 3, row 14.
    EXPECT_EQ(Leader().MazeZ, 14);
    EXPECT_EQ(Leader().MazeLevel, 2);
    // One sound means one jump, although the destination cell is checked as well.
    EXPECT_EQ(Count("Sound 29"), 1);
    EXPECT_TRUE(Has("VXVAction 1 1"));
    EXPECT_THAT(Leader().Disoriented, ElementsAre(-1, -1, -1));
    EXPECT_THAT(link_.log, Contains("You realize that you're completely lost..."));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(CellEntryTest, ATeleporterNamingItsOwnCellScattersThePartyAtRandom) {
    AddModifier(3, 3, 1, vx::ModTeleporter, 0, "3,3,1");
    Cell(9, 9, 1).words[vx::WordState] = 3; // known: nobody gets lost
    // One draw for each axis of the 16 by 16 level: Int(0.5 x 16) + 1 = 9.
    vb::ScriptRandom({0.5f, 0.5f});
    Arrive(3, 3, 1);
    EXPECT_EQ(Leader().MazeX, 9);
    EXPECT_EQ(Leader().MazeZ, 9);
    EXPECT_EQ(Leader().MazeLevel, 1);
    EXPECT_THAT(Leader().Disoriented, ElementsAre(0, 0, 0));
}

TEST_F(CellEntryTest, ARandomTeleporterSearchGivesUpAndTheMemberStays) {
    AddModifier(3, 3, 1, vx::ModTeleporter, 0, "0,0,0");
    for (int r = 1; r <= 16; ++r)
        for (int c = 1; c <= 16; ++c)
            if (c != 3 || r != 3) Cell(c, r, 1).words[vx::WordFloor] = 0;
    // Together with the loop this takes the floor from the whole level, so no cell can be chosen
    // as a destination.
    Cell(3, 3, 1).words[vx::WordFloor] = 0;
    Cell(3, 3, 1).words[vx::WordState] = 3;
    Arrive(3, 3, 1);
    EXPECT_EQ(Leader().MazeX, 3);
    EXPECT_EQ(Leader().MazeZ, 3);
    // At two draws a try, 2000 draws are a thousand tries before the search ends.
    EXPECT_GE(vb::RandomDraws(), 2000u);
}

TEST_F(CellEntryTest, AnItemLyingInTheCell) {
    auto& items = vx::RulesData().ItemTable;
    items.resize(3);
    items[1].ItemID = 55;
    items[1].Name = "Sword";
    vx::RulesData().ItemCount = 2;
    // The square names the item by its ID, 55, and not by its place in the table, which is 1.
    AddModifier(3, 3, 1, vx::ModItem, 55);
    Arrive(3, 3, 1);
    EXPECT_THAT(DungeonText(), HasSubstr("You've stumbled across the following item: '"));
    EXPECT_TRUE(Has("Sound 41 voice 0"));
    // Both conditions are needed for the other text: the item is unique and is listed as found.
    // The sound is then left out too.
    items[1].Extras[3] = -1; // unique, and found before
    services_.foundBefore = {55};
    journal_.clear();
    vx::QVmazCheckStep(1, 0);
    EXPECT_THAT(DungeonText(), HasSubstr("This is obviously the resting location of a special item"));
    EXPECT_EQ(Count("Sound 41"), 0);
}

TEST_F(CellEntryTest, ALoneCharacterKilledByAPitDies) {
    Leader().Hits = 3;
    Place(5, 12, 1);
    // The same rolls as in the pit test above, so 6 hits of damage meet 3 hits left.
    vb::ScriptRandom({0.5f, 0.5f});
    vx::QVmazCheckStep(1, 0);
    EXPECT_GT(Leader().DeathState, 0);
}

} // namespace
