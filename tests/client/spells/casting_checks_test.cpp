/*
 * Pins down the rules that decide whether a party member may cast a spell: its price, its kind,
 * the grounds for refusal with their exact wording, lookup by typed name and the reach of movement
 * spells. The tests write spell rows and members into global tables through the shared fixture,
 * call the rule functions, then read back the result, the lines shown and the member's combat
 * order. In the casting check a third argument of -1 asks quietly and stops before the spell
 * points and the square, while 0 runs the whole check and speaks. A true fourth argument marks an
 * item's cast, which skips the tests of the member's own ability but not those of the square or
 * the fight.
 */
#include "client/spells/casting_checks.hpp"

#include "client/rules/party_state.hpp"
#include "tests/client/spells/spell_fixture.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

class CastingCheckTest : public SpellTest {};

// ---- spell level and cost ---------------------------------------------------------------

TEST_F(CastingCheckTest, SpellLevelIsHalfTheGuildLevelRoundedUp) {
    // Level 9 gives (9 + 1) / 2 = 5, the same as level 10; level 0 stays 0, so a non-member has no
    // spell level.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {9, 5}, {10, 5}};
    for (const auto& [guildLevel, spellLevel] : cases)
        EXPECT_EQ(vx::SpellLevelForGuildLevel(guildLevel), spellLevel) << guildLevel;
}

struct CostCase {
    const char* what;
    std::array<int, 2> guildLevel; // the member's level in guilds 0 and 1
    std::array<int, 2> required;   // the spell's GuildLevel in guilds 0 and 1
    std::array<int, 2> factor;     // the spell's GuildFactor
    int cost;
    // The value expected from qvcharSpellLevelFor, which need not be the guild that set the price:
    // in "second guild cheaper" guild 1's factor gives the cost of 5, yet 0 is expected. It is
    // also 0 when no guild qualifies, so 0 alone does not prove that the member can cast.
    int bestGuild;
};

// A guild counts only if the member has a level in it and the spell's required level there is
// above 0; with none left the cost is 0. The floor is visible with factor 0, where the price is
// the required level 3 itself, and with required levels 2 and 6, where it is the smaller, 2.
TEST_F(CastingCheckTest, CostIsTheCheapestGuildNeverBelowItsLevelFloor) {
    const CostCase cases[] = {
        {"worked example", {9, 0}, {3, 0}, {10, 0}, 11, 0},
        {"not a member", {0, 0}, {3, 0}, {10, 0}, 0, 0},
        {"guild does not teach it", {9, 9}, {0, -2}, {10, 10}, 0, 0},
        {"factor 0 gives the guild level", {9, 0}, {3, 0}, {0, 0}, 3, 0},
        {"second guild cheaper", {9, 9}, {3, 3}, {10, 5}, 5, 0},
        {"first guild cheaper, second passed over", {9, 9}, {3, 3}, {5, 10}, 5, 0},
        {"floor is the smaller level taken", {1, 9}, {2, 6}, {1, 1}, 2, 1},
        {"spell level clamped to at least 1", {1, 0}, {1, 0}, {10, 0}, 19, 0},
    };
    for (const auto& c : cases) {
        ResetAll();
        // Guild indexes 0 and 1 must exist, because each case gives the spell and the member
        // values for both.
        vx::RulesData().GuildTable.assign(2, vx::GuildRecord{});
        auto s = Plain("Spark");
        for (std::size_t g = 0; g < 2; ++g) {
            s.GuildLevel[g] = static_cast<std::int16_t>(c.required[g]);
            s.GuildFactor[g] = static_cast<std::int16_t>(c.factor[g]);
        }
        const int row = AddSpellRecord(s);
        MakeCasters(1, 0);
        Member(0).Guilds[0].Level = static_cast<std::int16_t>(c.guildLevel[0]);
        Member(0).Guilds[1].Level = static_cast<std::int16_t>(c.guildLevel[1]);
        EXPECT_EQ(vx::qvcharGetSpellPoints(0, row), c.cost) << c.what;
        EXPECT_EQ(vx::qvcharSpellLevelFor(0, row), c.bestGuild) << c.what;
    }
}

