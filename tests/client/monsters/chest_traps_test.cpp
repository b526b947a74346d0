// Chest traps: the opening sequence, each damage trap at its lowest and highest draw, the
// ailments, personal traps relayed, the traps that end an opening, and the teleporter's cell.
#include <gtest/gtest.h>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/chest_traps.hpp"
#include "tests/client/monsters/chest_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using chesttest::ChestTest;

// Arms the chest of group 1 with the given kind and sets it off. The result tells whether the
// opening goes on: it is false for a dead first character, a kind outside the table, a destroyed
// chest or a teleport that is not relayed. The kind is written on each call because a sprung trap
// resets it to 0.
bool Trap(int kind, bool relayed = false) {
    vx::TreasureInfo& t = vx::GroupTreasure(1);
    t.TrapKind = static_cast<std::int16_t>(kind);
    return vx::monActivateTrap(0, t, relayed);
}

TEST_F(ChestTest, AnUntrappedChestOnlyNamesItself) {
    vx::Flags().Connected = true;
    EXPECT_TRUE(Trap(0));
    EXPECT_EQ(screen_.lines, std::vector<std::string>{"Opened Chest: Not Trapped!"});
    // The trap picture is 3000 plus the kind, here 0, and the disarm control gets -1 in place of
    // an odds picture.
    EXPECT_EQ(screen_.Calls("SetChestGraphic"),
              (std::vector<std::string>{
                  "SetChestGraphic " + std::to_string(vx::DungeonHooks::kChestTrap) + " 3000",
                  "SetChestGraphic " + std::to_string(vx::DungeonHooks::kChestDisarm) + " -1"}));
    EXPECT_EQ(link_.sent, (std::vector<std::vector<std::string>>{{"36", "1", "6", "1", "0"}}));
    EXPECT_EQ(view_.Count("VXVAmbientLightEffect"), 0);
    EXPECT_TRUE(sounds_.Sounds({"VXSPlayWave", "VXSPlayVoiceWave"}).empty());
}

// The refusal comes before the trap is used up: TrapKind is still 3 afterwards, where a sprung
// trap would leave 0.
TEST_F(ChestTest, ADeadFirstCharacterSetsNothingOff) {
    Leader().DeathState = 1;
    EXPECT_FALSE(Trap(3));
    EXPECT_TRUE(screen_.lines.empty());
    EXPECT_EQ(Treasure().TrapKind, 3);
}

// 18 and -1 lie just outside the valid kinds 0 to 17. Each gives one report and no line on the
// screen.
TEST_F(ChestTest, AKindOutsideTheTableIsAnErrorBeforeAnythingHappens) {
    EXPECT_FALSE(Trap(18));
    EXPECT_FALSE(Trap(-1));
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_TRUE(screen_.lines.empty());
}

// One damage trap at one end of its range. The same draw serves each member, so damage is what
// every one of them loses: an exploding chest takes 5 at draw 0.0 and 16 at 0.9999.
struct DamageCase {
    const char* name;
    int kind;
    float draw;
    int damage;
    const char* verb;
};

// Monster level 10 and guild level 20 (a = 24, B = 62; 61 for the acid).
const DamageCase kDamage[] = {
    {"ExplodingLow", 3, 0.0f, 5, "damaged"},
    {"ExplodingHigh", 3, 0.9999f, 16, "damaged"},
    {"FlameLow", 4, 0.0f, 7, "fried"},
    {"FlameHigh", 4, 0.9999f, 20, "fried"},
    {"AcidLow", 13, 0.0f, 11, "burned"},
    {"AcidHigh", 13, 0.9999f, 32, "burned"},
    {"DischargeLow", 14, 0.0f, 22, "electrocuted"},
    {"DischargeHigh", 14, 0.9999f, 43, "electrocuted"},
    {"DestructionLow", 17, 0.0f, 3, "damaged"},
    {"DestructionHigh", 17, 0.9999f, 8, "damaged"},
};

