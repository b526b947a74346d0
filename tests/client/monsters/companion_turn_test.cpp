// The companions' turn: who acts, the breath chance and its kills, the kill report and the
// end of the fight; the chances of special hits; and attacks gone astray.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/monsters/companion_accidents.hpp"
#include "client/monsters/companion_turn.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace {

using monstertest::PlaceMonster;

// Plays the companions' turn against a group of monsters and reads the result from the window's
// lines, the monster counts and the owner's experience. The fixture sets up what a turn needs: a
// running combat timer, a target sub-group and a leader whose slot 0 can take a breathing
// companion. Tests then script the random draws that decide between breath and other attacks. A
// second fixture adds two party members and a controlled clock, to check the odds and effects of
// attacks that hit a friend instead.
class CompanionTurnTest : public monstertest::MonsterSceneTest {
  protected:
    void SetUp() override {
        MonsterSceneTest::SetUp();
        vx::ResetGameUsers();
        screen_.timerOn = true;
        vx::InstallService<vx::DungeonHooks>(&screen_);
        Leader().Name = "Ann";
        Leader().UserKey = 10;
        Leader().Hits = 50;
        Leader().MaxHits = 50;
        for (auto& slot : Leader().Companions)
            slot.MonsterType = -1;
        vx::GameUsersData().users["10"].Key = "10";
        // Has to be added before the others: the next kind would otherwise get row 0, and a
        // companion of that kind takes no turn.
        AddKind(Kind("Nobody", 1)); // kind 0 never acts
        orc_ = AddFigureKind("Orc", 20, 1);
        vx::Party().CombatActions[0].TargetGroup = 0;
    }
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        vx::ResetGameUsers();
        MonsterSceneTest::TearDown();
    }
    // A companion in slot 0 of the leader: a breather of `level`.
    int Drake(std::int16_t level, bool fire = true) {
        vx::MonsterRecord k = Kind("Drake", 30);
        k.Level = level;
        // Index 3 marks a fire breath and index 4 a cold one.
        k.SpecialAttack[fire ? 3 : 4] = 1;
        const int row = AddKind(k);
        auto& entry = Leader().Companions[0];
        entry.Name = "Fang";
        entry.MonsterType = static_cast<std::int16_t>(row);
        entry.Hits = entry.MaxHits = 30;
        return row;
    }
    // Sub-group `sub` of group 1: `count` monsters of `kind` with `hits` each, the front one
    // beside the party.
    void Monsters(int sub, int kind, int count, std::int16_t hits = 1) {
        vx::MonsInfo m = SubGroup(kind, count);
        m.Hits = m.MaxHits = hits;
        m.Hostile = 1;
        vx::GroupSlot(1, sub) = m;
        // Figure handles follow 800 + 10 * sub + i, so sub-group 2 starts at 820. More than ten
        // monsters in one sub-group would run into the handles of the next.
        for (int i = 0; i < count; ++i)
            PlaceMonster(mv_, 1, sub, 800 + 10 * sub + i, {0, 0, 0});
    }
    static void SetLevel(int kind, std::int16_t level) {
        vx::MonsterRecord k = vx::MonsterKind(kind);
        k.Level = level;
        vx::SetMonsterKind(kind, k);
    }

    vxtest::RecordingDungeon screen_;
    int orc_ = 0;
};

TEST_F(CompanionTurnTest, NoTurnWithoutAnActiveCompanionARunningFightOrATarget) {
    struct Case {
        const char* name;
        std::int16_t companionKind; // -2: the drake
        std::int16_t hits;
        bool timer;
        std::int16_t target;
    } cases[] = {{"no companion", -1, 30, true, 0},
                 {"a companion of kind 0", 0, 30, true, 0},
                 {"a companion without hits", -2, 0, true, 0},
                 {"no combat round running", -2, 30, false, 0},
                 {"no target", -2, 30, true, -1}};
    const int drake = Drake(40);
    Monsters(0, orc_, 2);
    // Each case spoils just one condition of a turn that could otherwise take place. All four
    // values are written again in each round, so an earlier case leaves nothing behind. The -2
    // stands for the drake because its row is known only at run time.
    for (const auto& c : cases) {
        auto& entry = Leader().Companions[0];
        entry.MonsterType = static_cast<std::int16_t>(c.companionKind == -2 ? drake : c.companionKind);
        entry.Hits = c.hits;
        screen_.timerOn = c.timer;
        vx::Party().CombatActions[0].TargetGroup = c.target;
        vb::ResetRandom();
        EXPECT_FALSE(vx::monCompanionsAttack(0, 1)) << c.name;
        EXPECT_EQ(vb::RandomDraws(), 0u) << c.name;
    }
    EXPECT_TRUE(screen_.lines.empty());
}

