#include "client/foundation/dungeon_hooks.hpp"
#include "client/spells/combat_spells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/foundation/settings.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/monsters/records_fake.hpp"
#include "tests/client/spells/effect_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace spelltest {
namespace {

using vx::Party;

// Particle effects: kind, source and target figure, whether the caster's own elements are left
// out, and who the other players are told the effect runs between (kind/key/number).
class RecordingParticles : public vx::MonsterView {
  public:
    std::vector<std::string> calls;
    bool castingSeen = false; // CastingInProgress at the last shared effect
    bool VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target, std::optional<int>,
                                   std::optional<float>, bool noBroadcast) override {
        calls.push_back(std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + (noBroadcast ? " local" : " sent without parties"));
        return true;
    }
    bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skipSelfAimed,
                                   const vx::ParticleParties& p) override {
        castingSeen = vx::Casting().CastingInProgress;
        calls.push_back(std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + (skipSelfAimed ? " skip " : " all ") + p.sourceKind + "/" +
                        p.sourceKey + "/" + p.sourceNumber + " " + p.targetKind + "/" + p.targetKey + "/" +
                        p.targetNumber);
        return true;
    }
};

// Combat spells over the real monster groups: group 7's sub-groups with their figures placed in
// the view, the real damage rolls (each scripted to deal a chosen damage), kills, new monsters,
// experience and the end of a beaten group.
class CombatSpellTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        vx::InstallService<vx::DungeonHooks>(&text_);
        vx::InstallService<vx::MonsterView>(&particles_);
        vx::Settings().NoFX = true; // the sounds draw random numbers of their own
        orc_ = AddKind("Orc", 31);
    }
    // Casters with room for the experience they earn.
    void MakeUsers(int count) {
        EffectTest::MakeUsers(count);
        for (int i = 0; i < count; ++i)
            Member(i).PinnedExperience = 1000000;
    }
    void TearDown() override {
        vx::InstallService<vx::MonsterView>(nullptr);
        EffectTest::TearDown();
    }

    // A kind whose new monsters (scripted one hit above the base) have kNewHits.
    static int AddKind(const std::string& name, std::int16_t id, std::int16_t bane = -1) {
        vx::MonsterRecord kind;
        kind.Name = name;
        kind.ID = id;
        kind.Level = 1;
        kind.BaseHits = kNewHits - 1;
        kind.BaneSpell = bane;
        auto& monsters = vx::Tables().monsters;
        return Append(monsters.MonsterTable, monsters.MonsterCount, vx::ToMonsterTableEntry(kind));
    }
    // Sub-group `sub` of the casters' group: `count` monsters of `kind`, the front one with `hits`,
    // their figures (handles 100 x (sub + 1) + i) in a row beside the casters or far off.
    void Fill(int sub, int kind, int count, int hits = 10, bool inReach = true) {
        vx::MonsInfo& m = vx::GroupSlot(kGroup, sub);
        m = vx::BlankMonsInfo();
        m.KindIndex = m.ShownKindIndex = static_cast<std::int16_t>(kind);
        m.Count = static_cast<std::int16_t>(count);
        m.Hits = m.MaxHits = static_cast<std::int16_t>(hits);
        for (int i = 0; i < count; ++i) {
            const std::int32_t handle = Figure(sub, i);
            const std::int32_t entry = vx::AddMonsterObject(kGroup, sub);
            vx::Maze().monsterObjects.at(static_cast<std::size_t>(entry)).handle = handle;
            const float x = inReach ? 2.0f + static_cast<float>(sub) * 0.1f : 14.0f;
            view_.objects[static_cast<std::uint32_t>(handle)] = {x, 0, 4.0f + static_cast<float>(i) * 0.1f};
        }
    }
    static std::int32_t Figure(int sub, int i) { return 100 * (sub + 1) + i; }
    // A combat spell of class `spellClass` that strikes `perGroup` monsters in `groups` sub-groups.
    static int AddCombatSpell(const std::string& name, int spellClass = 0, int perGroup = 3, int groups = 1,
                              int effect = 0, int power = 10) {
        auto s = Combat(name);
        s.Number = 40;
        s.Class = static_cast<std::int16_t>(spellClass);
        s.MaxPerGroup = static_cast<std::int16_t>(perGroup);
        s.Groups = static_cast<std::int16_t>(groups);
        s.Range = 4;
        s.KillVerb = 13; // "Killed"
        s.Particle = 9;
        s.EffectCode = static_cast<std::int16_t>(effect);
        s.Power = static_cast<std::int16_t>(power);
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

    // The draw that makes the real roll of member 0's (or its companion's) cast of `row`, at the
    // caller's level 0, deal `damage`; a damage out of the spell's reach fails the test.
    float RollFor(int row, int damage, int caster = -1) {
        for (int i = 0; i < 4096; ++i) {
            const float draw = static_cast<float>(i) / 4096.0f;
            vb::ScriptRandom({draw});
            int spell = row;
            if (vx::monGetSpellHits(0, spell, vx::kPartyCasts, caster, 0) == damage) return draw;
        }
        ADD_FAILURE() << "no roll of spell row " << row << " deals " << damage;
        return 0;
    }
    // Scripts a cast's strikes: for each, the roll dealing its damage, then the draws of the
    // monsters that step up after it (two each, one hit above the kind's base): a kill that
    // leaves monsters brings two, the kill's own and the cast's.
    struct Strike {
        int damage;
        int newMonsters = 0;
    };
    void Script(int row, const std::vector<Strike>& strikes, int caster = -1) {
        std::vector<float> draws;
        for (const Strike& strike : strikes) {
            draws.push_back(RollFor(row, strike.damage, caster));
            for (int n = 0; n < strike.newMonsters; ++n) {
                draws.push_back(0.5f); // upward
                draws.push_back(0.0f); // by one
            }
        }
        vb::ResetRandom();
        vb::ScriptRandom(draws);
        scripted_ = draws.size();
    }
    // Every scripted draw was taken, and no other.
    void ExpectAllDrawn() const { EXPECT_EQ(vb::RandomDraws(), scripted_); }
    // The experience member 0 has after earning for each of `dealt` as the cast's caster would.
    std::int64_t ExperienceFor(const std::vector<int>& dealt, float factor) {
        const std::int64_t before = Member(0).Experience;
        for (const int d : dealt)
            vx::monAwardDamageExperience(0, d, orc_, factor);
        const std::int64_t after = Member(0).Experience;
        Member(0).Experience = before;
        return after;
    }
    static std::int64_t Tally(int member, std::size_t tally) { return Member(member).Statistics.at(tally); }
    static constexpr std::size_t kKills = 0, kCharmed = 7;
    // A bounty table without a bounty: the kills find none.
    monstertest::RecordsFake records_;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{records_};

    static constexpr int kGroup = kCasterGroup;
    static constexpr int kNewHits = 10;
    vxtest::RecordingDungeon text_;
    RecordingParticles particles_;
    int orc_ = 0;
    std::size_t scripted_ = 0;
};

