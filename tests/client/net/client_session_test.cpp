// The client queue's pass and the end of a connection, on recording fakes that share one
// journal so the order of the steps shows.
#include "client/net/client_session.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/multiplayer_client.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/support/party_users.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

std::u16string Wire(std::u16string payload) {
    EXPECT_TRUE(vx::MangleMessage(payload));
    return payload;
}

void Queue(const std::u16string& payload) {
    ASSERT_EQ(vx::NetState().ring.Queue(Wire(payload), false), vx::ReceiveRing::Queued::Stored);
}

// The boxes, written to the journal; `during` runs while a box is open (what a box's pump
// lets in).
class JournalBoxes : public vx::MessageBoxes {
  public:
    explicit JournalBoxes(std::vector<std::string>& journal) : journal_(journal) {}
    std::function<void()> during;
    int qvMessageBox(const std::string& prompt, std::int32_t, const std::string& title) override {
        journal_.push_back("box " + title + ": " + prompt);
        if (during) during();
        return 1;
    }
    std::string qvInputBox(const std::string&, const std::string&, const std::string&,
                           const std::string&) override {
        return {};
    }
    void qvNotice(const std::string& prompt, const std::string& title) override {
        journal_.push_back("notice " + title + ": " + prompt);
    }

  private:
    std::vector<std::string>& journal_;
};

class JournalUsers : public vx::UsersLink {
  public:
    explicit JournalUsers(std::vector<std::string>& journal) : journal_(journal) {}
    void DeletePlayerObject(const std::string& key) override { journal_.push_back("remove figure " + key); }
    void CreatePlayerObject(const std::string& key) override { journal_.push_back("make figure " + key); }

  private:
    std::vector<std::string>& journal_;
};

class JournalErrors : public vx::ErrorReporter {
  public:
    explicit JournalErrors(std::vector<std::string>& journal) : journal_(journal) {}
    void ReportError(const std::string& text) override { journal_.push_back("error: " + text); }

  private:
    std::vector<std::string>& journal_;
};

class JournalLog : public vx::MessageLogHooks {
  public:
    explicit JournalLog(std::vector<std::string>& journal) : journal_(journal) {}
    void qvcharMessage(const std::string& text, int) override { journal_.push_back("log: " + text); }

  private:
    std::vector<std::string>& journal_;
};

// The main window's connection labels into the journal; taking the player out of play runs
// `outOfGame`.
class JournalWindows : public vx::ClientWindows {
  public:
    explicit JournalWindows(std::vector<std::string>& journal) : journal_(journal) {}
    void ShowConnection(bool connected, int users) override {
        journal_.push_back("labels " + std::to_string(connected) + " " + std::to_string(users));
    }
    void OutOfGame() override {
        if (outOfGame) outOfGame();
    }
    std::function<void()> outOfGame;

  private:
    std::vector<std::string>& journal_;
};

// The monster groups read again at the end of a connection: with no game system loaded the
// file is missing and the monsters' reader reports it.
const std::string kMonsterGroupsRead =
    "error: Error 'File not found' occurred in (VEXMOR)MONSMOD:QVReadMonGroupFile!";

class ClientSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vx::Flags().InGame = true;
        vx::Flags().Connected = true;
        vx::Flags().MultiplayerActive = true;
        vx::NetState().mpClientState = vx::kLoggedIn;
        windows_.outOfGame = [this] {
            journal.push_back("out of game");
            vx::Flags().InGame = false;
        };
    }
    void TearDown() override { vx::ResetGameState(); }
    // One member of the local party, whom going back to single-player play registers as a
    // user of the game under its key.
    static void LoadLocalMember() {
        vx::Party().Member(0).Name = "Aric";
        vx::Party().Member(0).UserKey = 3;
    }
    std::size_t LinesWithPrefix(const std::string& prefix) const {
        return vxtest::LinesWith(journal, prefix).size();
    }

    std::vector<std::string> journal;
    JournalWindows windows_{journal};
    vx::ScopedService<vx::ClientWindows> windowsSlot_{windows_};
    vxtest::RecordingServerLink link_;
    vxtest::RecordingMainWindow main_{journal};
    vxtest::RecordingDungeon dungeon_{journal};
    JournalBoxes boxes_{journal};
    JournalUsers users_{journal};
    JournalErrors errors_{journal};
    JournalLog log_{journal};
    vx::ScopedService<vx::ServerLink> linkSlot_{link_};
    vx::ScopedService<vx::MainWindowHooks> mainSlot_{main_};
    vx::ScopedService<vx::DungeonHooks> dungeonSlot_{dungeon_};
    vx::ScopedService<vx::MessageBoxes> boxSlot_{boxes_};
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
    vx::ScopedService<vx::ErrorReporter> errorSlot_{errors_};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
    // Single-player order registers the local party's members again.
    vxtest::PartyUsersBuilder partyUsers_;
    vx::ScopedService<vx::GameUsersBuilder> partyUsersSlot_{partyUsers_};
};

