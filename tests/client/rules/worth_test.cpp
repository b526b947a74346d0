/*
 * Checks how items and monsters are priced, the highest prices over both tables, and the level a
 * guild asks for an item. Money is a 64-bit count of ten-thousandths, so 510000 means 51. The
 * tests build records through the shared fixture, run the pricing on a row index and compare exact
 * results, which makes the places where the calculation rounds part of what is pinned. A pricing
 * that fails answers 0 and leaves a message in the fixture's reports, so a 0 has to be read
 * together with them.
 */
#include "client/rules/worth.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <functional>

namespace rulestest {
namespace {

class WorthTest : public GameRulesTest {};

// The raw product has eight decimals and is brought back to four: 3 x 5000 / 10000 = 1.5 goes to
// the even 2, while 0.5 goes to the even 0.
TEST_F(WorthTest, CurrencyProductRoundsHalvesToEven) {
    EXPECT_EQ(vx::CurrencyProduct(1, 5000), 0);          // 0.0001 x 0.5 = 0.00005
    EXPECT_EQ(vx::CurrencyProduct(3, 5000), 2);          // 0.00015
    EXPECT_EQ(vx::CurrencyProduct(-3, 5000), -2);        // -0.00015
    EXPECT_EQ(vx::CurrencyProduct(30000, 17477), 52431); // 3 x 1.7477
    // 2^62 x 10000 does not fit 64 bits although the final result does, so the product needs a
    // wider intermediate. With 40000 the result itself would be 2^64, and that has to raise an
    // error instead of wrapping.
    EXPECT_EQ(vx::CurrencyProduct(std::int64_t{1} << 62, 10000), std::int64_t{1} << 62);
    EXPECT_THROW(vx::CurrencyProduct(std::int64_t{1} << 62, 40000), vb::RuntimeError);
}

// One item kind at row 1, built by the case's change to an all-zero record.
struct ItemWorthCase {
    std::string name;
    // Receives a fresh record and sets only the fields the case is about, so what it leaves alone
    // is not part of the price.
    std::function<void(vx::ItemRecord&)> build;
    std::int64_t expected; // Currency
};

class ItemWorthTest : public GameRulesTest, public testing::WithParamInterface<ItemWorthCase> {};

TEST_P(ItemWorthTest, Worth) {
    const auto& p = GetParam();
    // The two spells differ in their worth level, 20 and -1. The cases name them by index 0 and 1,
    // hence the assertion that the first landed at 0.
    const int spell = AddSpell(1, 20);
    AddSpell(2, -1);
    ASSERT_EQ(spell, 0);
    vx::ItemRecord item;
    p.build(item);
    const int row = AddItem(item);
    EXPECT_EQ(vx::qvcharGetItemWorth(row), p.expected);
    // Guards against a failed calculation, which would also return a number.
    EXPECT_TRUE(reports_.empty());
}

// Worked: X = 1, then x A x D x (Level/10 + 1) x ((100 - Frequency)/2 + 1); Y from the
// extras plus DamageModifier/10 + 1; the result Y x CCur(X x (Log(Price)/10 + 1)).
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemWorthTest,
    testing::Values(
        // X 51 (frequency 0), Y 1, Log(1) = 0.
        ItemWorthCase{"AllZeroIsFiftyOne", [](vx::ItemRecord&) {}, 510000},
        ItemWorthCase{"PriceOneAsPriceZero", [](vx::ItemRecord& i) { i.Price = 1; }, 510000},
        ItemWorthCase{"MultipliersOfOneAddNothing",
                      [](vx::ItemRecord& i) {
                          // A multiplier of 1 is neutral, as is an unset 0, so filling all twenty
                          // leaves the price at 51.
                          for (std::size_t k = 0; k < 20; ++k)
                              i.KindMultipliers[k] = 1;
                      },
                      510000},
        // A multiplier of 2 adds 2 / 20 to Y: 1.1 x 51; element 20 is never read.
        ItemWorthCase{"MultiplierTwoAddsATenth",
                      [](vx::ItemRecord& i) {
                          i.KindMultipliers[3] = 2;
                          i.KindMultipliers[20] = 9;
                      },
                      561000},
        // Y = 0.0001 before the curse halves it: 0.00005 rounds to the even 0.0000, so 51;
        // without the curse 1.0001 x 51 = 51.0051.
        ItemWorthCase{"CurseHalvingRoundsHalfToEven",
                      [](vx::ItemRecord& i) {
                          // 0.002 / 20 = 0.0001, the smallest amount currency can hold.
                          i.KindMultipliers[0] = 0.002f;
                          i.Cursed = 1;
                      },
                      510000},
        ItemWorthCase{"TinyMultiplierUncursed", [](vx::ItemRecord& i) { i.KindMultipliers[0] = 0.002f; },
                      510051},
        // X: 3 x 1.7477 = 5.2431, x 1.2378 = 6.4899, x 1.3 = 8.4369, x 21 = 177.1749.
        // Y: Critical Hit 3/2+1, Fire 10/100+1, Strength 2/2+1, damage 1.5/10+1 = 6.75.
        // Price 500: 177.1749 x 1.62146 = 287.2822; x 6.75 = 1939.1549 (the product rounded).
        ItemWorthCase{"Sword",
                      [](vx::ItemRecord& i) {
                          // X takes these in turn: 2 swings count as 3, the attack bonus as
                          // 1.7477, the defence bonus as 1.2378, level 3 as 1.3 and frequency 60
                          // as 40 / 2 + 1 = 21.
                          i.Swings = 2;
                          i.AttackBonus = 5;
                          i.DefenceBonus = 2;
                          i.Level = 3;
                          i.Frequency = 60;
                          // The logarithm is the natural one: Log(500) = 6.2146, which gives the
                          // factor 1.62146.
                          i.Price = 500;
                          // The contributions to Y are 2.5, 1.1, 2 and 1.15, which add up to 6.75.
                          i.Specials[4] = 3;
                          i.Resistances[0] = 10;
                          i.StatModifiers[0] = 2;
                          i.DamageModifier = 1.5f;
                      },
                      19391548},
        // A = -1.7477; X is then negative, so D stays positive: -2.1633 x 51 = -110.3283.
        ItemWorthCase{"NegativeAttackAndDefenceStayNegative",
                      [](vx::ItemRecord& i) {
                          // The sign goes in once: with both bonuses negative only the attack
                          // factor turns negative, otherwise the two would cancel out and a bad
                          // item would have a positive worth.
                          i.AttackBonus = -5;
                          i.DefenceBonus = -2;
                      },
                      -1103283},
        ItemWorthCase{"NegativeDefenceOnly", [](vx::ItemRecord& i) { i.DefenceBonus = -2; }, -631278},
        // X = 1.4 x 51 = 71.4, + 3 (worth level 20) + 1.1 (charges 10); Y = 1.05 + 1: 2.05 x 75.5.
        ItemWorthCase{"SpellOfWorthLevelTwenty",
                      [](vx::ItemRecord& i) {
                          i.Level = 4;
                          i.SpellIndex = 0;
                          i.SpellLevel = 5;
                          i.Charges = 10;
                      },
                      1547750},
        // Worth level -1 takes the item's level: 40 / 10 + 1 = 5, so 2.05 x 77.5.
        ItemWorthCase{"SpellTakingTheItemsLevel",
                      [](vx::ItemRecord& i) {
                          i.Level = 4;
                          // Level 4 counts as 40 here, the item's level times ten, in place of the
                          // 20 that the first spell brings.
                          i.SpellIndex = 1;
                          i.SpellLevel = 5;
                          i.Charges = 10;
                      },
                      1588750},
        ItemWorthCase{"SpellLevelZeroCountsNoSpell",
                      [](vx::ItemRecord& i) {
                          i.Level = 4;
                          // The spell and the charges are filled in, but a spell level of 0
                          // switches both off: what remains is 1.4 x 51 = 71.4.
                          i.SpellIndex = 1;
                          i.Charges = 10;
                      },
                      714000},
        // Specials: Levitate 10/10+1 and the three that add nothing (Modify Hits .. SpellStrike).
        ItemWorthCase{"SpecialsByDivisor",
                      [](vx::ItemRecord& i) {
                          i.Specials[0] = 10;
                          // Adds 1 / 1 + 1 = 2. With 2 from Levitate and the 1 of the damage term
                          // Y is 5, and 5 x 51 = 255.
                          i.Specials[11] = 1;
                          i.Specials[13] = 50;
                          i.Specials[14] = 50;
                          i.Specials[15] = 50;
                          // One past the sixteen named abilities; like the three before it, it
                          // adds nothing.
                          i.Specials[16] = 50;
                      },
                      2550000},
        // One of a kind doubles Y: (1.1 x 2 + 1) x 51; cursed as well, Y returns to 1.1.
        ItemWorthCase{"OneOfAKind",
                      [](vx::ItemRecord& i) {
                          i.Resistances[0] = 10;
                          // -1 in this element marks an item as one of a kind.
                          i.Extras[3] = -1;
                      },
                      1632000},
        ItemWorthCase{"CursedOneOfAKind",
                      [](vx::ItemRecord& i) {
                          i.Resistances[0] = 10;
                          i.Extras[3] = -1;
                          // Any curse other than 0 halves, and the size of the number does not
                          // matter: 2 does here what 1 does above. The halving comes before the
                          // damage term is added, so 2.2 / 2 + 1 = 2.1.
                          i.Cursed = 2;
                      },
                      1071000},
        ItemWorthCase{"ResistanceOnly", [](vx::ItemRecord& i) { i.Resistances[0] = 10; }, 1071000}),
    vxtest::ParamName());

TEST_F(WorthTest, ItemWithAMissingSpellIsReportedOnceAndWorthNothing) {
    vx::ItemRecord item;
    item.SpellIndex = 7;
    // Needed to reach the lookup at all, since with spell level 0 the spell is not counted.
    item.SpellLevel = 1;
    const int row = AddItem(item);
    EXPECT_EQ(vx::qvcharGetItemWorth(row), 0);
    // The second call fails in the same way but must not add a second message.
    EXPECT_EQ(vx::qvcharGetItemWorth(row), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "Error 'Subscript out of range' occurred in MAINSHD:qvcharGetItemWorth!");
}

TEST_F(WorthTest, Monsters) {
    const int plain = AddMonster(1, 0);
    const int poison = AddMonster(2, 0);
    SetSingle(Monster(poison), vx::kMonsterSpecialAttacksAt, 5);
    const int caster = AddMonster(3, 0);
    // The spell term takes the place of the opening 1 in Y and is not added to it, so this caster
    // is worth less than the plain monster: 4.1667 against 5.
    Monster(caster).SetIntegerAt(vx::kMonsterSpellClassesAt, 1);
    // Y = 1 + 1 (level 0) + 1 (blows) + 1 (size) + 1 (hits) = 5.
    EXPECT_EQ(vx::qvcharGetMonsterWorth(plain), 50000);
    // Poison 5: X = 1 + 5/10 + 1 = 2.5.
    EXPECT_EQ(vx::qvcharGetMonsterWorth(poison), 125000);
    // A spell class at level 1: Y = CCur(1 x (1/15 + 0.1)) = 0.1667, then + 4.
    EXPECT_EQ(vx::qvcharGetMonsterWorth(caster), 41667);
}

// Gives each group of terms a value other than 0, so that a skipped term changes the result.
TEST_F(WorthTest, MonsterWithEveryTerm) {
    auto& m = Monster(AddMonster(9, 3));
    // Special attacks are 4-byte singles, so this is element 3.
    SetSingle(m, vx::kMonsterSpecialAttacksAt + 4 * 3, 4); // Breathe Fire
    m.SetIntegerAt(vx::kMonsterAttackAt, 10);
    m.SetIntegerAt(vx::kMonsterDefenceAt, 5);
    m.SetIntegerAt(vx::kMonsterHitsAt, 30);
    m.SetIntegerAt(vx::kMonsterResistancesAt, 50);
    SetSingle(m, vx::kMonsterPropertiesAt + 4, 2); // Invisible
    m.SetIntegerAt(vx::kMonsterSpellClassesAt, 15);
    const std::array<std::int16_t, 6> stats = {8, 6, 6, 10, 4, 12};
    // The stats are 2-byte integers. Together they make 46, and 46 / 10 + 6 gives the 10.6 in the
    // sum below.
    for (std::size_t i = 0; i < stats.size(); ++i)
        m.SetIntegerAt(vx::kMonsterStatsAt + 2 * i, stats[i]);
    m.SetIntegerAt(vx::kMonsterBlowsAt, 2);
    m.SetByteAt(vx::kMonsterSizeAt, 3);
    // X = (1 + 3) x 6 x 5 x 1.5 = 180. Y = (1 + 1.2 + 1.2) x 1.1 = 3.74, + 1.02 (level),
    // + 10.6 (stats), + 1.1333 (blows), + 1.12 (size), + 3 (hits) = 20.6133.
    EXPECT_EQ(vx::qvcharGetMonsterWorth(0), 37103940);
}

TEST_F(WorthTest, MonsterOutsideTheTableIsReportedOnce) {
    EXPECT_EQ(vx::qvcharGetMonsterWorth(3), 0);
    EXPECT_EQ(reports_,
              std::vector<std::string>{"Error 'Subscript out of range' occurred in qvcharGetMonsterWorth!"});
}

TEST_F(WorthTest, MaximumWorths) {
    // With no item or monster added yet, both maximums stay at 0.
    vx::ComputeMaxWorths();
    EXPECT_EQ(vx::Worths().MaxItemWorth, 0);
    EXPECT_EQ(vx::Worths().MaxMonsterWorth, 0);

    vx::ItemRecord negative;
    negative.AttackBonus = -5;
    AddItem(negative); // row 1; row 0 ("Fist") is worth 51
    vx::ItemRecord sword;
    sword.Resistances[0] = 10;
    AddItem(sword);
    AddMonster(1, 0);
    SetSingle(Monster(AddMonster(2, 0)), vx::kMonsterSpecialAttacksAt, 5);
    // The negative item cannot lower the maximum, and the item with the resistance beats the 51 of
    // row 0. Among the monsters the poisonous one wins, 12.5 against 5.
    vx::ComputeMaxWorths();
    EXPECT_EQ(vx::Worths().MaxItemWorth, 1071000);
    EXPECT_EQ(vx::Worths().MaxMonsterWorth, 125000);

    // Both remaining items have a negative worth. The maximum has to fall from 107.1 to 0, so each
    // computation starts again from 0 instead of keeping the earlier result. The count is set
    // along with the table size to keep the two in step.
    vx::RulesData().ItemTable.resize(2);
    vx::RulesData().ItemTable[0].AttackBonus = -1;
    vx::RulesData().ItemTable[1] = negative;
    vx::RulesData().ItemCount = 2;
    vx::ComputeMaxWorths();
    EXPECT_EQ(vx::Worths().MaxItemWorth, 0) << "never below 0";
}

// The factor belongs to the guild and the base to the item; the expected level depends on both.
struct GuildLevelCase {
    std::string name;
    float factor;
    std::int16_t base;
    std::int16_t expected;
};

class ItemGuildLevelTest : public GameRulesTest, public testing::WithParamInterface<GuildLevelCase> {};

TEST_P(ItemGuildLevelTest, Level) {
    const auto& p = GetParam();
    // Fills the first place, so the guild under test is not the first and its index matters.
    AddGuild();
    const int g = AddGuild();
    Guild(g).ItemLevelFactor = p.factor;
    vx::ItemRecord item;
    item.GuildLevelBase = p.base;
    EXPECT_EQ(vx::GetItemGuildLevel(AddItem(item), g), p.expected);
}

// CInt((F x 2.97 + F) x base), at least 1.
INSTANTIATE_TEST_SUITE_P(Levels, ItemGuildLevelTest,
                         testing::Values(GuildLevelCase{"FactorOne", 1, 1, 4},                 // 3.97
                                         GuildLevelCase{"FactorHalf", 0.5f, 1, 2},             // 1.985
                                         GuildLevelCase{"FactorTenthRaisedToOne", 0.1f, 1, 1}, // 0.397
                                         GuildLevelCase{"FactorTwoBaseThree", 2, 3, 24},       // 23.82
                                         GuildLevelCase{"BaseZero", 2, 0, 1},
                                         GuildLevelCase{"FactorZero", 0, 9, 1},
                                         GuildLevelCase{"NegativeBase", 1, -4, 1}),
                         vxtest::ParamName());

} // namespace
} // namespace rulestest
