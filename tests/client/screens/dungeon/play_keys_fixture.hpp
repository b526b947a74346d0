// The player's keys over the headless main window: a party of two on a real maze of one
// 3 x 3 level of open cells in group 1 (the maze's own rules run every step), two empty monster
// groups, the real dungeon window (in the client's slot as the wiring puts it, its combat text
// drawn on a recorded view), and recorders for the view (with the renderer's pause and frame
// rate), the front end (the help page, the main menu) and the way back to the city.
#pragma once

#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/net/client_link.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_windows.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/recording_renderer_bridge.hpp"
#include "tests/support/small_maze.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// The renderer's moves, camera and pause on top of the panes' bitmaps; a view that draws at
// `fps` frames a second when set, else none.
class MovingRenderer : public BitmapRenderer, public vx::RendererMazeExports {
  public:
    explicit MovingRenderer(std::vector<std::string>& journal) : journal_(journal) {}
    std::optional<float> fps;
    HWND VXVGetHWND() override { return fps ? HWND{1} : HWND{}; }
    float VXVGetFps() override { return fps.value_or(0.0f); }
    int VXVPause(int on) override {
        journal_.push_back("VXVPause " + std::to_string(on));
        return 1;
    }
    int VXVMovePlayer(int code) override {
        journal_.push_back("VXVMovePlayer " + std::to_string(code));
        return 0;
    }
    void VXVSetCameraPos(const vxv::Location& l) override {
        journal_.push_back("VXVSetCameraPos pitch " + N(l.pitch) + " yaw " + N(l.yaw));
    }

  private:
    std::vector<std::string>& journal_;
};

// The view's text areas: each printed line's area and colour.
class TextAreaView : public vx::RendererWindowExports {
  public:
    struct Printed {
        std::uint32_t area;
        vx::screens::TextColour colour;
    };
    std::vector<Printed> printed;
    std::uint32_t VXVTextAreaInit(float, float, float, float, float, const std::array<float, 3>&,
                                  const std::string&) override {
        return next_++;
    }
    int VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                         const std::string&) override {
        printed.push_back({area, colour});
        return 1;
    }

  private:
    std::uint32_t next_ = 1;
};

// The front end's windows: the web window (the help page), the main menu and the pause.
class RecordingFrontEnd : public vx::FrontEndHooks {
  public:
    explicit RecordingFrontEnd(std::vector<std::string>& journal) : journal_(journal) {}
    bool ShowWebWindow(int topic) override {
        journal_.push_back("ShowWebWindow " + std::to_string(topic));
        return true;
    }
    bool ShowMainMenu() override {
        journal_.push_back("ShowMainMenu");
        return true;
    }
    bool ShowCombatPaused() override {
        journal_.push_back("ShowCombatPaused");
        return true;
    }
    void UnloadCombatPaused() override { journal_.push_back("UnloadCombatPaused"); }
    bool ShowPartyOptions() override {
        journal_.push_back("ShowPartyOptions");
        return true;
    }

  private:
    std::vector<std::string>& journal_;
};

// The monster groups as a step's rules ask for them: the party's group is the one fetched, no
// sub-group stands in a cell left behind, and no companion needs air.
class StepGroups : public rulestest::QuietEnvironment {
  public:
    int LastFetchedGroup() override { return 1; }
    vx::MonsterSubGroup MonsInfo(int) override { return {}; }
    void monCheckCompanionBreathing(int, int, int) override {}
};

// The dungeon window's way back to the city, recorded.
class RecordingDungeonPlay : public vx::DungeonPlayScreen {
  public:
    explicit RecordingDungeonPlay(std::vector<std::string>& journal) : journal_(journal) {}
    void ReturnToCity() override { journal_.push_back("ReturnToCity"); }

  private:
    std::vector<std::string>& journal_;
};

// The guild pane's hall of records: nothing recorded.
class EmptyRecords : public vx::WorldRecordsLink {
  public:
    float qvhalGetIndexValue(int, int) override { return 0; }
};

class PlayKeysTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        playKeys = std::make_unique<vx::screens::PlayKeys>(*main);
        ForgetShownPanes();
        // The real dungeon window: the keys find it directly, the rules reach it through the
        // slot, so the lines of both land in its combat text; the view counts as running.
        dungeonWindow = std::make_unique<vx::screens::FrmDungeonMain>(main.get());
        dungeonHooks = std::make_unique<vx::screens::FrmDungeonMainHooks>(*dungeonWindow);
        vx::InstallService<vx::DungeonHooks>(dungeonHooks.get());
        vx::ViewBridge().DungeonInitialized = true;
        main->picCharData[0].SetVisible(true);
        main->picCharData[1].SetVisible(true);
        vx::Flags().InGame = true;
        vxtest::LoadMaze(vxtest::SmallDungeon(1, 3, 3, 2));
        for (auto& cell : vx::Maze().dungeon.cells)
            cell.words[vx::WordGroup] = 1;
        vx::Maze().textures.wallKinds.assign(1, vx::WallKind{}); // the open floor's kind
        auto& groups = vx::Groups();
        groups.MonsInfoTable.assign(9, vx::MonsInfo{});
        for (auto& slot : groups.MonsInfoTable)
            slot.KindIndex = -1;
        groups.TreasureInfoTable.assign(2, vx::TreasureInfo{});
        // The party has been into the dungeon (Tab opens the automap pane), and every ability has
        // a range (F5's guild pane shows the skills).
        vxtest::WriteAutomapFile(1);
        for (auto& guild : vx::RulesData().GuildTable)
            guild.AbilityFactor.fill(1.0f);
        auto& party = vx::Party();
        party.ChestRounds.assign(2, 0);
        for (auto& order : party.CombatActions)
            order.TargetGroup = -1;
        InCity();
    }
    void InCity() {
        for (int m = 0; m < 2; ++m) {
            auto& c = Member(m);
            c.MazeLevel = 0;
            c.MazeX = c.MazeZ = 0;
            c.Facing = 1;
            c.CellGroup = 0;
        }
    }
    // The party in the maze, its cell's entry check already run there (as entering does).
    void InDungeon(int column = 2, int row = 2, int facing = 1, int group = 1) {
        for (int m = 0; m < 2; ++m) {
            auto& c = Member(m);
            c.MazeLevel = 1;
            c.MazeX = static_cast<std::int16_t>(column);
            c.MazeZ = static_cast<std::int16_t>(row);
            c.Facing = static_cast<std::int16_t>(facing);
            c.CellGroup = static_cast<std::int16_t>(group);
        }
        auto& step = vx::Movement();
        step.LastStepLevel = 1;
        step.LastStepColumn = static_cast<std::int16_t>(column);
        step.LastStepRow = static_cast<std::int16_t>(row);
        step.LastStepGroup = static_cast<std::int16_t>(group);
    }
    // A living sub-group in the party's group.
    static vx::MonsInfo& Monsters(int group, int sub, int count = 2, int hostile = 1) {
        auto& slot = vx::GroupSlot(group, sub);
        slot.KindIndex = 0;
        slot.Count = static_cast<std::int16_t>(count);
        vx::GroupSlot(group, 0).Hostile = static_cast<std::int16_t>(hostile);
        return slot;
    }
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        dungeonHooks.reset();
        dungeonWindow.reset();
        MainWindowTest::TearDown();
    }
    // The dungeon window shown as in play; taken as entered, so showing it enters nothing.
    void ShowDungeonWindow() {
        dungeonWindow->SetActivated(true);
        dungeonWindow->Show();
        dungeonWindow->SetFocus();
        forms::DoEvents();
    }
    // The dungeon window's combat text: its lines, and the colour each was drawn in.
    static std::vector<std::string> CombatLines() {
        return vx::screens::ShownDungeonText(vx::screens::kTextCombat);
    }
    std::vector<vx::screens::TextColour> CombatColours() const {
        const auto& areas = vx::ViewBridge().DungeonTextAreas;
        const auto found = areas.find(vx::screens::DungeonTextKey(vx::screens::kTextCombat, -1));
        std::vector<vx::screens::TextColour> out;
        if (found == areas.end()) return out;
        for (const auto& line : textView.printed)
            if (line.area == found->second.Handle) out.push_back(line.colour);
        return out;
    }
    bool Press(int keyCode, int shift = 0) { return playKeys->qvcharProcessKey(keyCode, shift); }
    // No pane of the main window counts as shown, so ShownPanes names what follows.
    void ForgetShownPanes() {
        main->SetActiveStatFrame(-1);
        main->SetActiveItemFrame(-1);
        main->SetActiveMessageFrame(-1);
    }
    // The panes the main window shows since ForgetShownPanes: "ShowPane 0 s" for the stat
    // panel's section s, "ShowPane 1 s" for the bottom pane's, its box visible.
    std::vector<std::string> ShownPanes() const {
        std::vector<std::string> shown;
        const auto add = [&](int pane, int section, forms::ControlArray<forms::PictureBox>& paneBoxes) {
            if (section < 0) return;
            shown.push_back("ShowPane " + std::to_string(pane) + " " + std::to_string(section));
            EXPECT_TRUE(paneBoxes[section].Visible()) << shown.back();
        };
        add(0, main->ActiveStatFrame(), main->picStatPane);
        add(1, main->ActiveItemFrame(), main->picItemPane);
        add(1, main->ActiveMessageFrame(), main->picItemPane);
        return shown;
    }
    std::vector<std::string> Lines(const std::string& prefix) const { return LinesWith(journal, prefix); }

    std::vector<std::string> journal;
    MovingRenderer moving{journal};
    vx::ScopedService<vx::RendererViewExports> movingBitmaps{moving};
    vx::ScopedService<vx::RendererMazeExports> movingSlot{moving};
    RecordingRendererBridge bridge{journal};
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    TextAreaView textView;
    vx::ScopedService<vx::RendererWindowExports> textViewSlot{textView};
    RecordingFrontEnd frontEnd{journal};
    vx::ScopedService<vx::FrontEndHooks> frontEndSlot{frontEnd};
    RecordingMainWindow mainWindow{journal};
    vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{mainWindow};
    StepGroups stepGroups;
    vx::ScopedService<vx::RulesEnvironment> stepGroupsSlot{stepGroups};
    RecordingDungeonPlay dungeonPlay{journal};
    vx::ScopedService<vx::DungeonPlayScreen> dungeonPlaySlot{dungeonPlay};
    // The rules reach the maze through its slot (a party member's cell group, say).
    vx::MazeDataRules mazeRules;
    vx::ScopedService<vx::MazeHooks> mazeSlot{mazeRules};
    EmptyRecords records;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot{records};
    // The multiplayer client without a connection: give and pickup stay in the local party.
    vx::NetUsersLink localUsers;
    vx::ScopedService<vx::UsersLink> localUsersSlot{localUsers};
    std::unique_ptr<vx::screens::PlayKeys> playKeys;
    std::unique_ptr<vx::screens::FrmDungeonMain> dungeonWindow;
    std::unique_ptr<vx::screens::FrmDungeonMainHooks> dungeonHooks;
};

} // namespace vxtest
