#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/client/monsters/monster_turn_fixture.hpp"

namespace monstertest {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A figure three cells away breathes and spits on the member but cannot strike it; the
// companions stand beside the figure unless placed elsewhere.
class BreathTest : public MonsterTurnTest {
  protected:
    void SetUp() override {
        MonsterTurnTest::SetUp();
        mv_.positions[kMonsterFigure] = {3, 0, 0};
        Slot().Count = 1;
        vx::Settings().NoFX = true; // no sound-set draws among the scripted ones
    }
    void Attacks(float fire, float cold, float acid, std::int16_t level = 1) {
        vx::MonsterRecord kind = Goblin();
        kind.Level = level;
        kind.SpecialAttack[vx::kSpecialBreatheFire] = fire;
        kind.SpecialAttack[vx::kSpecialBreatheCold] = cold;
        kind.SpecialAttack[vx::kSpecialSpitAcid] = acid;
        SetKind(kind);
    }
    // A kind for companions with the given fire and acid resistances.
    int CompanionKind(std::int16_t fire, std::int16_t acid = 0) {
        vx::MonsterRecord kind = Kind("Hound", static_cast<std::int16_t>(20 + fire + acid));
        kind.Resistances[0] = fire;
        kind.Resistances[10] = acid;
        kind.HurtSounds = {kHurtSet, kHurtSet, kHurtSet};
        return AddKind(kind);
    }
};

// Level 1 against a best guild level of 10: breath chance 80, power 1, and with a fire
// strength of 100 a damage of Round(0.25 x 0.35 x 100) = 9 whatever the roll.
TEST_F(BreathTest, AResistantCompanionCutsTheBreathForEveryoneAfterIt) {
    Attacks(100, 0, 0);
    auto& first = AddCompanion(0, CompanionKind(50), 30, {2, 0, 0}, mv_);
    auto& second = AddCompanion(1, CompanionKind(0), 30, {3, 0, 1}, mv_);
    auto& far = AddCompanion(2, CompanionKind(0), 30, {9, 0, 0}, mv_);
    vb::ScriptRandom({0.0f, 0.0f});
    const auto draws = vb::RandomDraws();

    EXPECT_TRUE(Turn());

    EXPECT_EQ(vb::RandomDraws() - draws, 2u); // the chance and the damage
    EXPECT_EQ(first.Hits, 26);                // its own resistance first
    EXPECT_EQ(second.Hits, 26);               // Round(9 - 4.5) = 4, halves to even
    EXPECT_EQ(far.Hits, 30);
    EXPECT_EQ(Leader().Hits, 96);
    // The report tells only the member's own share.
    EXPECT_EQ(dungeon_.ColouredLines(),
              std::vector<std::string>{"1 You were Breathed on by 1 Goblin for 4 damage!  "});
}

struct ResistanceCase {
    float fire, cold;
    std::int16_t fireResistance, coldResistance;
    std::int16_t hitsLeft;
};

class BreathResistance : public BreathTest, public testing::WithParamInterface<ResistanceCase> {};

// A kind with both breaths breathes fire; the member's cold resistance counts only without a
// fire resistance.
TEST_P(BreathResistance, TheMembersCutTakesFireFirst) {
    const ResistanceCase& c = GetParam();
    Attacks(c.fire, c.cold, 0);
    Leader().Resistances[0] = c.fireResistance;
    Leader().Resistances[1] = c.coldResistance;
    vb::ScriptRandom({0.0f, 0.0f});

    Turn();
    EXPECT_EQ(Leader().Hits, c.hitsLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreathResistance,
                         testing::Values(ResistanceCase{100, 100, 0, 50, 96},
                                         ResistanceCase{100, 100, 25, 50, 93},
                                         ResistanceCase{0, 100, 50, 0, 91}, ResistanceCase{0, 100, 0, 50, 96},
                                         ResistanceCase{10, 0, 0, 0, 99}));

struct ChanceCase {
    std::int16_t level;
    int chance;
};

class BreathChance : public BreathTest, public testing::WithParamInterface<ChanceCase> {};

// Against a best guild level of 10: 80 for a far weaker kind, 50 near it, 20 far above.
TEST_P(BreathChance, ARollBelowTheChanceBreathes) {
    const ChanceCase& c = GetParam();
    Attacks(10, 0, 0, c.level);
    for (const int roll : {c.chance - 1, c.chance}) {
        SCOPED_TRACE(roll);
        Leader().Hits = Leader().MaxHits = 30000;
        vb::ScriptRandom({(static_cast<float>(roll) + 0.5f) / 100.0f, 0.5f});
        Turn();
        EXPECT_EQ(Leader().Hits < 30000, roll < c.chance);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BreathChance,
                         testing::Values(ChanceCase{1, 80}, ChanceCase{7, 80}, ChanceCase{8, 50},
                                         ChanceCase{13, 50}, ChanceCase{14, 20}, ChanceCase{40, 20}));

struct FallCase {
    const char* name;
    bool breath;
    std::int16_t hits;
    bool falls;
};

class CompanionFall : public BreathTest, public testing::WithParamInterface<FallCase> {};

// A breath of 9 and a spit of 7 (acid strength 2, power 10, a roll of 0).
TEST_P(CompanionFall, ACompanionBroughtToZeroOrBelowHasFallen) {
    const FallCase& c = GetParam();
    vx::Settings().NoFX = false;
    if (c.breath) {
        Attacks(100, 0, 0);
        vb::ScriptRandom({0.0f, 0.0f});
    } else {
        Attacks(0, 0, 2);
        vb::ScriptRandom({0.3f, 0.0f, 0.0f}); // the companion in slot 0, the chance, the damage
    }
    auto& companion = AddCompanion(0, CompanionKind(0), c.hits, {2, 0, 0}, mv_);

    Turn();

    EXPECT_EQ(companion.Hits, c.falls ? 0 : 1);
    EXPECT_EQ(Has(sounds_.played, std::to_string(kHurtSet)), c.falls);
    EXPECT_EQ(Leader().CarriedCharacter, c.falls ? 0 : -1); // the load was worked out again
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, CompanionFall,
    testing::Values(FallCase{"BreathToZero", true, 9, true}, FallCase{"BreathBelowZero", true, 5, true},
                    FallCase{"BreathLeavesOne", true, 10, false}, FallCase{"AcidToZero", false, 7, true},
                    FallCase{"AcidLeavesOne", false, 8, false}),
    [](const testing::TestParamInfo<FallCase>& param) { return std::string(param.param.name); });

TEST_F(BreathTest, ABreathTheMemberResistsWhollyIsNotHeardCountedOrWaitedFor) {
    vx::Settings().NoFX = false;
    Attacks(100, 0, 0);
    Leader().Resistances[0] = 100;
    vb::ScriptRandom({0.0f, 0.0f});

    EXPECT_TRUE(Turn());

    EXPECT_EQ(Leader().Hits, 100);
    EXPECT_FALSE(Has(sounds_.played, "28"));
    EXPECT_TRUE(dungeon_.lines.empty());
    EXPECT_EQ(pump_.pauses, 2); // the turn's own two
}

TEST_F(BreathTest, ABreathPausesForTheActiveMemberAndStopsWhenTheSubGroupWentMeanwhile) {
    vx::Settings().NoFX = false;
    Attacks(100, 0, 0);
    vb::ScriptRandom({0.0f, 0.0f});
    pump_.message = [&] {
        pump_.message = [] { Slot().KindIndex = -1; }; // during the breath's pause
    };

    EXPECT_FALSE(Turn());
    EXPECT_EQ(pump_.pauses, 2);
    EXPECT_TRUE(Has(sounds_.played, "28"));
    EXPECT_EQ(Leader().Hits, 100);
    // Ended before the report: its line and the pause after it never came.
    EXPECT_TRUE(dungeon_.lines.empty());
}

// A server message during the breath's pause gives the sub-group another face; the report
// still names the monsters that breathed.
TEST_F(BreathTest, TheReportNamesTheSubGroupAsItWasWhenTheTurnBegan) {
    Attacks(100, 0, 0);
    const int hound = AddKind(Kind("Hound", 30));
    vb::ScriptRandom({0.0f, 0.0f});
    pump_.message = [&] {
        pump_.message = [hound] { Slot().ShownKindIndex = static_cast<std::int16_t>(hound); };
    };

    EXPECT_TRUE(Turn());
    EXPECT_EQ(pump_.pauses, 3);
    EXPECT_EQ(dungeon_.ColouredLines(),
              std::vector<std::string>{"1 You were Breathed on by 1 Goblin for 9 damage!  "});
}

struct KilledCase {
    const char* name;
    bool breath;
    bool party;  // a party of two
    bool active; // the active member is attacked
    bool combat; // the line is a combat text, not a message line
    const char* line;
};

class KilledBy : public BreathTest, public testing::WithParamInterface<KilledCase> {};

TEST_P(KilledBy, DeathByBreathOrAcidIsAnnouncedAtOnce) {
    const KilledCase& c = GetParam();
    if (c.party) AddMember("Bert");
    const int member = c.active ? 0 : 1;
    vx::Party().Member(member).Hits = 1;
    if (c.breath) {
        Attacks(100, 0, 0);
        vb::ScriptRandom({0.0f, 0.0f});
    } else {
        Attacks(0, 0, 2);
        vb::ScriptRandom({0.0f, 0.0f});
    }

    EXPECT_FALSE(Turn(member));

    if (c.combat)
        EXPECT_TRUE(Has(dungeon_.ColouredLines(), c.line));
    else
        EXPECT_TRUE(Has(Log(), c.line));
    EXPECT_EQ(vx::Party().Member(member).DeathState, 1);
    ASSERT_EQ(data_.records.monsterLibraryRecords.size(), 1u);
    EXPECT_EQ(data_.records.monsterLibraryRecords[0].character, member);
    // The call ends at once: no report follows with the breath or spit that killed.
    EXPECT_EQ(dungeon_.ColouredLines(),
              c.combat ? std::vector<std::string>{c.line} : std::vector<std::string>{});
}

// One character: "You"; more: the quoted name, for a breath also the active one's. Acid
// goes by the active character instead.
INSTANTIATE_TEST_SUITE_P(
    Lines, KilledBy,
    testing::Values(KilledCase{"BreathAlone", true, false, true, false,
                               "You were killed by the breath attack of a Goblin."},
                    KilledCase{"BreathActiveInParty", true, true, true, false,
                               "\"Aldo\" was killed by the breath attack of a Goblin."},
                    KilledCase{"AcidActive", false, true, true, false,
                               "You were killed by the acidic attack of a Goblin."},
                    KilledCase{"AcidOther", false, true, false, true,
                               "8 \"Bert\" was killed by the acidic attack of a Goblin."}),
    [](const testing::TestParamInfo<KilledCase>& param) { return std::string(param.param.name); });

TEST_F(BreathTest, AnAcidSpitPicksTheMemberOrAUsedSlotEvenly) {
    Attacks(0, 0, 2);
    auto& first = AddCompanion(0, CompanionKind(0), 30, {2, 0, 0}, mv_);
    auto& third = AddCompanion(2, CompanionKind(0), 30, {2, 0, 1}, mv_);
    // 2 names the empty slot 1 and is drawn again; 1 names slot 0.
    vb::ScriptRandom({0.45f, 0.25f, 0.0f, 0.0f});
    auto draws = vb::RandomDraws();

    Turn();
    EXPECT_EQ(vb::RandomDraws() - draws, 4u);
    EXPECT_EQ(first.Hits, 23);
    EXPECT_EQ(third.Hits, 30);
    EXPECT_EQ(Leader().Hits, 100);

    // Without companions the member is the target with no draw for it.
    Leader().Companions[0].MonsterType = -1;
    Leader().Companions[2].MonsterType = -1;
    vb::ScriptRandom({0.0f, 0.0f});
    draws = vb::RandomDraws();
    Turn();
    EXPECT_EQ(vb::RandomDraws() - draws, 2u);
    EXPECT_EQ(Leader().Hits, 93);
}

TEST_F(BreathTest, AnAcidResistantCompanionOutOfReachIsSpared) {
    Attacks(0, 0, 2);
    auto& resistant = AddCompanion(0, CompanionKind(0, 50), 30, {2, 0, 0}, mv_);
    auto& far = AddCompanion(1, CompanionKind(0), 30, {9, 0, 0}, mv_);

    vb::ScriptRandom({0.25f, 0.0f, 0.0f});
    Turn();
    EXPECT_EQ(resistant.Hits, 26); // Round(7 - 3.5), halves to even

    vb::ScriptRandom({0.45f, 0.0f, 0.0f}); // slot 1, six cells from the spitting figure
    Turn();
    EXPECT_EQ(far.Hits, 30);
    EXPECT_EQ(Leader().Hits, 100);
}

} // namespace
} // namespace monstertest
