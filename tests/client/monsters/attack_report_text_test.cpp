/*
 * Checks the sentences that tell the party what a monster sub-group did in its turn. Each case
 * fills an AttackReport, which monProcessAttackString turns into coloured lines, and the fixture's
 * recorder keeps them for comparison. The names come from the sub-group as it was before the turn,
 * so the expected texts hold marks that are replaced by those names when the test runs. A last
 * test covers a spell table shorter than its count.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "client/data/game_tables.hpp"
#include "client/monsters/attack_report_text.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_names.hpp"
#include "tests/client/monsters/monster_combat_fixture.hpp"

namespace {

// The placeholders "<1>" and "<n>" in an expected line stand for the sub-group's singular
// and plural names.
struct ReportCase {
    // Shown in failure messages by PrintTo, since the test's own name holds just the case's index.
    const char* name;
    bool party;
    std::function<void(vx::AttackReport&)> fill;
    std::vector<vx::ReportLine> lines;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

const ReportCase kReports[] = {
    {"an empty tally shows nothing", false, [](vx::AttackReport&) {}, {}},
    {"only misses by three",
     false,
     [](vx::AttackReport& r) { r.MonstersMissed = 3; },
     {{"You were missed by 3 attacking <n>.", 2}}},
    {"a hitter and a misser are joined by and",
     false,
     [](vx::AttackReport& r) {
         // One monster with two blows: the monster count picks the singular name, and the blow
         // count gives "2 times". A miss in the same turn joins the sentence and its colour 1,
         // whereas misses alone use colour 2.
         r.MonstersHit = 1;
         r.BlowsLanded = 2;
         r.MeleeDamage = 7;
         r.MonstersMissed = 1;
     },
     {{"You were hit by 1 attacking <1> 2 times for a total of 7 damage,  and missed by 1 attacking <1>.",
       1}}},
    {"only a critical hit takes the total",
     false,
     [](vx::AttackReport& r) {
         // With no ordinary hits the critical piece is the last one that did damage, so the total
         // is attached to it.
         r.SpecialMonsters[10] = 1;
         r.SpecialBlows[10] = 1;
         r.MeleeDamage = 12;
     },
     {{"You were Critically hit by 1 <1> 1 time for a total of 12 damage.", 1}}},
    {"special hits without damage show no melee line",
     false,
     [](vx::AttackReport& r) {
         // The blows are counted, but MeleeDamage stays 0, and that alone suppresses the line.
         r.SpecialMonsters[11] = 2;
         r.SpecialBlows[11] = 2;
     },
     {}},
    {"a special line after one melee piece has no also",
     false,
     [](vx::AttackReport& r) {
         r.MonstersHit = 1;
         r.BlowsLanded = 1;
         r.MeleeDamage = 5;
         r.SpecialAmounts[0] = 1;
         r.SpecialMonsters[0] = 1;
     },
     {{"You were hit by 1 attacking <1> 1 time for a total of 5 damage.", 1},
      {"You were Poisoned by 1 <1>.", 1}}},
    {"a special line alone has also",
     false,
     [](vx::AttackReport& r) {
         // "also" is left out after exactly one melee piece, as in the case above. It appears with
         // no melee piece, as here, and after two, as in the next case.
         r.SpecialAmounts[8] = 1;
         r.SpecialMonsters[8] = 1;
     },
     {{"You were also turned to stone by 1 <1>.", 1}}},
    {"three special pieces, after two melee pieces",
     false,
     [](vx::AttackReport& r) {
         // The total of 9 stands once, after the last melee piece. The special pieces come in the
         // order 6, 9, 7 and not by index; the last is joined by "and", the one before it by a
         // comma. The drained amount is not shown.
         r.MonstersHit = 2;
         r.BlowsLanded = 3;
         r.MeleeDamage = 9;
         r.SpecialMonsters[14] = 1;
         r.SpecialBlows[14] = 1;
         r.SpecialAmounts[6] = 21;
         r.SpecialMonsters[6] = 1;
         r.SpecialAmounts[9] = 365;
         r.SpecialMonsters[9] = 1;
         r.SpecialAmounts[7] = 2;
         r.SpecialMonsters[7] = 2;
     },
     {{"You were Beheaded by 1 <1> 1 time,  and hit by 2 attacking <n> 3 times for a total of 9 damage.", 1},
      {"You were also Electrocuted by 1 <1> for 21 damage, Aged by 1 <1> by 365 days,  and Drained by 2 <n>.",
       1}}},
    {"gold with separators and the items within the same piece",
     false,
     [](vx::AttackReport& r) {
         // Gold gets a thousands separator. The stolen items belong to the gold's piece, so they
         // are dropped when no gold was taken, as the next case shows.
         r.SpecialAmounts[13] = 1234;
         r.SpecialMonsters[13] = 1;
         r.ItemsStolen = 2;
         r.SpecialAmounts[12] = 1;
         r.SpecialMonsters[12] = 1;
     },
     {{"You were also Pickpocketed by 1 <1> for 1,234 gold,  and 2 item(s),  and slime attacked by 1 <1> and "
       "lost 1 "
       "item(s).",
       1}}},
    {"items taken without gold are not shown", false, [](vx::AttackReport& r) { r.ItemsStolen = 1; }, {}},
    {"breath, spit and spells for a party",
     true,
     [](vx::AttackReport& r) {
         // Breath, spit and spells share one line, a sentence each, ahead of the misses and the
         // other special effects. The number of casters comes from SpellsCast, not from
         // SpellCounts, so two casts of "Ice Lance" still read as one monster.
         r.SpecialAmounts[3] = 30;
         r.SpecialMonsters[3] = 2;
         r.SpecialAmounts[5] = 4;
         r.SpecialMonsters[5] = 1;
         r.SpellDamage = 12;
         r.SpellsCast = 1;
         r.SpellCounts[0] = 1;
         r.SpellCounts[2] = 2;
         r.SpellCounts[200] = 1; // beyond the loaded spells: names nothing
         r.MonstersMissed = 1;
         r.SpecialAmounts[2] = 1;
         r.SpecialMonsters[2] = 1;
     },
     {{"\"Ayla\" was Breathed on by 2 <n> for 30 damage!  \"Ayla\" was Spit on by 1 <1> for 4 damage!  "
       "\"Ayla\" had 1 "
       "<1> cast \"Fire Dart\" and \"Ice Lance\" on them for 12 damage!  ",
       1},
      {"\"Ayla\" was missed by 1 attacking <1>.", 2},
      {"\"Ayla\" was Paralyzed by 1 <1>.", 1}}},
    {"spells for a party of one",
     false,
     [](vx::AttackReport& r) {
         // Outside a party the sentence addresses the player and ends "on you" instead of "on
         // them".
         r.SpellDamage = 3;
         r.SpellsCast = 2;
         r.SpellCounts[1] = 2;
     },
     {{"You had 2 <n> cast \"Glow\" on you for 3 damage!  ", 1}}},
};

class ReportTest : public monstertest::MonsterCombatTest, public testing::WithParamInterface<ReportCase> {
  protected:
    void SetUp() override {
        MonsterCombatTest::SetUp();
        auto& spells = vx::Tables().spells;
        spells.SpellCount = 3;
        // One entry more than SpellCount, so a walk over the counted spells stays inside the
        // table.
        spells.SpellTable.resize(4);
        spells.SpellTable[0].Name = "Fire Dart";
        spells.SpellTable[1].Name = "Glow";
        spells.SpellTable[2].Name = "Ice Lance";
    }
};

// Puts the names in place of the marks. The search restarts at the beginning after each
// replacement, so a name must not contain its own mark or the loop would not end.
std::string Named(std::string text, const std::string& one, const std::string& many) {
    for (const auto& [mark, name] : {std::pair<std::string, std::string>{"<1>", one}, {"<n>", many}})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), name);
    return text;
}

TEST_P(ReportTest, WritesTheLinesOfTheTurn) {
    const ReportCase& c = GetParam();
    // A second character makes it a party, and the lines then name the member, "Ayla", instead of
    // saying "You".
    if (c.party) vx::Party().PartyCharacters.push_back(vx::Party().PartyCharacters[0]);
    // Must be a copy and not a reference, because the slot is blanked on the next line.
    const vx::MonsInfo before = vx::GroupSlot(kGroup, 0);
    vx::GroupSlot(kGroup, 0) = vx::BlankMonsInfo(); // the monsters named are those before the turn
    vx::AttackReport report;
    c.fill(report);
    const std::string one = vx::monGetMonsterName(0, 1, before), many = vx::monGetMonsterName(0, 2, before);
    // Equal or empty names would let a wrong choice between singular and plural pass unseen.
    ASSERT_FALSE(one.empty());
    ASSERT_NE(one, many);

    vx::monProcessAttackString(0, report, before);

    std::vector<std::string> expected;
    // Colour and text are joined into one string, the form in which the recorder returns its
    // lines.
    for (const vx::ReportLine& line : c.lines)
        expected.push_back(std::to_string(line.colour) + " " + Named(line.text, one, many));
    EXPECT_EQ(lines_.ColouredLines(), expected);
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportTest, testing::ValuesIn(kReports),
                         [](const testing::TestParamInfo<ReportCase>& p) {
                             // The case names contain blanks, which test names may not, so the
                             // index is used. Inserting a case renumbers those after it.
                             return "case" + std::to_string(p.index);
                         });

TEST_F(ReportTest, AFaultyTableIsReportedOnceAndShowsNothing) {
    vx::AttackReport report;
    report.SpellDamage = 5;
    report.SpellCounts[1] = 1;
    vx::Tables().spells.SpellTable.resize(1); // the count says 3
    // Spell 1 lies beyond the single entry left, so both turns fail in the same way. The error is
    // reported the first time and not repeated, and no half-built line reaches the player.
    for (int turn = 0; turn < 2; ++turn)
        vx::monProcessAttackString(0, report, vx::GroupSlot(kGroup, 0));
    EXPECT_TRUE(lines_.lines.empty());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_.front(), "Error 'Subscript out of range' occurred in MONSMOD:monProcessAttackString!");
}

} // namespace