// ---- the queue pass -------------------------------------------------------------------------

TEST_F(ClientSessionTest, EmptyRingPassChangesNothing) {
    EXPECT_FALSE(vx::ProcessClientQueue());
    EXPECT_FALSE(vx::ClientSession().queueBusy);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(link_.sent.empty());
}

TEST_F(ClientSessionTest, OnePassDispatchesOneMessageInOrder) {
    Queue(u"8");
    Queue(u"20");
    EXPECT_TRUE(vx::ProcessClientQueue());
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(link_.sent[0][0].text, "8");
    EXPECT_EQ(vx::NetState().ring.Pending(), 1u);
    EXPECT_TRUE(vx::ProcessClientQueue());
    ASSERT_EQ(link_.sent.size(), 2u);
    EXPECT_EQ(link_.sent[1][0].text, "20");
    EXPECT_FALSE(vx::ProcessClientQueue());
}

TEST_F(ClientSessionTest, NestedPumpInsideAHandlerTakesNothing) {
    Queue(u"23~!:Welcome");
    Queue(u"8");
    std::vector<bool> nested;
    boxes_.during = [&] {
        nested.push_back(vx::ProcessClientQueue());
        nested.push_back(vx::ProcessClientQueue());
    };
    EXPECT_TRUE(vx::ProcessClientQueue());
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(vx::NetState().ring.Pending(), 1u);
    boxes_.during = nullptr;
    EXPECT_TRUE(vx::ProcessClientQueue());
    EXPECT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(vx::NetState().ring.Pending(), 0u);
}

// ---- the end of a connection -----------------------------------------------------------------

TEST_F(ClientSessionTest, DisconnectionTakesItsStepsInOrder) {
    vx::clsUserInfo other;
    other.PlayerObjectID = 12;
    vx::GameUsersData().users["7"] = other;
    vx::GameUsersData().users["8"] = vx::clsUserInfo{};
    vx::Flags().RendererDataLoaded = true;
    vx::Party().PartyInfo.SetMembers({"7", "8"});
    vx::ViewBridge().DungeonRegistered = true;
    vx::NetState().ring.Queue(Wire(u"8"), false);
    // The server had two users; gone, it shows none, and its record stays.
    vx::NetState().CurrentServerInfo.NumUsers = 2;
    vx::AssignFixed(vx::NetState().CurrentServerInfo.ServerName, "Keep", 64);
    LoadLocalMember();

    EXPECT_EQ(vx::ProcessDisconnection(), -1);

    // No game system is loaded: each read fails with the reader's own report, then this one,
    // and a failure does not stop the reads after it.
    std::vector<std::string> steps;
    for (const auto& line : journal)
        if (line.find(":qvReadDataFile!") == std::string::npos) steps.push_back(line);
    EXPECT_EQ(LinesWithPrefix("error: Error 'Path not found'"), 4u);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "StopMultiplayerTimer",
                         "log: You have been disconnected from the Server!",
                         "remove figure 7",
                         "labels 0 0",
                         "out of game",
                         kMonsterGroupsRead,
                         "StopMultiplayerTimer",
                         "make figure 3",
                         "error: Error reading store file from Disconnection!",
                         "error: Error reading confinement store file from Disconnection!",
                         "error: Error reading guild spells file from Disconnection!",
                         "error: Error reading guildmaster file from Disconnection!",
                         // Told last, once back in single-player order; nothing waits on it.
                         "notice Disconnected!: You have been disconnected from the server!",
                     }));
    // The server's users are gone; the local party is the game's users again.
    ASSERT_EQ(vx::GameUsersData().users.size(), 1u);
    const vx::clsUserInfo& local = vx::GameUsersData().users.at("3");
    EXPECT_EQ(local.Name, "Aric");
    EXPECT_EQ(local.CIIndex, 0);
    EXPECT_TRUE(vx::Party().PartyInfo.Members().empty());
    EXPECT_EQ(vx::NetState().ring.Pending(), 0u);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_TRUE(vx::NetState().mpDisconnected);
    EXPECT_TRUE(vx::Flags().ConnectionLost);
    EXPECT_FALSE(vx::Flags().Connected);
    EXPECT_FALSE(vx::Flags().MultiplayerActive);
    EXPECT_FALSE(vx::ViewBridge().DungeonRegistered);
    EXPECT_FALSE(vx::ClientSession().disconnecting);
    EXPECT_EQ(vx::NetState().CurrentServerInfo.NumUsers, 0);
    EXPECT_EQ(vx::NetState().CurrentServerInfo.ServerName.substr(0, 4), "Keep");
}

