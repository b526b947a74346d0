// The party's combat round and the monsters' attack: early exits, the server's pacing,
// the party's turn, chests, target repair, running away and turning hostile, the target
// roll and the Dexterity contest, with every draw scripted and counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/foundation/renderer_object_exports.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/death.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rule_reports.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/support/scripted_rolls.hpp"

namespace rulestest {
namespace {

constexpr int kGroup = 3;

using vxtest::Roll;

// The monster groups, monster combat and chests as the round reaches them, logged into the
// party's call list.
class CombatEnvironment : public PartyEnvironment {
  public:
    explicit CombatEnvironment(std::vector<std::string>& log) : PartyEnvironment(log), log_(log) {}
    int loadedGroup = kGroup;
    bool dataReady = true;
    bool looted = false;
    int fear = 0;
    std::map<int, int> fearOf; // a member's own fear, else `fear`
    std::map<int, int> damage; // hits a sub-group's blow takes
    std::int32_t nearest = -1;
    std::function<void(int)> onCharacterAttack;
    std::function<void()> onMonsterAttack;

    int LoadedGroup() override { return loadedGroup; }
    bool GroupDataReady() override { return dataReady; }
    bool TreasureLooted(int group) override {
        log_.push_back("TreasureLooted " + std::to_string(group));
        return looted;
    }
    void SetSubGroupHostile(int slot, int hostile) override {
        log_.push_back(Join({"SetSubGroupHostile", std::to_string(slot), std::to_string(hostile)}));
        subGroups[slot].Hostile = static_cast<std::int16_t>(hostile);
    }
    void monShowMood() override { log_.push_back("monShowMood"); }
    std::int32_t monGetNearestMonsterID(int group, int sub, float x, float y, float z) override {
        log_.push_back(Join({"monGetNearestMonsterID", std::to_string(group), std::to_string(sub),
                             std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y)),
                             std::to_string(static_cast<int>(z))}));
        return nearest;
    }
    void monKillMonster(int sub, int group, bool ranAway) override {
        log_.push_back(
            Join({"monKillMonster", std::to_string(sub), std::to_string(group), std::to_string(ranAway)}));
        --subGroups[group * 4 + sub].MonsterCount;
    }
    std::string monGetMonsterName(int member, int count, int slot) override {
        log_.push_back(
            Join({"monGetMonsterName", std::to_string(member), std::to_string(count), std::to_string(slot)}));
        return "Orc";
    }
    int monGetTalkIndex(int talkId) override { return talkId * 10; }
    std::string monGetTalkTalk(int, int entry) override { return "Talk " + std::to_string(entry); }
    void monCharacterAttack(int member, int group) override {
        log_.push_back(Join({"monCharacterAttack", std::to_string(member), std::to_string(group)}));
        if (onCharacterAttack) onCharacterAttack(member);
    }
    void monMonsterAttack(int member, int sub, int group) override {
        log_.push_back(
            Join({"monMonsterAttack", std::to_string(member), std::to_string(sub), std::to_string(group)}));
        auto& c = vx::Party().Member(member);
        c.Hits = static_cast<std::int16_t>(c.Hits - damage[sub]);
        if (c.Hits <= 0) c.DeathState = 1;
        if (onMonsterAttack) onMonsterAttack();
    }
    int monCheckMonsterAfraid(int slot, int group, int member) override {
        log_.push_back(Join(
            {"monCheckMonsterAfraid", std::to_string(slot), std::to_string(group), std::to_string(member)}));
        const auto found = fearOf.find(member);
        return found == fearOf.end() ? fear : found->second;
    }
    void monOpenChest(int member, int group) override {
        log_.push_back(Join({"monOpenChest", std::to_string(member), std::to_string(group)}));
    }
    void monCompanionsAttack(int member, int group) override {
        log_.push_back(Join({"monCompanionsAttack", std::to_string(member), std::to_string(group)}));
    }
    void monShowChestRounds() override { log_.push_back("monShowChestRounds"); }

