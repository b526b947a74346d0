// Fear of a sub-group, a monster's flight, a character's chance to block it and the
// monsters' chance to block a step.
#include <gtest/gtest.h>

#include <cctype>

#include "client/maze/maze_object_index.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/client/monsters/monster_view_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

// Checks four linked calculations: how much a sub-group fears the party, whether a monster flees,
// how well a character blocks that flight, and how well monsters block a step. Fleeing combines
// the first and the third, so its cases rest on the numbers the other tables establish. SetUp
// gives the leader fixed values and Example gives a matching monster, and a case then changes just
// what it is about. Chances are compared with rolls from 1 to 100, made from scripted draws, and
// the number of draws is checked as well.
class FlightTest : public monstertest::MonsterViewTest {
  protected:
    void SetUp() override {
        MonsterViewTest::SetUp();
        vx::RulesData().GuildTable.resize(2);
        auto& p = Leader();
        p.Guilds[0].Level = 20;
        p.Attack = 30;
        p.Defence = 30;
        p.Hits = 40;
        p.Attributes[5] = 10;
        // Maze cells count from 1 and figure positions from 0, so a figure in the leader's cell is
        // placed at (1, 1).
        p.MazeX = 2;
        p.MazeZ = 2;
        p.MazeLevel = 1;
        p.Facing = 1;
        p.CellGroup = 1;
    }
    // The example kind: level 10, power class 0, attack and defence 10, average hits 10.
    static vx::MonsterRecord Example() {
        vx::MonsterRecord k = Kind("Goblin", 7);
        k.Level = 10;
        k.AvgAttack = 10;
        k.AvgDefence = 10;
        k.BaseHits = 10;
        // As the tables below show, 0 is timid, 1 ordinary and 2 fearless; other values act like
        // 1.
        k.Temperament = 1;
        k.Stats[5] = 10;
        return k;
    }
    // Adds the kind to the table on each call and returns a loose sub-group; it is not stored in
    // the group tables, so the code under test must get it as an argument.
    vx::MonsInfo Group(const vx::MonsterRecord& k, int count, int hits) {
        vx::MonsInfo m = SubGroup(AddKind(k), count);
        m.Hits = static_cast<std::int16_t>(hits);
        return m;
    }
};

struct FearCase {
    const char* name;
    int count, container, temperament, encounterLevel;
    int guildLevel, hits;
    int expected;
};

// The undivided fear is 3, 4 or 5 for a leader with 10, 40 or 70 hits. A box halves these to 1.5,
// 2 and 2.5, and all three end as 2, because halves round to the even number.
class FearCases : public FlightTest, public testing::WithParamInterface<FearCase> {};

