// The rolls of combat under scripted random numbers: the melee roll (always four
// draws), the level factor, spells of a kind, special hits, spell damage in every
// direction, and the next monster stepping up.
#include <gtest/gtest.h>

#include <cmath>

#include "client/data/game_tables.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

using monstertest::MonsterTest;

struct RollCase {
    const char* name;
    std::int16_t attack, defence, level, damage;
    float multiplier, attackerHealth, defenderHealth;
    std::vector<float> rolls;
    std::int16_t expected;
};

TEST_F(MonsterTest, TheMeleeRollAlwaysDrawsFourNumbers) {
    const RollCase cases[] = {
        // Equal sides: chance 50, base 12, spread 0.5 to 1.6, cut 1.
        {"smallest spread", 10, 10, 1, 10, 1, 100, 100, {0.0f, 0.5f, 0.5f, 0.0f}, 2},
        {"largest spread", 10, 10, 1, 10, 1, 100, 100, {0.99f, 0.5f, 0.5f, 0.0f}, 8},
        {"one in a thousand stays uncut", 10, 10, 1, 10, 1, 100, 100, {0.99f, 0.5f, 0.0f, 0.0f}, 9},
        {"hit roll 49 hits", 10, 10, 1, 10, 1, 100, 100, {0.99f, 0.5f, 0.5f, 0.48f}, 8},
        {"hit roll 50 misses", 10, 10, 1, 10, 1, 100, 100, {0.99f, 0.5f, 0.5f, 0.49f}, 0},
        // A dying attacker fights at half: 5 against 10 gives a chance of 25.
        {"dying attacker hits below 25", 10, 10, 1, 10, 1, 0, 100, {0.5f, 0.5f, 0.5f, 0.23f}, 3},
        {"dying attacker misses at 25", 10, 10, 1, 10, 1, 0, 100, {0.5f, 0.5f, 0.5f, 0.245f}, 0},
        // 100 against 0: chance capped at 98, gap -13, cut from -12 to 0.
        {"strong attacker adds the cut", 100, 0, 1, 10, 1, 100, 100, {0.0f, 0.0f, 0.5f, 0.96f}, 15},
        {"strong attacker misses at 98", 100, 0, 1, 10, 1, 100, 100, {0.0f, 0.0f, 0.5f, 0.97f}, 0},
        // 0 against 100: the chance is raised to 2, so a roll of 1 still hits.
        {"weak attacker hits on 1", 0, 100, 1, 10, 1, 100, 100, {0.99f, 0.99f, 0.0f, 0.0f}, 9},
        {"weak attacker misses on 2", 0, 100, 1, 10, 1, 100, 100, {0.99f, 0.99f, 0.0f, 0.015f}, 0},
        {"damage 0 deals nothing", 10, 10, 1, 0, 1, 100, 100, {0.99f, 0.5f, 0.5f, 0.0f}, 0},
        {"multiplier 0 counts as 0.1", 10, 10, 1, 10, 0, 100, 100, {0.99f, 0.5f, 0.0f, 0.0f}, 0},
        {"multiplier 2 counts as 1.5195", 10, 10, 1, 10, 2, 100, 100, {0.99f, 0.5f, 0.0f, 0.0f}, 14},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        vb::ResetRandom();
        vb::ScriptRandom(c.rolls);
        EXPECT_EQ(vx::monRollHit(c.attack, c.defence, c.level, c.damage, c.multiplier, c.attackerHealth,
                                 c.defenderHealth),
                  c.expected);
        EXPECT_EQ(vb::RandomDraws(), 4u);
    }
    EXPECT_THROW(vx::monRollHit(10, 10, -5, 10, 1, 100, 100), vb::RuntimeError);
}

TEST_F(MonsterTest, LevelFactorAndSpellsOfAKind) {
    vx::MonsterRecord ogre = Kind("Ogre", 1);
    ogre.Level = 20;
    ogre.EncounterLevel = 3;
    ogre.SpellClasses[23] = 5; // the reserved class counts for nothing
    const int o = AddKind(ogre);
    EXPECT_FLOAT_EQ(vx::monGetLevelFactor(SubGroup(o, 1)), static_cast<float>(std::log(20.0) * 4));
    EXPECT_FALSE(vx::monHasSpells(o));
    ogre.SpellClasses[22] = 1;
    const int caster = AddKind(ogre);
    EXPECT_TRUE(vx::monHasSpells(caster));
    ogre.SpellClasses[22] = -2;
    EXPECT_FALSE(vx::monHasSpells(AddKind(ogre)));
}