// Joins the chest fixture to the table, so each row runs as a test of its own with a newly set up
// chest and party.
class DamageTraps : public ChestTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTraps, StrikeEveryMember) {
    const DamageCase& c = GetParam();
    Members({"Ann", "Bob"});
    // One number for each of the two members: the damage is rolled per member, not once for the
    // party.
    vb::ScriptRandom({c.draw, c.draw});
    const bool result = Trap(c.kind);
    EXPECT_EQ(result, c.kind != 17) << "destruction ends the opening";
    EXPECT_EQ(vb::RandomDraws(), 2u);
    const std::string n = std::to_string(c.damage);
    // The first line is taken from the result itself, so only the two member lines, their order
    // and the total of three are fixed here.
    EXPECT_EQ(screen_.lines,
              (std::vector<std::string>{screen_.lines.front(),
                                        "\"Ann\" was " + std::string(c.verb) + " for " + n + "!",
                                        "\"Bob\" was " + std::string(c.verb) + " for " + n + "!"}));
    // Members start with 50 hits, so the highest explosion leaves 50 - 16 = 34.
    EXPECT_EQ(vx::Party().Member(1).Hits, 50 - c.damage);
    // Destruction takes the chest and its gold as well, which is why it alone in this table
    // returns false.
    if (c.kind == 17) {
        EXPECT_EQ(Treasure().ContainerKind, 0);
        EXPECT_EQ(Treasure().Gold, 0);
    }
}

// A row added to kDamage becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Cases, DamageTraps, testing::ValuesIn(kDamage), vxtest::ParamName());

TEST_F(ChestTest, ResistanceAndAWeakChestCauseNoDamage) {
    // Resistance 100 cancels even the highest flame draw, which would otherwise take 20 hits.
    Leader().Resistances[0] = 100;
    vb::ScriptRandom({0.9999f});
    EXPECT_TRUE(Trap(4));
    EXPECT_EQ(screen_.lines.back(), "The trap caused no damage!");
    EXPECT_EQ(Leader().Hits, 50);

    // A chest monster of level 0 counts as level 1: no logarithm of 0, and no damage.
    vx::MonsterRecord weak = Kind("Rat", 13);
    weak.Level = 0;
    AddKind(weak);
    Treasure().OwnerID = 13;
    // Both halves expect the same message, so the old line must go or it could satisfy the second
    // check.
    screen_.lines.clear();
    EXPECT_TRUE(Trap(3));
    EXPECT_EQ(screen_.lines.back(), "The trap caused no damage!");
    EXPECT_TRUE(reports_.empty());
}

// The cases straddle a step: level 12 gives strength 4 and level 13 gives 5, which level 15 does
// not exceed.
TEST_F(ChestTest, PoisonStrengthFollowsTheMazeLevel) {
    struct Case {
        std::int16_t level;
        float strength;
    } cases[] = {{3, 2}, {12, 4}, {13, 5}, {15, 5}};
    for (const auto& c : cases) {
        Leader().MazeLevel = c.level;
        // Cleared each time so that the strength read below comes from this trap and not from the
        // case before.
        Leader().Conditions[0] = 0;
        vb::ScriptRandom({0.5f});
        EXPECT_TRUE(Trap(1));
        EXPECT_EQ(Leader().Conditions[0], c.strength) << c.level;
    }
    EXPECT_EQ(screen_.lines.back(), "You were Poisoned!");
    Leader().Resistances[5] = 100; // 100 / (level + 1) beats a low draw
    Leader().Conditions[0] = 0;
    vb::ScriptRandom({0.01f});
    Trap(1);
    EXPECT_EQ(Leader().Conditions[0], 0);
}

// A relayed personal trap shows itself but leaves age, hits and position alone and draws no
// numbers. Even the teleporter then returns true, and the trap still ends as kind 0.
TEST_F(ChestTest, RelayedPersonalTrapsOnlyShowThemselves) {
    const float age = Leader().AgeDays;
    EXPECT_TRUE(Trap(10, true));
    EXPECT_EQ(Leader().AgeDays, age);
    EXPECT_EQ(sounds_.Sounds({"VXSPlayWave", "VXSPlayVoiceWave"}), std::vector<int>{52});
    EXPECT_TRUE(Trap(6, true)); // Fate: light and sound, hits kept
    EXPECT_EQ(Leader().Hits, 50);
    // The count covers both traps so far, so kind 10 lit nothing and the one light is Fate's.
    EXPECT_EQ(view_.Count("VXVAmbientLightEffect"), 1);
    EXPECT_TRUE(Trap(7, true)); // Teleporter: nobody moves
    EXPECT_EQ(Leader().MazeX, 2);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(Treasure().TrapKind, 0);
}

TEST_F(ChestTest, FrightScaresAwayAllButTheBoundForLife) {
    auto& companions = Leader().Companions;
    companions[0].MonsterType = static_cast<std::int16_t>(orcRow_);
    companions[0].Hits = 5;
    companions[0].MaxHits = 5;
    // The copy makes the two companions differ only in BindLevel, so that alone decides who stays.
    // The trap is relayed and still acts, unlike the personal ones.
    companions[1] = companions[0];
    companions[1].BindLevel = 100;
    EXPECT_TRUE(Trap(9, true));
    EXPECT_EQ(Leader().Companions[0].MonsterType, -1);
    EXPECT_EQ(Leader().Companions[1].MonsterType, orcRow_);
    EXPECT_EQ(link_.log.back(), "Your companions were scared away!");
}