TEST_P(FearCases, RealDivisionAndHalfEvenRounding) {
    const FearCase& c = GetParam();
    vx::MonsterRecord k = Example();
    k.Temperament = static_cast<std::uint8_t>(c.temperament);
    k.EncounterLevel = static_cast<std::uint8_t>(c.encounterLevel);
    Leader().Guilds[0].Level = static_cast<std::int16_t>(c.guildLevel);
    Leader().Hits = static_cast<std::int16_t>(c.hits);
    // Without attack and defence the leader is weak enough for the fear to drop below zero, which
    // the last row needs.
    if (c.guildLevel == 0) Leader().Attack = Leader().Defence = 0;
    vx::TreasureInfo t;
    t.ContainerKind = static_cast<std::int16_t>(c.container);
    EXPECT_EQ(vx::monCheckMonsterAfraid(Group(k, c.count, 10), t, 0), c.expected);
    // Fear is worked out without chance; a draw here would shift the scripted rolls of the flee
    // cases.
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

// More monsters divide the fear: 4 becomes 4 / 1.5 = 2.67, so 3, for two of them, and 4 / 2 = 2
// for three. A timid trio has 4 x 1.5 / 2 = 3.
const FearCase kFears[] = {
    {"the worked example: three monsters halve 4", 3, 0, 1, 0, 20, 40, 2},
    {"one monster keeps the fear", 1, 0, 1, 0, 20, 40, 4},
    {"two monsters divide by 1.5", 2, 0, 1, 0, 20, 40, 3},
    {"timid kinds fear half as much again", 3, 0, 0, 0, 20, 40, 3},
    {"fearless kinds fear nothing", 1, 0, 2, 0, 20, 40, 0},
    {"other tempers act as ordinary", 1, 0, 7, 0, 20, 40, 4},
    {"a box halves", 1, 1, 1, 0, 20, 40, 2},
    {"a chest quarters", 1, 2, 1, 0, 20, 40, 1},
    {"2.5 rounds to 2", 1, 1, 1, 0, 20, 70, 2},
    {"1.5 rounds to 2", 1, 1, 1, 0, 20, 10, 2},
    {"power class scales the kind", 1, 0, 1, 10, 20, 40, 2},
    {"a negative fear is not divided for a chest", 1, 2, 1, 0, 0, 10, -2},
};
INSTANTIATE_TEST_SUITE_P(Fears, FearCases, testing::ValuesIn(kFears), vxtest::SafeParamName());

// The script holds the fear roll, the wound roll and, if one of them succeeds, the block roll. A
// draw of 0.035 is a roll of 4, and 0.345 one of 35.
struct FleeCase {
    const char* name;
    int temperament, count, hits, baseHits;
    bool tied;
    std::vector<float> script;
    bool flees;
    unsigned draws;
};

class FleeCases : public FlightTest, public testing::WithParamInterface<FleeCase> {};

// Fear and wounds succeed on a roll below their limit, so a fear of 4 needs 3 or less. The block
// holds up to and including its chance: 35 stops the monster and 36 lets it go.
TEST_P(FleeCases, RollsInOrder) {
    const FleeCase& c = GetParam();
    vx::MonsterRecord k = Example();
    k.Temperament = static_cast<std::uint8_t>(c.temperament);
    k.BaseHits = static_cast<std::int16_t>(c.baseHits);
    // The area is tied to the kind by its ID, not by its row in the table.
    if (c.tied) vx::SetFixedMonster(vx::Maze().dungeon.groupDefinitions.at(1), k.ID);
    vx::MonsInfo m = Group(k, c.count, c.hits);
    vx::TreasureInfo t;
    vb::ScriptRandom(c.script);
    EXPECT_EQ(vx::monCheckMonsterFlee(m, t, 0), c.flees);
    EXPECT_EQ(vb::RandomDraws(), c.draws);
    // An error also ends in false, so without this check a failed call would pass as a monster
    // that stays.
    EXPECT_TRUE(reports_.empty());
}

// Fear 4 with one monster; the block chance is 2 x 10 - 10 + 25 = 35.
const FleeCase kFlees[] = {
    {"fearless kinds draw nothing", 2, 1, 10, 10, false, {}, false, 0},
    {"fear roll below the fear, block roll missed", 1, 1, 10, 10, false, {0.0f, 0.99f, 0.355f}, true, 3},
    {"a block roll at the block chance stops it", 1, 1, 10, 10, false, {0.0f, 0.99f, 0.345f}, false, 3},
    {"a fear roll at the fear fails", 1, 1, 10, 10, false, {0.035f, 0.99f}, false, 2},
    {"a fear of 1 never passes", 1, 7, 10, 10, false, {0.0f, 0.99f}, false, 2},
    {"at 0 hits a roll of 24 flees for wounds", 1, 3, 0, 10, false, {0.99f, 0.235f, 0.99f}, true, 3},
    {"at 0 hits a roll of 25 does not", 1, 3, 0, 10, false, {0.99f, 0.245f}, false, 2},
    {"no average hits gives no wound flight but draws", 1, 3, 0, 0, false, {0.99f, 0.0f}, false, 2},
    {"the area's own kind never flees", 1, 1, 0, 10, true, {0.0f, 0.0f}, false, 2},
};
// Row names are sentences and need converting before they can serve as test names.
INSTANTIATE_TEST_SUITE_P(Flees, FleeCases, testing::ValuesIn(kFlees), vxtest::SafeParamName());

TEST_F(FlightTest, AFleeErrorIsReportedAndTheMonsterStays) {
    // No kind was added, so index 5 names no row. The error must not leave the call: it becomes
    // one report and the answer false.
    vx::MonsInfo m = SubGroup(5, 1);
    vx::TreasureInfo t;
    EXPECT_FALSE(vx::monCheckMonsterFlee(m, t, 0));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("' occurred in MONSMOD:monCheckMonsterFlee."), std::string::npos);
}

