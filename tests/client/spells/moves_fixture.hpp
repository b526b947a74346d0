// A fixture for the movement spells and teleport moves: a real maze of three 8 x 6 levels, a
// choice dialog that answers from a script, and recorders for the view, the sound and
// renderer bridge and the messages sent to the server.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_leader.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/recording_maze_view.hpp"
#include "tests/client/rules/server_link_fake.hpp"
#include "tests/client/spells/spell_fixture.hpp"
#include "tests/support/party_users.hpp"
#include "tests/support/service_fakes.hpp"

namespace spelltest {

// The choice dialog: each prompt records its title, question and keyword, and is answered
// with the next scripted reply on the next turn of the event pump.
class ScriptedInteract : public forms::Form, public vx::InteractDialog {
  public:
    ScriptedInteract() : forms::Form("frmInteract") {}
    forms::Form& Window() override { return *this; }
    void SetTitle(const std::string& t) override { asked.push_back(t); }
    void SetQuestion(const std::string& q) override { asked.back() += " | " + q; }
    void SetAnswerText(const std::string&) override {}
    void Initialize() override { asked.back() += " | " + Tag(); }
    bool OnlyTarget() override { return false; }
    std::vector<std::string> asked;
    std::deque<std::string> replies;
};

class PromptPump : public vx::MultiplayerHooks {
  public:
    ScriptedInteract* dialog = nullptr;
    bool ProcessClientQueue() override {
        if (!dialog || !dialog->Visible()) return false;
        std::string reply = "-1";
        if (!dialog->replies.empty()) {
            reply = dialog->replies.front();
            dialog->replies.pop_front();
        }
        dialog->SetTag(reply);
        dialog->Hide();
        return true;
    }
};

// The sounds and the renderer bridge's calls of the moves, in one list.
class MovesRenderer : public vx::SoundServices, public vx::RendererBridge {
  public:
    std::vector<std::string> calls;
    void VXSPlayWaveObject(int sound, int) override { calls.push_back("Sound " + std::to_string(sound)); }
    void UpdateCellGroup(const std::array<std::int32_t, 3>& c, int state) override {
        calls.push_back("CellGroup " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                        std::to_string(c[2]) + " " + std::to_string(state));
    }
};

// The services with the connection and the messages to the server recorded.
class MovesServices : public rulestest::ServerLinkFake<SpellServices> {
  public:
    // The main window takes dead members out of a party of several, as its party list does.
    std::vector<int> departedDeadStates;
    // The other players are told of the party's new place as the player's movement.
    void SendPlayerMovement(int index, int move) override {
        calls.push_back("SendPlayerMovement " + std::to_string(index) + " " + std::to_string(move));
    }
    void UpdatePartyList() override {
        SpellServices::UpdatePartyList();
        auto& members = vx::Party().PartyCharacters;
        for (std::size_t i = members.size(); i-- > 0 && members.size() > 1;) {
            if (members[i].DeathState == 0) continue;
            departedDeadStates.push_back(members[i].DeathState);
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
};

// The size of the fixture's dungeon.
inline constexpr int kColumns = 8, kRows = 6, kLevels = 3;

class MovesTest : public SpellTest {
  protected:
    void SetUp() override {
        SpellTest::SetUp();
        vxtest::InstallRulesServices(moves_);
        vx::InstallService<vx::MultiplayerHooks>(&pump_);
        pump_.dialog = &dialog_;
        vx::InstallService<vx::InteractDialog>(&dialog_);
        vb::ResetRandom();
        LoadSmallMaze(kLevels, kRows, kColumns);
        // Kind 1 is plain, kind 2 blocks, kind 3 marks an anti-teleport square the party knows.
        vx::ObjectKind plain, blocking, noTeleport;
        blocking.blocking = 1;
        noTeleport.stringId = "NOTP";
        vx::Maze().objectKinds.kinds = {vx::ObjectKind{}, plain, blocking, noTeleport};
    }
    void TearDown() override {
        vx::InstallService<vx::InteractDialog>(nullptr);
        if (forms::IsFormLoaded(dialog_)) dialog_.Unload();
        vb::ResetRandom();
        SpellTest::TearDown();
    }

    // `count` members of the party at (column, row, level) facing `facing`.
    static void PlaceParty(int count, int column, int row, int level = 1, int facing = 1) {
        MakeCasters(count);
        for (int i = 0; i < count; ++i) {
            auto& c = Member(i);
            c.MazeX = static_cast<std::int16_t>(column);
            c.MazeZ = static_cast<std::int16_t>(row);
            c.MazeLevel = static_cast<std::int16_t>(level);
            c.Facing = static_cast<std::int16_t>(facing);
            c.CellGroup = 0;
            c.Hits = 20;
            c.MaxHits = 20;
        }
        vx::ResetGameUsers();
        vxtest::RegisterPartyUsers();
    }
    static vx::DungeonCell& Cell(int column, int row, int level) {
        return vx::Maze().dungeon.cells.at(static_cast<std::size_t>(
            vx::QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level))));
    }
    static void AddBlockingObjectAt(int column, int row, int level) {
        vx::MazeObject o;
        o.kind = 2;
        const auto lv = static_cast<std::int16_t>(level);
        vx::AddObject(
            lv, o,
            vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), lv));
    }
    // The party cell's modifier list as the cell-entry rules leave it.
    static void PartyCellNoTeleport() {
        vx::CellModifier m;
        m.kind = 9;
        vx::Movement().PartyCellModifiers = {m};
    }
    static std::vector<int> Position() {
        const auto& c = Member(0);
        return {c.MazeX, c.MazeZ, c.MazeLevel};
    }
    // The dead states of the members left and of those the party list took out.
    std::vector<int> DeadStates() const {
        std::vector<int> states = moves_.departedDeadStates;
        for (const auto& c : vx::Party().PartyCharacters)
            states.push_back(c.DeathState);
        return states;
    }

    MovesServices moves_;
    MovesRenderer renderer_;
    vx::ScopedService<vx::SoundServices> soundSlot_{renderer_};
    vx::ScopedService<vx::RendererBridge> bridgeSlot_{renderer_};
    mazetest::RecordingView view_;
    PromptPump pump_;
    ScriptedInteract dialog_;
    vx::RulesPartyLeader leader_;
    vx::ScopedService<vx::PartyLeader> leaderSlot_{leader_};
    vxtest::ScopedRecordingRenderer cameraSlot_{view_.exports};
};

} // namespace spelltest
