#include "client/foundation/dungeon_hooks.hpp"
#include "client/spells/combat_spells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "client/foundation/settings.hpp"
#include "client/monsters/group_state.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/spells/effect_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace spelltest {
namespace {

using vx::Party;

constexpr int kGroup = 7; // the casters' cell group

// The monster side of a combat spell over the real group tables: reach, the damage rolls
// (scripted), kills that take the front monster, new monsters with fixed hits.
class CombatEnvironment : public SpellEnvironment {
  public:
    std::set<int> outOfReach;        // sub-groups with no monster in reach
    std::map<int, int> inRange;      // monsters in range per sub-group; default its count
    std::deque<int> damage;          // the rolls, in order; 0 once they run out
    int newHits = 10;                // hits of a monster that steps up
    std::vector<std::string> record; // kills, experience, new monsters, clean-up

    std::int32_t monGetNearestMonsterInReach(int group, int sub, std::int32_t from, float radius,
                                             const std::array<float, 3>&) override {
        reaches.push_back(std::to_string(group) + " " + std::to_string(sub) + " " + std::to_string(from) +
                          " " + std::to_string(static_cast<int>(radius)));
        if (outOfReach.count(sub) || vx::GroupSlot(kGroup, sub).Count <= 0) return -1;
        return 100 + sub;
    }
    int monGetNumMonstersInRange(int sub, float) override {
        const auto found = inRange.find(sub);
        return found != inRange.end() ? found->second : vx::GroupSlot(kGroup, sub).Count;
    }
    int monGetSpellHits(int member, int spell, int caster, int level) override {
        rolls.push_back(std::to_string(member) + " " + std::to_string(spell) + " " + std::to_string(caster) +
                        " " + std::to_string(level));
        if (damage.empty()) return 0;
        const int d = damage.front();
        damage.pop_front();
        return d;
    }
    void monAwardDamageExperience(int member, int dealt, int type, float factor) override {
        record.push_back("Experience " + std::to_string(member) + " " + std::to_string(dealt) + " " +
                         std::to_string(type) + " " + std::to_string(factor).substr(0, 4));
    }
    void monKillMonsterBy(int member, int sub, bool byCompanion, int group, bool charmed) override {
        record.push_back("Kill " + std::to_string(member) + " " + std::to_string(sub) + " " +
                         std::to_string(byCompanion) + " " + std::to_string(group) + " " +
                         std::to_string(charmed));
        --vx::GroupSlot(group, sub).Count;
    }
    void monGetANewMonster(int sub, int group) override {
        record.push_back("New " + std::to_string(sub));
        vx::GroupSlot(group, sub).Hits = static_cast<std::int16_t>(newHits);
        vx::GroupSlot(group, sub).MaxHits = static_cast<std::int16_t>(newHits);
    }
    void monCleanup(int group) override { record.push_back("Cleanup " + std::to_string(group)); }
    vx::MonsterSubGroup MonsInfo(int slot) override {
        const vx::MonsInfo& m = vx::GroupSlot(slot / 4, slot % 4);
        vx::MonsterSubGroup s;
        s.TypeIndex = m.KindIndex;
        s.MonsterCount = m.Count;
        s.FrontHits = m.Hits;
        s.FrontMaxHits = m.MaxHits;
        return s;
    }
    std::vector<std::string> reaches, rolls;
};

// Particle effects: kind, source and target figure, whether the caster's own elements are left
// out, and who the other players are told the effect runs between (kind/key/number).
class RecordingParticles : public vx::MonsterView {
  public:
    std::vector<std::string> calls;
    bool VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target, std::optional<int>,
                                   std::optional<float>, bool noBroadcast) override {
        calls.push_back(std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + (noBroadcast ? " local" : " sent without parties"));
        return true;
    }
    bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skipSelfAimed,
                                   const vx::ParticleParties& p) override {
        calls.push_back(std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + (skipSelfAimed ? " skip " : " all ") + p.sourceKind + "/" +
                        p.sourceKey + "/" + p.sourceNumber + " " + p.targetKind + "/" + p.targetKey + "/" +
                        p.targetNumber);
        return true;
    }
};

class CombatSpellTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        vx::InstallService<vx::RulesEnvironment>(&combatEnv_);
        vx::InstallService<vx::DungeonHooks>(&text_);
        vx::InstallService<vx::MonsterView>(&particles_);
        vx::Settings().NoFX = true; // the sounds draw random numbers of their own
        vx::SizeGroupTables(vx::Groups(), 8);
        orc_ = AddKind("Orc", 31);
    }
    void TearDown() override {
        vx::InstallService<vx::MonsterView>(nullptr);
        EffectTest::TearDown();
    }

    static int AddKind(const std::string& name, std::int16_t id, std::int16_t bane = -1) {
        vx::MonsterRecord kind;
        kind.Name = name;
        kind.ID = id;
        kind.Level = 1;
        kind.BaneSpell = bane;
        auto& monsters = vx::Tables().monsters;
        return Append(monsters.MonsterTable, monsters.MonsterCount, vx::ToMonsterTableEntry(kind));
    }
    // Sub-group `sub` of the casters' group: `count` monsters of `kind`, the front one with `hits`.
    static void Fill(int sub, int kind, int count, int hits = 10) {
        vx::MonsInfo& m = vx::GroupSlot(kGroup, sub);
        m.KindIndex = m.ShownKindIndex = static_cast<std::int16_t>(kind);
        m.Count = static_cast<std::int16_t>(count);
        m.Hits = m.MaxHits = static_cast<std::int16_t>(hits);
    }
    // A combat spell of class `spellClass` that strikes `perGroup` monsters in `groups` sub-groups.
    static int AddCombatSpell(const std::string& name, int spellClass = 0, int perGroup = 3, int groups = 1,
                              int effect = 0) {
        auto s = Combat(name);
        s.Number = 40;
        s.Class = static_cast<std::int16_t>(spellClass);
        s.MaxPerGroup = static_cast<std::int16_t>(perGroup);
        s.Groups = static_cast<std::int16_t>(groups);
        s.Range = 4;
        s.KillVerb = 13; // "Killed"
        s.Particle = 9;
        s.EffectCode = static_cast<std::int16_t>(effect);
        return AddSpellRecord(s);
    }
    bool CastCombat(int character, int spell, std::int16_t caster = -1) {
        std::int16_t level = 0;
        int group = kGroup;
        return vx::qvcharCastCombatSpell(character, spell, level, caster, group);
    }
    static std::string Line(int colour, const std::string& text) {
        return std::to_string(colour) + " " + text;
    }

    CombatEnvironment combatEnv_;
    vxtest::RecordingDungeon text_;
    RecordingParticles particles_;
    int orc_ = 0;
};

TEST_F(CombatSpellTest, StrikesWhileEachDiesAndReportsTheSurvivorsWound) {
    MakeUsers(1);
    fx_.users["1"].PlayerObjectID = 77;
    fx_.ownConnectionId = 1;
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 5);
    combatEnv_.damage = {12, 10, 4};
    const int cost = vx::qvcharGetSpellPoints(0, row);
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(text_.ColouredLines(),
              (std::vector<std::string>{Line(1, "You cast \"Bolt\" on group #1!"),
                                        Line(1, "You Killed Two Orcs and damaged one for 4!")}));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 3);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hits, 6);
    EXPECT_EQ(combatEnv_.record,
              (std::vector<std::string>{"Experience 0 10 0 1.00", "Kill 0 0 0 7 0", "New 0",
                                        "Experience 0 10 0 1.00", "Kill 0 0 0 7 0", "New 0",
                                        "Experience 0 4 0 1.00"}))
        << "experience for the hits taken, not the roll";
    // The other players find the caster by this client's user and each struck monster as the k-th
    // nearest of the sub-group; after the first strike the caster's own elements are left out.
    EXPECT_EQ(particles_.calls,
              (std::vector<std::string>{"9 77 100 all 0/1/ 2/0/1", "9 77 100 skip 0/1/ 2/0/2",
                                        "9 77 100 skip 0/1/ 2/0/3"}));
    EXPECT_EQ(Member(0).SpellPoints, 50 - cost);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hostile, 1);
    EXPECT_EQ(pauses_.halts, std::vector<float>{0.5f});
    EXPECT_EQ(combatEnv_.rolls.front(), "0 " + std::to_string(row) + " -1 0")
        << "the caller's level, untouched";
    EXPECT_TRUE(std::find(fx_.calls.begin(), fx_.calls.end(), "qvhalCheckRecord 6 0 31") != fx_.calls.end());
}