TEST_F(ClientSessionTest, ReentryDuringItsWaitsHasNoEffect) {
    std::vector<int> nested;
    // Leaving the game's windows turns the event pump: a second end may come in there.
    windows_.outOfGame = [&] {
        journal.push_back("out of game");
        nested.push_back(vx::ProcessDisconnection());
        vx::MultiplayerClient client;
        client.DisconnectFromServer();
    };
    EXPECT_EQ(vx::ProcessDisconnection(), -1);
    EXPECT_EQ(nested, (std::vector<int>{-1}));
    EXPECT_EQ(LinesWithPrefix("notice "), 1u);
    EXPECT_EQ(LinesWithPrefix(kMonsterGroupsRead), 1u);
    EXPECT_EQ(LinesWithPrefix("out of game"), 1u);
}

TEST_F(ClientSessionTest, MasterServerQueryEndsQuietly) {
    vx::NetState().mpClientState = vx::kMasterQuery;
    vx::Flags().InGame = false;
    EXPECT_EQ(vx::ProcessDisconnection(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"StopMultiplayerTimer"}));
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_TRUE(vx::Flags().MultiplayerActive);
    EXPECT_FALSE(vx::Flags().Connected);
    EXPECT_FALSE(vx::ClientSession().disconnecting);
}

TEST_F(ClientSessionTest, NewConnectionDuringTheWaitsKeepsItsState) {
    windows_.outOfGame = [] {
        vx::Flags().Connected = true;
        vx::NetState().mpClientState = vx::kConnecting;
    };
    vx::ViewBridge().DungeonRegistered = true;
    LoadLocalMember();
    EXPECT_EQ(vx::ProcessDisconnection(), -1);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kConnecting);
    // The monster groups are read again; the stores are not.
    EXPECT_EQ(vxtest::LinesWith(journal, "error: "), std::vector<std::string>{kMonsterGroupsRead});
    EXPECT_EQ(LinesWithPrefix("make figure "), 0u);
    EXPECT_TRUE(vx::GameUsersData().users.empty());
    EXPECT_TRUE(vx::ViewBridge().DungeonRegistered);
}

TEST_F(ClientSessionTest, EndingProgramShowsNoBox) {
    vx::Flags().ShuttingDown = true;
    vx::ProcessDisconnection();
    EXPECT_EQ(LinesWithPrefix("box "), 0u);
    EXPECT_EQ(LinesWithPrefix("notice "), 0u);
}

TEST_F(ClientSessionTest, HooksAnswerFromTheConnection) {
    vx::MultiplayerClient client;
    vx::NetState().mpOwnConnectionID = 14;
    EXPECT_EQ(client.OwnUserNumber(), 14);
    vx::NetState().mpClientState = vx::kLogInSent;
    EXPECT_EQ(client.OwnUserNumber(), -1);
    EXPECT_EQ(vx::LastServerDataTime(), 0);
    vx::NetState().CurrentServerInfo.NumUsers = 6;
    vx::UpdateServerInfo();
    EXPECT_EQ(journal.back(), "labels 1 6");
}

// The watch counts silence in seconds of the day; the connection keeps the monotonic clock.
TEST_F(ClientSessionTest, TheLastServerDataIsKeptAcrossMidnight) {
    vb::SetClock(45000.0 + 10.0 / 86400); // ten seconds after midnight
    vx::SetLastServerDataTime(86390);     // twenty seconds ago, the day before
    EXPECT_FLOAT_EQ(vx::LastServerDataTime(), 86390);
    vb::AdvanceClock(5);
    EXPECT_FLOAT_EQ(vx::LastServerDataTime(), 86390);
    vx::SetLastServerDataTime(15);
    EXPECT_DOUBLE_EQ(vx::NetState().mpLastReceived, vb::MonotonicSeconds());
    vb::UseSystemClock();
}

} // namespace