// One row of the character's block table. A companionType below 0 stands for the helper kind added
// by the test, not for an empty slot.
struct BlockCase {
    const char* name;
    int dexterity;
    int monsterDexterity, temperament;
    int companionDexterity, blockHelp, companionType, companionHits;
    int expected;
};

class CharBlockCases : public FlightTest, public testing::WithParamInterface<BlockCase> {};

// The value is twice the character's Dexterity plus the companion's help, less the monster's
// Dexterity, plus 25, kept between 5 and 95.
TEST_P(CharBlockCases, DexterityAgainstTheMonsters) {
    const BlockCase& c = GetParam();
    vx::MonsterRecord k = Example();
    k.Stats[5] = static_cast<std::int16_t>(c.monsterDexterity);
    k.Temperament = static_cast<std::uint8_t>(c.temperament);
    // In the row with companion type 0 the monster's own kind is made a strong helper. Counting
    // that slot would give 20 + 40 - 20 + 25 = 65 instead of 25.
    k.BlockHelp = c.companionType == 0 ? 3 : 0; // counted, kind 0 would help a lot
    const vx::MonsInfo m = Group(k, 1, 10);
    vx::MonsterRecord helper = Kind("Hound", 9);
    helper.Stats[5] = static_cast<std::int16_t>(c.companionDexterity);
    helper.BlockHelp = static_cast<std::uint8_t>(c.blockHelp);
    const int helperKind = AddKind(helper);
    auto& companion = Leader().Companions[1];
    // The helper's row is known only after AddKind, so the table uses -1 for it and the real index
    // is filled in here.
    companion.MonsterType = static_cast<std::int16_t>(c.companionType < 0 ? helperKind : c.companionType);
    companion.Hits = static_cast<std::int16_t>(c.companionHits);
    Leader().Attributes[5] = static_cast<std::int16_t>(c.dexterity);
    EXPECT_EQ(vx::monGetCharBlockValue(m, 0), c.expected);
}

// Limits: Dexterity 100 gives 200 - 10 + 25 = 215, cut to 95; the timid monster gives 2 - 100 + 25
// = -73, raised to 5. With help of class 1, 20 + 3.5 rounds to 24, and 24 - 20 + 25 = 29.
const BlockCase kBlocks[] = {
    {"twice the dexterity against the monster's", 10, 10, 1, 0, 0, -1, 0, 35},
    {"a nimble character gets 95 at most", 100, 10, 1, 0, 0, -1, 0, 95},
    {"a timid monster counts twice and leaves 5 at least", 1, 50, 0, 0, 0, -1, 0, 5},
    {"block class 1 adds half, 23.5 rounds to 24", 10, 20, 1, 7, 1, -1, 5, 29},
    {"block class 1 with 25.5 rounds to 26", 11, 20, 1, 7, 1, -1, 5, 31},
    {"block class 2 adds the dexterity", 10, 20, 1, 7, 2, -1, 5, 32},
    {"block class 3 adds twice the dexterity", 10, 20, 1, 7, 3, -1, 5, 39},
    {"a companion without hits does not help", 10, 20, 1, 7, 3, -1, 0, 25},
    {"a companion slot of kind 0 does not count", 10, 20, 1, 7, 3, 0, 5, 25},
};
INSTANTIATE_TEST_SUITE_P(Blocks, CharBlockCases, testing::ValuesIn(kBlocks), vxtest::SafeParamName());

