/*
 * Checks what companions cost: the base price worked out from a monster kind, and beyond it the
 * store price, the sale value, the identification step and the binding price. A test writes a kind
 * into the monster table and, where it matters, counts into the stock, then compares what the
 * pricing functions return. These take a row or slot number and read the shared tables themselves,
 * so the tables must be filled before the call. The tested errors don't throw: a number still
 * comes back, and the recorded error text tells that it failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/city/companion_prices.hpp"
#include "client/monsters/companion_base_price.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace companion_prices_test {

using namespace vx::companion_store;

constexpr int kKind = 2;

// Turns gold into a whole number of ten-thousandths. The cast cuts off fractions, so half a unit
// is added away from zero first; otherwise a product that lands just under a whole number would
// come out one too low.
constexpr vb::Currency Gold(double gold) {
    return static_cast<vb::Currency>(gold * 10000 + (gold < 0 ? -0.5 : 0.5));
}

struct BaseCase {
    std::string name;
    std::function<void(vx::MonsterRecord&)> change;
    vb::Currency expected;
};

class BasePrice : public vxtest::CityFixture, public testing::WithParamInterface<BaseCase> {};

TEST_P(BasePrice, AddsAbilitiesToFightingValues) {
    vx::MonsterRecord kind = PlainCompanionKind();
    GetParam().change(kind);
    SetMonster(kKind, kind);
    EXPECT_EQ(vx::modBaseCompCost(kKind), GetParam().expected);
    EXPECT_TRUE(errors.reports.empty());
}

// The priced attacks together add 552 and the spell classes 6 * 318 = 1908. A cold spell class of
// -2 adds 132, the same 6 * 22 that a class of 3 brings, while a negative fire class adds nothing.
// A resistance of 4 at index 10 adds 20, but 90 at index 11 and -30 at index 5 add nothing. A kind
// with one hit is worth 1 gold even with a priced attack.
INSTANTIATE_TEST_SUITE_P(CompanionPrices, BasePrice,
                         testing::ValuesIn(std::vector<BaseCase>{
                             {"FightingValuesOnly", [](vx::MonsterRecord&) {}, Gold(751.4684)},
                             {"BreathFireSpellAndResistances",
                              [](vx::MonsterRecord& k) {
                                  k.SpecialAttack[3] = 1;
                                  k.SpellClasses[0] = 1;
                                  k.Resistances[0] = 50;
                                  k.Resistances[3] = 10;
                              },
                              Gold(1474.4684)},
                             {"EveryPricedAttack",
                              [](vx::MonsterRecord& k) {
                                  for (int a : {3, 4, 5, 6, 8, 10, 11})
                                      k.SpecialAttack[static_cast<std::size_t>(a)] = 0.5f;
                              },
                              Gold(751.4684 + 111 + 111 + 76 + 76 + 76 + 76 + 26)},
                             {"UnpricedAttacksAddNothing",
                              [](vx::MonsterRecord& k) {
                                  for (int a : {0, 1, 2, 7, 9, 12, 13, 14})
                                      k.SpecialAttack[static_cast<std::size_t>(a)] = 1;
                              },
                              Gold(751.4684)},
                             {"NegativeFireSpellAddsNothing",
                              [](vx::MonsterRecord& k) { k.SpellClasses[0] = -2; }, Gold(751.4684)},
                             {"NegativeColdSpellCounts", [](vx::MonsterRecord& k) { k.SpellClasses[1] = -2; },
                              Gold(751.4684 + 132)},
                             {"EveryPricedSpellClass",
                              [](vx::MonsterRecord& k) {
                                  for (int c : {1, 2, 3, 4, 5, 6, 18, 19, 20})
                                      k.SpellClasses[static_cast<std::size_t>(c)] = 3;
                              },
                              Gold(751.4684 + 6 * (22 + 32 + 22 + 42 + 42 + 32 + 42 + 42 + 42))},
                             {"ResistanceElevenIsNotLooked",
                              [](vx::MonsterRecord& k) {
                                  k.Resistances[10] = 4;
                                  k.Resistances[11] = 90;
                                  k.Resistances[5] = -30;
                              },
                              Gold(751.4684 + 20)},
                             {"OneHitIsOneGold",
                              [](vx::MonsterRecord& k) {
                                  k.BaseHits = 1;
                                  k.SpecialAttack[3] = 1;
                              },
                              Gold(1)},
                         }),
                         vxtest::ParamName{});

// An error halfway keeps what was summed so far, 140, as the result, so only the error report
// tells it from a real price.
TEST_F(BasePrice, NoStrengthOrDexterityReportsAndKeepsTheFirstSum) {
    vx::MonsterRecord kind = PlainCompanionKind();
    kind.Stats[0] = 0;
    kind.Stats[5] = 0;
    SetMonster(kKind, kind);
    EXPECT_EQ(vx::modBaseCompCost(kKind), Gold(140));
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(
        errors.reports[0],
        "Error 'Invalid procedure call or argument' occurred in (VEXMOR)frmCityConfinement:modBaseCompCost!");
}

TEST_F(BasePrice, SixteenBitOverflowIsReported) {
    vx::MonsterRecord kind = PlainCompanionKind();
    // 10000 itself fits a signed 16-bit number, whose top is 32767; it is the arithmetic on it
    // that overflows. Here the result is 0 and not a partial sum.
    kind.AvgAttack = 10000;
    SetMonster(kKind, kind);
    EXPECT_EQ(vx::modBaseCompCost(kKind), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0], "Error 'Overflow' occurred in (VEXMOR)frmCityConfinement:modBaseCompCost!");
}

struct PurchaseCase {
    std::string name;
    std::int16_t held;
    std::int32_t expected;
};

class CompanionPurchase : public vxtest::CityFixture, public testing::WithParamInterface<PurchaseCase> {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        SetMonster(kKind, PlainCompanionKind());
    }
};

TEST_P(CompanionPurchase, FallsWithTheStock) {
    CompanionStock(kKind, 1) = GetParam().held;
    EXPECT_EQ(modItemCost(1, kKind), GetParam().expected);
    EXPECT_TRUE(errors.reports.empty());
}

// The price drops as the stock grows, from 115 with one held to 38 with ten. Larger stocks count
// as ten, so with 25 held it is still 38.
INSTANTIATE_TEST_SUITE_P(CompanionPrices, CompanionPurchase,
                         testing::ValuesIn(std::vector<PurchaseCase>{
                             {"OneHeld", 1, 115},
                             {"TwoHeld", 2, 72},
                             {"FiveHeld", 5, 48},
                             {"TenHeld", 10, 38},
                             {"MoreThanTenCountAsTen", 25, 38},
                         }),
                         vxtest::ParamName{});

// The base price of such a kind is 1 gold, but the store reckons with 10. With one held, a base of
// 751.4684 gives 115, so 10 gives about 1.53, and the expected price is 2.
TEST_F(CompanionPurchase, OneHitKindCountsAsTenGold) {
    vx::MonsterRecord kind = PlainCompanionKind();
    kind.BaseHits = 1;
    SetMonster(kKind, kind);
    CompanionStock(kKind, 0) = 1;
    EXPECT_EQ(modItemCost(0, kKind), 2);
}

// The 0 means that there is no price; a caller must not take it as free of charge.
TEST_F(CompanionPurchase, EmptyAlignmentIsReportedAndPricesNothing) {
    EXPECT_EQ(modItemCost(3, kKind), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(
        errors.reports[0],
        "Error 'Invalid procedure call or argument' occurred in (VEXMOR)frmCityConfinement:modItemCost!");
}

// Counts exist for alignments 0 to 4, so 5 is the first one outside.
TEST_F(CompanionPurchase, AlignmentOutsideTheCountsIsReported) {
    EXPECT_EQ(modItemCost(5, kKind), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_NE(errors.reports[0].find("Subscript out of range"), std::string::npos);
}

struct SaleCase {
    std::string name;
    std::array<std::int16_t, 5> held;
    std::int16_t idLevel;
    std::int32_t value;
    std::int32_t identifyStep;
};

class CompanionSale : public vxtest::CityFixture, public testing::WithParamInterface<SaleCase> {};

TEST_P(CompanionSale, ValueAndIdentificationFollowStockAndKnowledge) {
    const SaleCase& c = GetParam();
    SetMonster(kKind, PlainCompanionKind());
    vx::Tables().CompanionStoreStock[kKind].Amount = c.held;
    vx::CompanionEntry& companion = Character().Companions[1];
    companion.MonsterType = kKind;
    companion.Alignment = 1;
    companion.IDLevel = c.idLevel;
    EXPECT_EQ(modSellCompValue(1), c.value);
    EXPECT_EQ(modIDCompCost(1), c.identifyStep);
    EXPECT_TRUE(errors.reports.empty());
}

// The companion has alignment 1. Two held at alignment 2 lower the sale value from 51 to 27 but
// leave the identification step at 334, so the value looks at other alignments too and the step
// doesn't. Two held at alignment 4 lower neither. A higher identification level divides both
// numbers: 51 becomes 26, 17 and 13 at levels 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(CompanionPrices, CompanionSale,
                         testing::ValuesIn(std::vector<SaleCase>{
                             {"NoneHeld", {0, 0, 0, 0, 0}, 0, 51, 334},
                             {"NoneHeldLevelOne", {0, 0, 0, 0, 0}, 1, 26, 167},
                             {"NoneHeldLevelThree", {0, 0, 0, 0, 0}, 3, 13, 84},
                             {"HeldInAnotherAlignmentOnly", {0, 0, 2, 0, 0}, 0, 27, 334},
                             {"HeldOnlyInAlignmentFour", {0, 0, 0, 0, 2}, 0, 51, 334},
                             {"ThreeHeld", {0, 3, 0, 0, 0}, 0, 14, 134},
                             {"NineOrMoreHeld", {0, 12, 0, 0, 0}, 0, 6, 60},
                             {"NineHeldLevelOne", {0, 9, 0, 0, 0}, 1, 3, 30},
                             {"LevelTwoNoneHeld", {0, 0, 0, 0, 0}, 2, 17, 112},
                         }),
                         vxtest::ParamName{});

// Slot 9 lies beyond the companion slots, so the lookup itself fails and no value is worked out.
TEST_F(CompanionSale, EmptySlotIsReportedAndWorthNothing) {
    EXPECT_EQ(modSellCompValue(9), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0],
              "Error 'Subscript out of range' occurred in (VEXMOR)frmCityConfinement:modSellCompValue!");
}

struct BindCase {
    std::string name;
    std::int16_t bindLevel;
    vb::Currency price;
    int nextLevel;
};

class BindingPrice : public vxtest::CityFixture, public testing::WithParamInterface<BindCase> {};

TEST_P(BindingPrice, FollowsTheBindingLevel) {
    SetMonster(kKind, PlainCompanionKind());
    vx::CompanionEntry& companion = Character().Companions[0];
    companion.MonsterType = kKind;
    companion.BindLevel = GetParam().bindLevel;
    EXPECT_EQ(modBindCompCost(0), GetParam().price);
    EXPECT_EQ(NextBindLevel(GetParam().bindLevel), GetParam().nextLevel);
}

// A level from 1 up rises by four but stops at 12: 5 goes to 9, and 9 to 12. Levels of 0 and below
// go straight to 6. At 12 the next level is -1 and the price 0, so the price alone doesn't tell a
// refusal from level 0, which also costs nothing. Prices don't climb steadily with the level: 8 to
// 12 costs 1476, but 9 to 12 only 415.125.
INSTANTIATE_TEST_SUITE_P(CompanionPrices, BindingPrice,
                         testing::ValuesIn(std::vector<BindCase>{
                             {"MinusThree", -3, Gold(830.25), 6},
                             {"Zero", 0, 0, 6},
                             {"One", 1, Gold(76.875), 5},
                             {"Five", 5, Gold(691.875), 9},
                             {"Eight", 8, Gold(1476), 12},
                             {"Nine", 9, Gold(415.125), 12},
                             {"Eleven", 11, Gold(169.125), 12},
                             {"TwelveIsRefused", 12, Gold(0), -1},
                         }),
                         vxtest::ParamName{});

} // namespace companion_prices_test
