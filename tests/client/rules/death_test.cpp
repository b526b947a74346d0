// Death and raising: marking a death, the dead screen of a lone character, the morgue, the
// raise price and chance, and a raise by another character.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/foundation/maze_hooks.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/raising.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

// The maze as the death rules see it: cell indexes made from the place, group 7 everywhere,
// and the cell states set.
class DeathMaze : public FakeMaze {
  public:
    // The marks go to a vector owned by the fixture, held by reference, so that vector has to
    // outlive the maze.
    DeathMaze(std::vector<std::string>& log, std::vector<std::pair<int, int>>& marks)
        : FakeMaze(log), marks_(marks) {}
    // Level 0 and below has no group, which lets a test tell a death in the city from one in the
    // dungeon.
    int GetCellGroup(int, int, int level) override { return level <= 0 ? -1 : 7; }
    // Gives a readable index for small coordinates: x 4, z 5 on level 2 becomes 452.
    int QVCurrentDataPosition(int x, int z, int level) override { return x * 100 + z * 10 + level; }
    void SetCellState(int cell, int state) override { marks_.emplace_back(cell, state); }

  private:
    std::vector<std::pair<int, int>>& marks_;
};

class DeathTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        // This flag lives outside the fixture, so a value left by one test would carry over into
        // the next.
        vx::DeathBusy() = false;
        // Installed after the base set-up, so that this maze is the later of the two to be put in
        // place.
        vx::InstallService<vx::MazeHooks>(&deathMaze_);
    }
    // Declared before the maze, because members are built in this order and the maze takes a
    // reference to it.
    std::vector<std::pair<int, int>> marks_;
    DeathMaze deathMaze_{party_.calls, marks_};
    // Matches only the start of a recorded call, so a test can name a box by its number and title
    // and leave out the rest.
    bool Called(const std::string& prefix) const {
        return std::any_of(party_.calls.begin(), party_.calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // Whether the guild log holds an entry of member 0 in guild 0 beginning with `prefix`.
    bool GuildLogged(const std::string& prefix) const {
        return std::any_of(data_.records.guildLog.begin(), data_.records.guildLog.end(), [&](const auto& e) {
            return e.characterIndex == 0 && e.guild == 0 && e.text.rfind(prefix, 0) == 0;
        });
    }
    // Compares whole lines, unlike the two prefix checks above.
    bool Logged(const std::string& text) const {
        return std::find(party_.log.begin(), party_.log.end(), text) != party_.log.end();
    }
};

// Marking the same member twice keeps the first kind and counts one death.
TEST_F(DeathTest, SetDeadKeepsTheFirstKindAndCountsOnce) {
    auto& c = MakeUsableParty(1);
    c.Hits = 12;
    c.MazeLevel = 3;
    vx::qvcharSetDead(0, vx::kDeathStoned);
    // The member is already stoned, so this call must change nothing: not the kind, the death
    // count or the number of sounds.
    vx::qvcharSetDead(0, vx::kDeathDead);
    EXPECT_EQ(c.DeathState, vx::kDeathStoned);
    EXPECT_EQ(c.Hits, 0);
    EXPECT_EQ(c.Statistics[1], 10000); // one death, as Currency
    ASSERT_EQ(sounds_.ObjectSounds().size(), 1u);
    EXPECT_EQ(sounds_.ObjectSounds()[0].first, 1);
    EXPECT_TRUE(GuildLogged("\"Arin\" died on level 3."));
}

// A rock death with a known place marks the leader's cell; a disoriented one marks nothing
// and the log does not know the level.
TEST_F(DeathTest, RockDeathMarksTheCellOnlyWhenThePlaceIsKnown) {
    struct Case {
        std::array<std::int16_t, 2> disoriented;
        bool marks;
        const char* logTail;
    };
    // Either of the first two flags stops the cell from being marked, but only the first one hides
    // the level in the guild log.
    const Case cases[] = {
        {{0, 0}, true, " died on level 2."},
        {{0, 1}, false, " died on level 2."},
        {{1, 0}, false, " died somewhere in the dungeon."},
    };
    for (const auto& k : cases) {
        party_.calls.clear();
        marks_.clear();
        auto& c = MakeUsableParty(1);
        c.MazeLevel = 2;
        c.MazeX = 4;
        c.MazeZ = 5;
        c.Disoriented = {k.disoriented[0], k.disoriented[1], 0};
        vx::qvcharSetDead(0, vx::kDeathRock);
        EXPECT_EQ(c.DeathState, vx::kDeathRock);
        EXPECT_EQ(marks_.size(), k.marks ? 1u : 0u);
        if (k.marks) {
            // The cell is the fake maze's index for the leader's place, 400 + 50 + 2 = 452.
            EXPECT_EQ(marks_[0], std::make_pair(4 * 100 + 5 * 10 + 2, vx::kCellStateBodyInRock));
        }
        // The group is stored even when disorientation kept the cell from being marked.
        EXPECT_EQ(c.CellGroup, 7);
        EXPECT_TRUE(GuildLogged(std::string("\"Arin\"") + k.logTail));
    }
}

TEST_F(DeathTest, RockDeathInTheCityLeavesNoCellGroup) {
    auto& c = MakeUsableParty(1);
    c.MazeLevel = -1;
    c.Disoriented = {1, 1, 0};
    vx::qvcharSetDead(0, vx::kDeathRock);
    // A level below the city is brought up to 0, and for that level the fake maze answers with
    // group -1.
    EXPECT_EQ(c.MazeLevel, 0);
    EXPECT_EQ(c.CellGroup, -1);
}

// In a larger party only the user's Dead changes: no dead screen, no morgue.
TEST_F(DeathTest, MemberOfALargerPartyGetsNoDeadScreen) {
    MakeUsableParty(3);
    auto& c = Member(1);
    c.MazeLevel = 0;
    vx::qvcharSetDead(1, vx::kDeathDead);
    // Drops the calls made while marking the death, so the checks below see only those of
    // qvcharIsDead.
    party_.calls.clear();
    vx::qvcharIsDead(1);
    // User keys count from one and party members from zero, so member 1 is user 2.
    EXPECT_EQ(vx::GameUser(2).Dead(), vx::kDeathDead);
    EXPECT_TRUE(Called("UpdatePartyList"));
    EXPECT_FALSE(Called("Box"));
    EXPECT_TRUE(party_.log.empty());
    EXPECT_FALSE(vx::DeathBusy());
}

TEST_F(DeathTest, LivingMemberIsLeftAlone) {
    MakeUsableParty(1);
    vx::qvcharIsDead(0);
    EXPECT_TRUE(party_.calls.empty());
}

TEST_F(DeathTest, RockInTheCityIsRefusedByTheMorgueBeforeAFee) {
    auto& c = MakeUsableParty(1);
    c.MazeLevel = 0;
    c.Disoriented = {1, 1, 0};
    vx::qvcharSetDead(0, vx::kDeathRock);
    party_.calls.clear();
    vx::qvcharIsDead(0);
    // The refusal comes ahead of the fee question: the notice box appears, the payment box does
    // not, and the character stays dead in rock.
    EXPECT_TRUE(Logged("You are Dead.  You must be summoned out of the Rock before you can be resurrected."));
    EXPECT_TRUE(Called("Box 64 Morgue: You are in the morgue."));
    EXPECT_FALSE(Called("Box 36"));
    EXPECT_EQ(c.DeathState, vx::kDeathRock);
}

// The morgue: the guild pays when the fee is above gold and bank together; otherwise the
// player pays from both. A failed roll keeps the fee.
TEST_F(DeathTest, MorguePaymentAndRoll) {
    struct Case {
        std::int16_t maxHits; // fee = round(maxHits / 1.5 x 3.32)
        float roll;
        bool guildPays;
        std::int64_t goldAfter, bankAfter;
        bool raised;
    };
    // 100 gold on hand and 51 in the bank. 68 max hits: 150.51 -> 151; 69: 152.72 -> 153.
    const Case cases[] = {
        {68, 0.0F, false, 0, 0, true},
        {69, 0.0F, true, 100, 51, true},
        {68, 0.99F, false, 0, 0, false},
    };
    for (const auto& k : cases) {
        party_.calls.clear();
        party_.log.clear();
        // Users from the previous round must go, or their state would mix with the new party's.
        vx::ResetGameUsers();
        auto& c = MakeUsableParty(1);
        c.MaxHits = k.maxHits;
        c.MazeLevel = 0;
        // Money is held as Currency, in ten-thousandths, so 100 gold is 1,000,000.
        c.Gold = 100 * 10000;
        c.BankGold = 51 * 10000;
        c.Attributes[3] = 10; // chance 60
        c.DeathState = vx::kDeathDead;
        vb::ResetRandom();
        // The first roll decides the raise: 0.99 is beyond the 60% chance and fails. The second
        // belongs to the Constitution loss and is set high so that none occurs.
        vb::ScriptRandom({k.roll, 0.99F});
        vx::qvcharIsDead(0);
        // The offer is shown in all three rounds, also when the guild ends up paying.
        EXPECT_EQ(Called("Box 36 Welcome to the morgue!: A small fee of"), true);
        const bool brokeText =
            std::any_of(party_.calls.begin(), party_.calls.end(),
                        [](const std::string& s) { return s.find("COMPLETELY BROKE") != std::string::npos; });
        EXPECT_EQ(brokeText, k.guildPays) << k.maxHits;
        EXPECT_EQ(c.Gold, k.goldAfter * 10000);
        EXPECT_EQ(c.BankGold, k.bankAfter * 10000);
        EXPECT_EQ(c.DeathState == 0, k.raised);
        EXPECT_EQ(Called("Box 48 Raise Info: Raise Failed!"), !k.raised);
        if (k.raised) {
            // A morgue raise brings the character back with a single hit and a single spell point,
            // whatever the maximum.
            EXPECT_EQ(c.Hits, 1);
            EXPECT_EQ(c.SpellPoints, 1);
        }
        EXPECT_FALSE(vx::DeathBusy());
    }
}

struct FeeCase {
    std::string name;
    std::int16_t maxHits; // fee = round(maxHits / 1.5 x 3.32)
    std::string fee;      // as the offer names it
};

// A class of its own, because value-parameterized tests need the parameter interface that
// DeathTest does not have.
class MorgueOfferText : public DeathTest, public testing::WithParamInterface<FeeCase> {};

// The offer names the fee in whole gold with thousands separators, whatever its size.
TEST_P(MorgueOfferText, NamesTheWholeFee) {
    auto& c = MakeUsableParty(1);
    c.MaxHits = GetParam().maxHits;
    c.MazeLevel = 0;
    // Enough to cover even the largest fee in the table, so the guild never has to step in.
    c.Gold = std::int64_t{1000000} * 10000;
    c.Attributes[3] = 10; // chance 60
    c.DeathState = vx::kDeathDead;
    // Answer 7 refuses the offer, so the test ends with the text of the box and needs no scripted
    // rolls.
    party_.boxAnswer = 7;
    vx::qvcharIsDead(0);
    EXPECT_TRUE(Called("Box 36 Welcome to the morgue!: A small fee of " + GetParam().fee +
                       " is required for your Resurrection.\rDo you wish to pay?\rChance of success is 60%."))
        << testing::PrintToString(party_.calls);
}

// The fee is rounded to the nearest whole gold: 45 hits give 99.6 and so 100, 451 give 998.2 and
// so 998. The rows around 1,000 and 5,000 check the separator on either side of a boundary. The
// last row takes the largest 16-bit hits, whose fee of 72,524 no longer fits in 16 bits.
INSTANTIATE_TEST_SUITE_P(Fees, MorgueOfferText,
                         testing::ValuesIn(std::vector<FeeCase>{
                             {"Nothing", 0, "0"},
                             {"Two", 1, "2"},
                             {"Hundred", 45, "100"},
                             {"UnderAThousand", 451, "998"},
                             {"AThousand", 452, "1,000"},
                             {"JustUnderFiveThousand", 2258, "4,998"},
                             {"FiveThousand", 2259, "5,000"},
                             {"TenThousand", 4518, "10,000"},
                             {"Largest", 32767, "72,524"},
                         }),
                         vxtest::ParamName{});

TEST_F(DeathTest, MorgueDeclinedTakesNothing) {
    auto& c = MakeUsableParty(1);
    c.MaxHits = 30;
    c.Gold = 500 * 10000;
    c.DeathState = vx::kDeathDead;
    party_.boxAnswer = 7;
    vx::qvcharIsDead(0);
    // Hits of 30 would have cost 66 gold; after a refusal the purse is whole and the character
    // still dead.
    EXPECT_EQ(c.Gold, 500 * 10000);
    EXPECT_EQ(c.DeathState, vx::kDeathDead);
}

// After a morgue raise Constitution may drop by the roll, never below the race minimum.
TEST_F(DeathTest, MorgueConstitutionLossHeldAtTheRaceMinimum) {
    // Attribute 3 is Constitution, and its minimum is raised to 5 to give the loss a floor that
    // can be reached.
    vx::RulesData().RaceTable[0].StatMinimum[3] = 5;
    struct Case {
        std::int16_t con;
        float lossRoll;
        std::int16_t after;
    };
    // The chance of a loss in percent is 50 less four times Constitution, and the roll must lie
    // strictly below it. At 10 that is 10%, so 0.09 loses a point and 0.10 does not.
    const Case cases[] = {
        {5, 0.0F, 5},   // 50 - 20 = 30 > 0: loses one, held at 5
        {10, 0.09F, 9}, // 9 < 10: loses one
        {10, 0.10F, 10},
        {13, 0.0F, 13}, // 50 - 52 < 0: never
    };
    for (const auto& k : cases) {
        auto& c = MakeUsableParty(1);
        c.MaxHits = 30;
        c.Gold = 500 * 10000;
        c.Attributes[3] = k.con;
        c.DeathState = vx::kDeathDead;
        vb::ResetRandom();
        // The first roll of 0 makes sure the raise succeeds; only then does the second decide on
        // the loss.
        vb::ScriptRandom({0.0F, k.lossRoll});
        vx::qvcharIsDead(0);
        EXPECT_EQ(c.DeathState, 0);
        EXPECT_EQ(c.Attributes[3], k.after) << k.con << " " << k.lossRoll;
    }
}

// A pending raise offered on the dead screen: accepted and won, or refused and cleared.
TEST_F(DeathTest, PendingRaiseOnTheDeadScreen) {
    auto& c = MakeUsableParty(1);
    c.MazeLevel = 2;
    c.MaxHits = 40;
    c.DeathState = vx::kDeathDead;
    c.RaiseChance = 10;
    // Kind 22 restores the hits to their maximum, hence the 40 checked below instead of the single
    // hit given by the morgue.
    c.RaiseKind = 22;
    c.RaiserName = vx::PadText("Zed", 30);
    vb::ResetRandom();
    // A roll equal to the chance still wins: 0.10 succeeds against 10%, while 0.11 further down
    // fails.
    vb::ScriptRandom({0.10F});
    vx::qvcharIsDead(0);
    EXPECT_EQ(c.DeathState, 0);
    EXPECT_EQ(c.Hits, 40);
    EXPECT_EQ(c.RaiseChance, 0);
    EXPECT_TRUE(
        Called("Box 36 RAISE: \"Zed\" has initiated a raise on your character.\rChance of success is 10%."));
    EXPECT_TRUE(GuildLogged("\"Arin\" was resurrected by \"Zed\"."));

    c.DeathState = vx::kDeathDead;
    // The first raise used up the chance, so a new one has to be set before the second try.
    c.RaiseChance = 10;
    vb::ResetRandom();
    vb::ScriptRandom({0.11F});
    vx::qvcharIsDead(0);
    EXPECT_EQ(c.DeathState, vx::kDeathDead);
    // A lost roll also uses up the pending raise, clearing both chance and raiser, so it cannot be
    // tried again.
    EXPECT_EQ(c.RaiseChance, 0);
    EXPECT_EQ(vx::TrimmedName(c.RaiserName), "");
}

TEST_F(DeathTest, RaiseCostAndRockFactor) {
    MakeUsableParty(1);
    struct Case {
        std::int16_t maxHits, dead;
        std::int32_t cost;
    };
    // The cost follows the morgue fee, 30 hits giving 66.4 and so 66. The factor of 25 for rock is
    // applied after rounding: 66 x 25 = 1650, where the unrounded figure would give 1660.
    const Case cases[] = {{30, 1, 66}, {45, 1, 100}, {30, vx::kDeathRock, 66 * 25}, {0, 1, 0}};
    for (const auto& k : cases) {
        auto& u = vx::GameUser(1);
        u.MaxHits = k.maxHits;
        u.SetDead(k.dead);
        // With the leader's maximum at 0, a correct cost can only have come from the user's own
        // figure.
        Member(0).MaxHits = 0;
        EXPECT_EQ(vx::qvcharGetRaiseCost(1), k.cost) << k.maxHits;
    }
    // An unknown key is reported and costs nothing.
    EXPECT_EQ(vx::qvcharGetRaiseCost(99), 0);
    EXPECT_FALSE(reports_.empty());
}

TEST_F(DeathTest, RaiseCostTakesTheLeadersMaxHitsWhenTheUserHasNone) {
    auto& c = MakeUsableParty(1);
    c.MaxHits = 45;
    // The reverse of the case above: the user has no maximum, so the leader's 45 is used and gives
    // 100.
    vx::GameUser(1).MaxHits = 0;
    EXPECT_EQ(vx::qvcharGetRaiseCost(1), 100);
}

// The chance by Constitution and the refusals by kind for stoned and rock deaths (connected,
// so the record is the leader's).
TEST_F(DeathTest, RaiseChanceAndRefusals) {
    struct Case {
        std::int16_t con, death;
        int kind;
        int percent;
        const char* why;
    };
    // Constitution sets the chance, 10% at 1, 60% at 10 and 95% at 16, but a rock death brings
    // even 16 down to 10%. Stoned characters accept kinds 21 and -1, and rock deaths accept kind
    // 22. The refused kinds give 0 together with a message.
    const Case cases[] = {
        {1, 1, 20, 10, ""},
        {16, 1, 20, 95, ""},
        {10, 1, 20, 60, ""},
        {10, vx::kDeathStoned, 21, 60, ""},
        {10, vx::kDeathStoned, -1, 60, ""},
        {10, vx::kDeathStoned, 20, 0, "You are stoned!  The cast spell will not work!"},
        {10, vx::kDeathStoned, 23, 0, "You are stoned!  The cast spell will not work!"},
        {16, vx::kDeathRock, 22, 10, ""},
        {16, vx::kDeathRock, 21, 0, "You were pulled from rock!  The cast spell will not work!"},
        {16, vx::kDeathRock, -1, 0,
         "Box 64 Raise Character: The morgue cannot help characters pulled from Rock."},
    };
    party_.multiplayer = true;
    for (const auto& k : cases) {
        party_.log.clear();
        party_.calls.clear();
        auto& c = MakeUsableParty(1);
        c.Attributes[3] = k.con;
        c.DeathState = k.death;
        EXPECT_EQ(vx::qvcharGetRaisePercent(1, k.kind), k.percent)
            << k.con << " " << k.death << " " << k.kind;
        const std::string why = k.why;
        // The expected text serves two purposes: beginning with "Box" it is looked for among the
        // message boxes, otherwise in the log. An empty text means that no message is checked.
        if (why.rfind("Box", 0) == 0) {
            EXPECT_TRUE(Called(why));
        } else if (!why.empty()) {
            EXPECT_TRUE(Logged(why));
        }
    }
}

TEST_F(DeathTest, ActiveCharacterChanceHasNoRefusals) {
    auto& c = MakeUsableParty(1);
    c.Attributes[3] = 10;
    c.DeathState = vx::kDeathRock;
    // Key -1 takes the active character. Kind 20 would be refused for a rock or stoned death under
    // a user key, but here it only yields the chance: 10 for rock and 60 for stoned at
    // Constitution 10.
    EXPECT_EQ(vx::qvcharGetRaisePercent(-1, 20), 10);
    c.DeathState = vx::kDeathStoned;
    EXPECT_EQ(vx::qvcharGetRaisePercent(-1, 20), 60);
}

// In single player the record is read from the character file; a failed read gives 0.
TEST_F(DeathTest, RaiseChanceOfAnUnreadableRecordIsZero) {
    MakeUsableParty(1);
    // With a save index set and no readable record behind it, the lookup fails.
    vx::GameUser(1).SaveIndex = 3;
    EXPECT_EQ(vx::qvcharGetRaisePercent(1, 20), 0);
}

// A raise by another character: restores by kind, the stoned cost, and the kind-23 risk.
TEST_F(DeathTest, RaiseRestoresByKind) {
    struct Case {
        std::int16_t kind, death, con;
        float riskRoll;
        std::int16_t hits, spellPoints, conAfter;
    };
    // Kinds 20 and 21 give one hit and one spell point, and 21 also costs a point of Constitution.
    // Kinds 22 and 23 give full hits, but 23 risks a point: at Constitution 10 a roll of 0.29
    // loses it and 0.30 does not, while at 25 even 0.0 is harmless. Kind 7 matches none of these
    // and gives one hit only.
    const Case cases[] = {
        {20, 1, 10, 0.0F, 1, 1, 10},    {21, vx::kDeathStoned, 10, 0.0F, 1, 1, 9},
        {22, 1, 10, 0.0F, 40, -1, 10},  {23, 1, 10, 0.29F, 40, -1, 9},
        {23, 1, 10, 0.30F, 40, -1, 10}, {23, 1, 25, 0.0F, 40, -1, 25},
        {7, 1, 10, 0.0F, 1, 5, 10},
    };
    for (const auto& k : cases) {
        auto& c = MakeUsableParty(1);
        c.MaxHits = 40;
        // Starts at 5 so that a kind which sets the spell points to 1 can be told from one that
        // leaves them alone.
        c.SpellPoints = 5;
        c.Attributes[3] = k.con;
        c.DeathState = k.death;
        c.RaiseKind = k.kind;
        c.RaiseChance = 50;
        c.RaiserName = vx::PadText("Zed", 30);
        vb::ResetRandom();
        // The first roll wins the raise; the second matters only for kind 23.
        vb::ScriptRandom({0.0F, k.riskRoll});
        EXPECT_TRUE(vx::qvcharAttemptRaise(0)) << k.kind;
        EXPECT_EQ(c.DeathState, 0);
        EXPECT_EQ(c.Hits, k.hits) << k.kind;
        // A value of -1 in the table marks spell points that this test does not check.
        if (k.spellPoints >= 0) {
            EXPECT_EQ(c.SpellPoints, k.spellPoints) << k.kind;
        }
        EXPECT_EQ(c.Attributes[3], k.conAfter) << k.kind << " " << k.riskRoll;
        EXPECT_EQ(c.RaiseChance, 0);
    }
}

TEST_F(DeathTest, RefusedRaiseKeepsThePendingRaise) {
    auto& c = MakeUsableParty(2);
    c.DeathState = vx::kDeathDead;
    c.RaiseChance = 50;
    c.RaiserName = vx::PadText("Zed", 30);
    // Refusing differs from a failed roll: the call returns false, but chance and raiser stay, so
    // the raise can still be accepted later.
    party_.boxAnswer = 7;
    EXPECT_FALSE(vx::qvcharAttemptRaise(0));
    EXPECT_EQ(c.RaiseChance, 50);
    EXPECT_TRUE(
        Called("Box 36 RAISE: \"Zed\" has initiated a raise on \"Arin\".\rChance of success is 50%.\rDoes "
               "\"Arin\" accept?"));
}

TEST_F(DeathTest, RollHitsStaysWithinTheMaxima) {
    auto& c = MakeUsableParty(1);
    c.MaxHits = 20;
    for (const float r : {0.0F, 0.999F}) {
        vb::ResetRandom();
        // Both scripted draws are equal, so the hits come out the same whichever of the two they
        // use. A roll of 0 must still give 1 hit, and 0.999 must reach the maximum of 20 without
        // passing it.
        vb::ScriptRandom({r, r});
        vx::qvcharRollHits(0);
        EXPECT_EQ(c.Hits, r == 0.0F ? 1 : 20);
        EXPECT_GE(c.SpellPoints, 1);
    }
}

} // namespace
} // namespace rulestest