  private:
    std::vector<std::string>& log_;
};

// The view: a companion figure set to follow a monster figure.
class FollowingView : public vx::RendererObjectExports {
  public:
    explicit FollowingView(std::vector<std::string>& log) : log_(log) {}
    int VXVMonsterSetMaster(std::uint32_t object, std::uint32_t master) override {
        log_.push_back(Join({"VXVMonsterSetMaster", std::to_string(object), std::to_string(master)}));
        return 1;
    }

  private:
    std::vector<std::string>& log_;
};

class CombatRoundTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        vx::InstallService<vx::RulesEnvironment>(&env_);
        vb::SetClock(45000.5); // noon: Timer 43200
        vb::ResetRandom();
        orc_ = AddKind(1, 10, 0);
    }

    // A monster kind with its alignment, Dexterity and battle-cry talk id.
    static int AddKind(int alignment, int dexterity, int battleCry) {
        vx::MonsterRecord kind;
        kind.Name = "Kind";
        kind.Alignment = static_cast<std::uint8_t>(alignment);
        kind.Stats[5] = static_cast<std::int16_t>(dexterity);
        kind.BattleCryTalk = static_cast<std::int16_t>(battleCry);
        auto& monsters = vx::Tables().monsters;
        return Append(monsters.MonsterTable, monsters.MonsterCount, vx::ToMonsterTableEntry(kind));
    }
    // A party of `count` in the dungeon in the group's area, each fighting sub-group 0.
    static vx::CharacterRecord& Fighters(int count) {
        auto& leader = MakeUsableParty(count);
        vx::Party().ChestRounds.assign(static_cast<std::size_t>(count), -1);
        for (int i = 0; i < count; ++i) {
            auto& c = Member(i);
            c.MazeLevel = 2;
            c.MazeX = 5;
            c.MazeZ = 7;
            c.CellGroup = kGroup;
            c.Hits = 20;
            c.Attributes[4] = 1; // Charisma 1: no charisma factor
            auto& order = vx::Party().CombatActions[static_cast<std::size_t>(i)];
            order = vx::CombatAction{};
            order.Action = 1;
            order.Spell = -1;
            order.ItemSlot = -1;
        }
        return leader;
    }
    // Sub-group `sub` of the group with `count` monsters of `kind`.
    void Monsters(int sub, int count, int hostile = 1, int kind = -2) {
        auto& s = env_.subGroups[kGroup * 4 + sub];
        s.TypeIndex = static_cast<std::int16_t>(kind == -2 ? orc_ : kind);
        s.MonsterCount = static_cast<std::int16_t>(count);
        s.Hostile = static_cast<std::int16_t>(hostile);
    }
    std::vector<std::string> CallsStartingWith(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        for (const auto& c : party_.calls)
            for (const auto& p : prefixes)
                if (c.rfind(p, 0) == 0) {
                    out.push_back(c);
                    break;
                }
        return out;
    }
    bool Called(const std::string& prefix) const { return !CallsStartingWith({prefix}).empty(); }
    bool Logged(const std::string& text) const {
        return std::find(party_.log.begin(), party_.log.end(), text) != party_.log.end();
    }
    int RoundReports() const {
        return static_cast<int>(std::count_if(reports_.begin(), reports_.end(), [](const std::string& r) {
            return r.find(")modMultiData:qvmulInitiateCombatRound") != std::string::npos;
        }));
    }

    CombatEnvironment env_{party_.calls};
    FollowingView view_{party_.calls};
    vx::ScopedService<vx::RendererObjectExports> viewSlot_{view_};
    int orc_ = 0;
};

// ---- early exits --------------------------------------------------------------------------

