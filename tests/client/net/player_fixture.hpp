// A connected client with three other players in the game, for the party and the requests
// between players: every message sent and every line written is recorded, the choice dialog
// answers from a script, the clock is set. This client is player 1 ("Ann"); Bob (2), Cid (3)
// and Dee (4) are the others. A 3 x 3 maze level is loaded whose cells are group 4, but the
// middle row, group 9.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/service_fakes.hpp"

namespace playertest {

inline constexpr std::int64_t kGold = vb::kCurrencyScale;
inline constexpr double kMorning = 46000.25;

// The choice dialog and the windows of the party: prompts answered from `answers`, the
// carry line and refreshes recorded.
class PartyWindows : public vx::PartyPanes, public vx::ChoiceDialogs {
  public:
    std::deque<std::string> answers;
    std::vector<std::string> prompts; // "TAG title: question"
    std::string carryLine = "(never set)";
    std::vector<std::string> calls;
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        prompts.push_back(tag + " " + title + ": " + question);
        if (answers.empty()) return "-1";
        std::string next = answers.front();
        answers.pop_front();
        return next;
    }
    void SetCarryLine(const std::string& text) override { carryLine = text; }
    void UpdatePartyList() override { calls.push_back("UpdatePartyList"); }
    void UpdatePartyInfo() override { calls.push_back("UpdatePartyInfo"); }
    void RefreshStats(bool, int part) override { calls.push_back("RefreshStats " + std::to_string(part)); }
};

// The multiplayer client's users link with its state sending recorded.
class PlayerLink : public vx::NetUsersLink {
  public:
    int userInfoSent = 0;
    std::vector<int> moves;
    void SendUserInfo() override { ++userInfoSent; }
    void SendPlayerMovement(int, int move) override { moves.push_back(move); }
};

class PlayerFixture : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vb::SetClock(kMorning);
        auto& flags = vx::Flags();
        flags.InGame = true;
        flags.Connected = true;
        flags.RendererDataLoaded = true;
        auto& net = vx::NetState();
        net.mpClientState = vx::kLoggedIn;
        net.mpOwnConnectionID = 1;
        auto& me = Me();
        me.Name = vx::PadText("Ann", 30);
        me.UserKey = 1;
        me.MultiplayerCharacter = 1;
        me.MazeX = 2;
        me.MazeZ = 1;
        me.MazeLevel = 1;
        me.CellGroup = 4;
        me.Facing = 1;
        me.CarriedCharacter = -1;
        me.Gold = 100 * kGold;
        me.Attributes[3] = 10; // Constitution: a raise chance of 60
        User("1", "ann", "Ann", 4, {2, 1, 1});
        User("2", "bob", "Bob", 4, {2, 1, 1});
        User("3", "cid", "Cid", 4, {2, 1, 1});
        User("4", "dee", "Dee", 9, {2, 2, 1});
        LoadMaze();
    }
    void TearDown() override {
        vx::ResetGameState();
        vb::UseSystemClock();
    }

    static vx::CharacterRecord& Me() { return vx::Party().Member(0); }
    static vx::clsUserInfo& User(const std::string& key) { return vx::GameUser(key); }
    static void User(const std::string& key, const std::string& name, const std::string& charName,
                     std::int16_t group, std::array<std::int16_t, 3> place) {
        auto& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.Name = name;
        user.CharName = charName;
        user.ConnectionID = std::stoi(key);
        user.InGame = true;
        user.SetLocationX(place[0]);
        user.SetLocationZ(place[1]);
        user.SetLocationY(place[2]);
        user.SetGroup(group);
    }
    // Rows 1 and 3 are group 4, row 2 group 9.
    static void LoadMaze() {
        auto& tables = vx::Maze().dungeon;
        tables.header.levelCount = 1;
        tables.levels.assign(2, vx::DungeonLevel{});
        tables.levels[1].rows = 3;
        tables.levels[1].columns = 3;
        tables.levelFirstCell.assign(2, 1);
        tables.cells.assign(10, vx::DungeonCell{});
        for (int i = 1; i <= 9; ++i)
            tables.cells[static_cast<std::size_t>(i)].words[vx::WordGroup] = (i >= 4 && i <= 6) ? 9 : 4;
    }
    // A spell in the table: row 0, its number and effect code.
    static void RaiseSpell(std::int16_t number, std::int16_t effect) {
        vx::SpellRecord raise;
        raise.Name = vx::PadText("Stir the Fallen", 30);
        raise.Number = number;
        raise.EffectCode = effect;
        auto& spells = vx::Tables().spells;
        spells.SpellTable = {vx::ToSpellTableEntry(raise), {}};
        spells.SpellCount = 1;
    }
    // The party's members and leader as the server made them.
    static void Party(std::vector<std::string> members, const std::string& leader) {
        auto& info = vx::Party().PartyInfo;
        info.SetMembers(std::move(members));
        info.Leader = leader;
    }

    // A message from the server through the dispatcher, its fields as texts.
    vx::DispatchResult Receive(int code, std::initializer_list<std::string> fields) {
        return vx::DispatchServerMessage(vx::ServerMessageText(code, vx::TextFields(fields)));
    }
    vx::DispatchResult Receive(int code, const std::vector<vx::MessageField>& fields) {
        return vx::DispatchServerMessage(vx::ServerMessageText(code, fields));
    }
    // The messages sent, each as its fields' texts joined by "/" (raw bytes as "<n bytes>").
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& message : link_.sent) {
            std::string line;
            for (const auto& field : message) {
                if (!line.empty()) line += "/";
                line += field.raw ? "<" + std::to_string(field.bytes.size()) + " bytes>" : field.text;
            }
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> Lines() const { return log_.Texts(); }
    void Forget() {
        link_.sent.clear();
        log_.lines.clear();
        windows_.calls.clear();
        errors_.reports.clear();
    }

    vxtest::RecordingServerLink link_;
    vxtest::RecordingMessageLog log_;
    vxtest::RecordingMessageBoxes boxes_;
    vxtest::RecordingErrorReporter errors_;
    vxtest::RecordingDungeon dungeon_;
    vxtest::RecordingRendererExports view_;
    PartyWindows windows_;
    PlayerLink users_;
    vx::ScopedService<vx::ServerLink> linkSlot_{link_};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
    vx::ScopedService<vx::MessageBoxes> boxSlot_{boxes_};
    vx::ScopedService<vx::ErrorReporter> errorSlot_{errors_};
    vx::ScopedService<vx::DungeonHooks> dungeonSlot_{dungeon_};
    vxtest::ScopedRecordingRenderer viewSlot_{view_};
    vx::ScopedService<vx::PartyPanes> panesSlot_{windows_};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot_{windows_};
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
};

} // namespace playertest
