// A monster sub-group's turn in a small scene: the monster scene's view and tables, a
// recording fake of the monster-combat operations, a recording dungeon window with its combat
// timer running, a sound library that keeps what it plays, a settable clock whose pauses run one
// scripted server message, and a party member standing beside the sub-group's figure.
#pragma once

#include <algorithm>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/group_combat_turn.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/scripted_rolls.hpp"
#include "tests/support/silent_sound_library.hpp"

namespace monstertest {

// The monster-combat operations, scripted and recorded.
class RecordingCombat : public vx::MonsterCombatServices {
  public:
    std::deque<int> spells; // monCastSpell's answers; -1 when empty
    int spellsAsked = 0;
    std::vector<std::string> blows; // "character sub index target damage group"
    std::function<void(int target, int damage)> onBlow;

    bool monMonsterAttack2(int& character, int& sub, vx::AttackReports&, int& index, int& target, int& damage,
                           int& group) override {
        blows.push_back(std::to_string(character) + " " + std::to_string(sub) + " " + std::to_string(index) +
                        " " + std::to_string(target) + " " + std::to_string(damage) + " " +
                        std::to_string(group));
        if (onBlow) onBlow(target, damage);
        return true;
    }
    int monCastSpell(int) override {
        ++spellsAsked;
        if (spells.empty()) return -1;
        const int spell = spells.front();
        spells.pop_front();
        return spell;
    }
};

// Each pause runs one server message: the clock moves on by the pause, then the scripted
// message (once) does its work.
class TurnPump : public vx::MultiplayerHooks {
  public:
    int pauses = 0;
    std::function<void()> message;
    bool ProcessClientQueue() override {
        ++pauses;
        vb::AdvanceClock(0.25);
        if (message) {
            auto run = std::move(message);
            message = nullptr;
            run();
        }
        return true;
    }
};

// Keeps each sound played as its number, "/1" added for the second variant.
class TurnSounds : public vxtest::SilentSoundLibrary {
  public:
    std::vector<std::string> played;
    std::map<std::int32_t, std::string> files;
    std::int32_t next = 100;