// Each early exit returns false in its place and changes nothing: no draws, no turns, no
// message, and the busy flag as it was.
TEST_F(CombatRoundTest, EarlyExitsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"in the city", [] { Member(0).MazeLevel = 0; }},
        {"lone leader without hits", [] { vx::Party().PartyCharacters.resize(1), Member(0).Hits = 0; }},
        {"dead leader of a larger party", [] { Member(0).DeathState = 1; }},
        {"another cell group", [] { Member(0).CellGroup = kGroup + 1; }},
        {"a round is running", [] { vx::CombatRound().RoundBusy = true; }},
        {"no monsters", [this] { env_.subGroups.clear(); }},
        {"server: other group loaded", [this] { party_.multiplayer = true, env_.loadedGroup = 9; }},
        {"server: data not there", [this] { party_.multiplayer = true, env_.dataReady = false; }},
        {"server: last round 1.2 s ago",
         [this] { party_.multiplayer = true, vx::CombatRound().LastRoundTime = 43198.8F; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        party_.calls.clear();
        party_.sent.clear();
        vx::ResetCombatRound();
        party_.multiplayer = false;
        env_.loadedGroup = kGroup;
        env_.dataReady = true;
        Fighters(2);
        Monsters(0, 2);
        k.setUp();
        const bool busy = vx::CombatRound().RoundBusy;
        vb::ResetRandom();
        EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup, true));
        EXPECT_EQ(vx::CombatRound().RoundBusy, busy);
        EXPECT_EQ(vb::RandomDraws(), 0u);
        EXPECT_FALSE(Called("monCharacterAttack"));
        EXPECT_FALSE(Called("UpdatePartyInfo"));
        EXPECT_TRUE(party_.sent.empty());
    }
}

// ---- the server's pacing --------------------------------------------------------------------

// Unordered in multiplayer: one request (36, combat, request, the leader's group), nothing else.
TEST_F(CombatRoundTest, UnorderedMultiplayerRoundOnlyAsksTheServer) {
    Fighters(2);
    Monsters(0, 2, 0);
    party_.multiplayer = true;
    EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup));
    using F = vx::MessageField;
    ASSERT_EQ(party_.sent.size(), 1u);
    EXPECT_EQ(party_.sent[0], (std::vector<F>{F::Text("36"), F::Text("2"), F::Text("0"), F::Text("3")}));
    EXPECT_FALSE(vx::CombatRound().RoundBusy);
    EXPECT_EQ(env_.subGroups[kGroup * 4].Hostile, 0);
    EXPECT_FALSE(Called("monCharacterAttack"));
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

// An ordered round turns a peaceful group hostile, runs, and keeps the next one 1.5 s away.
TEST_F(CombatRoundTest, OrderedRoundsAreSpacedOneAndAHalfSeconds) {
    Fighters(1);
    Monsters(0, 2, 0);
    party_.multiplayer = true;
    vb::ScriptRandom({Roll(50)});
    EXPECT_TRUE(vx::qvmulInitiateCombatRound(kGroup, true));
    EXPECT_EQ(env_.subGroups[kGroup * 4].Hostile, 1);
    EXPECT_EQ(
        CallsStartingWith({"SetSubGroupHostile", "monShowMood", "monCharacterAttack", "monMonsterAttack"}),
        (std::vector<std::string>{"SetSubGroupHostile 12 1", "monShowMood", "monCharacterAttack 0 3",
                                  "monMonsterAttack 0 0 3"}));
    EXPECT_FLOAT_EQ(vx::CombatRound().LastRoundTime, 43200.0F);
    EXPECT_TRUE(party_.sent.empty());

    party_.calls.clear();
    vb::AdvanceClock(1.2);
    EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup, true));
    EXPECT_FALSE(Called("monCharacterAttack"));
    vb::AdvanceClock(0.3);
    vb::ScriptRandom({Roll(50)});
    EXPECT_TRUE(vx::qvmulInitiateCombatRound(kGroup, true));
    EXPECT_TRUE(Called("monCharacterAttack 0 3"));
}