// Over a cast of two sub-groups: a strike that does no damage shows nothing and leaves the caster's
// own elements in; the first damaging strike shows them, later ones leave them out. The other
// players are told this client's connection and the sub-group and strike of the monster.
TEST_F(CombatSpellTest, StrikeParticlesNameTheCasterAndTheStruckMonster) {
    MakeUsers(1);
    fx_.users["1"].PlayerObjectID = 77;
    fx_.ownConnectionId = 5;
    const int row = AddCombatSpell("Wave", 0, 3, 2);
    Fill(0, orc_, 1);
    Fill(1, orc_, 2);
    combatEnv_.damage = {0, 10, 10};
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(particles_.calls,
              (std::vector<std::string>{"9 77 101 all 0/5/ 2/1/1", "9 77 101 skip 0/5/ 2/1/2"}));
}

TEST_F(CombatSpellTest, SubGroupLines) {
    struct Case {
        const char* what;
        int members;
        int effect;
        int perGroup;
        int count;
        bool bane; // the monsters take harm only from another spell
        std::deque<int> damage;
        const char* line;
        int colour;
    };
    const Case cases[] = {
        {"wound only", 1, 0, 3, 5, false, {4}, "You damaged one Orc for 4!", 1},
        {"a party's member", 2, 0, 3, 5, false, {4}, "\"Arin\" damaged one Orc for 4!", 1},
        {"two kills", 2, 0, 2, 5, false, {10, 10}, "\"Arin\" Killed Two Orcs!", 1},
        {"kill spell short of the hits", 1, 100, 3, 5, false, {9}, "\"Bolt\" had no effect on group 1!", 4},
        {"kill spell enough", 1, 100, 1, 5, false, {10}, "You Killed One Orc!", 1},
        {"only another spell harms", 1, 0, 3, 5, true, {50}, "\"Bolt\" had no effect on group 1!", 4},
        {"twelve kills",
         1,
         0,
         12,
         13,
         false,
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
         "You Killed A Lot Orcs!",
         1},
        {"nothing rolled", 1, 0, 3, 5, false, {}, "\"Bolt\" had no effect on group 1!", 4},
    };
    for (const auto& c : cases) {
        ResetAll();
        AddGuild();
        MakeUsers(c.members);
        vx::ResetMonsterGroupState();
        vx::SizeGroupTables(vx::Groups(), 8);
        orc_ = AddKind("Orc", 31, c.bane ? 41 : -1);
        const int row = AddCombatSpell("Bolt", 0, c.perGroup, 1, c.effect);
        Fill(0, orc_, c.count);
        Party().CombatActions[0].Action = 3;
        combatEnv_.damage = c.damage;
        text_.Clear();
        EXPECT_TRUE(CastCombat(0, row)) << c.what;
        ASSERT_EQ(text_.ColouredLines().size(), 2u) << c.what;
        EXPECT_EQ(text_.ColouredLines()[1], Line(c.colour, c.line)) << c.what;
        if (c.colour == 4) {
            EXPECT_EQ(Party().CombatActions[0].Action, 1) << c.what << ": order set to fight";
        }
    }
}