TEST_F(CombatSpellTest, StrikesWhileEachDiesAndReportsTheSurvivorsWound) {
    MakeUsers(1);
    fx_.users["1"].PlayerObjectID = 77;
    fx_.ownConnectionId = 1;
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 5);
    const std::int64_t experience = ExperienceFor({10, 10, 8}, 1.0f);
    ASSERT_NE(experience, ExperienceFor({12, 10, 8}, 1.0f)) << "the check below tells the hits from the roll";
    Script(row, {{12, 2}, {10, 2}, {8}});
    const int cost = vx::qvcharGetSpellPoints(0, row);
    EXPECT_TRUE(CastCombat(0, row));
    ExpectAllDrawn();
    EXPECT_EQ(text_.ColouredLines(),
              (std::vector<std::string>{Line(1, "You cast \"Bolt\" on group #1!"),
                                        Line(1, "You Killed Two Orcs and damaged one for 8!")}));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 3);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Kills, 2);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hits, kNewHits - 8) << "the third, a new monster, took 8";
    EXPECT_EQ(Tally(0, kKills), 2 * 10000) << "each kill counts for the caster";
    EXPECT_EQ(Member(0).Experience, experience) << "experience for the hits taken, not the roll";
    // The other players find the caster by this client's user and each struck monster as the k-th
    // nearest of the sub-group; after the first strike the caster's own elements are left out.
    EXPECT_EQ(particles_.calls,
              (std::vector<std::string>{"9 77 100 all 0/1/ 2/0/1", "9 77 101 skip 0/1/ 2/0/2",
                                        "9 77 102 skip 0/1/ 2/0/3"}));
    EXPECT_EQ(Member(0).SpellPoints, 50 - cost);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hostile, 1);
    EXPECT_EQ(pauses_.halts, std::vector<float>{0.5f});
    EXPECT_TRUE(std::find(fx_.calls.begin(), fx_.calls.end(), "qvhalCheckRecord 6 0 31") != fx_.calls.end());
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// Over a cast of two sub-groups: a strike that does no damage shows nothing and leaves the caster's
// own elements in; the first damaging strike shows them, later ones leave them out. The other
// players are told this client's connection and the sub-group and strike of the monster.
TEST_F(CombatSpellTest, StrikeParticlesNameTheCasterAndTheStruckMonster) {
    MakeUsers(1);
    fx_.users["1"].PlayerObjectID = 77;
    fx_.ownConnectionId = 5;
    const int row = AddCombatSpell("Wave", 0, 3, 2);
    // The first sub-group's kind is immune to magic: its strike does no damage.
    vx::MonsterRecord immune = vx::MonsterKind(orc_);
    immune.Name = "Golem";
    immune.ID = 32;
    immune.Specials[2] = 1;
    const int golem = AddKind("Golem", 32);
    vx::SetMonsterKind(golem, immune);
    Fill(0, golem, 1);
    Fill(1, orc_, 2);
    Party().CombatActions[0].TargetGroup = 1;
    const float second = RollFor(row, 10);
    const float third = RollFor(row, 10);
    Party().CombatActions[0].TargetGroup = 0;
    vb::ResetRandom();
    vb::ScriptRandom({0.5f, second, 0.5f, 0.0f, 0.5f, 0.0f, third});
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(vb::RandomDraws(), 7u);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hits, 10) << "the golem untouched";
    EXPECT_EQ(vx::GroupSlot(kGroup, 1).Count, 0);
    EXPECT_EQ(particles_.calls,
              (std::vector<std::string>{"9 77 200 all 0/5/ 2/1/1", "9 77 201 skip 0/5/ 2/1/2"}));
}