// The server's combat message starts the fight and runs the round only when it is a round
// for the leader's group and monsters live there.
TEST_F(CombatRoundTest, ServerCombatMessageRunsAnOrderedRound) {
    struct Case {
        int request, group, monsters;
        bool runs;
    };
    const Case cases[] = {
        {0, kGroup, 2, true}, {1, kGroup, 2, false}, {0, kGroup + 1, 2, false}, {0, kGroup, 0, false}};
    for (const auto& k : cases) {
        party_.calls.clear();
        vx::ResetCombatRound();
        Fighters(1);
        Monsters(0, k.monsters, 0);
        party_.multiplayer = true;
        vb::ScriptRandom({Roll(1)});
        vx::ProcessServerCombatRound(k.request, k.group);
        EXPECT_EQ(env_.subGroups[kGroup * 4].Hostile, k.runs ? 1 : 0);
        EXPECT_EQ(Called("monCharacterAttack 0 3"), k.runs);
        EXPECT_TRUE(party_.sent.empty());
    }
}

// ---- the party's turn -----------------------------------------------------------------------

// Fighters and casters attack, defenders only let their companions act, the dead do nothing;
// a dead member rebuilds the party list; then the monsters strike and the pane is redrawn.
TEST_F(CombatRoundTest, HostileRoundRunsThePartyThenTheMonsters) {
    Fighters(4);
    auto& orders = vx::Party().CombatActions;
    orders[1].Action = 2;
    orders[2].Action = 3;
    orders[2].Spell = 5;
    Member(3).DeathState = 1;
    Monsters(0, 2);
    vb::ScriptRandom({Roll(1)});
    EXPECT_TRUE(vx::qvmulInitiateCombatRound(kGroup));
    EXPECT_EQ(CallsStartingWith({"monCharacterAttack", "monCompanionsAttack", "UpdatePartyList",
                                 "monShowCursor", "monMonsterAttack", "UpdatePartyInfo"}),
              (std::vector<std::string>{"monCharacterAttack 0 3", "monCompanionsAttack 0 3",
                                        "monCompanionsAttack 1 3", "monCharacterAttack 2 3",
                                        "monCompanionsAttack 2 3", "UpdatePartyList", "monShowCursor",
                                        "monMonsterAttack 0 0 3", "UpdatePartyInfo", "UpdatePartyInfo"}));
    EXPECT_FALSE(vx::CombatRound().RoundBusy);
    EXPECT_EQ(vb::RandomDraws(), 1u);
}

// A member moved to another group by its own attack ends the party's turn; the monsters of
// the old group do not strike.
TEST_F(CombatRoundTest, PartyMovedAwayEndsTheTurn) {
    Fighters(2);
    Monsters(0, 2);
    env_.onCharacterAttack = [](int) {
        for (auto& c : vx::Party().PartyCharacters)
            c.CellGroup = kGroup + 1;
    };
    vx::qvmulInitiateCombatRound(kGroup);
    EXPECT_EQ(CallsStartingWith({"monCharacterAttack", "monCompanionsAttack", "monMonsterAttack"}),
              (std::vector<std::string>{"monCharacterAttack 0 3"}));
}

// A chest opening counts down one round at a time, opens when it falls below 1, and is
// dropped when the treasure was already gone through.
TEST_F(CombatRoundTest, ChestRoundsCountDownAndOpen) {
    struct Case {
        std::int16_t rounds;
        bool looted;
        std::int16_t after;
        bool opens, shown;
    };
    const Case cases[] = {
        {1, false, -1, true, true},
        {3, false, 2, false, true},
        {2, true, -1, false, true},
        {0, false, 0, false, false},
    };
    for (const auto& k : cases) {
        party_.calls.clear();
        Fighters(1);
        vx::Party().CombatActions[0].Action = 0;
        vx::Party().ChestRounds[0] = k.rounds;
        env_.looted = k.looted;
        Monsters(0, 2);
        vb::ScriptRandom({Roll(1)});
        vx::qvmulInitiateCombatRound(kGroup);
        EXPECT_EQ(vx::Party().ChestRounds[0], k.after) << k.rounds;
        EXPECT_EQ(Called("monOpenChest 0 3"), k.opens) << k.rounds;
        EXPECT_EQ(Called("monShowChestRounds"), k.shown) << k.rounds;
    }
}