class SpecialHitsTest : public MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::MonsterRecord dragon = Kind("Dragon", 1);
        dragon.Level = 10;
        dragon.SpecialAttack[3] = 1.0f; // fire
        dragon.SpecialAttack[4] = 0.8f; // cold
        dragon.SpecialAttack[5] = 1.0f; // acid
        dragon.SpecialAttack[6] = 1.0f; // shock
        dragon_ = AddKind(dragon);
        target_ = Kind("Target", 2);
        target_.Level = 0;
    }
    int Defender(const vx::MonsterRecord& kind) { return AddKind(kind); }
    int dragon_ = 0;
    vx::MonsterRecord target_;
};

TEST_F(SpecialHitsTest, BreathAcidAndShockAreCutByTheirResistances) {
    // Level 10 against level 0: G = 41; a roll of 0.5 gives R = 10.
    struct Case {
        const char* name;
        int kind;
        std::array<std::int16_t, 12> resistances;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"breath, no resistance", vx::kSpecialBreath, {}, 14},
        {"breath, fire 100 halves", vx::kSpecialBreath, {100, 50}, 7},
        {"breath, fire 0 and cold 50 at strength 0.8", vx::kSpecialBreath, {0, 50}, 11},
        {"acid", vx::kSpecialAcid, {}, 21},
        {"acid against 300 does not heal", vx::kSpecialAcid, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300}, 0},
        {"shock against 50", vx::kSpecialShock, {0, 0, 50}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target_.Resistances = c.resistances;
        int defender = Defender(target_);
        vb::ResetRandom();
        vb::ScriptRandom({0.5f});
        EXPECT_EQ(vx::monGetSpecialHits(c.kind, dragon_, defender), c.expected);
        EXPECT_EQ(vb::RandomDraws(), 1u);
    }
}

TEST_F(SpecialHitsTest, TheDefendersLevelAndOtherKinds) {
    // Ten levels more lower G by one: 40, so the largest roll gives R = 20.
    target_.Level = 10;
    int defender = Defender(target_);
    vb::ScriptRandom({0.999f});
    EXPECT_EQ(vx::monGetSpecialHits(vx::kSpecialAcid, dragon_, defender), 28); // (20 + 20) x 0.7
    // Other kinds draw nothing; a character defender is rewritten to its index.
    int character = -1;
    vb::ResetRandom();
    EXPECT_EQ(vx::monGetSpecialHits(1, dragon_, character), 0);
    EXPECT_EQ(character, 0);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    // A character's own resistances count.
    Leader().Resistances[2] = 100;
    character = -1;
    vb::ScriptRandom({0.5f});
    EXPECT_EQ(vx::monGetSpecialHits(vx::kSpecialShock, dragon_, character),
              10); // Round(21 - 10.5), half to even
    // Level 0 against level 0: G = 1 and R always 0.
    vx::MonsterRecord whelp = Kind("Whelp", 3);
    whelp.Level = 0;
    const int w = AddKind(whelp);
    int plain = Defender(target_);
    vb::ScriptRandom({0.999f});
    EXPECT_EQ(vx::monGetSpecialHits(vx::kSpecialBreath, w, plain), 0);
    // An error goes to the message log and gives 0.
    int any = 0;
    EXPECT_EQ(vx::monGetSpecialHits(vx::kSpecialBreath, 99, any), 0);
    ASSERT_FALSE(link_.log.empty());
    EXPECT_EQ(link_.log.back(), "Error Subscript out of range occurred in MONSMOD:monGetSpecialHits");
}

