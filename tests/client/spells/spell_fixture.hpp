// A fixture for the spell rules: a party, guilds and spells built in memory, a real maze of
// three 20 x 16 levels with the party's automap file, the real monster group tables, and
// recording stand-ins for the rules' environment and the dungeon window.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/small_maze.hpp"
#include "tests/support/temp_dir.hpp"

namespace spelltest {

// What the rules and the maze (below the monsters) ask of the monster groups, answered from the
// real group tables by the monsters' own environment.
class SpellEnvironment : public rulestest::FakeEnvironment {
  public:
    int monNumMonsters(int group) override { return groups_.monNumMonsters(group); }
    vx::MonsterSubGroup MonsInfo(int slot) override { return groups_.MonsInfo(slot); }
    void SetSubGroupHostile(int slot, int hostile) override { groups_.SetSubGroupHostile(slot, hostile); }
    void monShowCursor() override { groups_.monShowCursor(); }
    // The group of the party's new square, which a move ends with.
    int LastFetchedGroup() override { return groups_.LastFetchedGroup(); }
    // The companions' breath is the monsters' concern; the cell entry asks it on dry land.
    void monCheckCompanionBreathing(int, int, int) override {}
    // Entering a group's area: the party's groups are the spells' own members.
    void monCheckGroupInfo(int, const std::array<float, 3>&) override {}

  private:
    vx::MonsterRulesEnvironment groups_;
};

// The rules' recording services with the dungeon window's message line recorded too.
class SpellServices : public rulestest::FakeServices {
  public:
    std::vector<std::string> dungeonLines;
    void ShowDungeonMessage(const std::string& text) override { dungeonLines.push_back(text); }
};

class SpellTest : public rulestest::GameRulesTest {
  protected:
    static constexpr int kCasterGroup = 7;

    void SetUp() override {
        GameRulesTest::SetUp();
        vxtest::InstallRulesServices(svc_);
        rulestest::FakeEnvironment::Install(&spellEnv_);
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        vx::InstallService<vx::MazeHooks>(&maze_);
        vxtest::InstallOwnSpellEffects();
        vx::Folders() = vx::DataFolders{dir_.folder() + "System/", "Vexmor/"};
        LoadSmallMaze(3, 16, 20);
        vxtest::WriteAutomapFile(1);
        SizeMonsterTables();
        AddGuild();
        AddGuild();
    }
    void TearDown() override {
        vx::CloseAutomapFile();
        vx::ResetServiceSlots();
        GameRulesTest::TearDown();
        vx::InstallService<vx::RulesEnvironment>(nullptr);
    }

    // The game state reset, the monster group tables sized again as the fixture has them.
    static void ResetWorld() {
        ResetAll();
        SizeMonsterTables();
    }
    static void SizeMonsterTables() {
        vx::SizeGroupTables(vx::Groups(), 8);
        vx::ResetMonsterObjects(8);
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
            c.CellGroup = kCasterGroup;
            c.SpellPoints = static_cast<std::int16_t>(spellPoints);
            c.Guilds[0].Level = static_cast<std::int16_t>(guildLevel);
            c.UserKey = static_cast<std::int16_t>(i + 1);
        }
        for (auto& order : vx::Party().CombatActions) {
            order.ItemSlot = -1;
            order.Spell = 0;
        }
    }

    // The loaded maze: `levels` levels of `rows` x `columns` open cells, with the open floor's
    // wall kind.
    static void LoadSmallMaze(int levels, int rows, int columns) {
        vxtest::LoadMaze(vxtest::SmallDungeon(levels, rows, columns));
        vx::Maze().textures.wallKinds.assign(1, vx::WallKind{});
    }
    // The casters' group 7: `count` living monsters in its first sub-group, which have begun
    // the fight (hostile 1) or not (0).
    static void GroupMonsters(int count, int hostile = 0) {
        auto& monsters = vx::Tables().monsters;
        if (monsters.MonsterCount == 0) {
            vx::MonsterRecord kind;
            kind.Name = "Gnoll";
            kind.Level = 1;
            Append(monsters.MonsterTable, monsters.MonsterCount, vx::ToMonsterTableEntry(kind));
        }
        vx::MonsInfo& first = vx::GroupSlot(kCasterGroup, 0);
        first.KindIndex = first.ShownKindIndex = 0;
        first.Count = static_cast<std::int16_t>(count);
        first.Hostile = static_cast<std::int16_t>(hostile);
    }
    // Whether the casters' group has begun the fight.
    static std::int16_t Engaged() { return vx::GroupSlot(kCasterGroup, 0).Hostile; }
    // Whether the monster list and the combat cursor were drawn, and which was drawn last.
    bool ListDrawn() const { return Drawn("ClearDungeonText 4 ") > 0; }
    long Drawn(const std::string& prefix) const {
        return std::count_if(dungeon_.calls.begin(), dungeon_.calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    long CursorDraws() const { return Drawn("RefreshCombatLabel"); }
    bool CursorDrawnLast() const {
        return !dungeon_.calls.empty() && dungeon_.calls.back() == "RefreshCombatLabel";
    }

    // Where the party last entered a cell: column, row, level.
    static std::vector<int> LastStep() {
        const auto& m = vx::Movement();
        return {m.LastStepColumn, m.LastStepRow, m.LastStepLevel};
    }
    // A modifier of `kind` in the cell.
    static void AddModifierAt(int kind, int column, int row, int level) {
        vx::CellModifier m;
        m.kind = static_cast<std::int16_t>(kind);
        const auto lv = static_cast<std::int16_t>(level);
        vx::AddModifier(
            lv, m,
            vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), lv));
    }
    // Object kinds named by the string ids, numbered 1, 2, ... (the markers the party may leave
    // on the squares it perceives: "AMAGIC", "NOTP", ...).
    static void DefineObjectKinds(const std::vector<std::string>& ids) {
        auto& kinds = vx::Maze().objectKinds.kinds;
        kinds.assign(1, vx::ObjectKind{});
        for (const auto& id : ids) {
            vx::ObjectKind kind;
            kind.stringId = id;
            kinds.push_back(kind);
        }
    }
    // The kinds of the objects in the cell, in the cell's order.
    static std::vector<int> ObjectKindsAt(int column, int row, int level) {
        const auto lv = static_cast<std::int16_t>(level);
        std::vector<vx::MazeObject> objects;
        std::vector<std::int32_t> ids;
        const int count = vx::GetObjects(
            lv, objects, ids,
            vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), lv));
        std::vector<int> kinds;
        for (int i = 0; i < count; ++i)
            kinds.push_back(objects[static_cast<std::size_t>(i)].kind);
        return kinds;
    }

    vxtest::TempDir dir_;
    SpellServices svc_;
    SpellEnvironment spellEnv_;
    vxtest::RecordingDungeon dungeon_;
    vx::MazeDataRules maze_;
};

} // namespace spelltest