    std::int32_t VXSLoadWAVFile(const std::string& name) override {
        files[++next] = name;
        return next;
    }
    std::int32_t VXSPlay(std::int32_t handle, float, const vx::SoundVector&,
                         const vx::SoundVector&) override {
        // "s<n>a.wav" or "s<n>b.wav"
        const std::string& name = files[handle];
        const std::string number = name.substr(1, name.size() - 6);
        played.push_back(name[name.size() - 5] == 'b' ? number + "/1" : number);
        return 1;
    }
};

// The sound numbers of the test kinds' sets.
inline constexpr int kAttackSet = 61, kHurtSet = 62, kHitSet = 63, kCastSound = 65;
// The front monster's figure and the member's, and the companions' (slot added).
inline constexpr std::int32_t kMonsterFigure = 801, kMemberFigure = 500, kCompanionFigures = 600;
inline constexpr int kGroup = 1;
// A kind's temperament: a timid one flees sooner, a fearless one never and draws no flight rolls.
inline constexpr std::uint8_t kTimid = 0, kSteady = 1, kFearless = 2;
inline vx::MonsterRecord WithTemperament(vx::MonsterRecord kind, std::uint8_t temperament) {
    kind.Temperament = temperament;
    return kind;
}

using vxtest::Roll;
// Scripted draws, one run after another.
inline std::vector<float> Then(std::vector<float> first, const std::vector<float>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

class MonsterTurnTest : public MonsterSceneTest {
  protected:
    void SetUp() override {
        MonsterSceneTest::SetUp();
        vb::SetClock(45000.5);
        vx::InstallService<vx::MonsterCombatServices>(&combat_);
        vx::InstallService<vx::RulesEnvironment>(&environment_);
        dungeon_.timerOn = true;
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        vx::InstallService<vx::MultiplayerHooks>(&pump_);
        vx::InstallService<vx::SoundLibrary>(&sounds_);
        auto& table = vx::Tables().sound;
        table.SoundCount = 80;
        table.SoundDefTable.assign(80, vx::SoundDefRecord{});
        for (int i = 1; i < 80; ++i) {
            table.SoundDefTable[static_cast<std::size_t>(i)].FileName0 = "s" + std::to_string(i) + "a.wav";
            table.SoundDefTable[static_cast<std::size_t>(i)].FileName1 = "s" + std::to_string(i) + "b.wav";
        }
        vx::SoundEffects().SoundSlots.assign(80, {0, 0});
        vx::Flags().SoundStarted = true;
        vx::Lifecycle().SoundDataLoaded = true;

        vx::RaceRecord race;
        race.Size = 2;
        vx::RulesData().RaceTable = {race, race};
        vx::RulesData().GuildTable.assign(2, vx::GuildRecord{});

        auto& party = vx::Party();
        party.ChestRounds.assign(5, 0);
        party.CombatActions[0].TargetGroup = 0;
        MakeMember(Leader(), "Aldo", 7);

        goblin_ = AddKind(Goblin());
        vx::GroupSlot(kGroup, 0) = Front(goblin_, 3);
        PlaceMonster(mv_, kGroup, 0, kMonsterFigure, {0, 0, 0});
    }
    void TearDown() override {
        vx::InstallService<vx::MonsterCombatServices>(nullptr);
        vx::InstallService<vx::RulesEnvironment>(nullptr);
        vx::InstallService<vx::DungeonHooks>(nullptr);
        vx::InstallService<vx::MultiplayerHooks>(nullptr);
        vx::InstallService<vx::SoundLibrary>(nullptr);
        vb::UseSystemClock();
        MonsterSceneTest::TearDown();
    }

    // A member at the party's cell, unhurt, level 10 in its guild, without companions, with
    // its user and figure.
    static void MakeMember(vx::CharacterRecord& c, const std::string& name, std::int16_t key) {
        c.Name = vx::PadText(name, 30);
        c.Hits = c.MaxHits = 100;
        c.MazeX = c.MazeZ = c.MazeLevel = 1;
        c.CellGroup = kGroup;
        c.UserKey = key;
        c.CurrentGuild = 0;
        c.Guilds[0].Level = 10;
        c.CarriedCharacter = -1;
        for (auto& companion : c.Companions)
            companion.MonsterType = -1;
        vx::GameUsersData().users[std::to_string(key)].PlayerObjectID = kMemberFigure + key - 7;
    }
    // A second member, not the active one.
    static vx::CharacterRecord& AddMember(const std::string& name) {
        auto& party = vx::Party();
        party.PartyCharacters.emplace_back();
        MakeMember(party.PartyCharacters.back(), name, 8);
        party.CombatActions[1].TargetGroup = 0;
        return party.PartyCharacters.back();
    }
    // A companion of the leader in `slot`, its figure at `at`.
    static vx::CompanionEntry& AddCompanion(int slot, int kind, std::int16_t hits, const vx::ViewPoint& at,
                                            RecordingMonsterView& view) {
        auto& companion = Leader().Companions[static_cast<std::size_t>(slot)];
        companion.MonsterType = static_cast<std::int16_t>(kind);
        companion.Hits = companion.MaxHits = hits;
        companion.Defence = 0;
        const std::int32_t figure = kCompanionFigures + slot;
        vx::GameUsersData().users["7"].Companions[std::to_string(slot)].ObjectID = figure;
        view.positions[static_cast<std::uint32_t>(figure)] = {at[0], at[1], at[2]};
        return companion;
    }

    static vx::MonsterRecord Goblin() {
        vx::MonsterRecord k = Kind("Goblin", 10);
        k.Level = 4;
        k.BaseHits = 40;
        k.AvgAttack = 100;
        k.Blows = 1;
        k.Size = 2;
        k.Stats[0] = 10;
        k.EncounterLevel = 1;
        k.Temperament = kFearless; // the tests of flight choose another
        k.AttackSounds = {kAttackSet, kAttackSet, kAttackSet};
        k.HurtSounds = {kHurtSet, kHurtSet, kHurtSet};
        k.HitSounds = {kHitSet, kHitSet, kHitSet};
        return k;
    }
    static vx::MonsInfo Front(int kind, int count) {
        vx::MonsInfo m = SubGroup(kind, count);
        m.Attack = 100;
        m.Hits = m.MaxHits = 40;
        m.Hostile = 1;
        return m;
    }
    static vx::MonsInfo& Slot() { return vx::GroupSlot(kGroup, 0); }
    // Replaces the sub-group's kind (the kind's row is rewritten in place).
    void SetKind(const vx::MonsterRecord& kind) { vx::SetMonsterKind(goblin_, kind); }

    // A spell row of the loaded table; returns its row.
    static int AddSpell(const vx::SpellRecord& spell) {
        auto& spells = vx::Tables().spells;
        const int row = spells.SpellCount;
        spells.SpellTable.resize(static_cast<std::size_t>(row) + 2);
        spells.SpellTable[static_cast<std::size_t>(row)] = vx::ToSpellTableEntry(spell);
        spells.SpellCount = static_cast<std::int16_t>(row + 1);
        return row;
    }

    bool Turn(int character = 0, int sub = 0) { return vx::monMonsterAttack(character, sub, kGroup); }
    const std::vector<std::string>& Log() const { return link_.log; }
    // Whether the group's fight ended: its end announces the victory.
    bool FightEnded() const {
        return std::find(dungeon_.lines.begin(), dungeon_.lines.end(), "Victory!") != dungeon_.lines.end();
    }

    RecordingCombat combat_;
    vx::MonsterRulesEnvironment environment_;
    vxtest::RecordingDungeon dungeon_;
    TurnPump pump_;
    TurnSounds sounds_;
    int goblin_ = 0;
};

} // namespace monstertest
