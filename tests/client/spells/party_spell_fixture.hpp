// A fixture for the spells that act on the party, its place in the maze and its chest:
// the spell fixture with GameUsers as the users' collection, scripted prompts, recorded
// server messages, and recording stand-ins for the view, the sounds, the dungeon window and
// the multiplayer window's log.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/recording_maze_view.hpp"
#include "tests/client/spells/spell_fixture.hpp"
#include "tests/support/service_fakes.hpp"

namespace spelltest {

// The services with the users kept in GameUsers, prompts answered from a script and
// messages to the server recorded as their fields joined by "~!:".
class PartySpellServices : public SpellServices, public vx::ServerLink {
  public:
    bool multiplayerGame = false;
    std::deque<std::string> answers; // the next InteractPrompt answers; "-1" when none is left
    std::vector<std::string> prompts;
    std::vector<std::string> sent;

    bool MultiplayerGame() override { return multiplayerGame; }
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& rest) override {
        std::string line;
        for (const auto& field : vxtest::WithCode(code, rest)) {
            if (!line.empty()) line += "~!:";
            if (!field.raw) {
                line += field.text;
                continue;
            }
            for (const auto byte : field.bytes)
                line += "<" + std::to_string(byte) + ">";
        }
        sent.push_back(line);
    }
    void SendPlayerMovement(int index, int move) override {
        calls.push_back("SendPlayerMovement " + std::to_string(index) + " " + std::to_string(move));
    }
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        prompts.push_back(title + " | " + question + " | " + tag);
        if (answers.empty()) return "-1";
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The maze view's renderer, but for the cell states set, which go with the sounds played into
// `effects`, in order.
class RecordingRenderer : public mazetest::RecordingView, public vx::SoundServices {
  public:
    std::vector<std::string> effects;
    void VXSPlayWave(int index, bool) override { effects.push_back("VXSPlayWave " + std::to_string(index)); }
    void VXSPlayWaveObject(int soundId, int variant) override {
        effects.push_back("VXSPlayWaveObject " + std::to_string(soundId) + " " + std::to_string(variant));
    }
    int VXVSetCellMisc(const vxv::Point3i& cell, int value, int type) override {
        effects.push_back("VXVSetCellMisc " + std::to_string(cell.x) + " " + std::to_string(cell.level) +
                          " " + std::to_string(cell.z) + " " + std::to_string(value) + " " +
                          std::to_string(type));
        return 1;
    }
};

class RecordingMultiplayer : public vx::MultiplayerHooks {
  public:
    std::vector<std::string> log;
    void ShowGameMessage(const std::string& text) override { log.push_back(text); }
};

// The environment of the party's spells: the fight's paralysis and the main window's calls
// recorded.
class ChestEnvironment : public SpellEnvironment {};

class PartySpellTest : public SpellTest {
  protected:
    void SetUp() override {
        SpellTest::SetUp();
        vxtest::InstallRulesServices(party_);
        rulestest::FakeEnvironment::Install(&chestEnv_);
        vx::InstallService<vx::MultiplayerHooks>(&multiplayer_);
        vx::InstallService<vx::DungeonHooks>(&breathDungeon_);
        vb::ResetRandom();
    }
    void TearDown() override {
        vb::ResetRandom();
        SpellTest::TearDown();
    }

    // A user of the game under `key`, standing at the position.
    static vx::clsUserInfo& AddUser(const std::string& key, const std::string& name, int ciIndex,
                                    int column = 0, int level = 0, int row = 0) {
        auto& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.Name = name;
        user.CharName = name + " char";
        user.CIIndex = static_cast<std::int16_t>(ciIndex);
        user.SetLocationX(static_cast<std::int16_t>(column));
        user.SetLocationY(static_cast<std::int16_t>(level));
        user.SetLocationZ(static_cast<std::int16_t>(row));
        return user;
    }
    // A user for each party member under its UserKey (1, 2, ...).
    static void AddPartyUsers() {
        for (int i = 0; i <= vx::Party().UpperBound(); ++i) {
            const auto& c = Member(i);
            AddUser(std::to_string(c.UserKey), vx::TrimmedName(c.Name), i, c.MazeX, c.MazeLevel, c.MazeZ);
        }
    }
    // The draws of a random number r that give Int(r x 100) = n.
    static float Percent(int n) { return (static_cast<float>(n) + 0.5f) / 100.0f; }

    PartySpellServices party_;
    RecordingRenderer renderer_;
    mazetest::RecordingView& view_ = renderer_;
    vxtest::ScopedRecordingRenderer rendererSlot_{renderer_};
    vx::ScopedService<vx::SoundServices> soundSlot_{renderer_};
    RecordingMultiplayer multiplayer_;
    vxtest::RecordingDungeon breathDungeon_;
    ChestEnvironment chestEnv_;
};

} // namespace spelltest
