/*
 * Checks the price of healing at the fountain and the payment that follows. HealingPrice is tested
 * alone with hits, maximum hits, spell points and maximum spell points; modPayToHeal then works on
 * the fixture's character, asks its question, takes the gold and restores both values. Its result
 * tells whether there was something to pay for, not whether it was paid: declining or lacking the
 * gold still returns true, while a price of 0 or an error returns false.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/city/fountain.hpp"
#include "client/rules/party_windows.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using vxtest::RecordingMessageBoxes;

// The stat panel's lines the fountain refreshes.
class StatLines : public vx::PartyPanes {
  public:
    // Kept in call order, because the payment test looks at the last two refreshes.
    std::vector<int> parts;
    void RefreshStats(bool, int part) override { parts.push_back(part); }
};

class Fountain : public vxtest::CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        Character().Attributes[1] = 5; // Intelligence
        Character().Attributes[2] = 7; // Wisdom: at most 60 spell points
        Character().MaxHits = 100;
    }
    void State(int hits, int spellPoints) {
        Character().Hits = static_cast<std::int16_t>(hits);
        Character().SpellPoints = static_cast<std::int16_t>(spellPoints);
    }
    StatLines lines;
    vx::ScopedService<vx::PartyPanes> panesSlot{lines};
};

struct PriceCase {
    std::string name;
    int hits;
    int spellPoints;
    std::int32_t price;
};

class FountainPrice : public Fountain, public testing::WithParamInterface<PriceCase> {};

TEST_P(FountainPrice, WeighsWhatIsMissing) {
    EXPECT_EQ(vx::HealingPrice(GetParam().hits, 100, GetParam().spellPoints, 60), GetParam().price);
}

// A character without spell points (a fighter) pays for its hits alone, and a whole one needs
// nothing; 0 of 0 spell points is no error.
TEST_F(Fountain, ACharacterWithoutSpellPointsPaysForItsHitsAlone) {
    // With 30 of 60 spell points the same hits cost 296, so the missing points make a difference
    // of 35.
    EXPECT_EQ(vx::HealingPrice(50, 100, 0, 0), 261);
    EXPECT_EQ(vx::HealingPrice(100, 100, 0, 0), 0);
}

// The maximums are fixed at 100 hits and 60 spell points. Having 54 of 60 points gives a price of
// 0, the same as a whole character, so a small loss of spell points alone is never charged.
INSTANTIATE_TEST_SUITE_P(Fountain, FountainPrice,
                         testing::ValuesIn(std::vector<PriceCase>{
                             {"HalfHitsHalfSpells", 50, 30, 296},
                             {"AlmostNothingLeft", 1, 0, 610},
                             {"SmallSpellLossRoundsAway", 100, 54, 0},
                             {"TwoHitsMissing", 98, 60, 17},
                             {"Whole", 100, 60, 0},
                         }),
                         vxtest::ParamName{});

// Gold and bank are given in whole gold; the character's record holds them times 10000, which is
// why the test multiplies what it expects.
struct PaymentCase {
    std::string name;
    std::int64_t gold;
    std::int64_t bank;
    int answer;
    bool healed;
    std::int64_t goldAfter;
    std::int64_t bankAfter;
    std::vector<RecordingMessageBoxes::Box> boxes;
};

class FountainPayment : public Fountain, public testing::WithParamInterface<PaymentCase> {};

// The 296 matches the price of 50 of 100 hits and 30 of 60 spell points, the state set before each
// payment.
const RecordingMessageBoxes::Box kQuestion{"Cost to heal and replenish will be 296.  Do you wish to pay?", 4,
                                           "Pay for Healing"};

TEST_P(FountainPayment, HealsOnlyWhenPaid) {
    const PaymentCase& c = GetParam();
    State(50, 30);
    SetGold(c.gold, c.bank);
    boxes.answer = c.answer;
    EXPECT_TRUE(vx::modPayToHeal());
    EXPECT_EQ(Character().Hits, c.healed ? 100 : 50);
    EXPECT_EQ(Character().SpellPoints, c.healed ? 60 : 30);
    EXPECT_EQ(Character().Gold, c.goldAfter * 10000);
    EXPECT_EQ(Character().BankGold, c.bankAfter * 10000);
    EXPECT_EQ(boxes.boxes, c.boxes);
    if (c.healed) {
        // The refresh of part 7 comes just before that of part 5, and nothing is refreshed after
        // them.
        EXPECT_EQ(lines.parts.back(), 5);
        EXPECT_EQ(lines.parts[lines.parts.size() - 2], 7);
    }
}

// Answer 6 accepts and 7 declines. The purse is emptied before the bank is touched: 200 in hand
// leaves 96 to pay, and a bank of 150 ends at 54. With 200 and 95 the total of 295 is one short,
// so neither is touched and a second box says so.
INSTANTIATE_TEST_SUITE_P(
    Fountain, FountainPayment,
    testing::ValuesIn(std::vector<PaymentCase>{
        {"ExactGold", 296, 0, 6, true, 0, 0, {kQuestion}},
        {"BankTopsUp", 200, 150, 6, true, 0, 54, {kQuestion}},
        {"ShortPurse", 200, 95, 6, false, 200, 95, {kQuestion, {"Not enough gold!", 0, "Pay for Healing"}}},
        {"Declined", 1000, 0, 7, false, 1000, 0, {kQuestion}},
    }),
    vxtest::ParamName{});

// Six spell points are missing, but the price is 0, so the character is turned away with a log
// line and the points are not topped up for free.
TEST_F(Fountain, NothingToHealAsksNothing) {
    State(100, 54);
    SetGold(1000, 0);
    EXPECT_FALSE(vx::modPayToHeal());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No need to heal!"});
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Character().SpellPoints, 54);
}

// A maximum of 0 hits makes the price divide by zero; the error is caught and reported, and the
// call returns false instead of throwing.
TEST_F(Fountain, NoMaximumHitsIsReported) {
    State(50, 30);
    Character().MaxHits = 0;
    EXPECT_FALSE(vx::modPayToHeal());
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0], "Error 'Division by zero' occurred in (VEXMOR)frmCityMain:modPayToHeal!");
}

} // namespace
