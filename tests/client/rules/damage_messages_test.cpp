/*
 * Checks the lines that damage and stat changes write to the log. Each table row sets up a party,
 * calls one rule for one member and compares the entire log, so an unexpected extra line fails as
 * well. Separate tests cover arithmetic overflow and indexes out of range.
 */
#include "client/rules/damage_messages.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

struct DamageCase {
    std::string name;
    int partySize;
    int current; // CurrentCharacter
    std::int16_t hits, maxHits, damage;
    std::int16_t hitsAfter;
    std::vector<std::string> log;
};

class DamageTest : public GameRulesTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, HitsAndLine) {
    const auto& p = GetParam();
    MakeParty(p.partySize);
    vx::Party().CurrentCharacter = static_cast<std::int16_t>(p.current);
    // The last member takes the blow: Bela in a party of two, the lone character in a party of
    // one.
    auto& c = Member(p.partySize - 1);
    c.Hits = p.hits;
    c.MaxHits = p.maxHits;
    vx::qvcharApplyDamage(p.partySize - 1, p.damage);
    EXPECT_EQ(c.Hits, p.hitsAfter);
    EXPECT_EQ(fake_.log, p.log);
}

const std::string kBela = "Bela";

// The cry needs damage of at least a third of maximum hits: 10 x 3 reaches 30 but not 31. A blow
// that leaves no hits gives "Aigh!" instead. Hits stop at 0 going down, but healing may pass the
// maximum, as 29 + 5 = 34 of 30 shows.
INSTANTIATE_TEST_SUITE_P(
    Blows, DamageTest,
    testing::Values(DamageCase{"HeavyBlowAtAThird", 2, 0, 20, 30, 10, 10, {"Bela, \"Ouch!  Hit for 10!\""}},
                    DamageCase{"JustBelowAThird", 2, 0, 20, 30, 9, 11, {}},
                    DamageCase{"ThirdOfThirtyOneIsMore", 2, 0, 20, 31, 10, 10, {}},
                    DamageCase{"FallNotBelowZero", 2, 0, 20, 30, 45, 0, {"Bela, \"Aigh!\""}},
                    DamageCase{"FallenAgain", 2, 0, 0, 30, 3, 0, {"Bela, \"Aigh!\""}},
                    DamageCase{"HealingNegativeDamageNoCap", 2, 0, 29, 30, -5, 34, {}},
                    DamageCase{"PartyOfOneSilent", 1, 0, 20, 30, 10, 10, {}},
                    DamageCase{"CurrentCharacterSilent", 2, 1, 20, 30, 25, 0, {}}),
    vxtest::ParamName());

TEST_F(DamageTest, OverflowLeavesTheHits) {
    MakeParty(2);
    Member(1).Hits = -32000;
    // -32000 - 1000 is below the 16-bit limit of -32768, and the error must come before anything
    // is stored.
    EXPECT_THROW(vx::qvcharApplyDamage(1, 1000), vb::RuntimeError);
    EXPECT_EQ(Member(1).Hits, -32000);
    EXPECT_THROW(vx::qvcharApplyDamage(2, 1), vb::RuntimeError);
}

struct StatCase {
    std::string name;
    int partySize;
    std::int16_t sex;
    int stat, amount;
    std::vector<std::string> log;
};

class StatMessageTest : public GameRulesTest, public testing::WithParamInterface<StatCase> {};

TEST_P(StatMessageTest, Line) {
    const auto& p = GetParam();
    MakeParty(p.partySize);
    Member(0).Sex = p.sex;
    vx::qvcharStatRaiseMessage(0, p.stat, p.amount);
    EXPECT_EQ(fake_.log, p.log);
    EXPECT_TRUE(reports_.empty());
}

// The sign of the amount only picks the verb; the number is printed without it. Sex 0 gives "his"
// and any other value "her".
INSTANTIATE_TEST_SUITE_P(
    Lines, StatMessageTest,
    testing::Values(
        StatCase{"ZeroSaysNothing", 2, 0, 0, 0, {}},
        StatCase{"AloneLoss", 1, 0, 3, -3, {"Your Constitution has decreased by 3."}},
        StatCase{"AloneGain", 1, 1, 5, 2, {"Your Dexterity has increased by 2."}},
        StatCase{"PartyGainHis", 2, 0, 0, 1, {"\"Arin\" had his Strength increased by 1."}},
        StatCase{"PartyLossHer", 2, 1, 1, -12, {"\"Arin\" had her Intelligence decreased by 12."}},
        StatCase{"AnySexNotZeroIsHer", 3, 7, 4, 5, {"\"Arin\" had her Charisma increased by 5."}}),
    vxtest::ParamName());

TEST_F(StatMessageTest, StatOutsideTheNamesIsReported) {
    MakeParty(1);
    // Stats run from 0 to 5, so 6 is out of range. Here the rule reports the error itself and does
    // not throw.
    vx::qvcharStatRaiseMessage(0, 6, 1);
    EXPECT_TRUE(fake_.log.empty());
    EXPECT_EQ(
        reports_,
        std::vector<std::string>{
            "Error 'Subscript out of range' occurred in (VEXMOR)QVMainModule2:qvcharStatRaiseMessage!"});
}

} // namespace
} // namespace rulestest