TEST_F(CombatSpellTest, SubGroupLines) {
    struct Case {
        const char* what;
        int members;
        int effect;
        int perGroup;
        int count;
        bool bane; // the monsters take harm only from another spell
        int power; // 0: the spell rolls no damage
        std::vector<Strike> strikes;
        const char* line;
        int colour;
    };
    const std::vector<Strike> twelveKills(11, Strike{10, 2});
    std::vector<Strike> twelve = twelveKills;
    twelve.push_back({10, 2});
    const Case cases[] = {
        {"wound only", 1, 0, 3, 5, false, 10, {{8}}, "You damaged one Orc for 8!", 1},
        {"a party's member", 2, 0, 3, 5, false, 10, {{8}}, "\"Arin\" damaged one Orc for 8!", 1},
        {"two kills", 2, 0, 2, 5, false, 10, {{10, 2}, {10, 2}}, "\"Arin\" Killed Two Orcs!", 1},
        {"kill spell short of the hits",
         1,
         100,
         3,
         5,
         false,
         10,
         {{9}},
         "\"Bolt\" had no effect on group 1!",
         4},
        {"kill spell enough", 1, 100, 1, 5, false, 10, {{10, 2}}, "You Killed One Orc!", 1},
        {"only another spell harms", 1, 0, 3, 5, true, 10, {{12}}, "\"Bolt\" had no effect on group 1!", 4},
        {"twelve kills", 1, 0, 12, 13, false, 10, twelve, "You Killed A Lot Orcs!", 1},
        {"nothing rolled", 1, 0, 3, 5, false, 0, {}, "\"Bolt\" had no effect on group 1!", 4},
    };
    for (const auto& c : cases) {
        ResetAll();
        AddGuild();
        MakeUsers(c.members);
        vx::ResetMonsterGroupState();
        vx::SizeGroupTables(vx::Groups(), 8);
        vx::ResetMonsterObjects(8);
        view_.objects.clear();
        orc_ = AddKind("Orc", 31, c.bane ? 41 : -1);
        const int row = AddCombatSpell("Bolt", 0, c.perGroup, 1, c.effect, c.power);
        Fill(0, orc_, c.count);
        Party().CombatActions[0].Action = 3;
        Script(row, c.strikes);
        text_.Clear();
        EXPECT_TRUE(CastCombat(0, row)) << c.what;
        ASSERT_EQ(text_.ColouredLines().size(), 2u) << c.what;
        EXPECT_EQ(text_.ColouredLines()[1], Line(c.colour, c.line)) << c.what;
        if (c.colour == 4) {
            EXPECT_EQ(Party().CombatActions[0].Action, 1) << c.what << ": order set to fight";
            EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hits, 10) << c.what << ": the monster untouched";
        }
        EXPECT_TRUE(reports_.empty()) << c.what << ": " << reports_.front();
    }
}