TEST_F(CombatSpellTest, DrainHealsByHalfTheHitsActuallyTaken) {
    struct Case {
        int frontHits, roll, hits, maxHits, expected;
    };
    // 4 taken heal 2; 5 taken heal 2.5, halves to even; the maximum caps it.
    const Case cases[] = {{4, 7, 10, 20, 12}, {5, 7, 10, 20, 12}, {3, 3, 10, 20, 12}, {8, 9, 19, 20, 20}};
    for (const auto& c : cases) {
        ResetAll();
        AddGuild();
        MakeUsers(1);
        vx::ResetMonsterGroupState();
        vx::SizeGroupTables(vx::Groups(), 8);
        orc_ = AddKind("Orc", 31);
        const int row = AddCombatSpell("Leech", 19, 1);
        Fill(0, orc_, 1, c.frontHits);
        Member(0).Hits = static_cast<std::int16_t>(c.hits);
        Member(0).MaxHits = static_cast<std::int16_t>(c.maxHits);
        combatEnv_.damage = {c.roll};
        EXPECT_TRUE(CastCombat(0, row));
        EXPECT_EQ(Member(0).Hits, c.expected) << c.frontHits << " hits, roll " << c.roll;
    }
}

TEST_F(CombatSpellTest, ACompanionsCastPaysNothingEarnsAQuarterAndDrainsForItself) {
    MakeUsers(2);
    const int row = AddCombatSpell("Leech", 19, 1);
    Fill(0, orc_, 3);
    auto& companion = Member(0).Companions[1];
    companion.MonsterType = orc_;
    companion.Hits = 5;
    companion.MaxHits = 30;
    combatEnv_.damage = {6};
    EXPECT_TRUE(CastCombat(0, row, 1));
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_EQ(companion.Hits, 8);
    EXPECT_EQ(combatEnv_.record.front(), "Experience 0 6 0 0.25");
    EXPECT_EQ(combatEnv_.rolls.front(), "0 " + std::to_string(row) + " 1 0");
    EXPECT_EQ(text_.ColouredLines(),
              (std::vector<std::string>{Line(1, "\"Arin\"'s Companion #2 cast \"Leech\" on group #1!"),
                                        Line(1, "\"Arin\"'s Companion #2 damaged one Orc for 6!")}));
    EXPECT_TRUE(pauses_.halts.empty()) << "only the active character's own cast pauses";
}

TEST_F(CombatSpellTest, ACompanionsCastWithoutEffectHasItsOwnLine) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 3);
    Party().CombatActions[0].Action = 3;
    EXPECT_TRUE(CastCombat(0, row, 0));
    EXPECT_EQ(text_.ColouredLines().back(),
              Line(4, "Your Companion #1 's casting of \"Bolt\" had no effect on group 1!"));
    EXPECT_EQ(Party().CombatActions[0].Action, 3) << "a companion's cast leaves the order";
}

TEST_F(CombatSpellTest, Reach) {
    MakeUsers(1);
    const int one = AddCombatSpell("Bolt", 0, 3, 1);
    const int two = AddCombatSpell("Wave", 0, 3, 2);
    Fill(0, orc_, 2);
    Fill(1, orc_, 2);
    combatEnv_.outOfReach = {0};
    combatEnv_.damage = {4, 4};

    EXPECT_TRUE(CastCombat(0, one));
    EXPECT_EQ(text_.ColouredLines(), std::vector<std::string>{Line(1, "You cast \"Bolt\" on group #1!")})
        << "the sub-group out of reach counts as one of the spell's groups";
    text_.Clear();
    EXPECT_TRUE(CastCombat(0, two));
    EXPECT_EQ(text_.ColouredLines(), (std::vector<std::string>{Line(1, "You cast \"Wave\" on group #1!"),
                                                               Line(1, "You damaged one Orc for 4!")}));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, 0) << "the first target still has monsters";
    EXPECT_EQ(combatEnv_.reaches.front(), "7 0 -1 4");

    text_.Clear();
    combatEnv_.outOfReach = {0, 1, 2, 3};
    Member(0).SpellPoints = 50;
    EXPECT_FALSE(CastCombat(0, one));
    EXPECT_EQ(text_.ColouredLines(),
              std::vector<std::string>{Line(4, "No monsters in range for spell \"Bolt\"!")});
    EXPECT_EQ(Member(0).SpellPoints, 50) << "nothing paid";
    text_.Clear();
    EXPECT_FALSE(CastCombat(0, one, 0));
    EXPECT_TRUE(text_.ColouredLines().empty()) << "a companion's cast says nothing";

    combatEnv_.outOfReach.clear();
    combatEnv_.inRange[0] = 0;
    EXPECT_TRUE(CastCombat(0, one));
    EXPECT_EQ(text_.ColouredLines().back(), Line(4, "No monsters in range in group #1!"));
}