class SpellHitsTest : public MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        auto& spells = vx::Tables().spells;
        spells.SpellTable.assign(2, vx::SpellTableEntry{});
        spells.SpellCount = 1;
        SetSpell(0, 10, 5, -1, 0);
        vx::Tables().data.MonsterClassTable = {{"Undead", 4}, {"Beast", 1}, {}};
        vx::MonsterRecord ghoul = Kind("Ghoul", 1);
        ghoul.Level = 40; // casts at level 10
        ghoul_ = AddKind(ghoul);
        Leader().CellGroup = 1;
        Leader().Hits = Leader().MaxHits = 100;
        vx::GroupSlot(1, 0) = SubGroup(ghoul_, 2);
        vx::GroupSlot(1, 0).Hits = vx::GroupSlot(1, 0).MaxHits = 30;
        vx::Party().CombatActions[0].TargetGroup = 0;
    }
    static void SetSpell(int spellClass, int base, int perTen, int resistance, int effect) {
        auto& spell = vx::Tables().spells.SpellTable[0];
        spell.SetIntegerAt(2, static_cast<std::int16_t>(spellClass));
        spell.SetIntegerAt(16, static_cast<std::int16_t>(base));
        spell.SetIntegerAt(18, static_cast<std::int16_t>(perTen));
        spell.SetIntegerAt(20, static_cast<std::int16_t>(effect));
        spell.SetIntegerAt(36, static_cast<std::int16_t>(resistance));
    }
    // Damage of spell row 0 with one scripted roll.
    static std::int16_t Hits(int source, int slot, int levelOrTarget, float roll) {
        vb::ResetRandom();
        vb::ScriptRandom({roll});
        int spell = 0;
        return vx::monGetSpellHits(0, spell, source, slot, levelOrTarget);
    }
    int ghoul_ = 0;
};

TEST_F(SpellHitsTest, PowerRawDamageAndTheCut) {
    // Casting level 10 at full health: power 10, raw 29.899, cut 1 to 15.
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 28);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.999f), 14);
    EXPECT_EQ(vb::RandomDraws(), 1u);
    // The expected damage draws nothing and rewrites the spell to its row.
    vb::ResetRandom();
    vx::Tables().spells.SpellTable.insert(vx::Tables().spells.SpellTable.begin(),
                                          vx::Tables().spells.SpellTable[0]);
    vx::Tables().spells.SpellCount = 2;
    int spell = -1;
    EXPECT_EQ(vx::monGetSpellHits(0, spell, vx::kPartyCasts, -1, 10), 22);
    EXPECT_EQ(spell, 1);
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(SpellHitsTest, EverySourceFindsItsCasterAndItsTarget) {
    auto& leader = Leader();
    vx::MonsterRecord pet = Kind("Pet", 9);
    pet.Level = 60; // casts at level 10
    pet.Resistances[1] = 100;
    const int petKind = AddKind(pet);
    leader.Companions[1].MonsterType = static_cast<std::int16_t>(petKind);
    leader.Companions[1].Hits = leader.Companions[1].MaxHits = 20;
    leader.Resistances[1] = 50;
    SetSpell(1, 10, 5, 1, 0); // resisted by Cold
    struct Case {
        const char* name;
        int source, slot, levelOrTarget;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"the party at a sub-group", vx::kPartyCasts, -1, 10, 28},
        {"a companion at a sub-group", vx::kPartyCasts, 1, 0, 28},
        {"a monster at the character: cold 50", 0, -1, 0, 14},
        {"a monster at a companion: cold 100", 0, 1, 0, 0},
        {"a companion at a character: cold 50", vx::kCompanionAtCharacter, 1, 0, 14},
        {"a companion at companion 1: cold 100", -4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vb::ResetRandom();
        vb::ScriptRandom({0.0f});
        int spell = 0;
        EXPECT_EQ(vx::monGetSpellHits(0, spell, c.source, c.slot, c.levelOrTarget), c.expected);
        EXPECT_EQ(vb::RandomDraws(), 1u);
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(SpellHitsTest, HealthResistancesImmunitiesAndKillSpells) {
    // A caster at 0 hits casts at half power; a caster without maximum hits as unhurt.
    auto& caster = vx::GroupSlot(1, 0);
    caster.Hits = 0;
    EXPECT_EQ(Hits(0, -1, 0, 0.0f), Hits(vx::kPartyCasts, -1, 5, 0.0f));
    caster.MaxHits = 0;
    EXPECT_EQ(Hits(0, -1, 0, 0.0f), 28);
    EXPECT_TRUE(reports_.empty());

    vx::MonsterRecord ghoul = vx::MonsterKind(ghoul_);
    ghoul.Resistances[0] = 100;
    vx::SetMonsterKind(ghoul_, ghoul);
    SetSpell(0, 10, 5, 0, 0);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 0); // fire 100 stops a plain spell
    SetSpell(18, 10, 5, 0, 0);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 14); // a drain spell loses half

    SetSpell(7, 10, 5, -1, 0);
    ghoul.Specials[3] = 1.0f; // charm resistant
    vx::SetMonsterKind(ghoul_, ghoul);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 0);
    Leader().Companions[1].MonsterType = static_cast<std::int16_t>(ghoul_);
    Leader().Companions[1].Hits = Leader().Companions[1].MaxHits = 5;
    EXPECT_EQ(Hits(vx::kPartyCasts, 1, 0, 0.0f), 24); // charm resistance stops only the party's own charm
    SetSpell(0, 10, 5, -1, 79);                       // against category 4 only
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 28);
    SetSpell(0, 10, 5, -1, 76);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 0);
    ghoul.Specials[2] = 1.0f; // resistant to all magic
    vx::SetMonsterKind(ghoul_, ghoul);
    SetSpell(0, 10, 5, -1, 0);
    EXPECT_EQ(Hits(vx::kPartyCasts, -1, 10, 0.0f), 0);
    EXPECT_EQ(Hits(0, -1, 0, 0.0f), 28); // a monster at a character: no immunity test

    // A kill spell counts only when it kills.
    SetSpell(0, 10, 5, -1, 100);
    Leader().Hits = 29;
    EXPECT_EQ(Hits(0, -1, 0, 0.0f), 0);
    Leader().Hits = 28;
    EXPECT_EQ(Hits(0, -1, 0, 0.0f), 28);
}