TEST_F(CompanionTurnTest, AnEmptyTargetMovesToTheFirstSubGroupWithMonstersAndNobodyActs) {
    Drake(40);
    Monsters(2, orc_, 2);
    // The call only corrects the target and returns false. The drake could act on a later call,
    // now that sub-group 2 is selected.
    EXPECT_FALSE(vx::monCompanionsAttack(0, 1));
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, 2);
    EXPECT_TRUE(screen_.lines.empty());
}

TEST_F(CompanionTurnTest, TheBreathChanceFollowsTheLevelsOfBothSides) {
    struct Case {
        std::int16_t theirLevel;
        float draw;
        // The drake is level 40. Monsters more than 10 levels above it are breathed on at 80
        // percent, those more than 10 below at 20 percent, and a gap of exactly 10 still counts as
        // even, at 50. The draw must be strictly less than the chance, so 0.79 breathes at level
        // 51 and 0.80 does not.
        bool breathes;
    } cases[] = {{51, 0.79f, true},  {51, 0.80f, false}, {29, 0.19f, true},
                 {29, 0.20f, false}, {30, 0.49f, true},  {50, 0.50f, false}};
    for (const auto& c : cases) {
        screen_.lines.clear();
        // Clears the figures of the previous round, because Monsters places new ones under the
        // same handles.
        vx::ResetMonsterObjects(3);
        Drake(40);
        SetLevel(orc_, c.theirLevel);
        Monsters(0, orc_, 1, 500);
        vb::ScriptRandom({c.draw});
        vx::monCompanionsAttack(0, 1);
        const bool announced =
            !screen_.lines.empty() && screen_.lines[0] == "Ann's \"Fang\" is breath attacking...";
        EXPECT_EQ(announced, c.breathes) << "level " << c.theirLevel << " draw " << c.draw;
    }
}

TEST_F(CompanionTurnTest, ABreathKillsOnUntilFiveKillsAndTheFightGoesOn) {
    Drake(60);
    SetLevel(orc_, 60);
    Monsters(0, orc_, 7);
    Leader().PinnedExperience = 1000000; // far from the pin: each award counts
    const std::int64_t before = Leader().Experience;
    vb::ScriptRandom({0.0f});
    EXPECT_TRUE(vx::monCompanionsAttack(0, 1));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 2) << "five kills, then no more repeats";
    ASSERT_FALSE(screen_.lines.empty());
    EXPECT_EQ(screen_.lines.back(), "\"Fang\" killed 5 monsters!");
    // Each kill of one hit earned the owner the companions' share once.
    const std::int64_t gained = Leader().Experience - before;
    // The experience is put back so that the single award used for comparison starts from the same
    // value as the fight did.
    Leader().Experience = before;
    vx::monAwardDamageExperience(0, 1, orc_, 0.25f);
    const std::int64_t share = Leader().Experience - before;
    // Without this check, a share of 0 would let the comparison below pass with nothing earned.
    EXPECT_GT(share, 0);
    EXPECT_EQ(gained, 5 * share);
    // Two of the seven orcs are still standing, so the fight must not be declared won.
    EXPECT_EQ(std::count(screen_.lines.begin(), screen_.lines.end(), "Victory!"), 0);
}

TEST_F(CompanionTurnTest, TheLastKillEndsTheFightAndFreesAParalysedOwner) {
    Drake(60);
    SetLevel(orc_, 60);
    Monsters(0, orc_, 1);
    Leader().Conditions[2] = 1; // paralysed
    vb::ScriptRandom({0.0f});
    EXPECT_TRUE(vx::monCompanionsAttack(0, 1));
    EXPECT_EQ(std::count(screen_.lines.begin(), screen_.lines.end(), "\"Fang\" killed 1 monster!"), 1)
        << "the report of the acting companion is shown once";
    // The owner moves again, then the group's end announces the victory after the kill.
    EXPECT_EQ(Leader().Conditions[2], 0);
    // Searching on from the kill line proves the order of the two. If the kill line were missing,
    // the search would start at the end and the check would fail too.
    const auto kill = std::find(screen_.lines.begin(), screen_.lines.end(), "\"Fang\" killed 1 monster!");
    EXPECT_NE(std::find(kill, screen_.lines.end(), "Victory!"), screen_.lines.end());
}