TEST_F(CombatSpellTest, DrainHealsByHalfTheHitsActuallyTaken) {
    struct Case {
        int frontHits, roll, hits, maxHits, expected;
        int power; // one whose rolls reach `roll` at the caster's health
    };
    // 4 taken heal 2; 5 taken heal 2.5, halves to even; the maximum caps it.
    const Case cases[] = {
        {4, 7, 10, 20, 12, 5}, {5, 7, 10, 20, 12, 5}, {3, 3, 10, 20, 12, 3}, {8, 9, 19, 20, 20, 10}};
    for (const auto& c : cases) {
        ResetAll();
        AddGuild();
        MakeUsers(1);
        vx::ResetMonsterGroupState();
        vx::SizeGroupTables(vx::Groups(), 8);
        vx::ResetMonsterObjects(8);
        view_.objects.clear();
        orc_ = AddKind("Orc", 31);
        const int row = AddCombatSpell("Leech", 19, 1, 1, 0, c.power);
        Fill(0, orc_, 1, c.frontHits);
        Member(0).Hits = static_cast<std::int16_t>(c.hits);
        Member(0).MaxHits = static_cast<std::int16_t>(c.maxHits);
        Script(row, {{c.roll}});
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
    const std::int64_t experience = ExperienceFor({6}, 0.25f);
    ASSERT_NE(experience, ExperienceFor({6}, 1.0f)) << "the check below tells the quarter";
    Script(row, {{6}}, 1);
    EXPECT_TRUE(CastCombat(0, row, 1));
    ExpectAllDrawn();
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_EQ(companion.Hits, 8);
    EXPECT_EQ(Member(0).Experience, experience);
    EXPECT_EQ(text_.ColouredLines(),
              (std::vector<std::string>{Line(1, "\"Arin\"'s Companion #2 cast \"Leech\" on group #1!"),
                                        Line(1, "\"Arin\"'s Companion #2 damaged one Orc for 6!")}));
    EXPECT_TRUE(pauses_.halts.empty()) << "only the active character's own cast pauses";
}

TEST_F(CombatSpellTest, ACompanionsCastWithoutEffectHasItsOwnLine) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt", 0, 3, 1, 0, 0);
    Fill(0, orc_, 3);
    Member(0).Companions[0].MonsterType = orc_;
    Party().CombatActions[0].Action = 3;
    EXPECT_TRUE(CastCombat(0, row, 0));
    EXPECT_EQ(text_.ColouredLines().back(),
              Line(4, "Your Companion #1 's casting of \"Bolt\" had no effect on group 1!"));
    EXPECT_EQ(Party().CombatActions[0].Action, 3) << "a companion's cast leaves the order";
}

TEST_F(CombatSpellTest, Reach) {
    MakeUsers(2);
    const int one = AddCombatSpell("Bolt", 0, 3, 1);
    const int two = AddCombatSpell("Wave", 0, 3, 2);
    Fill(0, orc_, 2, 10, false);
    Fill(1, orc_, 2);

    EXPECT_TRUE(CastCombat(0, one));
    EXPECT_EQ(text_.ColouredLines(), std::vector<std::string>{Line(1, "\"Arin\" cast \"Bolt\" on group #1!")})
        << "the sub-group out of reach counts as one of the spell's groups";
    EXPECT_TRUE(particles_.calls.empty());
    text_.Clear();
    Script(two, {{8}});
    EXPECT_TRUE(CastCombat(0, two));
    EXPECT_EQ(text_.ColouredLines(), (std::vector<std::string>{Line(1, "\"Arin\" cast \"Wave\" on group #1!"),
                                                               Line(1, "\"Arin\" damaged one Orc for 8!")}));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, 0) << "the first target still has monsters";
    EXPECT_EQ(vx::GroupSlot(kGroup, 1).Hits, 2) << "the sub-group in reach was struck";

    text_.Clear();
    for (int i = 0; i < 2; ++i)
        view_.objects[static_cast<std::uint32_t>(Figure(1, i))].x = 14.0f;
    Member(0).SpellPoints = 50;
    EXPECT_FALSE(CastCombat(0, one));
    EXPECT_EQ(text_.ColouredLines(),
              std::vector<std::string>{Line(4, "No monsters in range for spell \"Bolt\"!")});
    EXPECT_EQ(Member(0).SpellPoints, 50) << "nothing paid";
    text_.Clear();
    EXPECT_FALSE(CastCombat(0, one, 0));
    EXPECT_TRUE(text_.ColouredLines().empty()) << "a companion's cast says nothing";

    // Bela stands beside the far monsters: she reaches them, but the party counts none in range
    // from where its leader stands.
    auto& bela = Member(1);
    bela.MazeX = 15;
    Party().CombatActions[1].TargetGroup = 0;
    text_.Clear();
    EXPECT_TRUE(CastCombat(1, one));
    EXPECT_EQ(text_.ColouredLines().back(), Line(4, "No monsters in range in group #1!"));
}