class MonBlockTest : public FlightTest {
  protected:
    // Kind with the block class and Dexterity 10 in sub-group `sub` of group 1.
    void Blockers(int sub, int blockHelp, int count) {
        // A fresh kind replaces whatever the sub-group held. Figures are not touched, so a test
        // places them separately, and both are needed for a block.
        vx::MonsterRecord k = Example();
        k.BlockHelp = static_cast<std::uint8_t>(blockHelp);
        vx::GroupSlot(1, sub) = SubGroup(AddKind(k), count);
    }
};

TEST_F(MonBlockTest, MonstersInTheOwnCellAndAheadBlock) {
    // The party stands at (1, 1) in renderer cells and faces north: (1, 2) lies ahead.
    Blockers(0, 0, 2);
    monstertest::PlaceMonster(mv_, 1, 0, 51, {1, 0, 2});
    monstertest::PlaceMonster(mv_, 1, 0, 52, {1, 0, 1});
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 60); // two of block class 0: 2 x (50 - 20)
    Blockers(1, 3, 1);
    // A figure off the centre of its cell still counts for that cell, here (1, 2) ahead of the
    // party.
    monstertest::PlaceMonster(mv_, 1, 1, 53, {1.4f, 0, 2.4f});
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 100); // 60 + 40 - 20 + 50 capped
}

TEST_F(MonBlockTest, MonstersElsewhereOrBehindDoNotBlock) {
    Blockers(0, 3, 2);
    monstertest::PlaceMonster(mv_, 1, 0, 51, {1, 0, 0}); // behind
    monstertest::PlaceMonster(mv_, 1, 0, 52, {2, 0, 1}); // beside
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 0);
    Leader().Facing = 2;
    // Turning changes which figure counts: the one at (2, 1) now adds its 70, while the one at (1,
    // 0) stays out of reach.
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 70); // facing east, (2, 1) lies ahead
    Leader().Facing = 9;
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 0); // only the own cell
}

TEST_F(MonBlockTest, EmptySubGroupsAddNothingAndALostFigureEndsWithZero) {
    // The figure below stands in the party's own cell, but a sub-group with a count of 0 adds
    // nothing.
    Blockers(0, 3, 0);
    monstertest::PlaceMonster(mv_, 1, 0, 51, {1, 0, 1});
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 0);
    Blockers(1, 3, 1);
    monstertest::PlaceMonster(mv_, 1, 1, 52, {1, 0, 1});
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 70);
    // The figure enters the group's list without a position in the view. The result is then 0 for
    // the whole group, although the figure at (1, 1) alone would give 70.
    vx::AddMonsterObject(1, 1); // a figure the view cannot locate
    EXPECT_EQ(vx::monGetMonBlockValue(0, 1), 0);
}

TEST_F(MonBlockTest, TheStepCheckNeedsAGroupAtWarAndPassesOnAMissedRoll) {
    Blockers(0, 3, 1);
    monstertest::PlaceMonster(mv_, 1, 0, 51, {1, 0, 1});
    EXPECT_FALSE(vx::monCheckStepBlocked()); // peaceful
    // A peaceful group is turned away before the roll, so it uses up no draw.
    EXPECT_EQ(vb::RandomDraws(), 0u);
    // From here the single blocker counts with its chance of 70, and one roll decides.
    vx::GroupSlot(1, 0).Hostile = 1;
    vb::ScriptRandom({0.705f}); // 71 is not below 70
    EXPECT_FALSE(vx::monCheckStepBlocked());
    EXPECT_EQ(vb::RandomDraws(), 1u);
}

} // namespace