TEST_F(MonsterTest, TheNextMonsterStepsUpAroundTheKindsHits) {
    vx::MonsterRecord wolf = Kind("Wolf", 1);
    wolf.AvgAttack = 12;
    wolf.AvgDefence = 9;
    struct Case {
        std::int16_t baseHits;
        float up, spread;
        std::int16_t hits;
    };
    const Case cases[] = {
        {8, 0.0f, 0.0f, 7},  {8, 0.0f, 0.99f, 6}, {8, 0.5f, 0.0f, 9}, {8, 0.5f, 0.99f, 10},
        {1, 0.0f, 0.99f, 1}, {1, 0.5f, 0.99f, 2}, {0, 0.0f, 0.5f, 1},
    };
    Leader().CellGroup = 2;
    for (const Case& c : cases) {
        wolf.BaseHits = c.baseHits;
        const int kind = AddKind(wolf);
        vx::GroupSlot(2, 1) = SubGroup(kind, 3);
        vb::ResetRandom();
        vb::ScriptRandom({c.up, c.spread});
        vx::monGetANewMonster(1);
        const vx::MonsInfo& m = vx::GroupSlot(2, 1);
        EXPECT_EQ(m.Hits, c.hits) << c.baseHits << " " << c.up << " " << c.spread;
        EXPECT_EQ(m.MaxHits, m.Hits);
        EXPECT_EQ(m.Attack, 12);
        EXPECT_EQ(m.Defence, 9);
        EXPECT_EQ(m.Count, 3);
        EXPECT_EQ(vb::RandomDraws(), 2u);
    }
}

TEST_F(MonsterTest, AnEmptySubGroupOrAnotherGroupKeepsThePartysFoe) {
    vx::MonsterRecord wolf = Kind("Wolf", 1);
    wolf.BaseHits = 8;
    const int kind = AddKind(wolf);
    Leader().CellGroup = 1;
    vx::MonsInfo dead = SubGroup(kind, 0);
    dead.Hits = -4;
    vx::GroupSlot(1, 0) = dead;
    vx::monGetANewMonster(0);
    EXPECT_EQ(vx::GroupSlot(1, 0), dead); // the dead front monster stays
    EXPECT_EQ(vb::RandomDraws(), 0u);
    vx::GroupSlot(1, 1) = SubGroup(kind, 2);
    vx::GroupSlot(2, 1) = SubGroup(kind, 2);
    vx::monGetANewMonster(1, 2); // a kill in another group
    EXPECT_EQ(vx::GroupSlot(1, 1), SubGroup(kind, 2));
    EXPECT_NE(vx::GroupSlot(2, 1).Hits, 0);
    vx::monGetANewMonster(1, 7); // outside the tables: reported
    EXPECT_EQ(reports_.size(), 1u);
}

} // namespace
