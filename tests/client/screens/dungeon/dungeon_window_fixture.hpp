// The dungeon screen made headless inside the main window, over a small real maze of three
// levels of 4 x 4 open cells (its automap file there, the party has been to level 1) whose own
// rules run every step, with the real tables of its five monster groups, and one journal shared
// by recorders of what the maze and the rules ask of the monster groups, the main window, the
// renderer bridge, the sounds and the city; the renderer's exports recorded apart. The view
// counts as prepared, so entering needs no renderer library.
#pragma once

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/monster_record.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/scripted_rolls.hpp"
#include "tests/support/small_maze.hpp"

#include <map>

namespace vxtest {

using Journal = std::vector<std::string>;

inline std::string Place(const std::array<float, 3>& p) {
    return "(" + N(p[0]) + "," + N(p[1]) + "," + N(p[2]) + ")";
}

// What the maze and the rules (below the monsters) ask of the monster groups: the sub-groups
// read from the real group tables by the monsters' own environment, the other calls journaled.
class JournalMonsters : public rulestest::QuietEnvironment {
  public:
    explicit JournalMonsters(Journal& j) : j_(j) {}
    vx::MonsterSubGroup MonsInfo(int slot) override { return groups_.MonsInfo(slot); }
    void monCheckGroupInfo(int group, const std::array<float, 3>& p) override {
        j_.push_back("monCheckGroupInfo " + std::to_string(group) + " " + Place(p));
    }
    void monShowMonsters(int group) override { j_.push_back("monShowMonsters " + std::to_string(group)); }
    void monCheckCompanionBreathing(int member, int slot, int mode) override {
        j_.push_back("breathing " + std::to_string(member) + " " + std::to_string(slot) + " " +
                     std::to_string(mode));
    }
    int LastFetchedGroup() override { return 0; }
    int monNumMonsters(int group) override {
        j_.push_back("monNumMonsters " + std::to_string(group));
        if (onCount) onCount();
        return 0;
    }
    std::function<void()> onCount;
    // A sub-group's blow that the rules' attack hands to the monsters' turn.
    void monMonsterAttack(int member, int subGroup, int group) override {
        j_.push_back("monMonsterAttack " + std::to_string(member) + " " + std::to_string(subGroup) + " " +
                     std::to_string(group));
        if (onBlow) onBlow();
    }
    std::function<void()> onBlow;

  private:
    Journal& j_;
    vx::MonsterRulesEnvironment groups_;
};

class JournalBridge : public vx::RendererBridge {
  public:
    explicit JournalBridge(Journal& j) : j_(j) {}
    void SetCameraView() override { j_.push_back("SetCameraView"); }
    // As the view's bridge answers: from the view bridge's state.
    bool DungeonRegistered() override { return vx::ViewBridge().DungeonRegistered; }

  private:
    Journal& j_;
};

class JournalCity : public vx::CityHooks {
  public:
    explicit JournalCity(Journal& j) : j_(j) {}
    void ActivateCity(bool returning) override { j_.push_back("ActivateCity " + std::to_string(returning)); }

  private:
    Journal& j_;
};

// The renderer's exports recorded; the maze's size can be refused (the view's data then
// cannot be installed).
class DungeonViewExports : public RecordingRendererExports {
  public:
    explicit DungeonViewExports(Journal& steps) : steps_(steps) {}
    bool refuseMaze = false;
    // The view runs as the renderer library answers: from the program's flag.
    bool ViewStarted() override { return vx::Flags().RendererStarted; }
    // The camera's moves go into the window's journal too, in order with its steps.
    void VXVSetCameraPos(const vxv::Location& l) override {
        RecordingRendererExports::VXVSetCameraPos(l);
        steps_.push_back("VXVSetCameraPos " + N(l.x) + " " + N(l.y) + " " + N(l.z) + " " + N(l.yaw));
    }
    int VXVSetBorderTexture(int texture) override {
        calls.push_back("VXVSetBorderTexture " + std::to_string(texture));
        return 1;
    }
    int VXVSetMazeDimensions(const vxv::Point3i& size) override {
        if (refuseMaze) vb::Raise(5, "the maze does not fit the view");
        return RecordingRendererExports::VXVSetMazeDimensions(size);
    }

