// A fixture for the spell rules: a party, guilds and spells built in memory, a maze of one
// level, and recording stand-ins for the monster groups, the dungeon window's combat text,
// the maze's cell modifiers and the dispatcher's routes.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/service_fakes.hpp"

namespace spelltest {

// The party's group: monsters living and whether the fight has begun.
class SpellEnvironment : public rulestest::FakeEnvironment {
  public:
    int monsters = 0;
    std::int16_t engaged = 0;
    int monNumMonsters(int group) override {
        calls.push_back("monNumMonsters " + std::to_string(group));
        return monsters;
    }
    vx::MonsterSubGroup MonsInfo(int) override {
        vx::MonsterSubGroup s;
        s.Hostile = engaged;
        s.MonsterCount = static_cast<std::int16_t>(monsters);
        return s;
    }
    void SetSubGroupHostile(int slot, int hostile) override {
        calls.push_back("SetSubGroupHostile " + std::to_string(slot) + " " + std::to_string(hostile));
        engaged = static_cast<std::int16_t>(hostile);
    }
    void monShowCursor() override { calls.push_back("monShowCursor"); }
};

class RecordingMaze : public vx::MazeHooks {
  public:
    std::set<int> kinds; // modifier kinds in the party's cell
    std::vector<std::string> calls;
    int CellModifierOfKind(int kind, int, int, int) override { return kinds.count(kind) ? 0 : -1; }
    void QVmazPerceiveSquare(int kind, int sure) override {
        calls.push_back("Perceive " + std::to_string(kind) + " " + std::to_string(sure));
    }
    void QVSetCharSight(int index) override { calls.push_back("QVSetCharSight " + std::to_string(index)); }
    void QVSetHeightOffset(int index) override {
        calls.push_back("QVSetHeightOffset " + std::to_string(index));
    }
};

// The rules' recording services with the dungeon window's message line recorded too.
class SpellServices : public rulestest::FakeServices {
  public:
    std::vector<std::string> dungeonLines;
    void ShowDungeonMessage(const std::string& text) override { dungeonLines.push_back(text); }
};

// Records each route taken; answers and target changes come from its members.
class RecordingRoutes : public vx::SpellRoutes {
  public:
    std::vector<std::string> calls;
    bool effectAnswer = true;
    bool combatAnswer = true;
    int setTarget = 0; // applied when not 0
    bool announce = false;
    bool sawFlag = false;         // CastingInProgress while the route ran
    std::function<void()> during; // runs inside the effect handler
    bool RunEffect(vx::SpellCast& cast) override {
        sawFlag = vx::Casting().CastingInProgress;
        if (during) during();
        calls.push_back("Effect " + std::to_string(cast.effect) + (cast.wholeParty ? " party" : "") +
                        " level " + std::to_string(cast.level));
        if (setTarget != 0) cast.target = setTarget;
        cast.announced = announce;
        return effectAnswer;
    }
    bool qvcharCastCombatSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster,
                               int& group) override {
        sawFlag = vx::Casting().CastingInProgress;
        calls.push_back("Combat " + std::to_string(character) + " " + std::to_string(spell) + " " +
                        std::to_string(spellLevel) + " " + std::to_string(caster) + " " +
                        std::to_string(group));
        return combatAnswer;
    }
};

class SpellTest : public rulestest::GameRulesTest {
  protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        vxtest::InstallRulesServices(svc_);
        rulestest::FakeEnvironment::Install(&spellEnv_);
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        vx::InstallService<vx::MazeHooks>(&maze_);
        vx::InstallService<vx::SpellRoutes>(&routes_);
        vxtest::InstallOwnSpellEffects();
        auto& dungeon = vx::Maze().dungeon;
        dungeon.header.levelCount = 3;
        dungeon.levels.assign(4, vx::DungeonLevel{});
        for (auto& level : dungeon.levels) {
            level.columns = 20;
            level.rows = 16;
        }
        AddGuild();
        AddGuild();
    }
    void TearDown() override {
        vx::InstallService<vx::SpellRoutes>(nullptr);
        vx::ResetServiceSlots();
        GameRulesTest::TearDown();
        vx::InstallService<vx::RulesEnvironment>(nullptr);
    }

    // A spell row; by default a non-combat spell (no power) of class 15 taught by guild 0 at 1.
    static int AddSpellRecord(vx::SpellRecord record) {
        auto& spells = vx::Tables().spells;
        return Append(spells.SpellTable, spells.SpellCount, vx::ToSpellTableEntry(record));
    }
    static vx::SpellRecord Plain(const std::string& name, int effect = 26) {
        vx::SpellRecord s;
        s.Name = name;
        s.Class = 15;
        s.Level = 1;
        s.EffectCode = static_cast<std::int16_t>(effect);
        s.GuildLevel[0] = 1;
        s.GuildFactor[0] = 1;
        s.ResistanceKind = -1;
        return s;
    }
    static vx::SpellRecord Combat(const std::string& name) {
        auto s = Plain(name, 0);
        s.Class = 0;
        s.Power = 10;
        return s;
    }

    // `count` members in the dungeon, each a level-`guildLevel` member of guild 0.
    static void MakeCasters(int count, int guildLevel = 5, int spellPoints = 50) {
        MakeParty(count);
        for (int i = 0; i < count; ++i) {
            auto& c = Member(i);
            c.MazeLevel = 1;
            c.MazeX = 3;
            c.MazeZ = 4;
            c.CellGroup = 7;
            c.SpellPoints = static_cast<std::int16_t>(spellPoints);
            c.Guilds[0].Level = static_cast<std::int16_t>(guildLevel);
            c.UserKey = static_cast<std::int16_t>(i + 1);
        }
        for (auto& order : vx::Party().CombatActions) {
            order.ItemSlot = -1;
            order.Spell = 0;
        }
    }

    SpellServices svc_;
    SpellEnvironment spellEnv_;
    vxtest::RecordingDungeon dungeon_;
    RecordingMaze maze_;
    RecordingRoutes routes_;
};

} // namespace spelltest