// Companion figures follow the nearest monster of their owner's target sub-group.
TEST_F(CombatRoundTest, CompanionFiguresFollowTheNearestMonster) {
    Fighters(1);
    Monsters(0, 2);
    auto& user = vx::MemberUser(0);
    user.Companions["0"].ObjectID = 55;
    user.Companions["1"].ObjectID = 0;
    for (const std::int32_t nearest : {-1, 77}) {
        party_.calls.clear();
        env_.nearest = nearest;
        vb::ScriptRandom({Roll(1)});
        vx::qvmulInitiateCombatRound(kGroup);
        std::vector<std::string> expected{"monGetNearestMonsterID 3 0 4 1 6"};
        if (nearest >= 0) expected.push_back("VXVMonsterSetMaster 55 77");
        EXPECT_EQ(CallsStartingWith({"monGetNearestMonsterID", "VXVMonsterSetMaster"}), expected);
    }
}

// Members aiming at a sub-group that died switch to the first one with monsters, or to -1
// when none is left; a dead member keeps its target; the shown member's cursor is redrawn.
TEST_F(CombatRoundTest, TargetsOfAnEmptiedSubGroupAreRepaired) {
    struct Case {
        int survivorSub; // -1: every monster dies
        std::int16_t repaired;
    };
    for (const Case k : {Case{2, 2}, Case{-1, -1}}) {
        party_.calls.clear();
        env_.subGroups.clear();
        Fighters(3);
        Monsters(0, 0, 1);
        Monsters(1, 1);
        if (k.survivorSub >= 0) Monsters(k.survivorSub, 3);
        for (auto& order : vx::Party().CombatActions)
            order.TargetGroup = 1;
        Member(2).DeathState = 1;
        vx::Party().ShownCharacter = 1;
        env_.onCharacterAttack = [&](int member) {
            if (member != 0) return;
            env_.subGroups[kGroup * 4 + 1].MonsterCount = 0;
            if (k.survivorSub < 0) env_.subGroups.erase(kGroup * 4 + 2);
        };
        vb::ScriptRandom({Roll(1), Roll(1)});
        vx::qvmulInitiateCombatRound(kGroup);
        const auto& orders = vx::Party().CombatActions;
        EXPECT_EQ(orders[0].TargetGroup, k.repaired);
        EXPECT_EQ(orders[1].TargetGroup, k.repaired);
        EXPECT_EQ(orders[2].TargetGroup, 1);
        // Cursor redrawn for the shown member, then once before the monsters' turn.
        EXPECT_EQ(CallsStartingWith({"monShowCursor"}).size(), 2u);
    }
}

// ---- a peaceful group -------------------------------------------------------------------------