  private:
    Journal& steps_;
};

class DungeonWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        vxtest::LoadMaze(vxtest::SmallDungeon(3, 4, 4, 5));
        vx::Maze().textures.wallKinds.assign(1, vx::WallKind{}); // the open floor's kind
        vxtest::WriteAutomapFile(1);
        vx::ViewBridge().DungeonInitialized = true;
        vx::ViewBridge().DungeonRegistered = true;
        vx::Party().PartyCharacters.resize(1);
        vx::Party().PartyTimeMarks.assign(5, 0);
        vx::SizeGroupTables(vx::Groups(), 5);
        vx::ResetMonsterObjects(5);
        PlaceParty(2, 3, 1, 2);
        dungeon = std::make_unique<vx::screens::FrmDungeonMain>(main.get());
        hooks = std::make_unique<vx::screens::FrmDungeonMainHooks>(*dungeon);
        vx::InstallService<vx::DungeonHooks>(hooks.get());
    }
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        if (dungeon->Loaded()) dungeon->Unload();
        dungeon.reset();
        MainWindowTest::TearDown();
    }
    // Every cell of the level in the group.
    static void SetLevelGroup(int level, int group) {
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= 4; ++column)
                vx::CellAt(column, row, level).words[vx::WordGroup] = static_cast<std::int16_t>(group);
    }
    // Sub-group 0 of the group: `count` monsters of kind row `kind` (-1: none), hostile or not.
    // The kind is far quicker than the party: a strike on entering wins the Dexterity contest
    // whatever the roll.
    static void SetFirstSubGroup(int group, int kind, int count, int hostile) {
        auto& monsters = vx::Tables().monsters;
        while (monsters.MonsterCount <= kind) {
            monsters.MonsterTable.insert(monsters.MonsterTable.begin() + monsters.MonsterCount,
                                         vx::MonsterTableEntry{});
            ++monsters.MonsterCount;
        }
        if (kind >= 0) {
            vx::MonsterRecord nimble;
            nimble.Stats[vxtest::kDexterity] = 30;
            monsters.MonsterTable[static_cast<std::size_t>(kind)] = vx::ToMonsterTableEntry(nimble);
        }
        vx::MonsInfo& first = vx::GroupSlot(group, 0);
        first = vx::BlankMonsInfo();
        first.KindIndex = first.ShownKindIndex = static_cast<std::int16_t>(kind);
        first.Count = static_cast<std::int16_t>(count);
        first.Hostile = static_cast<std::int16_t>(hostile);
    }
    static void PlaceParty(int x, int z, int level, int facing) {
        auto& leader = vx::Party().Member(0);
        leader.MazeX = static_cast<std::int16_t>(x);
        leader.MazeZ = static_cast<std::int16_t>(z);
        leader.MazeLevel = static_cast<std::int16_t>(level);
        leader.Facing = static_cast<std::int16_t>(facing);
    }
    // The journal's lines from the first that begins with `first` on.
    std::vector<std::string> JournalFrom(const std::string& first) const {
        for (auto it = journal.begin(); it != journal.end(); ++it)
            if (it->rfind(first, 0) == 0) return {it, journal.end()};
        return {};
    }
    std::vector<std::string> CombatLines() const {
        std::vector<std::string> out;
        for (const auto& [area, lines] : view.printed)
            if (vx::ViewBridge().DungeonTextAreas.count("X2") &&
                vx::ViewBridge().DungeonTextAreas.at("X2").Handle == area)
                out = lines;
        return out;
    }

    Journal journal;
    JournalMonsters monsters{journal};
    vx::ScopedService<vx::RulesEnvironment> monstersSlot{monsters};
    vx::GameRuleHooks rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    // The rules reach the maze through its slot.
    vx::MazeDataRules mazeRules;
    vx::ScopedService<vx::MazeHooks> mazeSlot{mazeRules};
    RecordingMainWindow mainWindow{journal};
    vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{mainWindow};
    JournalBridge bridge{journal};
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    JournalCity city{journal};
    vx::ScopedService<vx::CityHooks> citySlot{city};
    DungeonViewExports view{journal};
    vxtest::ScopedRecordingRenderer viewSlot{view};
    std::unique_ptr<vx::screens::FrmDungeonMain> dungeon;
    std::unique_ptr<vx::screens::FrmDungeonMainHooks> hooks;
};

} // namespace vxtest