TEST_F(CompanionTurnTest, AColdBreatherHoldsBackOnceABreathHasKilled) {
    Drake(60);
    vx::MonsterRecord cold = Kind("Yeti", 31);
    cold.Level = 60;
    cold.SpecialAttack[4] = 1;
    auto& second = Leader().Companions[1];
    second.Name = "Frost";
    second.MonsterType = static_cast<std::int16_t>(AddKind(cold));
    second.Hits = second.MaxHits = 30;
    SetLevel(orc_, 60);
    // Nine orcs leave four after the drake's five kills, so the second companion's silence is not
    // for want of a target.
    Monsters(0, orc_, 9);
    vb::ScriptRandom({0.0f});
    vx::monCompanionsAttack(0, 1);
    EXPECT_EQ(
        std::count(screen_.lines.begin(), screen_.lines.end(), "Ann's \"Frost\" is breath attacking..."), 0);
}

TEST(CompanionSpecialHits, ChancesFollowLevelsPowerAndBounds) {
    // The last two arguments are the floor and the cap. The first two results lie between 2 and 50
    // and so show the formula itself, while the last two are held at 4 and 75.
    EXPECT_NEAR(vx::CompanionSpecialHitChance(650, 650, 1, 1.0f, 0, 2, 50), 48.05f, 0.01f);
    EXPECT_NEAR(vx::CompanionSpecialHitChance(100, 650, 3, 2.0f, 200, 2, 50), 21.43f, 0.01f);
    EXPECT_FLOAT_EQ(vx::CompanionSpecialHitChance(100, 500, 2, 0.5f, 500, 4, 75), 4) << "raised to its floor";
    EXPECT_FLOAT_EQ(vx::CompanionSpecialHitChance(999, 500, 9, 5.0f, 0, 4, 75), 75) << "cut to its cap";
}

// The pauses of the accident lines pass at once: each turn of their pump moves the clock on.
class Pause : public vx::MultiplayerHooks {
  public:
    bool ProcessClientQueue() override {
        vb::AdvanceClock(0.3);
        return true;
    }
};

class AccidentTest : public CompanionTurnTest {
  protected:
    void SetUp() override {
        CompanionTurnTest::SetUp();
        // Fixes the time, so that only the calls of Pause move it and the waits end without real
        // time passing.
        vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
        vx::InstallService<vx::MultiplayerHooks>(&pause_);
        // Resizing keeps member 0, the leader already set up by the base fixture, and only appends
        // Bob and Cid.
        vx::Party().PartyCharacters.resize(3);
        for (int i = 1; i < 3; ++i) {
            auto& member = vx::Party().Member(i);
            member.Name = i == 1 ? "Bob" : "Cid";
            member.Hits = member.MaxHits = 40;
            for (auto& slot : member.Companions)
                slot.MonsterType = -1;
        }
    }
    void TearDown() override {
        vx::InstallService<vx::MultiplayerHooks>(nullptr);
        // The clock is shared by the whole process, so tests that run later must get the real one
        // back.
        vb::UseSystemClock();
        CompanionTurnTest::TearDown();
    }
    Pause pause_;
};