TEST_F(CombatSpellTest, CharmBindsWhileThereIsRoom) {
    MakeUsers(1);
    vx::GameUsersData().users["1"] = vx::clsUserInfo{};
    const int row = AddCombatSpell("Enthrall", 7, 3, 1, 0, 4);
    // New monsters of this kind have 5 hits, as the first.
    vx::MonsterRecord weak = vx::MonsterKind(orc_);
    weak.BaseHits = 4;
    vx::SetMonsterKind(orc_, weak);
    Fill(0, orc_, 3, 5);
    for (int slot = 1; slot < 4; ++slot)
        Member(0).Companions[static_cast<std::size_t>(slot)].MonsterType = 0;
    const std::int64_t experience = ExperienceFor({5, 5}, 1.0f);
    Script(row, {{5, 2}, {5, 1}});
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Member(0).Experience, experience) << "experience for each charm's hits";
    EXPECT_EQ(Member(0).Companions[0].MonsterType, orc_);
    EXPECT_EQ(Member(0).Companions[0].Hits, 5);
    EXPECT_EQ(text_.ColouredLines().back(), Line(1, "You  charmed One!"));
    // The second charm finds no room: it is counted back and the strikes stop.
    EXPECT_EQ(Tally(0, kCharmed), 2 * 10000);
    EXPECT_EQ(Tally(0, kKills), 0);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Kills, 2);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 1);
    ExpectAllDrawn();
    EXPECT_TRUE(reports_.empty()) << reports_.front();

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
    // Sub-group 2 stands out of reach.
    view_.objects[static_cast<std::uint32_t>(Figure(2, 0))].z = 7.5f;
    Script(row, {{10}});
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, 2) << "the first sub-group that still has monsters";
    EXPECT_EQ(vx::GroupSlot(kGroup, 2).KindIndex, orc_) << "the group is not beaten yet";

    view_.objects[static_cast<std::uint32_t>(Figure(2, 0))].z = 4.0f;
    text_.Clear();
    Script(row, {{10}});
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Party().CombatActions[0].TargetGroup, -1);
    // The beaten group's end: the victory told and the group emptied, the cursor drawn last.
    EXPECT_NE(std::find(text_.lines.begin(), text_.lines.end(), "Victory!"), text_.lines.end());
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).KindIndex, -1);
    const auto victory = std::find(text_.calls.begin(), text_.calls.end(), "AddCombatMessage -1 Victory!");
    EXPECT_NE(std::find(victory, text_.calls.end(), "RefreshCombatLabel"), text_.calls.end());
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
    Script(row, {{8}});
    EXPECT_TRUE(CastCombat(0, row));
    EXPECT_EQ(Member(0).SpellPoints, 50) << "the item's spell costs no points";
}

TEST_F(CombatSpellTest, ThroughTheDispatcherTheCombatRoutineReportsAlone) {
    MakeUsers(1);
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 2);
    Script(row, {{8}});
    fx_.dungeonLines.clear();
    EXPECT_TRUE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_TRUE(fx_.dungeonLines.empty());
    EXPECT_EQ(text_.ColouredLines().back(), Line(1, "You damaged one Orc for 8!"));
}

