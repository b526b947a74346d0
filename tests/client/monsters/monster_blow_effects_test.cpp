/*
 * Plays single monster blows with scripted random numbers and checks what the special attacks do
 * to a character or its companion. A test shapes the kind and the party's leader, scripts the
 * numbers in the order the blow draws them, and calls `monMonsterAttack2`. It then compares the
 * result, the damage handed back, the report entry, the sounds and the pauses. The number of draws
 * is part of the contract: a step that draws once more or less hands every later step the wrong
 * number.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include "client/monsters/monster_blow_effects.hpp"
#include "tests/client/monsters/monster_combat_fixture.hpp"

namespace {

using monstertest::MonsterCombatTest;

// One blow: the monster's special attacks, the character, who is struck and how hard, the
// numbers the generator hands out, and what must follow.
struct BlowCase {
    // Shown when a case fails; the test itself is named by its index.
    const char* name;
    std::function<void(vx::MonsterRecord&)> kind;
    std::function<void(vx::CharacterRecord&)> character;
    // 0 strikes the character, 1 the companion in slot 0.
    int target = 0;
    // 0 stands for a miss. It is passed by reference, and the blow may change it.
    int damage = 0;
    std::vector<float> rolls;
    // False when the blow ends early, as it does when the character dies of the electrocution.
    bool result = true;
    int damageAfter = 0;
    // Shows which steps ran. A blow without special attacks draws 2, and each further attack adds
    // its own.
    std::uint64_t draws = 0;
    // Receives the report entry of the struck target and the leader's record after the blow.
    std::function<void(const vx::AttackReport&, const vx::CharacterRecord&)> check = {};
    std::vector<std::string> sounds = {};
    int pauses = 0;
};
// GoogleTest finds this by its name and the argument's namespace and uses it to print a failing
// case, which would otherwise appear as raw bytes.
void PrintTo(const BlowCase& c, std::ostream* os) {
    *os << c.name;
}

// For cases that leave the character as the fixture made it. An empty `std::function` would throw
// when the test calls it.
void NoChange(vx::CharacterRecord&) {}

// A companion in slot 0 of the same kind as the monsters (level 10).
std::function<void(vx::CharacterRecord&)> WithCompanion(std::int16_t hits) {
    // `hits` is captured by value because the returned function runs long after this call has
    // ended.
    return [hits](vx::CharacterRecord& c) {
        c.Companions[0].Name = "Rex";
        c.Companions[0].MonsterType = 0;
        c.Companions[0].Hits = hits;
    };
}

// Level 10, power class 2 against a fighter of guild level 5 with Constitution 10: the
// chance of a shock is 10 (a first number below 0.10), its power 41, so 0.5 as the second
// number gives CInt((10 + 20.5) x 0.7) = 21 damage.
const BlowCase kBlows[] = {
    {"a plain miss draws only the poison and disease rolls",
     [](vx::MonsterRecord&) {},
     NoChange,
     0,
     0,
     {0.5f, 0.5f},
     true,
     0,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord&) { EXPECT_EQ(r, vx::AttackReport{}); }},
    {"an electrocution hurts the character and replaces the damage",
     [](vx::MonsterRecord& k) { k.SpecialAttack[6] = 1; },
     NoChange,
     0,
     5,
     {0.05f, 0.5f, 0.99f, 0.99f},
     true,
     21,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The 21 replaces the 5 the blow came with and is not added to it, so the character goes
         // from 50 hits to 29.
         EXPECT_EQ(r.SpecialAmounts[6], 21);
         EXPECT_EQ(r.SpecialBlows[6], 1);
         EXPECT_EQ(c.Hits, 29);
     },
     {"VXSPlayWaveObject 33 -1", "VXSPlayWave 33"},
     1},
    {"a failed electrocution roll leaves the blow as it was",
     [](vx::MonsterRecord& k) { k.SpecialAttack[6] = 1; },
     NoChange,
     0,
     5,
     {0.105f, 0.5f, 0.5f},
     true,
     5,
     3,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // 0.105 is just past the chance of 10, so no power is drawn: 3 draws instead of 4, and
         // the damage stays 5.
         EXPECT_EQ(r.SpecialBlows[6], 0);
         EXPECT_EQ(c.Hits, 50);
     }},
    {"an electrocution cut below 1 is counted in full yet stops the steps that need damage",
     [](vx::MonsterRecord& k) {
         k.SpecialAttack[6] = 1;
         k.SpecialAttack[0] = 3; // poison
         k.SpecialAttack[9] = 1; // age: would draw first if the damage counted
     },
     [](vx::CharacterRecord& c) { c.Resistances[2] = 100; },
     0,
     5,
     {0.05f, 0.5f, 0.01f, 0.5f},
     true,
     0,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The report keeps the 21 from before the resistance, while the damage handed back is 0
         // and the hits stay at 50. The 4 draws are the shock, its power, poison and disease, so
         // age drew nothing.
         EXPECT_EQ(r.SpecialAmounts[6], 21);
         EXPECT_EQ(r.SpecialBlows[6], 1);
         EXPECT_EQ(r.SpecialBlows[0], 0);
         EXPECT_EQ(c.Conditions[0], 0.0f);
         EXPECT_EQ(c.Hits, 50);
     }},
    {"an electrocution that kills ends the blow at once",
     [](vx::MonsterRecord& k) { k.SpecialAttack[6] = 1; },
     [](vx::CharacterRecord& c) { c.Hits = 10; },
     0,
     5,
     {0.05f, 0.5f},
     false,
     21,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // 10 hits less 21 kills the character. The blow stops after 2 draws, before poison and
         // disease, but the 21 is still handed back as damage.
         EXPECT_EQ(r.SpecialBlows[6], 1);
         EXPECT_LE(c.Hits, 0);
     },
     {"VXSPlayWaveObject 33 -1", "VXSPlayWave 33", "VXSPlayWaveObject 1 0"}, // the death sound
     1},
    {"a companion is electrocuted without the character's pause and stays with 0 hits",
     [](vx::MonsterRecord& k) { k.SpecialAttack[6] = 1; },
     WithCompanion(20),
     1,
     5,
     {0.05f, 0.5f, 0.5f, 0.5f},
     true,
     21,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         EXPECT_EQ(r.SpecialAmounts[6], 21);
         // 20 hits less 21 stops at 0. Unlike the death of the character, this does not end the
         // blow: the poison and disease numbers are drawn and the result is true.
         EXPECT_EQ(c.Companions[0].Hits, 0);
         EXPECT_EQ(c.Companions[0].MonsterType, 0);
         EXPECT_EQ(c.Hits, 50);
     },
     {"VXSPlayWave 33"},
     0},
    {"a miss still turns the character to stone and the later steps go on",
     [](vx::MonsterRecord& k) { k.SpecialAttack[8] = 1; },
     NoChange,
     0,
     0,
     {0.5f, 0.99f, 0.5f, 0.5f},
     true,
     0,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // Stoning works although the damage is 0, so it must not be moved behind a check for
         // damage. Poison and disease still draw afterwards, which makes 4.
         EXPECT_EQ(r.SpecialAmounts[8], 1);
         EXPECT_EQ(r.SpecialBlows[8], 1);
         EXPECT_NE(c.DeathState, 0);
     },
     {"VXSPlayWaveObject 51 -1", "VXSPlayWaveObject 1 0"},
     1},
    {"the stone keep value holds against an equal roll",
     [](vx::MonsterRecord& k) { k.SpecialAttack[8] = 1; },
     NoChange,
     0,
     0,
     {0.5f, 0.275f, 0.5f, 0.5f},
     true,
     0,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         EXPECT_EQ(r.SpecialBlows[8], 0); // CInt(10 x 3 - 2) = 28 holds against a roll of 28
         // This case differs from the one before in its second number alone, 0.275 against 0.99,
         // so that number decides the stoning.
         EXPECT_EQ(c.DeathState, 0);
     }},
    {"a companion turned to stone leaves its slot",
     [](vx::MonsterRecord& k) {
         // The companion is of this same kind, so what is set here belongs to it as much as to the
         // monster that strikes.
         k.SpecialAttack[8] = 1;
         k.Stats[3] = 10;
     },
     WithCompanion(20),
     1,
     0,
     {0.5f, 0.99f, 0.5f, 0.5f},
     true,
     0,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         EXPECT_EQ(r.SpecialBlows[8], 1);
         // Stone frees the slot with -1, whereas a companion brought to 0 hits by electrocution
         // keeps its type. The character itself stays alive.
         EXPECT_EQ(c.Companions[0].MonsterType, -1);
         EXPECT_EQ(c.DeathState, 0);
     },
     {"VXSPlayWaveObject 51 -1"},
     1},
    {"poison takes the kind's strength",
     [](vx::MonsterRecord& k) { k.SpecialAttack[0] = 2.5f; },
     NoChange,
     0,
     4,
     {0.5f, 0.5f},
     true,
     4,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The report holds 1 for a success, not the strength; the 2.5 is found in the condition,
         // which keeps fractions.
         EXPECT_EQ(r.SpecialAmounts[0], 1);
         EXPECT_EQ(c.Conditions[0], 2.5f);
     },
     {"VXSPlayWaveObject 38 0"}},
    {"an already poisoned character keeps its first strength",
     [](vx::MonsterRecord& k) { k.SpecialAttack[0] = 2.5f; },
     [](vx::CharacterRecord& c) { c.Conditions[0] = 1; },
     0,
     4,
     {0.5f, 0.5f},
     true,
     4,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The numbers are those of the case before, where they poison. Here the existing strength
         // of 1 stays and no new poisoning is reported, though both numbers are drawn.
         EXPECT_EQ(r.SpecialBlows[0], 0);
         EXPECT_EQ(c.Conditions[0], 1.0f);
     }},
    {"a companion cannot be diseased",
     [](vx::MonsterRecord& k) { k.SpecialAttack[1] = 1; },
     WithCompanion(20),
     1,
     4,
     {0.5f, 0.5f},
     true,
     4,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         EXPECT_EQ(r.SpecialBlows[1], 0);
         // The character must not catch the disease in the companion's place either.
         EXPECT_EQ(c.Conditions[1], 0.0f);
     }},
    {"disease has a roll of its own",
     [](vx::MonsterRecord& k) { k.SpecialAttack[1] = 1; },
     [](vx::CharacterRecord& c) {
         c.Resistances[4] = 50;
         // Appears as the last argument of the expected sound, 39 1; the poison and paralysis
         // sounds of an unchanged character end in 0.
         c.Sex = 1;
     },
     0,
     4,
     {0.05f, 0.505f},
     true,
     4,
     2,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // 0.05 is spent on poison and 0.505 on disease. The resistance of 50 lies between the
         // two, so reading the first number for disease would change the outcome.
         EXPECT_EQ(r.SpecialBlows[1], 1);
         EXPECT_EQ(c.Conditions[1], 1.0f);
     },
     {"VXSPlayWaveObject 39 1"}},
    {"paralysis stores the monster's level",
     [](vx::MonsterRecord& k) { k.SpecialAttack[2] = 1; },
     NoChange,
     0,
     4,
     {0.5f, 0.5f, 0.105f},
     true,
     4,
     3,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // With the next case this brackets the limit of 10: 0.105 gets through and 0.095 is held
         // off. The number is the third, after poison and disease, and is drawn just for kinds
         // with this attack.
         EXPECT_EQ(r.SpecialBlows[2], 1);
         EXPECT_EQ(c.Conditions[2], 10.0f);
     },
     {"VXSPlayWaveObject 37 0"}},
    {"Constitution and resistance hold off paralysis up to their sum",
     [](vx::MonsterRecord& k) { k.SpecialAttack[2] = 1; },
     NoChange,
     0,
     4,
     {0.5f, 0.5f, 0.095f},
     true,
     4,
     3,
     [](const vx::AttackReport& r, const vx::CharacterRecord&) { EXPECT_EQ(r.SpecialBlows[2], 0); }},
    {"aging adds at most the years of the monster's level",
     [](vx::MonsterRecord& k) { k.SpecialAttack[9] = 1; },
     NoChange,
     0,
     4,
     {0.5f, 0.5f, 0.5f, 0.5f},
     true,
     4,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord&) {
         // The amount is in days, so 365 is one year. Aging takes two numbers of its own ahead of
         // poison and disease.
         EXPECT_EQ(r.SpecialAmounts[9], 365);
         EXPECT_EQ(r.SpecialBlows[9], 1);
     },
     {"VXSPlayWaveObject 52 -1"}},
    {"a drain try lowers one attribute",
     [](vx::MonsterRecord& k) { k.SpecialAttack[7] = 1; },
     NoChange,
     0,
     4,
     {0.2f, 0.5f, 0.99f, 0.0f, 0.5f, 0.5f},
     true,
     4,
     6,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // Of the six numbers, the fourth picks what is drained: 0.0 takes attribute 1 here, and
         // 0.9 takes the maximum hits in a later case. The last two belong to poison and disease.
         EXPECT_EQ(r.SpecialAmounts[7], 1);
         EXPECT_EQ(c.Attributes[1], 9);
     },
     {"VXSPlayWaveObject 47 -1"},
     1},
    {"a drain try resisted by the Drain resistance draws no second roll",
     [](vx::MonsterRecord& k) { k.SpecialAttack[7] = 1; },
     [](vx::CharacterRecord& c) { c.Resistances[9] = 60; },
     0,
     4,
     {0.2f, 0.5f, 0.5f, 0.5f},
     true,
     4,
     4,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The second number, 0.5, fails against the resistance of 60. The try ends there, which
         // saves the further roll and the choice of what to drain: 4 draws instead of 6.
         EXPECT_EQ(r.SpecialBlows[7], 0);
         EXPECT_EQ(c.Attributes, (std::array<std::int16_t, 6>{10, 10, 10, 10, 10, 10}));
     }},
    {"draining the maximum hits stops at the highest guild level",
     [](vx::MonsterRecord& k) { k.SpecialAttack[7] = 1; },
     [](vx::CharacterRecord& c) { c.MaxHits = c.Hits = 6; },
     0,
     4,
     {0.2f, 0.5f, 0.99f, 0.9f, 0.5f, 0.5f},
     true,
     4,
     6,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         EXPECT_EQ(r.SpecialBlows[7], 1);
         // The maximum falls from 6 to 5, the fighter's guild level, and the current hits are
         // brought down with it.
         EXPECT_EQ(c.MaxHits, 5);
         EXPECT_EQ(c.Hits, 5);
     },
     {"VXSPlayWaveObject 47 -1"},
     1},
    {"a drained attribute at its race base stays there",
     [](vx::MonsterRecord& k) { k.SpecialAttack[7] = 1; },
     [](vx::CharacterRecord&) { vx::RulesData().RaceTable[0].StatMinimum[1] = 10; },
     0,
     4,
     {0.2f, 0.5f, 0.99f, 0.0f, 0.5f, 0.5f},
     true,
     4,
     6,
     [](const vx::AttackReport& r, const vx::CharacterRecord& c) {
         // The drain counts as a success, with sound and pause, even though the attribute is
         // already at its minimum of 10 and does not fall.
         EXPECT_EQ(r.SpecialBlows[7], 1);
         EXPECT_EQ(c.Attributes[1], 10);
     },
     {"VXSPlayWaveObject 47 -1"},
     1},
};

class BlowTest : public MonsterCombatTest, public testing::WithParamInterface<BlowCase> {};

TEST_P(BlowTest, AppliesTheSpecialAttacksInOrder) {
    const BlowCase& blow = GetParam();
    SetKind(blow.kind);
    // Runs after the kind is set and may also change the rules data, as the race base case does.
    blow.character(Leader());
    vx::AttackReports reports{};
    int damage = blow.damage;
    vb::ScriptRandom(blow.rolls);

    EXPECT_EQ(vx::monMonsterAttack2(0, 0, reports, 0, blow.target, damage, kGroup), blow.result);

    EXPECT_EQ(damage, blow.damageAfter);
    EXPECT_EQ(vb::RandomDraws(), blow.draws);
    // The second index is the struck target, so a companion's results are kept apart from the
    // character's.
    blow.check(reports[0][static_cast<std::size_t>(blow.target)], Leader());
    EXPECT_EQ(sounds_.calls, blow.sounds);
    EXPECT_EQ(seam_.pauses, blow.pauses);
    // `front()` is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

INSTANTIATE_TEST_SUITE_P(Blows, BlowTest, testing::ValuesIn(kBlows),
                         [](const testing::TestParamInfo<BlowCase>& p) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, and the case names contain spaces.
                             return "case" + std::to_string(p.index);
                         });

TEST_F(MonsterCombatTest, AgingYearsFollowTheMonsterLevel) {
    // The days fit CInt(level / 50) years with at least one: 75 gives 1.5 and so 2 years, 125
    // gives 2.5, which rounds to the even 2, and 226 gives 5.
    const std::pair<int, int> cases[] = {{25, 365}, {75, 730}, {125, 730}, {226, 1825}};
    for (const auto& [level, days] : cases) {
        // The level is copied into a capture of its own, since before C++20 a lambda cannot
        // capture a structured binding.
        SetKind([kindLevel = level](vx::MonsterRecord& k) {
            k.SpecialAttack[9] = 1;
            k.Level = static_cast<std::int16_t>(kindLevel);
        });
        vx::AttackReports reports{};
        int damage = 4;
        // The first two numbers go to aging. 0.9999 is close to the top of the range and so yields
        // the most years the level allows.
        vb::ScriptRandom({0.99f, 0.9999f, 0.5f, 0.5f});
        vx::monMonsterAttack2(0, 0, reports, 0, 0, damage, kGroup);
        EXPECT_EQ(reports[0][0].SpecialAmounts[9], days) << "level " << level;
    }
}

// In a party of one the message speaks to "You"; with a second member it names the victim.
TEST_F(MonsterCombatTest, TheElectrocutionDeathIsWrittenForAPartyOfOneOrMore) {
    SetKind([](vx::MonsterRecord& k) { k.SpecialAttack[6] = 1; });
    Leader().Hits = 10;
    vx::AttackReports reports{};
    int damage = 5;
    vb::ScriptRandom({0.05f, 0.5f});
    vx::monMonsterAttack2(0, 0, reports, 0, 0, damage, kGroup);
    EXPECT_TRUE(Logged("You were electrocuted to death by a Imp."));

    // Copies the leader, who has just died, so the hits and the death state have to be set again
    // or the second blow would strike a dead member.
    vx::Party().PartyCharacters.push_back(vx::Party().PartyCharacters[0]);
    vx::Party().Member(1).Name = "Brom";
    vx::Party().Member(1).Hits = 10;
    vx::Party().Member(1).DeathState = 0;
    // Removes the first message, so that the second check sees the second blow alone.
    link_.log.clear();
    vb::ScriptRandom({0.05f, 0.5f});
    // The first blow overwrote `damage`. The assignment resets it to 5 and still passes the
    // variable itself, as the reference parameter needs.
    vx::monMonsterAttack2(1, 0, reports, 0, 0, damage = 5, kGroup);
    EXPECT_TRUE(Logged("\"Brom\" was electrocuted to death by a Imp."));
}

TEST_F(MonsterCombatTest, TheSoundGateKeepsOtherMembersQuiet) {
    SetKind([](vx::MonsterRecord& k) { k.SpecialAttack[0] = 1; });
    vx::Party().PartyCharacters.push_back(vx::Party().PartyCharacters[0]);
    // Silences effects for members other than the leader. The blow goes to member 1, who is
    // poisoned all the same.
    vx::Settings().NoPartyFX = true;
    vx::AttackReports reports{};
    int damage = 4;
    vb::ScriptRandom({0.5f, 0.5f});
    EXPECT_TRUE(vx::monMonsterAttack2(1, 0, reports, 0, 0, damage, kGroup));
    EXPECT_EQ(vx::Party().Member(1).Conditions[0], 1.0f);
    EXPECT_TRUE(sounds_.calls.empty());
}

TEST_F(MonsterCombatTest, ASubGroupEmptiedDuringAPauseEndsTheBlow) {
    // The electrocution's pause lets a server message empty the sub-group.
    class EmptyingSeam : public monstertest::CombatSeam {
      public:
        // Blanks the slot in the middle of the blow, between the electrocution and the steps that
        // follow it.
        void CombatPause(float) override { vx::GroupSlot(kGroup, 0) = vx::BlankMonsInfo(); }
    } emptying;
    vx::InstallService<vx::MonsterCombatServices>(&emptying);
    SetKind([](vx::MonsterRecord& k) {
        k.SpecialAttack[6] = 1;
        k.SpecialAttack[2] = 1; // paralysis would draw after disease
    });
    vx::AttackReports reports{};
    int damage = 5;
    // Only three of these are used: shock, power and poison. The blow then finds the sub-group
    // empty and returns false before disease and paralysis.
    vb::ScriptRandom({0.05f, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(vx::monMonsterAttack2(0, 0, reports, 0, 0, damage, kGroup));
    EXPECT_EQ(vb::RandomDraws(), 3u) << "the poison roll comes before the check";
    EXPECT_EQ(Leader().Conditions[2], 0.0f);
}

// One try at destroying an item, with the slot it lies in and what could spare it.
struct DestroyCase {
    const char* name;
    std::int16_t slot;
    std::int16_t useCode; // 500 is guild-issued with one guild
    std::int16_t itemLevel;
    bool paralyzed;
    std::vector<float> rolls;
    bool destroyed;
    // Tells how far the try got after the poison and disease numbers: 3 when the drawn slot is
    // empty, 4 when protection, guild issue or level spares the item, 5 when its own sturdiness is
    // rolled.
    std::uint64_t draws;
};
void PrintTo(const DestroyCase& c, std::ostream* os) {
    *os << c.name;
}

// Slot 5 is drawn by 0.103; the protection of Dexterity 10 against power class 2 is 83, or
// 53 while paralysed; a worthless item survives at or below 45.
const DestroyCase kDestroyCases[] = {
    {"a carried item is destroyed", 5, 0, 1, false, {0.5f, 0.5f, 0.103f, 0.9f, 0.5f}, true, 5},
    {"an empty slot is passed over", 6, 0, 1, false, {0.5f, 0.5f, 0.103f}, false, 3},
    {"the protection holds up to its value", 5, 0, 1, false, {0.5f, 0.5f, 0.103f, 0.825f}, false, 4},
    {"a paralysed character protects less", 5, 0, 1, true, {0.5f, 0.5f, 0.103f, 0.6f, 0.5f}, true, 5},
    {"a guild-issued item is spared", 5, 500, 1, false, {0.5f, 0.5f, 0.103f, 0.9f}, false, 4},
    {"an item more than 2 levels above the power class is spared",
     5,
     0,
     5,
     false,
     {0.5f, 0.5f, 0.103f, 0.9f},
     false,
     4},
    {"a sturdy item survives", 5, 0, 1, false, {0.5f, 0.5f, 0.103f, 0.9f, 0.45f}, false, 5},
};

class DestroyTest : public MonsterCombatTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTest, TheItemIsAlwaysTheCharacters) {
    const DestroyCase& c = GetParam();
    SetKind([](vx::MonsterRecord& k) { k.SpecialAttack[12] = 1; });
    const int row = AddItem("Dagger", c.itemLevel, 0);
    vx::RulesData().ItemTable[static_cast<std::size_t>(row)].UseCode = c.useCode;
    Leader().Inventory[static_cast<std::size_t>(c.slot)].TableIndex = static_cast<std::int16_t>(row);
    // Any paralysis will do; it lowers the protection from 83 to 53, so the 0.6 of that case gets
    // through.
    if (c.paralyzed) Leader().Conditions[2] = 5;
    // Builds the function and applies it at once, giving the leader a companion to be the target.
    WithCompanion(20)(Leader());
    vx::AttackReports reports{};
    int damage = 0; // a miss, on the companion
    vb::ScriptRandom(c.rolls);

    EXPECT_TRUE(vx::monMonsterAttack2(0, 0, reports, 0, 1, damage, kGroup));

    EXPECT_EQ(vb::RandomDraws(), c.draws);
    // Filed under target 1, the companion that was struck, although the item came from the
    // leader's inventory.
    EXPECT_EQ(reports[0][1].SpecialAmounts[12], c.destroyed ? 1 : 0);
    // A destroyed item leaves -1, the mark of an empty slot; a spared one keeps its row.
    EXPECT_EQ(Leader().Inventory[static_cast<std::size_t>(c.slot)].TableIndex, c.destroyed ? -1 : row);
    const bool told =
        std::find(link_.log.begin(), link_.log.end(), "Imp: Dagger destroyed!.") != link_.log.end();
    EXPECT_EQ(told, c.destroyed);
}

INSTANTIATE_TEST_SUITE_P(Items, DestroyTest, testing::ValuesIn(kDestroyCases),
                         [](const testing::TestParamInfo<DestroyCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

TEST_F(MonsterCombatTest, AMissingConstitutionCountsAsOneAndIsReportedOnce) {
    SetKind([](vx::MonsterRecord& k) { k.SpecialAttack[8] = 1; });
    // Attribute 3 is Constitution. A logarithm of 0 does not exist, so the value counts as 1.
    Leader().Attributes[3] = 0;
    for (int blow = 0; blow < 2; ++blow) {
        vx::AttackReports reports{};
        int damage = 0;
        vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f});
        // Log(1) = 0: the keep value is CInt(0 - 2) and the stoning goes through.
        EXPECT_TRUE(vx::monMonsterAttack2(0, 0, reports, 0, 0, damage, kGroup));
        EXPECT_EQ(reports[0][0].SpecialBlows[8], 1);
        // The first blow turned the character to stone; it is brought back so that the second blow
        // meets the same conditions.
        Leader().DeathState = 0;
    }
    // Two blows met the missing value, but one report is expected.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_.front(), "Error 'Invalid procedure call or argument' occurred in "
                                "(VEXMOR)modVEXMORMonsters:monMonsterAttack2!");
}

// With no monster in the slot from the start, the call returns false before the first draw and
// reports the error under its own name.
TEST_F(MonsterCombatTest, AnEmptySubGroupIsReportedAndNothingHappens) {
    vx::GroupSlot(kGroup, 0) = vx::BlankMonsInfo();
    vx::AttackReports reports{};
    int damage = 4;
    EXPECT_FALSE(vx::monMonsterAttack2(0, 0, reports, 0, 0, damage, kGroup));
    EXPECT_EQ(vb::RandomDraws(), 0u);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_.front().find("modVEXMORMonsters:monMonsterAttack2!"), std::string::npos);
}

} // namespace