TEST_F(CombatSpellTest, CharmBindsWhileThereIsRoom) {
    MakeUsers(1);
    vx::GameUsersData().users["1"] = vx::clsUserInfo{};
    const int row = AddCombatSpell("Enthrall", 7, 3);
    Fill(0, orc_, 3, 5);
    for (int slot = 1; slot < 4; ++slot)
        Member(0).Companions[static_cast<std::size_t>(slot)].MonsterType = 0;
    combatEnv_.damage = {5, 5};
    combatEnv_.newHits = 5;
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Member(0).Companions[0].MonsterType, orc_);
    EXPECT_EQ(Member(0).Companions[0].Hits, 5);
    EXPECT_EQ(text_.ColouredLines().back(), Line(1, "You  charmed One!"));
    EXPECT_EQ(combatEnv_.record, (std::vector<std::string>{"Experience 0 5 0 1.00", "Kill 0 0 0 7 1", "New 0",
                                                           "Experience 0 5 0 1.00", "Kill 0 0 0 7 1"}))
        << "the second charm finds no room: it is counted back and the strikes stop";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 1);

    Member(0).SpellPoints = 50;
    EXPECT_FALSE(CastCombat(0, row));
    EXPECT_EQ(fx_.log.back(), "\"Enthrall\" - No room for more Companions!");
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
}

TEST_F(CombatSpellTest, TargetRepairAndTheEndOfABeatenGroup) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt", 0, 3, 2);
    Fill(0, orc_, 1);
    Fill(2, orc_, 1);
    Party().CombatActions[0].TargetGroup = 0;
    combatEnv_.damage = {10};
    combatEnv_.inRange[2] = 0;
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, 2) << "the first sub-group that still has monsters";
    EXPECT_TRUE(std::find(combatEnv_.record.begin(), combatEnv_.record.end(), "Cleanup 7") ==
                combatEnv_.record.end());

    combatEnv_.inRange.clear();
    combatEnv_.damage = {10};
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, -1);
    EXPECT_EQ(combatEnv_.record.back(), "Cleanup 7");
    EXPECT_EQ(combatEnv_.calls.back(), "monShowCursor");
}

TEST_F(CombatSpellTest, NoTargetSubGroupAndItemOrdersPayNothing) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 2);
    Party().CombatActions[0].TargetGroup = -1;
    vx::Casting().CastingInProgress = true;
    EXPECT_FALSE(CastCombat(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);

    Party().CombatActions[0].TargetGroup = 0;
    Party().CombatActions[0].ItemSlot = 3;
    Member(0).SpellPoints = 50;
    combatEnv_.damage = {4};
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Member(0).SpellPoints, 50) << "the item's spell costs no points";
}

TEST_F(CombatSpellTest, ThroughTheDispatcherTheCombatRoutineReportsAlone) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 2);
    combatEnv_.monsters = 2;
    combatEnv_.damage = {4};
    fx_.dungeonLines.clear();
    EXPECT_TRUE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_TRUE(fx_.dungeonLines.empty());
    EXPECT_EQ(text_.ColouredLines().back(), Line(1, "You damaged one Orc for 4!"));
}

TEST_F(CombatSpellTest, AnErrorIsReportedAndEndsFalse) {
    MakeUsers(1);
    auto s = Combat("Bolt");
    s.KillVerb = 40; // outside the kill words
    s.MaxPerGroup = 1;
    s.Groups = 1;
    s.Range = 4;
    const int row = AddSpellRecord(s);
    Fill(0, orc_, 2);
    combatEnv_.damage = {10};
    EXPECT_FALSE(CastCombat(0, row));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modMainModule:qvcharCastCombatSpell!"), std::string::npos) << reports_[0];
}

} // namespace
} // namespace spelltest
