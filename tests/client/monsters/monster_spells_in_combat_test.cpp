/*
 * Runs whole monster turns in which the monsters cast instead of striking, and checks who is hurt,
 * who is healed and what the player sees and hears. A test queues the spells the casters will use
 * in combat_.spells, places the figures, scripts the rolls where exact damage matters and then
 * calls Turn(). The results are read back from the hits of the leader, the companions and the
 * monster slot, from the lines in dungeon_, the calls in mv_ and the sounds in sounds_. The queue
 * and the script have to be filled before the turn that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/maze/movement_state.hpp"
#include "tests/client/monsters/monster_turn_fixture.hpp"

namespace monstertest {
namespace {

// Searching backwards from position 0 can match only at the very start, so a prefix further inside
// a call does not count. The order of the calls is kept.
std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

// A caster three cells away (in the spell's reach, out of melee reach) of level 4: its spells
// have power 1, so a spell of 320 per ten points does Floor(32 - 1) = 31 on a roll of 0.
class SpellTest : public MonsterTurnTest {
  protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        mv_.positions[kMonsterFigure] = {3, 0, 0};
        Slot().Count = 1;
        vx::MonsterRecord kind = Goblin();
        // Without a marked class the monster is not asked for a spell at all, so a test that
        // replaces the kind has to mark one again.
        kind.SpellClasses[0] = 1;
        SetKind(kind);
        // With effects off the attack sound takes no draw, so the scripts hold damage rolls only.
        // The tests that listen for sounds switch them back on.
        vx::Settings().NoFX = true;
    }
    static int Spell(std::int16_t perTen, std::int16_t perGroup = 0, std::int16_t spellClass = 0) {
        vx::SpellRecord spell;
        spell.Name = "Bolt";
        spell.Class = spellClass;
        spell.Range = 5;
        spell.MaxPerGroup = perGroup;
        spell.ExtraPower = perTen;
        spell.ResistanceKind = -1;
        spell.CastSound = kCastSound;
        spell.Particle = 9;
        return AddSpell(spell);
    }
    // One companion in each of the slots 0 to 3, all with 100 hits, so that any lower value shows
    // a strike. The pointers lead to the entries themselves and show the hits as the turn leaves
    // them.
    std::vector<vx::CompanionEntry*> FourCompanions() {
        vx::MonsterRecord hound = Kind("Hound", 30);
        hound.HurtSounds = {kHurtSet, kHurtSet, kHurtSet};
        const int kind = AddKind(hound);
        std::vector<vx::CompanionEntry*> companions;
        for (int slot = 0; slot < 4; ++slot)
            companions.push_back(&AddCompanion(slot, kind, 100, {2, 0, static_cast<float>(slot) / 4}, mv_));
        return companions;
    }
};

TEST_F(SpellTest, ASpellThatDoesNoDamageIsCountedButShowsNothingAndSparesTheCompanions) {
    const int spell = Spell(0, 3);
    auto companions = FourCompanions();
    combat_.spells = {spell};
    const auto draws = vb::RandomDraws();

    Turn();
    EXPECT_TRUE(dungeon_.lines.empty());
    EXPECT_TRUE(Starting(mv_.calls, "VXVActivateSharedParticle").empty());
    EXPECT_EQ(companions[0]->Hits, 100);
    // The one draw is the roll against the leader. A spell that went on to the companions would
    // roll for them too.
    EXPECT_EQ(vb::RandomDraws() - draws, 1u);

    // Counted all the same: beside a second caster's damage the line names it among two casters.
    vx::Tables().spells.SpellTable[static_cast<std::size_t>(spell)].Name = "Fizzle";
    Slot().Count = 2;
    // One spell for each of the two casters. The -1 keeps Bolt off the companions, so their hits
    // can still be checked after it does damage.
    combat_.spells = {spell, Spell(320, -1)};
    vb::ScriptRandom({0.0f, 0.0f});
    Turn();
    EXPECT_EQ(
        dungeon_.ColouredLines(),
        std::vector<std::string>{"1 You had 2 Goblins cast \"Fizzle\" and \"Bolt\" on you for 31 damage!  "});
    EXPECT_EQ(companions[0]->Hits, 100);
}

struct PerGroupCase {
    std::int16_t perGroup;
    std::vector<int> struck;
};

class SpellPerGroup : public SpellTest, public testing::WithParamInterface<PerGroupCase> {};

TEST_P(SpellPerGroup, TheSpellStrikesCompanionSlotsUpToItsMonstersPerGroup) {
    const PerGroupCase& c = GetParam();
    combat_.spells = {Spell(320, c.perGroup)};
    auto companions = FourCompanions();

    Turn();
    std::vector<int> struck;
    for (int slot = 0; slot < 4; ++slot)
        if (companions[static_cast<std::size_t>(slot)]->Hits < 100) struck.push_back(slot);
    EXPECT_EQ(struck, c.struck);
    EXPECT_LT(Leader().Hits, 100);
}

// The count is the last slot reached, not a number of companions: -1 reaches none, 0 reaches slot
// 0, 2 reaches slots 0 to 2, and 5 stops at the four that exist.
INSTANTIATE_TEST_SUITE_P(Counts, SpellPerGroup,
                         testing::Values(PerGroupCase{-1, {}}, PerGroupCase{0, {0}},
                                         PerGroupCase{2, {0, 1, 2}}, PerGroupCase{5, {0, 1, 2, 3}}));

struct DrainCase {
    std::int16_t frontHits;
    std::int16_t baseHits;
    std::int16_t healed;
};

class SpellDrain : public SpellTest, public testing::WithParamInterface<DrainCase> {};

// Half the damage, rounded half to even, up to the kind's base hits.
TEST_P(SpellDrain, ADrainingSpellHealsTheMonsterInFront) {
    const DrainCase& c = GetParam();
    vx::MonsterRecord kind = Goblin();
    // SetKind replaces the kind made in SetUp, so the class has to be marked again or nothing is
    // cast.
    kind.SpellClasses[0] = 1;
    kind.BaseHits = c.baseHits;
    SetKind(kind);
    Slot().Hits = c.frontHits;
    combat_.spells = {Spell(320, 0, 18)};
    vb::ScriptRandom({0.0f});

    Turn();
    EXPECT_EQ(Leader().Hits, 69);
    EXPECT_EQ(Slot().Hits, c.healed);
}

// The spell does 31, so half is 15.5, and the rounding falls on the sum: 10 + 15.5 = 25.5 gives
// 26, and 11 + 15.5 = 26.5 also gives 26, where rounding the half first would give 27. In the last
// case the base hits of 20 cut 25.5 down to 20.
INSTANTIATE_TEST_SUITE_P(Hits, SpellDrain,
                         testing::Values(DrainCase{10, 40, 26}, DrainCase{11, 40, 26},
                                         DrainCase{10, 20, 20}));

TEST_F(SpellTest, ACompanionKilledByADrainingSpellDrainsOnlyWhatItHadAndHasFallen) {
    // With effects on, choosing the attack sound takes a draw between the two damage rolls, so the
    // script needs a value for it.
    vx::Settings().NoFX = false;
    Slot().Hits = 10;
    combat_.spells = {Spell(210, 0, 19)}; // 20 on a roll of 0
    vx::MonsterRecord hound = Kind("Hound", 30);
    hound.HurtSounds = {kHurtSet, kHurtSet, kHurtSet};
    auto& companion = AddCompanion(0, AddKind(hound), 5, {2, 0, 0}, mv_);
    vb::ScriptRandom({0.0f, 0.5f, 0.0f}); // the member's cut, the attack sound, the companion's cut

    Turn();
    EXPECT_EQ(Leader().Hits, 80);
    EXPECT_EQ(Slot().Hits, 22); // Round(10 + 10) = 20, then Round(20 + 5 / 2) = 22
    EXPECT_EQ(companion.Hits, 0);
    EXPECT_EQ(Leader().CarriedCharacter, 0);
    EXPECT_EQ(sounds_.played,
              (std::vector<std::string>{std::to_string(kCastSound), std::to_string(kAttackSet),
                                        std::to_string(kHurtSet)}));
}

class SpellBlocked : public SpellTest, public testing::WithParamInterface<std::int16_t> {};

TEST_P(SpellBlocked, NoMonsterCastsOnAnExtinguishingOrAntiMagicSquareButItStillStrikes) {
    combat_.spells = {Spell(320)};
    vx::CellModifier modifier;
    modifier.kind = GetParam();
    vx::Movement().PartyCellModifiers = {modifier};
    // In the leader's own cell the monster is within melee reach, so the turn still brings a blow.
    // A spell is queued as well, which shows that it is the square that keeps the monster from
    // asking for one.
    mv_.positions[kMonsterFigure] = {0, 0, 0};

    Turn();
    EXPECT_EQ(combat_.spellsAsked, 0);
    EXPECT_EQ(combat_.blows.size(), 1u);
    // The blow's line alone: no spell line.
    ASSERT_EQ(dungeon_.lines.size(), 1u);
    EXPECT_EQ(dungeon_.lines[0].rfind("You were ", 0), 0u) << dungeon_.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Modifiers, SpellBlocked, testing::Values(std::int16_t{1}, std::int16_t{5}));

TEST_F(SpellTest, TheParticlesRunFromTheCasterToEachFigureFoundByItsSlotsKey) {
    link_.ownConnectionId = 42;
    Slot().Count = 2;
    const int spell = Spell(320, 3);
    combat_.spells = {spell, spell};
    vx::MonsterRecord hound = Kind("Hound", 30);
    AddCompanion(2, AddKind(hound), 100, {2, 0, 0}, mv_);
    // Another figure under slot 0's key, whose companion is gone: a lookup by position would
    // find it.
    vx::GameUsersData().users["7"].Companions["0"].ObjectID = 777;

    Turn();
    // Each caster's spell runs to the leader's figure 500 and then to figure 602 of the companion
    // in slot 2. Only the first call of the turn says all, the later ones say skip. Figure 777
    // must not appear.
    EXPECT_EQ(Starting(mv_.calls, "VXVActivateSharedParticle"),
              (std::vector<std::string>{"VXVActivateSharedParticle 9 801 500 all 2/0/1 0/42/",
                                        "VXVActivateSharedParticle 9 801 602 skip 2/0/1 0/42/",
                                        "VXVActivateSharedParticle 9 801 500 skip 2/0/1 0/42/",
                                        "VXVActivateSharedParticle 9 801 602 skip 2/0/1 0/42/"}));
    EXPECT_EQ(dungeon_.ColouredLines(),
              std::vector<std::string>{"1 You had 2 Goblins cast \"Bolt\" on you for " +
                                       std::to_string(100 - Leader().Hits) + " damage!  "});
}

TEST_F(SpellTest, TheAttackSoundIsHeardOncePerTurn) {
    vx::Settings().NoFX = false;
    Slot().Count = 2;
    const int spell = Spell(320);
    combat_.spells = {spell, spell};

    Turn();
    // Both casters sound their spell, but the attack sound follows only the first.
    EXPECT_EQ(sounds_.played,
              (std::vector<std::string>{std::to_string(kCastSound), std::to_string(kAttackSet),
                                        std::to_string(kCastSound)}));
}

TEST_F(SpellTest, ACasterWithoutSpellsOrOutOfReachCastsNothing) {
    combat_.spells = {Spell(320)};
    mv_.positions[kMonsterFigure] = {7, 0, 0}; // beyond the spell's 5 cells
    Turn();
    // The reach belongs to the spell, so one is asked for before the distance rules it out. The
    // kind without classes below is not asked, and the count stays at 1.
    EXPECT_EQ(combat_.spellsAsked, 1);
    EXPECT_TRUE(dungeon_.lines.empty());
    EXPECT_EQ(Leader().Hits, 100);

    SetKind(Goblin()); // no spell classes
    Turn();
    EXPECT_EQ(combat_.spellsAsked, 1);
}

} // namespace
} // namespace monstertest
