#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/client/monsters/monster_turn_fixture.hpp"

namespace monstertest {
namespace {

// The four draws of a blow's roll: a hit, or a miss.
const std::vector<float> kHit{0.5f, 0.5f, 0.5f, 0.01f};
const std::vector<float> kMiss{0.5f, 0.5f, 0.5f, 0.99f};

// One monster beside the member strikes; no sound-set draws.
class MonsterMeleeTest : public MonsterTurnTest {
  protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        Slot().Count = 1;
        vx::Settings().NoFX = true;
    }
    int CompanionKind() {
        vx::MonsterRecord kind = Kind("Hound", 30);
        kind.HurtSounds = {kHurtSet, kHurtSet, kHurtSet};
        return AddKind(kind);
    }
    // The target of the n-th call of the further special attacks.
    int TargetOfBlow(std::size_t n) const {
        std::istringstream fields(combat_.blows.at(n));
        int character = 0, sub = 0, index = 0, target = 0;
        fields >> character >> sub >> index >> target;
        return target;
    }
};

TEST_F(MonsterMeleeTest, WithoutAFigureInReachNoMonsterStrikesAndTheTargetTestIsSkipped) {
    // A kind that may flee draws its two flight rolls for each attacker (and stays).
    SetKind(WithTemperament(Goblin(), kSteady));
    const std::vector<float> stays{Roll(100), Roll(100)};
    Slot().Count = 3;
    vx::Party().CombatActions[0].TargetGroup = -1;

    mv_.positions[kMonsterFigure] = {3, 0, 0};
    vb::ScriptRandom(Then(Then(stays, stays), stays));
    auto draws = vb::RandomDraws();
    Turn();
    EXPECT_EQ(vb::RandomDraws() - draws, 6u) << "three attackers";
    EXPECT_TRUE(combat_.blows.empty());
    EXPECT_TRUE(dungeon_.lines.empty()); // nothing to report: no blow, breath or spell

    // In reach, the first monster that strikes ends the attackers when the member has no target.
    mv_.positions[kMonsterFigure] = {0, 0, 0};
    vb::ScriptRandom(Then(stays, kHit));
    draws = vb::RandomDraws();
    Turn();
    EXPECT_EQ(vb::RandomDraws() - draws, 6u) << "one attacker and its blow";
    EXPECT_EQ(combat_.blows.size(), 1u);
}

struct TargetCase {
    int inReach;
    int roll;
    int target;
};

class MeleeTarget : public MonsterMeleeTest, public testing::WithParamInterface<TargetCase> {};

// The member keeps 100 / (companions in reach + 1) percent: 49, 33, 24 and 19 rolls of 100.
TEST_P(MeleeTarget, TheMemberIsStruckBesideItsCompanionsInReachByChance) {
    const TargetCase& c = GetParam();
    const int kind = CompanionKind();
    for (int slot = 0; slot < c.inReach; ++slot)
        AddCompanion(slot, kind, 30, {0, 0, 0.5f}, mv_);
    vb::ScriptRandom(c.target == 0 ? Then({Roll(c.roll)}, kHit) : Then({Roll(c.roll), 0.1f}, kHit));
    const auto draws = vb::RandomDraws();

    Turn();
    ASSERT_EQ(combat_.blows.size(), 1u);
    EXPECT_EQ(TargetOfBlow(0), c.target);
    EXPECT_EQ(vb::RandomDraws() - draws, c.target == 0 ? 5u : 6u);
}

INSTANTIATE_TEST_SUITE_P(Rolls, MeleeTarget,
                         testing::Values(TargetCase{1, 49, 0}, TargetCase{1, 50, 1}, TargetCase{2, 33, 0},
                                         TargetCase{2, 34, 1}, TargetCase{3, 24, 0}, TargetCase{3, 25, 1},
                                         TargetCase{4, 19, 0}, TargetCase{4, 20, 1}));

TEST_F(MonsterMeleeTest, ADeadCompanionIsNeverStruckButALivingOneOutOfReachCanBe) {
    const int kind = CompanionKind();
    AddCompanion(0, kind, 30, {0, 0, 0.5f}, mv_).Hits = 0;
    AddCompanion(1, kind, 30, {0, 0, 0.5f}, mv_);
    auto& far = AddCompanion(2, kind, 30, {9, 0, 0}, mv_);
    // Not the member; slot 0 (dead) is drawn again; slot 2 is struck.
    vb::ScriptRandom(Then({Roll(100), 0.1f, 0.6f}, kHit));

    Turn();
    ASSERT_EQ(combat_.blows.size(), 1u);
    EXPECT_EQ(TargetOfBlow(0), 3);
    EXPECT_LT(far.Hits, 30);
    EXPECT_EQ(Leader().Hits, 100);
}

struct CapCase {
    int kind;
    float strength;
    int roll;
    bool special;
};

// The report's words for a monster's special hit.
std::string SpecialHitWords(int kind) {
    switch (kind) {
    case vx::kSpecialCriticalHit:
        return "Critically hit";
    case vx::kSpecialBackstab:
        return "Backstabbed";
    default:
        return "Beheaded";
    }
}

class SpecialHitCap : public MonsterMeleeTest, public testing::WithParamInterface<CapCase> {};

// However strong or weak the kind, the chance stays within its bounds: critical hits 2 to
// 50, backstabs 4 to 75, beheadings 1 to 50.
TEST_P(SpecialHitCap, TheChanceStaysWithinItsBounds) {
    const CapCase& c = GetParam();
    vx::MonsterRecord kind = Goblin();
    kind.SpecialAttack[static_cast<std::size_t>(c.kind)] = c.strength;
    SetKind(kind);
    const bool beheads = c.special && c.kind == vx::kSpecialBehead;
    vb::ScriptRandom(beheads ? std::vector<float>{Roll(c.roll)} : Then({Roll(c.roll)}, kHit));

    Turn();
    // A special blow's monster and blow count only under the special hit.
    const std::string total = " 1 time for a total of " + std::to_string(100 - Leader().Hits) + " damage.";
    const std::string line = c.special ? "1 You were " + SpecialHitWords(c.kind) + " by 1 Goblin" + total
                                       : "1 You were hit by 1 attacking Goblin" + total;
    EXPECT_EQ(dungeon_.ColouredLines(), std::vector<std::string>{line});
    if (beheads) {
        EXPECT_EQ(Leader().Hits, 0); // all the victim's hits, no roll
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialHitCap,
                         testing::Values(CapCase{vx::kSpecialCriticalHit, 1000, 50, true},
                                         CapCase{vx::kSpecialCriticalHit, 1000, 51, false},
                                         CapCase{vx::kSpecialCriticalHit, 0.0001f, 2, true},
                                         CapCase{vx::kSpecialCriticalHit, 0.0001f, 3, false},
                                         CapCase{vx::kSpecialBackstab, 1000, 75, true},
                                         CapCase{vx::kSpecialBackstab, 1000, 76, false},
                                         CapCase{vx::kSpecialBackstab, 0.0001f, 4, true},
                                         CapCase{vx::kSpecialBackstab, 0.0001f, 5, false},
                                         CapCase{vx::kSpecialBehead, 1000, 50, true},
                                         CapCase{vx::kSpecialBehead, 1000, 51, false},
                                         CapCase{vx::kSpecialBehead, 0.0001f, 1, true},
                                         CapCase{vx::kSpecialBehead, 0.0001f, 2, false}));

// A second monster's three plain blows bring the count of plain blows into the report: five,
// the first monster's two with the second's three, while only the second counts as hitting.
TEST_F(MonsterMeleeTest, TwoOrdinaryBlowsAndACriticalHitCountTheMonsterUnderTheCriticalHitOnly) {
    Slot().Count = 2;
    vx::MonsterRecord kind = Goblin();
    kind.Blows = 3;
    kind.SpecialAttack[vx::kSpecialCriticalHit] = 1000;
    SetKind(kind);
    const auto plain = Then({Roll(100)}, kHit);
    vb::ScriptRandom(Then(Then(Then(plain, plain), Then({Roll(1)}, kHit)), Then(Then(plain, plain), plain)));

    Turn();
    EXPECT_EQ(
        dungeon_.ColouredLines(),
        std::vector<std::string>{"1 You were Critically hit by 1 Goblin 1 time,  and hit by 1 attacking "
                                 "Goblin 5 times for a total of " +
                                 std::to_string(100 - Leader().Hits) + " damage."});
    EXPECT_EQ(combat_.blows.size(), 6u);
}

TEST_F(MonsterMeleeTest, AMonsterMissingWithEveryBlowIsCountedAsMissedAndEachMissIsPassedOn) {
    vx::MonsterRecord kind = Goblin();
    kind.Blows = 2;
    SetKind(kind);
    vb::ScriptRandom(Then(kMiss, kMiss));

    Turn();
    EXPECT_EQ(dungeon_.ColouredLines(), std::vector<std::string>{"2 You were missed by 1 attacking Goblin."});
    EXPECT_EQ(combat_.blows, (std::vector<std::string>{"0 0 0 0 0 1", "0 0 0 0 0 1"}));
    EXPECT_EQ(Leader().Hits, 100);
}

TEST_F(MonsterMeleeTest, ATargetLeftWithoutHitsTakesNoFurtherBlow) {
    vx::MonsterRecord kind = Goblin();
    kind.Blows = 3;
    SetKind(kind);
    combat_.onBlow = [](int, int) { Leader().Hits = 0; }; // a special attack took the rest

    Turn();
    EXPECT_EQ(combat_.blows.size(), 1u);
}

TEST_F(MonsterMeleeTest, ACompanionFelledByBlowsHasFallen) {
    vx::Settings().NoFX = false;
    auto& companion = AddCompanion(0, CompanionKind(), 30, {0, 0, 0.5f}, mv_);
    combat_.onBlow = [&](int target, int) {
        if (target == 1) companion.Hits = -3;
    };
    vb::ScriptRandom(Then({Roll(100), 0.1f}, kHit));

    Turn();
    EXPECT_EQ(TargetOfBlow(0), 1);
    EXPECT_EQ(companion.Hits, 0);
    EXPECT_EQ(Leader().CarriedCharacter, 0);
    EXPECT_NE(std::find(sounds_.played.begin(), sounds_.played.end(), std::to_string(kHurtSet)),
              sounds_.played.end());
}

TEST_F(MonsterMeleeTest, ABeheadingSoundsItsThreeSoundsBetweenTheAttackAndTheHitSounds) {
    vx::Settings().NoFX = false;
    vx::MonsterRecord kind = Goblin();
    kind.SpecialAttack[vx::kSpecialBehead] = 1000;
    SetKind(kind);
    vb::ScriptRandom({Roll(1)});

    EXPECT_FALSE(Turn());
    EXPECT_EQ(sounds_.played, (std::vector<std::string>{std::to_string(kAttackSet), "46", "55", "35",
                                                        std::to_string(kHitSet)}));
    EXPECT_EQ(Leader().DeathState, 1);
    EXPECT_EQ(Log().back(), "You were killed by a Goblin.");
}

TEST_F(MonsterMeleeTest, BloodFlowsOnTheStruckFigureByItsShareOfTheHits) {
    vb::ScriptRandom(kHit);
    Turn();
    const int damage = 100 - Leader().Hits;
    ASSERT_GT(damage, 0);
    // Without the blood effect installed no particle index is found (-1).
    const std::string expected =
        "VXVActivateMasterParticle -1 500 500 - " + std::to_string(damage / 100.0f) + " local";
    EXPECT_NE(std::find(mv_.calls.begin(), mv_.calls.end(), expected), mv_.calls.end());
}

} // namespace
} // namespace monstertest