TEST_F(AccidentTest, TheChanceDependsOnTheLevelAndTheBeingsAndTheVictimIsNeverTheOwner) {
    vx::MonsterRecord k = Kind("Drake", 30);
    k.Level = 999;
    const int strong = AddKind(k);
    k.Level = 0;
    const int levelZero = AddKind(k);
    // The first draw is compared with the chance, and only a success makes a second draw, which
    // picks one of the three members. The result counts from 1, with 0 for no victim: 0.5 * 3 =
    // 1.5 picks index 1 and returns 2, and 0.9 picks index 2 and returns 3. Where the picked
    // member is the owner the result is 0 as well, so the number of draws tells that case from a
    // plain miss.
    struct Case {
        const char* name;
        int kind, accidentKind, owner;
        std::vector<float> draws;
        int result;
        unsigned drawn;
    } cases[] = {
        {"a strong kind's breath: 2 percent, hit", strong, 0, 0, {0.0199f, 0.5f}, 2, 2},
        {"a strong kind's breath: 2 percent, miss", strong, 0, 0, {0.02f}, 0, 1},
        {"the drawn member is the owner", strong, 0, 1, {0.0f, 0.5f}, 0, 2},
        {"the last member", strong, 1, 0, {0.0f, 0.9f}, 3, 2},
        {"a kind of level 0 is capped at 40", levelZero, 0, 0, {0.3999f, 0.0f}, 0, 2},
        {"a kind of level 0 is capped at 40, miss", levelZero, 0, 0, {0.40f}, 0, 1},
        {"acid and blows never stray", strong, 3, 0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        vb::ResetRandom();
        vb::ScriptRandom(c.draws);
        EXPECT_EQ(vx::monCheckAccidentalHit(c.owner, c.kind, c.accidentKind), c.result) << c.name;
        EXPECT_EQ(vb::RandomDraws(), c.drawn) << c.name;
    }
}

TEST_F(AccidentTest, ACompanionIsPickedByTheShareOfPresentOnes) {
    auto& bob = vx::Party().Member(1);
    EXPECT_EQ(vx::monPickCompanion(1), -1) << "no companion";
    // Kind 0 counts as present here, although a companion of that kind takes no turn of its own.
    bob.Companions[2].MonsterType = 0;
    bob.Companions[2].Hits = 5;
    // The first draw is below the 50 percent for one present companion, and the second chooses
    // among those present. With a single one, that must be slot 2, whatever the empty slots before
    // it.
    vb::ScriptRandom({0.49f, 0.6f});
    EXPECT_EQ(vx::monPickCompanion(1), 2);
    vb::ScriptRandom({0.50f});
    EXPECT_EQ(vx::monPickCompanion(1), -1) << "one present companion: 50 percent";
}

TEST_F(AccidentTest, AnAstrayBreathStrikesTheVictimAndItsCompanions) {
    const int drake = Drake(20);
    auto& bob = vx::Party().Member(1);
    bob.Companions[0].MonsterType = static_cast<std::int16_t>(orc_);
    bob.Companions[0].Hits = 1;
    bob.Companions[0].MaxHits = 9;
    ASSERT_GE(drake, 0);
    vx::ViewPoint position{};
    // The victim is passed as a party index, so 1 is Bob. That differs from monCheckAccidentalHit,
    // whose result for him would be 2.
    EXPECT_FALSE(vx::BreathGoesAstray({0, 0, 1, &position}, 1));
    ASSERT_FALSE(screen_.lines.empty());
    // Only the start of the line is compared, because the damage that follows depends on rolls.
    EXPECT_EQ(screen_.lines[0].rfind("You were accidently Breathed on for", 0), 0u) << screen_.lines[0];
    EXPECT_LT(bob.Hits, 40);
    EXPECT_EQ(bob.Companions[0].Hits, 0);
    // With a single hit left, the second breath must kill him, which changes the return value to
    // true.
    bob.Hits = 1;
    EXPECT_TRUE(vx::BreathGoesAstray({0, 0, 1, &position}, 1)) << "a slain victim ends the turn";
    EXPECT_GT(bob.DeathState, 0);
}

// The stray spell's particles run from the companion's figure to the nearest monster of the
// party's target and stay on this client: the other players are not told of them.
TEST_F(AccidentTest, AnAstraySpellsParticlesStayOnThisClient) {
    Drake(30);
    Monsters(0, orc_, 2);
    vx::GameUsersData().users["10"].Companions["0"].ObjectID = 700;
    mv_.positions[700] = {1, 0, 0};
    vx::SpellRecord bolt;
    bolt.Name = "Bolt";
    bolt.Range = 5;
    bolt.Power = 5;
    bolt.ResistanceKind = -1;
    bolt.Particle = 9;
    auto& spells = vx::Tables().spells;
    // The new spell takes the first row past the current count, and the count is raised afterwards
    // so that the row lies within it.
    const int row = spells.SpellCount;
    spells.SpellTable.resize(static_cast<std::size_t>(row) + 2);
    spells.SpellTable[static_cast<std::size_t>(row)] = vx::ToSpellTableEntry(bolt);
    spells.SpellCount = static_cast<std::int16_t>(row + 1);
    vx::ViewPoint position{};
    vb::ScriptRandom({0.0f});
    EXPECT_FALSE(vx::SpellGoesAstray({0, 0, 1, &position}, 1, row));
    std::vector<std::string> particles;
    // Other calls to the renderer are ignored, so the list must hold this one particle and nothing
    // else. It names the spell's particle 9, the companion's figure 700 and the first orc's handle
    // 800.
    for (const std::string& call : mv_.calls)
        if (call.find("Particle") != std::string::npos) particles.push_back(call);
    EXPECT_EQ(particles, std::vector<std::string>{"VXVActivateMasterParticle 9 700 800 - - local"});
}

} // namespace
