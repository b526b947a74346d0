// A monster kind's spell choice: the class draws, the level band, the spell chance and
// the pick, each draw counted.
#include <gtest/gtest.h>

#include <cctype>

#include "client/monsters/monster_spell_choice.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

// The Rnd value that draws class c of 23, item i of n.
float Draw(int i, int n) {
    // The midpoint of step i, so truncating Rnd x n gives i with no rounding trouble at the edges:
    // Draw(3, 23) is about 0.152, and times 23 that is 3.5, which gives 3.
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
}

class SpellChoiceTest : public monstertest::MonsterTest {
  protected:
    // A spell row of the class and level with the given amounts.
    static int AddSpell(int spellClass, int level, int amount = 5, int perLevel = 2) {
        auto& spells = vx::Tables().spells;
        vx::SpellTableEntry row;
        row.Name = "Spell";
        row.SetIntegerAt(2, static_cast<std::int16_t>(spellClass));
        row.SetIntegerAt(4, static_cast<std::int16_t>(level));
        row.SetIntegerAt(16, static_cast<std::int16_t>(amount));
        row.SetIntegerAt(18, static_cast<std::int16_t>(perLevel));
        const int index = spells.SpellCount;
        // The new row goes in at the old count and the resize leaves one spare row behind it. The
        // old count is returned, as the index monCastSpell gives for this spell.
        spells.SpellTable.resize(static_cast<std::size_t>(index) + 2);
        spells.SpellTable[static_cast<std::size_t>(index)] = row;
        spells.SpellCount = static_cast<std::int16_t>(index + 1);
        return index;
    }
    static int Caster(int level, int chance, std::initializer_list<int> classes) {
        vx::MonsterRecord k = Kind("Mage", 5);
        k.Level = static_cast<std::int16_t>(level);
        k.SpellChance = static_cast<std::uint8_t>(chance);
        for (int c : classes)
            k.SpellClasses[static_cast<std::size_t>(c)] = 3;
        return AddKind(k);
    }
};

TEST_F(SpellChoiceTest, LevelBandsGrowWithTheKindsLevel) {
    const struct {
        int level, bottom, top;
    } kBands[] = {{1, 1, 1},  {6, 1, 1},  {7, 1, 1},  {10, 1, 2},  {12, 1, 3},
                  {18, 2, 4}, {20, 2, 5}, {30, 2, 7}, {40, 3, 10}, {100, 8, 25}};
    for (const auto& b : kBands) {
        const vx::SpellLevelBand band = vx::MonsterSpellBand(b.level);
        EXPECT_EQ(band.bottom, b.bottom) << "level " << b.level;
        EXPECT_EQ(band.top, b.top) << "level " << b.level;
    }
}

TEST_F(SpellChoiceTest, AKindWithoutClassesGivesUpAfter1001Draws) {
    AddSpell(0, 1);
    // No class is marked, so each class draw misses whatever its value, and only the limit on
    // draws ends the search.
    const int kind = Caster(10, 100, {});
    EXPECT_EQ(vx::monCastSpell(kind), -1);
    EXPECT_EQ(vb::RandomDraws(), 1001u);
}

TEST_F(SpellChoiceTest, ClassDrawsRepeatUntilAMarkedClassThenChanceAndPick) {
    AddSpell(3, 1);
    const int wanted = AddSpell(3, 2);
    AddSpell(4, 2);
    AddSpell(3, 5); // outside the band 1 to 2
    const int kind = Caster(10, 50, {3});
    // Classes 0 and 22 are unmarked and drawn past, class 3 matches, 0.49 is within the chance of
    // 50, and 0.75 picks the second of two candidates. If the class 4 or the level 5 spell counted
    // as well, 0.75 x 3 = 2.25 would pick the third row instead.
    vb::ScriptRandom({Draw(0, 23), Draw(22, 23), Draw(3, 23), 0.49f, Draw(1, 2)});
    EXPECT_EQ(vx::monCastSpell(kind), wanted);
    EXPECT_EQ(vb::RandomDraws(), 5u);
}

struct ChoiceCase {
    const char* name;
    int chance;
    std::vector<float> script;
    int expected; // -2: the second candidate
    unsigned draws;
    bool emptyAmounts; // the second candidate has no damage figures
};

class SpellChoiceCases : public SpellChoiceTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(SpellChoiceCases, ChanceAndPick) {
    const ChoiceCase& c = GetParam();
    AddSpell(2, 1);
    // A per-level amount of 0 is enough to count as having no damage figures, although the other
    // amount stays 5.
    const int second = c.emptyAmounts ? AddSpell(2, 1, 5, 0) : AddSpell(2, 1);
    const int kind = Caster(4, c.chance, {2});
    vb::ScriptRandom(c.script);
    EXPECT_EQ(vx::monCastSpell(kind), c.expected == -2 ? second : c.expected);
    EXPECT_EQ(vb::RandomDraws(), c.draws);
}

// The candidate without figures is still part of the pick and is refused only afterwards, so that
// case spends all three draws and gives none, with no second pick.
const ChoiceCase kChoices[] = {
    {"chance roll above the spell chance: none", 50, {Draw(2, 23), 0.51f}, -1, 2, false},
    {"chance roll at the spell chance casts", 50, {Draw(2, 23), 0.5f, Draw(0, 2)}, 0, 3, false},
    {"a spell chance of 100 always casts", 100, {Draw(2, 23), 0.999f, Draw(1, 2)}, -2, 3, false},
    {"a spell chance of 0 casts only on exactly 0", 0, {Draw(2, 23), 0.0f, Draw(1, 2)}, -2, 3, false},
    {"a picked spell without damage figures gives none", 100, {Draw(2, 23), 0.1f, Draw(1, 2)}, -1, 3, true},
    {"the other candidate still casts", 100, {Draw(2, 23), 0.1f, Draw(0, 2)}, 0, 3, true},
};
INSTANTIATE_TEST_SUITE_P(Choices, SpellChoiceCases, testing::ValuesIn(kChoices), vxtest::SafeParamName());

TEST_F(SpellChoiceTest, AMarkedClassWithoutSpellsInTheBandIsNotDrawnAgain) {
    AddSpell(1, 5);
    AddSpell(0, 1);
    const int kind = Caster(10, 100, {0, 1});
    // The band at level 10 is 1 to 2 and class 1 has only a level 5 spell. The second value would
    // draw class 0, which does have a spell in the band, but it must stay unused.
    vb::ScriptRandom({Draw(1, 23), 0.0f});
    EXPECT_EQ(vx::monCastSpell(kind), -1);
    EXPECT_EQ(vb::RandomDraws(), 1u);
}

TEST_F(SpellChoiceTest, AnErrorIsReportedAndGivesNoSpellRatherThanTheFirst) {
    AddSpell(0, 1);
    // The test adds no kind, so the lookup of kind 7 fails. Spell 0 exists, so a result left at 0
    // would pass for a real choice.
    EXPECT_EQ(vx::monCastSpell(7), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modMonsters:monCastSpell!"), std::string::npos);
}

} // namespace