// Fear F lets a creature run away for rolls below F / 4; the last one leaving ends the round.
TEST_F(CombatRoundTest, FrightenedCreaturesRunAway) {
    struct Case {
        int count, roll;
        bool runs, finished;
    };
    const Case cases[] = {
        {2, 24, true, true},
        {1, 24, true, false},
        {2, 25, false, true},
    };
    for (const auto& k : cases) {
        party_.calls.clear();
        dungeon_.Clear();
        sounds_.calls.clear();
        env_.subGroups.clear();
        Fighters(2);
        Monsters(0, k.count, 0);
        env_.fear = 100;
        env_.fearOf = {{0, 50}}; // the largest fear over the members counts
        // The fear roll; after no flight the turn-hostile roll fails (P 10 - C 0).
        vb::ResetRandom();
        vb::ScriptRandom({Roll(k.roll), Roll(100)});
        EXPECT_EQ(vx::qvmulInitiateCombatRound(kGroup), k.finished) << k.roll;
        EXPECT_EQ(Called("monKillMonster 0 3 1"), k.runs);
        EXPECT_EQ(dungeon_.lines == std::vector<std::string>{"One creature ran away!"}, k.runs);
        EXPECT_EQ(sounds_.ObjectSounds().size(), k.runs ? 1u : 0u);
        if (k.runs) {
            EXPECT_EQ(sounds_.ObjectSounds()[0].first, 34);
        }
        if (k.runs) {
            EXPECT_TRUE(Called(k.finished ? "monShowMonsters 3" : "monShowMonsters 0"));
        }
        EXPECT_EQ(vb::RandomDraws(), k.runs ? 1u : 2u);
        EXPECT_FALSE(vx::CombatRound().RoundBusy);
        // Fear is asked of every member.
        EXPECT_TRUE(Called("monCheckMonsterAfraid 12 3 1"));
    }
}

// Turning hostile: the alignment table and Charisma set the chance, the capped fear decides;
// the group that attacks shouts its battle cry, prepares the fight and strikes.
TEST_F(CombatRoundTest, PeacefulGroupTurnsHostileByTheTables) {
    struct Case {
        const char* name;
        int monsterAlign, leaderAlign, charisma, fear, battleCry;
        std::vector<int> rolls; // fear roll, hostility roll, fear-cap roll, target roll
        bool attacks;
    };
    const Case cases[] = {
        {"good meets good, fearless: never", 0, 0, 1, 0, 0, {100, 1}, false},
        {"good meets evil, Charisma 18: below 78", 0, 2, 18, 0, 0, {100, 77, 1, 1}, true},
        {"good meets evil, Charisma 18: 78 fails", 0, 2, 18, 0, 0, {100, 78}, false},
        {"neutral meets neutral: below 5", 1, 1, 1, 0, 0, {100, 4, 1, 1}, true},
        {"evil meets evil: 5 fails", 2, 2, 1, 0, 0, {100, 5}, false},
        {"evil meets good: 10 passes 9", 2, 0, 1, 0, 7, {100, 9, 1, 1}, true},
        {"fear 100 capped at 95: 96 attacks", 1, 1, 1, 100, 0, {100, 4, 96, 1}, true},
        {"fear 100 capped at 95: 95 keeps the peace", 1, 1, 1, 100, 0, {100, 4, 95}, false},
        {"unknown alignment keeps the fear", 3, 2, 1, 60, 0, {100, 59, 100, 1}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        party_.calls.clear();
        party_.log.clear();
        env_.subGroups.clear();
        auto& leader = Fighters(1);
        leader.Alignment = static_cast<std::int16_t>(k.leaderAlign);
        leader.Attributes[4] = static_cast<std::int16_t>(k.charisma);
        vx::Party().CombatActions[0].Action = 0;
        Monsters(0, 2, 0, AddKind(k.monsterAlign, 10, k.battleCry));
        env_.fear = k.fear;
        std::vector<vb::Single> script;
        for (const int r : k.rolls)
            script.push_back(Roll(r));
        vb::ResetRandom();
        vb::ScriptRandom(script);
        EXPECT_TRUE(vx::qvmulInitiateCombatRound(kGroup));
        EXPECT_EQ(vb::RandomDraws(), k.rolls.size());
        EXPECT_EQ(env_.subGroups[kGroup * 4].Hostile, k.attacks ? 1 : 0);
        EXPECT_EQ(Called("monMonsterAttack 0 0 3"), k.attacks);
        if (!k.attacks) continue;
        EXPECT_TRUE(Logged(k.battleCry > 0 ? "Orc: \"Talk 70" : "You are being attacked!"));
        EXPECT_EQ(CallsStartingWith(
                      {"SetSubGroupHostile", "monShowMonsters", "monMonsterAttack", "UpdatePartyInfo"}),
                  (std::vector<std::string>{"SetSubGroupHostile 12 1", "monShowMonsters 3",
                                            "monMonsterAttack 0 0 3", "UpdatePartyInfo"}));
    }
}

// A Charisma of 0 has no logarithm: the round reports it once per text, never retries, and
// leaves the busy flag clear so the next round can start.
TEST_F(CombatRoundTest, CharismaZeroIsReportedOnceAndFreesTheRound) {
    Fighters(1).Attributes[4] = 0;
    vx::Party().CombatActions[0].Action = 0;
    Monsters(0, 2, 0);
    for (int round = 0; round < 2; ++round) {
        vb::ScriptRandom({Roll(100)});
        EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup));
        EXPECT_FALSE(vx::CombatRound().RoundBusy);
    }
    ASSERT_EQ(RoundReports(), 1);
    const auto report = *std::find_if(reports_.begin(), reports_.end(), [](const std::string& r) {
        return r.find("qvmulInitiateCombatRound") != std::string::npos;
    });
    EXPECT_EQ(report.back(), 'd'); // no closing "!"
    EXPECT_FALSE(Called("UpdatePartyInfo"));
}