TEST_F(ChestTest, LifeDrainOfPowerClassZeroTriesOnce) {
    Leader().Attributes[3] = 0; // Constitution 0 counts as 1
    // The high first draw still buys a single try, since a second would push the count past four.
    // The last draw, 0.0, picks Attributes[1].
    vb::ScriptRandom({0.9f, 0.5f, 0.9f, 0.0f});
    EXPECT_TRUE(Trap(12));
    EXPECT_EQ(vb::RandomDraws(), 4u) << "tries, roll, roll2, what";
    EXPECT_EQ(Leader().Attributes[1], 9) << "Intelligence drained";
    EXPECT_EQ(screen_.lines.back(), "You were Drained by the trap!");
    EXPECT_TRUE(reports_.empty());
}

// Each try draws a column and a row. Cell (1, 1) has no floor, so a second pair is drawn: 0.5 and
// 0.75 give (3, 4). Landing on an unmapped cell sets all three Disoriented and Automap entries to
// -1.
TEST_F(ChestTest, TheTeleporterSetsASoloCharacterDownLost) {
    // Only cell (3, 4) has a floor; it was never mapped.
    const std::int32_t index = vx::QVCurrentDataPosition(3, 4, 1);
    vx::Maze().dungeon.cells[static_cast<std::size_t>(index)].words[vx::WordFloor] = 1;
    vb::ScriptRandom({0.0f, 0.0f, 0.5f, 0.75f}); // (1, 1) refused, then (3, 4)
    EXPECT_FALSE(Trap(7));
    EXPECT_EQ(Leader().MazeX, 3);
    EXPECT_EQ(Leader().MazeZ, 4);
    EXPECT_EQ(Leader().Disoriented, (std::array<std::int16_t, 3>{-1, -1, -1}));
    EXPECT_EQ(vx::GameUser(1).Automap, (std::array<std::int16_t, 3>{-1, -1, -1}));
    EXPECT_EQ(screen_.lines.back(), "You were Teleported!");
    EXPECT_EQ(view_.Count("VXVInstantaneous"), 1);
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
    // The group of the cell left behind is kept as the previous one.
    EXPECT_EQ(vx::Movement().PreviousGroup, 1);
}

TEST_F(ChestTest, ADestroyedChestEndsTheOpening) {
    // Set as if an opening were under way, so that the 0 below shows the trap ended it.
    vx::Chests().ChestBusy = -1;
    vb::ScriptRandom({0.0f});
    EXPECT_FALSE(Trap(17));
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
    // The lowest destruction draw takes 3 of the 50 hits.
    EXPECT_EQ(Leader().Hits, 47);
}

} // namespace

namespace {

TEST_F(ChestTest, TheTeleportedFirstCharacterLeavesThePartyToTheSecond) {
    Members({"Ann", "Bob"});
    const std::int32_t index = vx::QVCurrentDataPosition(3, 4, 1);
    vx::Maze().dungeon.cells[static_cast<std::size_t>(index)].words[vx::WordFloor] = 1;
    vx::Maze().dungeon.cells[static_cast<std::size_t>(index)].words[vx::WordState] = 1; // mapped
    // The first pair already lands on the floored cell, so two numbers are enough.
    vb::ScriptRandom({0.5f, 0.75f});
    EXPECT_FALSE(Trap(7));
    // With company the line names the victim, where a lone character reads "You were Teleported!".
    EXPECT_EQ(screen_.lines.back(), "\"Ann\" was Teleported away!");
    EXPECT_EQ(vx::Party().Member(0).Name, "Bob");
    EXPECT_EQ(vx::Party().Member(0).MazeX, 2) << "the new first character stays";
    // Parting the party saves the teleported character, which this fixture has no file for.
    EXPECT_EQ(link_.log.front(), "\"Ann\" has disappeared from view!");
    // Ann has lost the first place, so she is looked up by name. UpperBound is the last valid
    // index, hence the <=.
    for (int i = 0; i <= vx::Party().UpperBound(); ++i)
        if (vx::Party().Member(i).Name == "Ann") {
            EXPECT_EQ(vx::Party().Member(i).MazeX, 3);
            EXPECT_EQ(vx::Party().Member(i).Disoriented, (std::array<std::int16_t, 3>{})) << "a mapped cell";
        }
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
}

} // namespace