TEST_F(CastingCheckTest, NegativeSpellCostsNothingAndClearsTheOrderedSpell) {
    MakeCasters(1);
    // Any row other than -1 would do here; it makes the clearing visible.
    Party().CombatActions[0].Spell = 4;
    EXPECT_EQ(vx::qvcharGetSpellPoints(0, -1), 0);
    EXPECT_EQ(Party().CombatActions[0].Spell, -1);
}

// No spell has been added, so row 5 lies past the end of the table. The error is caught and
// reported under the routine's name, and the caller gets 0, the same value as for a spell that
// cannot be priced.
TEST_F(CastingCheckTest, CostOfASpellOutsideTheTableIsReported) {
    MakeCasters(1);
    EXPECT_EQ(vx::qvcharGetSpellPoints(0, 5), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modMainModule2:qvcharGetSpellPoints!"), std::string::npos);
}

// ---- cast kinds -------------------------------------------------------------------------

TEST_F(CastingCheckTest, CastKinds) {
    struct Case {
        int power, spellClass, effect, kind;
    };
    const Case cases[] = {
        {10, 0, 0, 0},  {0, 0, 0, 1},   {10, 9, 0, 1}, {10, 21, 0, 1}, {10, 22, 0, 1},
        {10, 18, 0, 0}, {0, 15, 10, 2}, {10, 0, 7, 2}, {0, 9, 7, 2},
    };
    for (const auto& c : cases) {
        auto s = Plain("Kind");
        s.Power = static_cast<std::int16_t>(c.power);
        s.Class = static_cast<std::int16_t>(c.spellClass);
        s.EffectCode = static_cast<std::int16_t>(c.effect);
        const int row = AddSpellRecord(s);
        EXPECT_EQ(vx::qvcharSpellKind(row), c.kind) << c.power << " " << c.spellClass << " " << c.effect;
    }
}

// ---- the casting check ------------------------------------------------------------------

struct RefusalCase {
    // Also becomes the name of the generated test, so it must be unique among the cases.
    const char* what;
    // Changes the spell before it is added to the table and the member before the check. It should
    // spoil one requirement only, or another refusal could answer first.
    std::function<void(vx::SpellRecord&, vx::CharacterRecord&)> setUp;
    const char* selectedText; // when the member is the one shown
    const char* otherText;
    bool quietPasses = false; // a quiet check ends before the spell points
};

const RefusalCase kRefusals[] = {
    {"knowledge",
     [](vx::SpellRecord& s, vx::CharacterRecord& c) {
         // The high level is in guild 0 but only guild 1 teaches the spell, so a level in the
         // wrong guild does not help.
         s.GuildLevel[0] = 0;
         s.GuildLevel[1] = 1;
         c.Guilds[0].Level = 20;
     },
     "You do not know \"Spark\".", "\"Bela\" does not know \"Spark\"."},
    {"spell level",
     [](vx::SpellRecord& s, vx::CharacterRecord& c) {
         // Guild level 2 gives spell level 1, one short of the required 2.
         s.GuildLevel[0] = 2;
         c.Guilds[0].Level = 2;
     },
     "Spell Level too low to cast \"Spark\"!", "\"Bela\", your Spell Level is too low to cast \"Spark\"!"},
    {"stat",
     [](vx::SpellRecord& s, vx::CharacterRecord& c) {
         // Even with the modifier the stat reaches only 10 + 4 = 14, one short of 15.
         s.StatRequirement[2] = 15;
         c.Attributes[2] = 10;
         c.AttributeModifiers[2] = 4;
     },
     "Your Wisdom is too low to cast \"Spark\"!", "Belas Wisdom is too low to cast \"Spark\"!"},
    {"spell points",
     [](vx::SpellRecord& s, vx::CharacterRecord& c) {
         // The factor lifts the price above the 3 points left. This is the one case a quiet check
         // lets through, since it ends before points are compared.
         s.GuildFactor[0] = 10;
         c.SpellPoints = 3;
     },
     "Not enough spell points to cast \"Spark\"!", "Bela doesn't have enough spell points to cast \"Spark\"!",
     true},
};

class CheckRefusalTest : public SpellTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CheckRefusalTest, RefusesWithTheFormOfTheShownMember) {
    const auto& c = GetParam();
    // Member 1 casts in both passes; only the shown member changes, which selects between the
    // "you" wording and the one with the name.
    for (const int shown : {1, 0}) {
        ResetWorld();
        AddGuild();
        AddGuild();
        dungeon_.Clear();
        MakeCasters(2);
        auto s = Plain("Spark");
        // Must come before AddSpellRecord, which takes the record as it stands at that moment.
        c.setUp(s, Member(1));
        const int row = AddSpellRecord(s);
        Party().ShownCharacter = static_cast<std::int16_t>(shown);
        Party().CombatActions[1].Spell = static_cast<std::int16_t>(row);
        // A marker value, to show that this refusal clears the spell of the order but leaves its
        // item slot alone.
        Party().CombatActions[1].ItemSlot = 3;

        EXPECT_FALSE(vx::qvcharCheckCast(1, row, 0)) << c.what;
        ASSERT_EQ(dungeon_.lines.size(), 1u) << c.what;
        EXPECT_EQ(dungeon_.lines[0], shown == 1 ? c.selectedText : c.otherText);
        EXPECT_EQ(Party().CombatActions[1].Spell, -1);
        EXPECT_EQ(Party().CombatActions[1].ItemSlot, 3) << "own-ability refusals keep the item";

        // Quiet: no message and the order stays; an item cast skips these tests.
        dungeon_.Clear();
        // The spoken refusal above set the order to -1, so it is put back before testing that a
        // quiet check leaves it.
        Party().CombatActions[1].Spell = static_cast<std::int16_t>(row);
        EXPECT_EQ(vx::qvcharCheckCast(1, row, -1), c.quietPasses) << c.what;
        EXPECT_TRUE(dungeon_.lines.empty());
        EXPECT_EQ(Party().CombatActions[1].Spell, row);
        EXPECT_TRUE(vx::qvcharCheckCast(1, row, 0, true)) << c.what;
    }
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

INSTANTIATE_TEST_SUITE_P(Refusals, CheckRefusalTest, testing::ValuesIn(kRefusals), [](const auto& test) {
    std::string name = test.param.what;
    // GoogleTest accepts only letters, digits and underscores in parameterised test names.
    for (auto& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

TEST_F(CastingCheckTest, KnowledgeIsTestedBeforeLevelAndStats) {
    MakeCasters(1, 0);
    auto s = Plain("Spark");
    // This requirement would fail too. Comparing the whole list of lines proves that the check
    // stops at the first failure and gives one message.
    s.StatRequirement[0] = 99;
    const int row = AddSpellRecord(s);
    EXPECT_FALSE(vx::qvcharCheckCast(0, row, 0));
    EXPECT_EQ(dungeon_.lines, std::vector<std::string>{"You do not know \"Spark\"."});
}

TEST_F(CastingCheckTest, GuildLevelOneGivesSpellLevelOne) {
    MakeCasters(1, 1);
    auto s = Plain("Spark");
    const int one = AddSpellRecord(s);
    s.GuildLevel[0] = 2;
    const int two = AddSpellRecord(s);
    EXPECT_TRUE(vx::qvcharCheckCast(0, one, 0));
    EXPECT_FALSE(vx::qvcharCheckCast(0, two, -1));
    // Guild level 3 gives spell level 2, just enough for the second spell.
    Member(0).Guilds[0].Level = 3;
    EXPECT_TRUE(vx::qvcharCheckCast(0, two, 0));
}

TEST_F(CastingCheckTest, ARowAbove999IsTheRowPlus1000) {
    MakeCasters(1);
    // Takes row 0, so that "Spark" is row 1 and is asked for as 1001. The refusal names the spell,
    // which proves which row was read.
    AddSpellRecord(Plain("Zero"));
    auto s = Plain("Spark");
    s.GuildLevel[0] = 0;
    const int row = AddSpellRecord(s);
    EXPECT_FALSE(vx::qvcharCheckCast(0, row + 1000, 0));
    EXPECT_EQ(dungeon_.lines.back(), "You do not know \"Spark\".");
}

TEST_F(CastingCheckTest, AntiMagicRefusesEvenItemsAndRevealsTheSquare) {
    // Kind 1 is the anti-magic marker, kind 2 the extinguish marker.
    DefineObjectKinds({"AMAGIC", "EXTING"});
    // Objects of kind 5 and kind 1 must both block the cast. The maze is loaded afresh for each,
    // so the first object cannot cause the second refusal.
    for (const int kind : {5, 1}) {
        LoadSmallMaze(3, 16, 20);
        MakeCasters(1);
        AddModifierAt(kind, 3, 4, 1);
        const int row = AddSpellRecord(Plain("Spark"));
        dungeon_.Clear();
        // The order is filled in so that the clearing can be seen: unlike an own-ability refusal,
        // this one drops the item slot as well as the spell.
        Party().CombatActions[0] = {3, static_cast<std::int16_t>(row), 0, 2, 0};
        EXPECT_FALSE(vx::qvcharCheckCast(0, row, 0, true));
        EXPECT_EQ(dungeon_.lines, std::vector<std::string>{"Cannot cast spell!  Anti-Magic area!"});
        EXPECT_EQ(ObjectKindsAt(3, 4, 1), std::vector<int>{1}) << "the party knows the anti-magic square";
        EXPECT_EQ(Party().CombatActions[0].Spell, -1) << "SetCombatState clears the order";
        EXPECT_EQ(Party().CombatActions[0].ItemSlot, -1);
    }
}

TEST_F(CastingCheckTest, QuietCheckEndsBeforeSpellPointsAndTheSquare) {
    MakeCasters(1, 5, 0);
    auto s = Plain("Spark");
    s.GuildFactor[0] = 10;
    const int row = AddSpellRecord(s);
    // The loud check now has two reasons to refuse, a price the member cannot pay and the
    // anti-magic square, and the quiet one reaches neither.
    AddModifierAt(5, 3, 4, 1);
    EXPECT_TRUE(vx::qvcharCheckCast(0, row, -1));
    EXPECT_FALSE(vx::qvcharCheckCast(0, row, 0));
}

TEST_F(CastingCheckTest, NonCombatSpellIsRefusedOnlyOnceTheFightHasBegun) {
    MakeCasters(2);
    const int row = AddSpellRecord(Plain("Light"));
    GroupMonsters(3);
    EXPECT_TRUE(vx::qvcharCheckCast(1, row, 0)) << "before the fight it passes";
    EXPECT_EQ(Engaged(), 0) << "a non-combat spell opens no fight";
    // The second argument makes the monsters hostile, which is what counts as a fight under way;
    // their mere presence did not.
    GroupMonsters(3, 1);
    Party().CombatActions[1] = {3, static_cast<std::int16_t>(row), 0, 2, 0};
    EXPECT_FALSE(vx::qvcharCheckCast(1, row, 0));
    EXPECT_EQ(dungeon_.lines.back(), "\"Light\" is a Non-Combat Spell, Bela.");
    EXPECT_EQ(Party().CombatActions[1].Spell, -1);
    EXPECT_EQ(Party().CombatActions[1].ItemSlot, -1);
    Party().ShownCharacter = 1;
    EXPECT_FALSE(vx::qvcharCheckCast(1, row, 0, true)) << "the fight rules hold for items too";
    EXPECT_EQ(dungeon_.lines.back(), "\"Light\" is a Non-Combat Spell!");
}

TEST_F(CastingCheckTest, CombatSpellNeedsMonstersAndAMovementSpellDoesNot) {
    MakeCasters(1);
    const int fire = AddSpellRecord(Combat("Fire"));
    // Effect code 10 makes this a movement spell, which passes with no monsters around.
    auto move = Plain("Jump", 10);
    const int jump = AddSpellRecord(move);
    EXPECT_FALSE(vx::qvcharCheckCast(0, fire, 0, true));
    EXPECT_EQ(dungeon_.lines.back(), "\"Fire\" is a Combat Spell!");
    EXPECT_TRUE(vx::qvcharCheckCast(0, jump, 0));
}

TEST_F(CastingCheckTest, ACombatSpellOpensTheFightExceptHighLevelsWhichOnlyCharmsMayOpen) {
    MakeCasters(2);
    auto high = Combat("Doom");
    // Level 8 is high enough to be barred from opening a fight. The same record is reused for the
    // charm, so only its name and class 7 differ.
    high.Level = 8;
    const int doom = AddSpellRecord(high);
    high.Name = "Enthral";
    high.Class = 7;
    const int charm = AddSpellRecord(high);
    GroupMonsters(2);

    EXPECT_FALSE(vx::qvcharCheckCast(1, doom, 0));
    EXPECT_EQ(dungeon_.lines.back(), "\"Doom\" Takes too long to throw when peaced, Bela.");
    EXPECT_EQ(Engaged(), 0);

    dungeon_.Clear();
    EXPECT_TRUE(vx::qvcharCheckCast(1, charm, 0));
    EXPECT_EQ(Engaged(), 1) << "the first sub-group of the casters' group starts the fight";
    EXPECT_TRUE(ListDrawn()) << "the monster list shows the fight";
    EXPECT_TRUE(CursorDrawnLast());

    // Depends on the charm above having opened the fight; the same call was refused before it.
    EXPECT_TRUE(vx::qvcharCheckCast(1, doom, 0)) << "once engaged a high spell may be cast";
}

// ---- lookup by name ---------------------------------------------------------------------

TEST_F(CastingCheckTest, FindSpellByTypedName) {
    AddSpellRecord(Plain("Fireball"));
    AddSpellRecord(Plain("Fire"));
    AddSpellRecord(Plain("Cold Snap"));
    struct Case {
        const char* typed;
        int row;
        const char* log;
    };
    // An exact match wins over a prefix, so "fire" finds row 1 although "Fireball" comes earlier
    // and also begins with it. A prefix must fit one spell only: "fi" fits two. Case is ignored,
    // and both failures return -1, told apart only by the logged line.
    const Case cases[] = {
        {"fire", 1, nullptr},
        {"FIRE", 1, nullptr},
        {"fireb", 0, nullptr},
        {"cold", 2, nullptr},
        {"fi", -1, "Spell name is ambiguous!"},
        {"ice", -1, "Spell not found!"},
        {"fireballs", -1, "Spell not found!"},
    };
    for (const auto& c : cases) {
        svc_.log.clear();
        EXPECT_EQ(vx::qvcharFindSpell(c.typed), c.row) << c.typed;
        if (c.log != nullptr)
            EXPECT_EQ(svc_.log, std::vector<std::string>{c.log}) << c.typed;
        else
            EXPECT_TRUE(svc_.log.empty()) << c.typed;
    }
}

// ---- reach ------------------------------------------------------------------------------

TEST_F(CastingCheckTest, ReachOfTeleportAndDisplacement) {
    const int teleport = AddSpellRecord(Plain("Teleport", 7));
    const int displace = AddSpellRecord(Plain("Displace", 8));
    const int other = AddSpellRecord(Plain("Light", 103));
    MakeCasters(1);
    // Sideways and forward reach are clipped to this level's 30 columns and rows, and the depth to
    // the dungeon's 5 levels.
    auto& level = vx::Maze().dungeon.levels[1];
    level.columns = 30;
    level.rows = 30;
    vx::Maze().dungeon.header.levelCount = 5;
    struct Case {
        int spell, level;
        vx::SpellReach reach;
        bool result;
    };
    // Teleport at level 120 reaches Round(12) x 2 = 24 squares and (Round(1.2) + 1) x 2 = 4 levels
    // down. Displacement at level 300 would reach Round(100) x 2 = 200 squares, cut to 30, and
    // never changes depth.
    const Case cases[] = {
        {teleport, 120, {24, 24, 4}, true},
        {teleport, 50, {10, 10, 2}, true},  // Round(0.5) = 0: halves go to even
        {teleport, 150, {30, 30, 5}, true}, // Down (Round(1.5) + 1) x 2 = 6, clipped to 5 levels
        {teleport, 5, {0, 0, 2}, true},     // Round(0.5) = 0 again
        {displace, 3, {2, 2, 0}, true},     // Round(1) x 2
        {displace, 9, {6, 6, 0}, true},     // Round(3)
        {displace, 300, {30, 30, 0}, true},
        {other, 10, {-30, 7, 5}, false}, // left as it came, then clipped to the level
    };
    for (const auto& c : cases) {
        // Starting values that lie partly outside the level show what is overwritten and what is
        // only clipped: for the unrelated spell -40 becomes -30, 7 stays and 9 becomes 5.
        vx::SpellReach reach{-40, 7, 9};
        EXPECT_EQ(vx::qvcharGetSpellModifiers(c.spell, c.level, reach), c.result) << c.level;
        EXPECT_EQ(reach.Right, c.reach.Right) << c.level;
        EXPECT_EQ(reach.Forward, c.reach.Forward) << c.level;
        EXPECT_EQ(reach.Down, c.reach.Down) << c.level;
    }
}

} // namespace
} // namespace spelltest