// Without monster groups installed the round fails visibly and frees itself.
TEST_F(CombatRoundTest, WithoutMonsterGroupsTheRoundIsNotAvailable) {
    rulestest::QuietEnvironment environment;
    vx::InstallService<vx::RulesEnvironment>(&environment);
    // Out of the dungeon the round stops before it needs them.
    Fighters(1).MazeLevel = 0;
    EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup));
    EXPECT_EQ(RoundReports(), 0);
    Member(0).MazeLevel = 2;
    EXPECT_FALSE(vx::qvmulInitiateCombatRound(kGroup));
    EXPECT_FALSE(vx::CombatRound().RoundBusy);
    vx::InstallService<vx::RulesEnvironment>(&env_);
    ASSERT_EQ(RoundReports(), 1);
    EXPECT_NE(reports_.back().find("not available"), std::string::npos);
}

// ---- the monsters' attack -----------------------------------------------------------------

// Front members are hit more often: the roll's boundaries for parties of one to four.
TEST(MonsterTarget, FrontMembersWeighMore) {
    struct Case {
        int upperBound;
        std::vector<std::pair<int, int>> rollToMember;
    };
    const Case cases[] = {
        {0, {{1, 0}, {100, 0}}},
        {1, {{66, 0}, {67, 1}, {100, 1}}},
        {2, {{57, 0}, {58, 1}, {85, 1}, {86, 2}}},
        {3, {{53, 0}, {54, 1}, {80, 1}, {81, 2}, {93, 2}, {94, 3}, {100, 3}}},
    };
    for (const auto& k : cases)
        for (const auto& [roll, member] : k.rollToMember)
            EXPECT_EQ(vx::MonsterTargetForRoll(roll, k.upperBound), member) << k.upperBound << " " << roll;
}

// Modes 1 and 2: a Dexterity contest, chance (M - D) x 5 + 50, at least 5, and at most 98
// in mode 2; the contest roll follows the target roll.
TEST_F(CombatRoundTest, DexterityContestBounds) {
    struct Case {
        int mode, monsterDex, roll;
        bool strikes;
    };
    const Case cases[] = {
        {1, 20, 99, true}, {1, 20, 100, false}, {1, 0, 4, true},    {1, 0, 5, false},
        {2, 20, 97, true}, {2, 20, 98, false},  {2, 0, 4, true},    {2, 0, 5, false},
        {3, 20, 1, false}, {1, 10, 49, true},   {1, 10, 50, false},
    };
    for (const auto& k : cases) {
        party_.calls.clear();
        env_.subGroups.clear();
        auto& leader = Fighters(1);
        leader.Attributes[5] = 8;
        leader.AttributeModifiers[5] = 2; // Dexterity 10 in all
        Monsters(0, 1, 1, AddKind(1, k.monsterDex, 0));
        vb::ResetRandom();
        vb::ScriptRandom({Roll(1), Roll(k.roll)});
        vx::qvmulMonsterAttack(kGroup, k.mode);
        EXPECT_EQ(Called("monMonsterAttack 0 0 3"), k.strikes)
            << k.mode << " " << k.monsterDex << " " << k.roll;
        EXPECT_EQ(vb::RandomDraws(), k.mode == 3 ? 1u : 2u);
    }
}