// Through the dispatcher a character's combat spell runs the routine with the caster, the row,
// the caller's level (the scripted roll is the one at level 0) and its group: the routine alone
// tells and pays. When the routine ends the cast, the dispatcher ends it unpaid.
TEST_F(CombatSpellTest, ThroughTheDispatcherTheRoutineGetsTheCallersReferences) {
    MakeUsers(1);
    fx_.users["1"].PlayerObjectID = 77;
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 5);
    Script(row, {{8}});
    const int cost = vx::qvcharGetSpellPoints(0, row);
    fx_.dungeonLines.clear();
    EXPECT_TRUE(Cast(0, row));
    ExpectAllDrawn();
    EXPECT_TRUE(particles_.castingSeen);
    EXPECT_EQ(text_.ColouredLines(), (std::vector<std::string>{Line(1, "You cast \"Bolt\" on group #1!"),
                                                               Line(1, "You damaged one Orc for 8!")}));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hits, 2);
    EXPECT_EQ(Member(0).SpellPoints, 50 - cost) << "paid once, by the routine";
    EXPECT_TRUE(fx_.dungeonLines.empty());
    EXPECT_EQ(level_, 0);

    for (int i = 0; i < 5; ++i)
        view_.objects[static_cast<std::uint32_t>(Figure(0, i))].x = 14.0f;
    text_.Clear();
    EXPECT_FALSE(Cast(0, row));
    EXPECT_EQ(text_.lines, std::vector<std::string>{"No monsters in range for spell \"Bolt\"!"});
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50 - cost);
}

// A companion's cast goes to the routine unchecked, even a spell of no power (a non-combat one),
// and the dispatcher draws nothing beyond what the routine draws alone.
TEST_F(CombatSpellTest, ThroughTheDispatcherACompanionsCastGoesUncheckedToTheRoutine) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 0; // knows no spell
    const int row = AddCombatSpell("Mend", 0, 3, 1, 0, 0);
    ASSERT_EQ(vx::qvcharSpellKind(row), vx::kNonCombatSpell);
    Fill(0, orc_, 3);
    Member(0).Companions[2].MonsterType = orc_;
    caster_ = 2;
    EXPECT_TRUE(Cast(0, row));
    EXPECT_TRUE(fx_.prompts.empty()) << "not the heal's target prompt";
    EXPECT_EQ(text_.ColouredLines(),
              (std::vector<std::string>{
                  Line(1, "Your Companion #3 cast \"Mend\" on group #1!"),
                  Line(4, "Your Companion #3 's casting of \"Mend\" had no effect on group 1!")}));
    EXPECT_EQ(Member(0).SpellPoints, 50);
    const std::vector<std::string> throughDispatcher = text_.calls;
    text_.Clear();
    EXPECT_TRUE(CastCombat(0, row, 2));
    EXPECT_EQ(text_.calls, throughDispatcher);
}

// A movement spell is a non-combat cast (the jump asks for its target) while no monster lives in
// the casters' group, and a combat spell once one does.
TEST_F(CombatSpellTest, ThroughTheDispatcherAMovementSpellIsNonCombatOnlyWithoutLivingMonsters) {
    MakeUsers(1);
    const int jump = AddCombatSpell("Jump", 0, 3, 1, 10, 0);
    fx_.answers = {"1"};
    EXPECT_TRUE(Cast(0, jump));
    EXPECT_EQ(handlers_.calls,
              std::vector<std::string>{"qvcharProcessSpell -1 0 " + std::to_string(jump) + " 3 0"});
    EXPECT_TRUE(text_.lines.empty());
    Fill(0, orc_, 1);
    vx::GroupSlot(kGroup, 0).Hostile = 1;
    EXPECT_TRUE(Cast(0, jump));
    EXPECT_EQ(fx_.prompts.size(), 1u);
    ASSERT_FALSE(text_.lines.empty());
    EXPECT_EQ(text_.lines.front(), "You cast \"Jump\" on group #1!");
}

// An item's combat spell (its row plus 1000) reaches the routine as the row itself, costs no
// points and uses one of the item's charges.
TEST_F(CombatSpellTest, ThroughTheDispatcherAnItemsCombatSpellUsesACharge) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 0; // would fail every own-ability test
    const int row = AddCombatSpell("Bolt");
    Fill(0, orc_, 5);
    Party().CombatActions[0].ItemSlot = 2;
    Member(0).Inventory[2].TableIndex = 0;
    Member(0).Inventory[2].Charges = 3;
    Script(row, {{8}});
    EXPECT_TRUE(vx::qvcharCastSpell(0, row + 1000, level_, caster_, kGroup, true));
    EXPECT_EQ(text_.ColouredLines(), (std::vector<std::string>{Line(1, "You cast \"Bolt\" on group #1!"),
                                                               Line(1, "You damaged one Orc for 8!")}));
    EXPECT_EQ(Member(0).Inventory[2].Charges, 2);
    EXPECT_EQ(Member(0).SpellPoints, 50);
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
    Script(row, {{10, 2}});
    EXPECT_FALSE(CastCombat(0, row));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modMainModule:qvcharCastCombatSpell!"), std::string::npos) << reports_[0];
}

} // namespace
} // namespace spelltest
