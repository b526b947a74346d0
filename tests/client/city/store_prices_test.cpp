/*
 * Pins the store's price functions for buying, selling, identifying and uncursing down to the
 * exact number. The parameterized tests write the values they need into the item, stock and
 * inventory tables through the fixture, call one price function and compare its result. The
 * functions read those shared tables, so every value must be in place before the call. A
 * calculation that fails returns 0 and leaves one line in errors.reports; the tests check that
 * list because 0 can also be a regular price.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/city/store_prices.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace store_prices_test {

using namespace vx::item_store;

// Must differ from row 0, because the purchase price also looks at the charges of row 0 and the
// tests set the two apart.
constexpr int kKind = 3;

struct PurchaseCase {
    std::string name;
    std::int32_t price;
    std::int16_t level;
    std::int16_t charges;
    std::int16_t firstKindCharges;
    std::int16_t held;
    std::int32_t expected;
};

// The TEST_F cases below share this class but carry no parameter, so GetParam() must not be called
// in them.
class PurchasePrice : public vxtest::CityFixture, public testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchasePrice, FollowsDemandAndCharges) {
    const PurchaseCase& c = GetParam();
    Item(kKind).Price = c.price;
    Item(kKind).Level = c.level;
    Item(kKind).Charges = c.charges;
    // Charges count against those of row 0: 10 against 0 lowers the price from 130 to 118, while
    // 10 against 10 leaves it at 130.
    Item(0).Charges = c.firstKindCharges;
    Stock(kKind, 2) = c.held;
    EXPECT_EQ(modItemCost(2, kKind), c.expected);
    EXPECT_TRUE(errors.reports.empty());
}

// At level 2 the price falls as stock grows, from 130 with one held to 43 with ten, and twenty
// still gives 43. At levels 0 and 1 the stock is ignored, even when none is held. A price of 0
// comes out as 1 either way.
INSTANTIATE_TEST_SUITE_P(StorePrices, PurchasePrice,
                         testing::ValuesIn(std::vector<PurchaseCase>{
                             {"DemandPricedOneHeld", 100, 2, 0, 0, 1, 130},
                             {"DemandPricedTenHeld", 100, 2, 0, 0, 10, 43},
                             {"DemandPricedTwentyHeldCountsAsTen", 100, 2, 0, 0, 20, 43},
                             {"FixedPriceWhateverTheStock", 100, 1, 0, 0, 7, 100},
                             {"LevelZeroFixedPrice", 100, 0, 0, 0, 0, 100},
                             {"FixedPriceZeroBecomesOne", 0, 1, 0, 0, 1, 1},
                             {"ChargesAgainstTheFirstKind", 100, 2, 10, 0, 1, 118},
                             {"SameChargesAsTheFirstKindNoDeduction", 100, 2, 10, 10, 1, 130},
                             {"DemandPricedZeroBecomesOne", 0, 2, 0, 0, 1, 1},
                         }),
                         vxtest::ParamName{});

// Alignment 1 gets no stock here, and level 2 pricing cannot work from an empty stock. The level 0
// row above shows that fixed prices accept it.
TEST_F(PurchasePrice, EmptyAlignmentIsReportedAndPricesNothing) {
    Item(kKind).Price = 100;
    Item(kKind).Level = 2;
    EXPECT_EQ(modItemCost(1, kKind), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0],
              "Error 'Invalid procedure call or argument' occurred in (VEXMOR)frmCityStore:modItemCost!");
}

// Only the place named in the report is compared, not the error text before it.
TEST_F(PurchasePrice, KindOutsideTheTableIsReported) {
    EXPECT_EQ(modItemCost(0, 99), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_NE(errors.reports[0].find(")frmCityStore:modItemCost!"), std::string::npos);
}

struct SaleCase {
    std::string name;
    std::int16_t itemClass;
    std::int16_t kindCharges;
    std::int16_t cursed;
    // Stock by alignment index; the item on sale has alignment 1 in all rows.
    std::array<std::int16_t, 5> held;
    std::int16_t alignment;
    std::int16_t charges;
    // Level 0 is full knowledge. Higher levels lower the value as a divisor of level plus one
    // would: 78, then 39, then 26.
    std::int16_t idLevel;
    std::uint8_t equipped;
    std::int32_t expected;
};

class SaleValue : public vxtest::CityFixture, public testing::WithParamInterface<SaleCase> {};

TEST_P(SaleValue, FollowsStockKnowledgeAndCharges) {
    const SaleCase& c = GetParam();
    Item(kKind).Price = 100;
    Item(kKind).Class = c.itemClass;
    Item(kKind).Charges = c.kindCharges;
    Item(kKind).Cursed = c.cursed;
    vx::Tables().StoreStock[kKind].Amount = c.held;
    Carry(5, kKind, c.alignment, c.charges, c.idLevel).Equipped = c.equipped;
    EXPECT_EQ(modSellItemValue(5), c.expected);
    EXPECT_TRUE(errors.reports.empty());
}

// The undiminished value is 78. With 5 of 10 charges class 23 drops to 43 but class 29 only to 71,
// and 15 of 10 earns no bonus. Stock is capped at nine, and stock in another alignment weighs as
// one piece. A cursed kind is worth 0 at level 0 and 1 when worn at level 2, yet keeps 39 at level
// 1 when not worn.
INSTANTIATE_TEST_SUITE_P(
    StorePrices, SaleValue,
    testing::ValuesIn(std::vector<SaleCase>{
        {"NoneHeld", 1, 0, 0, {0, 0, 0, 0, 0}, 1, 0, 0, 0, 78},
        {"NineHeldInItsAlignment", 1, 0, 0, {0, 9, 0, 0, 0}, 1, 0, 0, 0, 9},
        {"MoreThanNineCountAsNine", 1, 0, 0, {0, 30, 0, 0, 0}, 1, 0, 0, 0, 9},
        {"HeldInAnotherAlignmentCountsAsOne", 1, 0, 0, {0, 0, 3, 0, 0}, 1, 0, 0, 0, 42},
        {"HeldOnlyInAlignmentFourIsNotLooked", 1, 0, 0, {0, 0, 0, 0, 3}, 1, 0, 0, 0, 78},
        {"IdentificationLevelTwo", 1, 0, 0, {0, 0, 0, 0, 0}, 1, 0, 2, 0, 26},
        {"ChargedClassFiveOfTen", 23, 10, 0, {0, 0, 0, 0, 0}, 1, 5, 0, 0, 43},
        {"ChargedClassCombinedFifteen", 23, 10, 0, {0, 0, 0, 0, 0}, 1, 15, 0, 0, 78},
        {"ClassTwentyNineFiveOfTen", 29, 10, 0, {0, 0, 0, 0, 0}, 1, 5, 0, 0, 71},
        {"CursedKindFullyIdentified", 1, 0, 1, {0, 0, 0, 0, 0}, 1, 0, 0, 0, 0},
        {"CursedKindLevelOneNotWorn", 1, 0, 1, {0, 0, 0, 0, 0}, 1, 0, 1, 0, 39},
        {"CursedKindWornLevelTwo", 1, 0, 1, {0, 0, 0, 0, 0}, 1, 0, 2, 1, 1},
        {"ChargedEmptyDeductionAboveValue", 23, 30000, 0, {0, 0, 0, 0, 0}, 1, 0, 0, 0, 123},
    }),
    vxtest::ParamName{});

// Slot -1 stands for no slot and is answered quietly, whereas an existing slot without an item is
// an error.
TEST_F(SaleValue, NoSlotIsWorthNothing) {
    EXPECT_EQ(modSellItemValue(-1), 0);
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(SaleValue, EmptySlotIsReportedOnceAndWorthNothing) {
    EXPECT_EQ(modSellItemValue(7), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0],
              "Error 'Subscript out of range' occurred in (VEXMOR)frmCityStore:modSellItemValue!");
}

struct IdentifyCase {
    std::string name;
    std::int32_t price;
    std::int16_t held;
    std::int16_t idLevel;
    std::int32_t expected;
};

class IdentifyPrice : public vxtest::CityFixture, public testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyPrice, LastStepIsDearest) {
    const IdentifyCase& c = GetParam();
    Item(kKind).Price = c.price;
    Stock(kKind, 2) = c.held;
    Carry(0, kKind, 2, 0, c.idLevel);
    EXPECT_EQ(modIDItemCost(0), c.expected);
}

// A price of 100 with none held gives 13 at level 1 and 6 at level 3, so the step that completes
// the knowledge costs most. A stock of -1 is not raised to 0: it doubles the 13 to 26.
INSTANTIATE_TEST_SUITE_P(StorePrices, IdentifyPrice,
                         testing::ValuesIn(std::vector<IdentifyCase>{
                             {"LevelOneNoneHeld", 100, 0, 1, 13},
                             {"LevelThreeNoneHeld", 100, 0, 3, 6},
                             {"NineOrMoreHeld", 1000, 12, 1, 23},
                             {"NegativeCountStaysNegative", 100, -1, 1, 26},
                         }),
                         vxtest::ParamName{});

// The divisor is the level plus one, which level -1 turns into 0.
TEST_F(IdentifyPrice, LevelMinusOneDividesByZeroAndIsReported) {
    Item(kKind).Price = 100;
    Carry(0, kKind, 2, 0, -1);
    EXPECT_EQ(modIDItemCost(0), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0], "Error 'Division by zero' occurred in (VEXMOR)frmCityStore:modIDItemCost!");
}

struct UncurseCase {
    std::string name;
    std::int32_t price;
    std::int32_t expected;
};

class UncursePrice : public vxtest::CityFixture, public testing::WithParamInterface<UncurseCase> {};

TEST_P(UncursePrice, IsMultipliedFirst) {
    Item(kKind).Price = GetParam().price;
    EXPECT_EQ(modUncurseItemCost(kKind), GetParam().expected);
}

// 333 times 1.6 is 532.8 and comes out as 533. A price of 0 stays 0, unlike the purchase price,
// which becomes 1.
INSTANTIATE_TEST_SUITE_P(StorePrices, UncursePrice,
                         testing::ValuesIn(std::vector<UncurseCase>{
                             {"Hundred", 100, 160},
                             {"ThreeHundredThirtyThree", 333, 533},
                             {"PriceZeroCostsNothing", 0, 0},
                         }),
                         vxtest::ParamName{});

// 2,000,000,000 times 1.6 is 3,200,000,000, above the 32-bit limit of 2,147,483,647.
TEST_F(UncursePrice, ResultBeyondLongIsReported) {
    Item(kKind).Price = 2000000000;
    EXPECT_EQ(modUncurseItemCost(kKind), 0);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0], "Error 'Overflow' occurred in (VEXMOR)frmCityStore:modUncurseItemCost!");
}

// Scanning 0 to 39 checks both ends of the range as well as the gap at 29.
TEST(ChargedClasses, AreTwentyThreeToThirtyOneWithoutTwentyNine) {
    std::vector<int> charged;
    for (int c = 0; c < 40; ++c)
        if (IsChargedClass(c)) charged.push_back(c);
    EXPECT_EQ(charged, (std::vector<int>{23, 24, 25, 26, 27, 28, 30, 31}));
}

} // namespace store_prices_test