// Each sub-group with monsters draws its own target; mode 0 always strikes.
TEST_F(CombatRoundTest, EachSubGroupPicksItsOwnTarget) {
    Fighters(3);
    Monsters(0, 2);
    Monsters(1, 0);
    Monsters(2, 1);
    Monsters(3, 4);
    vb::ScriptRandom({Roll(57), Roll(58), Roll(100)});
    vx::qvmulMonsterAttack(kGroup, 0);
    EXPECT_EQ(CallsStartingWith({"monMonsterAttack"}),
              (std::vector<std::string>{"monMonsterAttack 0 0 3", "monMonsterAttack 1 2 3",
                                        "monMonsterAttack 2 3 3"}));
    EXPECT_EQ(vb::RandomDraws(), 3u);
    EXPECT_EQ(CallsStartingWith({"UpdatePartyInfo"}).size(), 3u);
}

// In mode 0 a party carried to another group by a blow is spared by the remaining
// sub-groups, whose target rolls are still drawn.
TEST_F(CombatRoundTest, PartyMovedAwayIsSparedInModeZero) {
    Fighters(2);
    Monsters(0, 1);
    Monsters(1, 1);
    env_.onMonsterAttack = [] { vx::Party().Member(0).CellGroup = kGroup + 1; };
    vb::ScriptRandom({Roll(1), Roll(1)});
    vx::qvmulMonsterAttack(kGroup, 0);
    EXPECT_EQ(CallsStartingWith({"monMonsterAttack"}).size(), 1u);
    EXPECT_EQ(vb::RandomDraws(), 2u);
}

// A lone member killed by the first sub-group ends the attack: later sub-groups do nothing.
TEST_F(CombatRoundTest, LoneMemberKilledByTheFirstSubGroup) {
    Fighters(1).Hits = 5;
    Monsters(0, 1);
    Monsters(1, 1);
    env_.damage[0] = 9;
    vb::ScriptRandom({Roll(30)});
    vx::qvmulMonsterAttack(kGroup, 0);
    EXPECT_EQ(CallsStartingWith({"monMonsterAttack"}), (std::vector<std::string>{"monMonsterAttack 0 0 3"}));
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_EQ(Member(0).DeathState, 1);
    EXPECT_TRUE(Logged("You are Dead.  You may be resurrected by the morgue or a character, wait for rescue, "
                       "or run another character."));
}

// Mode 3 strikes nobody; a leader already at 0 hits is still handed to the death rules.
TEST_F(CombatRoundTest, UnknownModeStillHandsOverTheDead) {
    Fighters(2);
    Member(0).Hits = 0;
    Member(0).DeathState = 1;
    Monsters(0, 1);
    vb::ScriptRandom({Roll(90)});
    vx::qvmulMonsterAttack(kGroup, 3);
    EXPECT_FALSE(Called("monMonsterAttack"));
    EXPECT_TRUE(Called("UpdatePartyList")); // the death rules for a member of a larger party
    EXPECT_EQ(vb::RandomDraws(), 1u);
}

// A party outside any group draws nothing.
TEST_F(CombatRoundTest, NoGroupNoAttack) {
    Fighters(1).CellGroup = -1;
    Monsters(0, 1);
    vx::qvmulMonsterAttack(kGroup, 0);
    EXPECT_FALSE(Called("monMonsterAttack"));
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

} // namespace
} // namespace rulestest
