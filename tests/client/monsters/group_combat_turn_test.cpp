#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/monsters/group_combat_turn.hpp"
#include "tests/client/monsters/monster_turn_fixture.hpp"

namespace monstertest {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The sub-group's figure stands where it cannot strike, breathe or spit.
void OutOfReach(RecordingMonsterView& view) {
    view.positions[kMonsterFigure] = {9, 0, 0};
}

// A kind that may flee draws a fear and a wound roll for each attacker. Unhurt and not afraid
// of the member, it stays whatever the rolls, so the draws count the attackers.
constexpr std::size_t kFlightRolls = 2;
// The rolls of a monster that flees on its wound (roll 1) and is not blocked (roll 100).
const std::vector<float> kFlees{Roll(100), Roll(1), Roll(100)};
// The next monster brought forward by the kill and by the flight: direction and spread each.
const std::vector<float> kNextUnhurt{0.5f, 0.5f, 0.5f, 0.5f}; // 40 + 6 hits
const std::vector<float> kNextHurt{0.0f, 0.99f, 0.0f, 0.99f}; // 40 - 10 hits: wound 6.25

struct AttackersCase {
    int size;
    int count;
    int attackers;
};

class TurnAttackers : public MonsterTurnTest, public testing::WithParamInterface<AttackersCase> {};

TEST_P(TurnAttackers, EachAttackerActsUpToTheSubGroupsCount) {
    const AttackersCase& c = GetParam();
    vx::MonsterRecord kind = WithTemperament(Goblin(), kSteady);
    kind.Size = static_cast<std::uint8_t>(c.size);
    SetKind(kind);
    Slot().Count = static_cast<std::int16_t>(c.count);
    OutOfReach(mv_);

    EXPECT_EQ(vx::MonsterTurnAttackers(c.size, c.count), c.attackers);
    const auto draws = vb::RandomDraws();
    EXPECT_TRUE(Turn());
    EXPECT_EQ(vb::RandomDraws() - draws, kFlightRolls * static_cast<std::size_t>(c.attackers));
    EXPECT_EQ(Slot().Count, c.count) << "no attacker fled";
}

// Very Small to Huge send 15, 11, 8, 5, 3 and 1; the count caps them; a size beyond the scale
// counts as Huge.
INSTANTIATE_TEST_SUITE_P(SizesAndCounts, TurnAttackers,
                         testing::Values(AttackersCase{0, 20, 15}, AttackersCase{1, 20, 11},
                                         AttackersCase{2, 20, 8}, AttackersCase{3, 20, 5},
                                         AttackersCase{4, 20, 3}, AttackersCase{5, 9, 1},
                                         AttackersCase{1, 3, 3}, AttackersCase{9, 4, 1},
                                         AttackersCase{200, 4, 1}));

TEST_F(MonsterTurnTest, AFleeingMonsterMakesWayForTheNext) {
    OutOfReach(mv_);
    SetKind(WithTemperament(Goblin(), kTimid));
    Slot().Hits = 1; // wounded: 25 - 1 / 40 x 25 beats a wound roll of 1
    // The front monster flees; the next, unhurt, stays for the other two attackers even on
    // rolls of 1: the attackers were counted before the flight.
    const std::vector<float> script = Then(Then(kFlees, kNextUnhurt), {Roll(1), Roll(1), Roll(1), Roll(1)});
    vb::ScriptRandom(script);
    const auto draws = vb::RandomDraws();

    EXPECT_TRUE(Turn());

    EXPECT_EQ(vb::RandomDraws() - draws, script.size());
    EXPECT_EQ(Slot().Count, 2);
    EXPECT_EQ(Slot().Kills, 0); // gone, not killed
    EXPECT_EQ(Slot().Hits, 46) << "the next monster's own hits";
    EXPECT_EQ(dungeon_.ColouredLines(), (std::vector<std::string>{"2 One Goblin got away!"}));
    EXPECT_TRUE(Has(sounds_.played, "34"));
    EXPECT_TRUE(Has(mv_.calls, "VXVSetMonsterMode 801 3"));
    EXPECT_EQ(pump_.pauses, 2); // the turn went on past its report, which is empty
    EXPECT_FALSE(FightEnded());
}

TEST_F(MonsterTurnTest, TheLastMonsterFleeingEndsTheAttackersAndTheFightButTheTurnRunsOn) {
    OutOfReach(mv_);
    SetKind(WithTemperament(Goblin(), kTimid));
    Slot().Count = 2;
    Slot().Hits = 1;
    Leader().Hits = 4; // badly hurt: the turn still ends with the cry
    // Both flee, the second on a wound of 6.25; nothing is drawn after the last.
    const std::vector<float> script = Then(Then(kFlees, kNextHurt), kFlees);
    vb::ScriptRandom(script);
    const auto draws = vb::RandomDraws();

    EXPECT_TRUE(Turn());

    EXPECT_EQ(vb::RandomDraws() - draws, script.size());
    EXPECT_EQ(Slot().Count, 0);
    EXPECT_EQ(dungeon_.ColouredLines(),
              (std::vector<std::string>{"2 One Goblin got away!", "2 One Goblin got away!", "-1 Victory!",
                                        "-1 You didn't find any Gold!"}));
    EXPECT_TRUE(FightEnded());
    EXPECT_TRUE(Has(Log(), "Aldo - \"Help! My hits are 4/100!\""));
}

struct DeathCase {
    const char* name;
    bool active;
    const char* logLine;    // in the message log, or empty
    const char* combatLine; // among the combat lines, or empty
    const char* reportOn;   // how the report's line begins
};

class TurnDeath : public MonsterTurnTest, public testing::WithParamInterface<DeathCase> {};

TEST_P(TurnDeath, AMemberFelledByABlowIsAnnouncedOnceAfterTheReport) {
    const DeathCase& c = GetParam();
    const int member = c.active ? 0 : 1;
    if (!c.active) AddMember("Bert");
    combat_.onBlow = [member](int, int) { vx::Party().Member(member).Hits = 0; };

    EXPECT_FALSE(Turn(member));

    // The fallen member stays the target of the remaining attackers.
    EXPECT_EQ(combat_.blows.size(), 3u);
    // The report's one line comes first (what the blows did is drawn, so only its start).
    ASSERT_EQ(dungeon_.lines.size(), *c.logLine ? 1u : 2u);
    EXPECT_EQ(dungeon_.lines[0].rfind(c.reportOn, 0), 0u) << dungeon_.lines[0];
    if (*c.logLine) {
        EXPECT_TRUE(Has(Log(), c.logLine));
    } else {
        EXPECT_EQ(dungeon_.ColouredLines()[1], c.combatLine);
    }
    EXPECT_EQ(vx::Party().Member(member).DeathState, 1);
    ASSERT_EQ(data_.records.monsterLibraryRecords.size(), 1u);
    EXPECT_EQ(data_.records.monsterLibraryRecords[0].killed, -1);
    EXPECT_EQ(data_.records.monsterLibraryRecords[0].character, member);
    EXPECT_EQ(data_.records.monsterLibraryRecords[0].subGroupImage, vx::MonsInfoImage(Slot()));
    EXPECT_FALSE(FightEnded());
}

INSTANTIATE_TEST_SUITE_P(
    Members, TurnDeath,
    testing::Values(DeathCase{"Active", true, "You were killed by a Goblin.", "", "You were "},
                    DeathCase{"Other", false, "", "8 \"Bert\" was killed by a Goblin.", "\"Bert\" was "}),
    [](const testing::TestParamInfo<DeathCase>& param) { return std::string(param.param.name); });

struct CryCase {
    std::int16_t hits;
    std::int16_t maxHits;
    bool cries;
};

class TurnCry : public MonsterTurnTest, public testing::WithParamInterface<CryCase> {};

// A tenth of the maximum, or below 5, whichever is more.
TEST_P(TurnCry, ABadlyHurtMemberCriesForHelp) {
    const CryCase& c = GetParam();
    SetKind(WithTemperament(Goblin(), kSteady));
    Slot().Count = 0; // an empty sub-group goes straight to the cry
    Leader().Hits = c.hits;
    Leader().MaxHits = c.maxHits;

    EXPECT_TRUE(Turn());

    const std::string line =
        "Aldo - \"Help! My hits are " + std::to_string(c.hits) + "/" + std::to_string(c.maxHits) + "!\"";
    EXPECT_EQ(Has(Log(), line), c.cries);
    EXPECT_EQ(Has(sounds_.played, "56"), c.cries);
    EXPECT_EQ(vb::RandomDraws(), 0u) << "no attacker";
}

INSTANTIATE_TEST_SUITE_P(Hits, TurnCry,
                         testing::Values(CryCase{4, 200, true}, CryCase{20, 200, true},
                                         CryCase{21, 200, false}, CryCase{4, 30, true},
                                         CryCase{5, 30, false}));

TEST_F(MonsterTurnTest, TheCryForHelpWaitsForAPauseSharedByTheWholeParty) {
    Slot().Count = 0;
    vx::CharacterRecord& bert = AddMember("Bert");
    bert.Sex = 1;
    Leader().Hits = 4;
    bert.Hits = 4;
    const auto cries = [&] {
        return std::count_if(Log().begin(), Log().end(),
                             [](const std::string& l) { return l.find("Help!") != std::string::npos; });
    };

    EXPECT_TRUE(Turn(0));
    EXPECT_EQ(cries(), 1);
    vb::AdvanceClock(3);
    Turn(1); // found hurt 3 s later: silent, and the pause starts again
    EXPECT_EQ(cries(), 1);
    vb::AdvanceClock(4.5);
    Turn(0);
    EXPECT_EQ(cries(), 1);
    vb::AdvanceClock(5.5);
    Turn(1);
    EXPECT_EQ(cries(), 2);
    EXPECT_EQ(sounds_.played, (std::vector<std::string>{"56", "56/1"}));
}

TEST_F(MonsterTurnTest, WithoutTheHelpSoundTheCryIsStillShown) {
    Slot().Count = 0;
    Leader().Hits = 1;
    vx::Settings().NoHelpSound = true;

    EXPECT_TRUE(Turn());
    EXPECT_TRUE(Has(Log(), "Aldo - \"Help! My hits are 1/100!\""));
    EXPECT_FALSE(Has(sounds_.played, "56"));
}

TEST_F(MonsterTurnTest, AStoppedCombatTimerEndsTheTurnBeforeTheCry) {
    OutOfReach(mv_);
    Leader().Hits = 4;
    dungeon_.timerOn = false;

    EXPECT_FALSE(Turn());
    EXPECT_EQ(pump_.pauses, 2); // the turn reached its report, which is empty, and the pause after it
    EXPECT_TRUE(dungeon_.lines.empty());
    EXPECT_FALSE(Has(sounds_.played, "56"));
}

TEST_F(MonsterTurnTest, TheActiveMembersPauseLetsAServerMessageEmptyTheSubGroup) {
    SetKind(WithTemperament(Goblin(), kSteady));
    pump_.message = [] { Slot().KindIndex = -1; };

    EXPECT_FALSE(Turn());
    EXPECT_EQ(pump_.pauses, 1);
    EXPECT_EQ(vb::RandomDraws(), 0u) << "no attacker";
    EXPECT_TRUE(dungeon_.lines.empty());
}

TEST_F(MonsterTurnTest, AnotherMembersTurnDoesNotPause) {
    AddMember("Bert");
    OutOfReach(mv_);

    EXPECT_TRUE(Turn(1));
    EXPECT_EQ(pump_.pauses, 0);
}

TEST_F(MonsterTurnTest, NothingHappensToADeadMemberOrOneOutsideTheDungeon) {
    SetKind(WithTemperament(Goblin(), kSteady));
    for (const bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "dead" : "in the city");
        Leader().DeathState = dead ? 1 : 0;
        Leader().MazeLevel = dead ? 1 : 0;
        EXPECT_FALSE(Turn());
        EXPECT_EQ(vb::RandomDraws(), 0u) << "no attacker";
        EXPECT_EQ(pump_.pauses, 0);
    }
}

} // namespace
} // namespace monstertest
