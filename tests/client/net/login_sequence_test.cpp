// The log-in against a scripted game server on 127.0.0.1 (port 0): the client's real link,
// connection and framing over a loopback TCP connection; the server answers each request from
// a table. Waits are bounded; time-outs run on the settable clock.
#include "client/net/login_sequence.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/message_framing.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using vxtest::PumpUntil;

std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// A game server that answers each request code from its script and records every payload.
class ScriptedServer {
  public:
    std::map<int, std::string> answers; // request code -> answer payload ("" = no answer)
    std::vector<std::string> received;

    ScriptedServer() {
        server_.onConnected = [this](int id, int, const std::string&) {
            server_.SetEndMark(id, vx::EndMarkBytes());
            server_.SetMarkOnEvenOffsets(id, true);
        };
        server_.onDataIn = [this](int id, const tcp::Bytes& line) {
            std::u16string unit = vx::BytesToUnits(line);
            if (!vx::UnMangleMessage(unit)) {
                received.push_back("<damaged>");
                return;
            }
            received.push_back(Narrow(unit));
            const int code = std::stoi(received.back().substr(0, received.back().find('~')));
            const auto answer = answers.find(code);
            if (answer == answers.end() || answer->second.empty()) return;
            server_.SetDataToSend(
                id, vx::WireBytes(std::u16string(answer->second.begin(), answer->second.end())));
        };
        server_.SetNetworkEnabled(true);
        server_.SetLocalAddress("127.0.0.1");
        server_.SetLocalPort(0);
        server_.SetListening(true);
    }
    int Port() const { return server_.LocalPort(); }

  private:
    tcp::TcpServer server_;
};

// The multiplayer client's hooks as the log-in uses them; a disconnection closes the link.
class RecordingHooks : public vx::MultiplayerHooks {
  public:
    std::vector<std::string> shown;
    std::vector<std::string> calls;
    void ShowGameMessage(const std::string& text) override { shown.push_back(text); }
    void DisconnectFromServer() override {
        calls.push_back("DisconnectFromServer");
        vx::CloseServerConnection();
    }
    void ProcessDisconnection() override {
        calls.push_back("ProcessDisconnection");
        vx::CloseServerConnection();
    }
    void UpdateServerInfo() override { calls.push_back("UpdateServerInfo"); }
};

class PasswordBox : public vx::MessageBoxes {
  public:
    std::vector<std::string> asked; // title | prompt | password flag
    std::string typed;
    int qvMessageBox(const std::string&, std::int32_t, const std::string&) override { return 1; }
    std::string qvInputBox(const std::string& title, const std::string& prompt, const std::string&,
                           const std::string& password) override {
        asked.push_back(title + "|" + prompt + "|" + password);
        return typed;
    }
};

class LogInTest : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vx::SystemHeader header;
        header.SystemCode = "VX1";
        header.SystemVersion = "1.0";
        header.SystemName = "Home";
        vx::SetLoadedSystemHeader(header);
        // The installation's identifier as its system's data file gave it.
        std::filesystem::create_directories(home / "System" / "Home");
        vx::Folders().systemFolder = (home / "System").string() + "/";
        vx::Folders().currentSystemFolder = "Home/";
        vx::System().CachedIdentifier = "0123456789ABCDEF012345";
        vx::System().CachedIdentifierFolder = vx::sysGetFileName(vx::kSystemDataFile);
        vx::NetState().mpPlayerName = "Ayla";
        vx::NetState().mpPlayerPassword = "pw";
        vx::SetClientControl(&control);
        control.onConnected = [this](int status, const std::string&) {
            if (status == 0) connection.SetServerConnected(true);
        };
        control.onDataIn = [this](const tcp::Bytes& chunk, bool endOfLine) {
            connection.mpQueueMessage(vx::BytesToUnits(chunk), !endOfLine);
        };
        control.onDisconnected = [this](int, const std::string&) { hooks.ProcessDisconnection(); };
    }
    void TearDown() override {
        vx::SetClientControl(nullptr);
        vb::UseSystemClock();
        vx::ResetGameState();
    }

    // One idle pass: the connect watch's tick and one message dispatched to its handler.
    void Pass() {
        vx::ConnectWatchTick();
        std::u16string unit;
        if (!vx::TakeQueuedMessage(unit) || !vx::ReceivedPayload(unit)) return;
        vx::MessageReader message(unit);
        switch (message.Code()) {
        case 21:
            vx::ProcessCheckBanned(message);
            break;
        case 2:
            vx::ProcessVersion(message);
            break;
        case 1:
            vx::ProcessLogin(message);
            break;
        default:
            break;
        }
    }
    void Connect() {
        ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:" + std::to_string(server.Port())));
        vx::StartConnectWatch(0);
    }
    // Runs passes until the condition holds (bounded).
    template <class F> bool RunUntil(F done) {
        return PumpUntil([&] {
            Pass();
            return done();
        });
    }

    vxtest::TempDir home;
    ScriptedServer server;
    tcp::TcpClient control;
    vx::NetServerLink link;
    vx::NetConnection connection;
    RecordingHooks hooks;
    PasswordBox boxes;
    vxtest::RecordingErrorReporter reporter;
    vx::ScopedService<vx::ServerLink> linkSlot{link};
    vx::ScopedService<vx::MultiplayerConnection> connectionSlot{connection};
    vx::ScopedService<vx::MultiplayerHooks> hooksSlot{hooks};
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
};

struct LogInCase {
    std::string name;
    std::map<int, std::string> answers;
    std::string typed; // what the player types when asked for the server password
    std::int32_t finalState;
    std::vector<std::string> sent; // after the ban check; "G" stands for the installation id
    std::vector<std::string> shown;
    std::vector<std::string> calls;
    std::vector<std::string> asked;
};

class LogInTable : public LogInTest, public testing::WithParamInterface<LogInCase> {};

std::string WithId(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == 'G' ? std::string("0123456789ABCDEF012345") : std::string(1, c);
    return out;
}

TEST_P(LogInTable, AnswersToStateAndMessages) {
    const LogInCase& c = GetParam();
    server.answers = c.answers;
    boxes.typed = c.typed;
    Connect();
    ASSERT_TRUE(RunUntil(
        [&] { return server.received.size() >= c.sent.size() + 1 && !vx::NetState().ring.Pending(); }));
    // Let any last answer arrive and be handled.
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == c.finalState; }));
    std::vector<std::string> expected{WithId("21~!:G")};
    for (const auto& s : c.sent)
        expected.push_back(WithId(s));
    EXPECT_EQ(server.received, expected);
    EXPECT_EQ(hooks.shown, c.shown);
    EXPECT_EQ(hooks.calls, c.calls);
    EXPECT_EQ(boxes.asked, c.asked);
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
}

const std::map<int, std::string> kWelcome = {{21, "21~!:1"}, {2, "2~!:1"}, {1, "1~!:1~!:7"}};

INSTANTIATE_TEST_SUITE_P(Answers, LogInTable,
                         testing::ValuesIn(std::vector<LogInCase>{
                             {"LoggedIn",
                              kWelcome,
                              "",
                              vx::kLoggedIn,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:", "0", "6", "41~!:0"},
                              {"You have successfully logged in..."},
                              {"UpdateServerInfo"},
                              {}},
                             {"ServerPasswordTypedMasked",
                              {{21, "21~!:1"}, {2, "2~!:1~!:1"}, {1, "1~!:1~!:3"}},
                              "open sesame",
                              vx::kLoggedIn,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:open sesame", "0", "6", "41~!:0"},
                              {"You have successfully logged in..."},
                              {"UpdateServerInfo"},
                              {"Server Password|This server requires a password.  Please enter it:|True"}},
                             {"BanCheckRefusedEndsTheConnection",
                              {{21, "21~!:0"}},
                              "",
                              vx::kNotConnected,
                              {},
                              {"You have been banned from this server!"},
                              {"DisconnectFromServer"},
                              {}},
                             {"OtherSystem",
                              {{21, "21~!:1"}, {2, "2~!:0~!:QX9~!:2.0~!:Far"}},
                              "",
                              vx::kNotConnected,
                              {"2~!:VX1~!:1.0~!:Home"},
                              {"You are not running the right version for this server!",
                               "This server requires the Far System!"},
                              {"DisconnectFromServer"},
                              {}},
                             {"OlderVersion",
                              {{21, "21~!:1"}, {2, "2~!:0~!:VX1~!:2.0~!:Home"}},
                              "",
                              vx::kNotConnected,
                              {"2~!:VX1~!:1.0~!:Home"},
                              {"You are not running the right version for this server!",
                               "Server requires at least version 2.0 of the Home system!"},
                              {"DisconnectFromServer"},
                              {}},
                             {"NameUsed",
                              {{21, "21~!:1"}, {2, "2~!:1"}, {1, "1~!:3"}},
                              "",
                              vx::kLogInRefused,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:"},
                              {"Name already used by another User/SystemID!  Try another name!"},
                              {},
                              {}},
                             {"PasswordMissing",
                              {{21, "21~!:1"}, {2, "2~!:1"}, {1, "1~!:4"}},
                              "",
                              vx::kLogInRefused,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:"},
                              {"This server requires a password, and it was not provided!"},
                              {},
                              {}},
                             {"OtherRefusal",
                              {{21, "21~!:1"}, {2, "2~!:1"}, {1, "1~!:2"}},
                              "",
                              vx::kLogInRefused,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:"},
                              {"Error processing login!"},
                              {},
                              {}},
                         }),
                         vxtest::ParamName());

TEST_F(LogInTest, LoggedInSetsTheOwnConnectionIdAndTheLocalPortIsTheSystemsChoice) {
    server.answers = kWelcome;
    Connect();
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == vx::kLoggedIn; }));
    EXPECT_EQ(vx::NetState().mpOwnConnectionID, 7);
    EXPECT_TRUE(vx::Flags().Connected);
    EXPECT_TRUE(vx::Flags().MultiplayerActive);
    EXPECT_EQ(vx::ExtractNullString(vx::NetState().CurrentServerInfo.Address).substr(0, 9), "127.0.0.1");
    EXPECT_FALSE(vx::ConnectWatchTick()); // logged in: the watch stops
}

TEST_F(LogInTest, AConnectionThatNeverComesTimesOutOnTheClock) {
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(12, 0, 0));
    // Nothing listens at the address: the connection stays in its first state.
    ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:1"));
    vx::StartConnectWatch(0);
    EXPECT_TRUE(vx::ConnectWatchTick());
    vb::AdvanceClock(vx::kConnectTimeoutSeconds + 1);
    EXPECT_FALSE(vx::ConnectWatchTick());
    EXPECT_EQ(hooks.shown, std::vector<std::string>{"Error Connecting to Server -- timeout!"});
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_FALSE(vx::NetState().Connecting);
}

TEST_F(LogInTest, AStalledLogInEndsAsAFailedConnectDoes) {
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(12, 0, 0));
    server.answers = {{21, "21~!:1"}}; // the version is never answered
    Connect();
    ASSERT_TRUE(RunUntil([&] { return server.received.size() == 2; }));
    EXPECT_EQ(vx::NetState().mpClientState, vx::kVersionSent);
    vb::AdvanceClock(vx::kConnectTimeoutSeconds + 1);
    EXPECT_FALSE(vx::ConnectWatchTick());
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"ProcessDisconnection"});
    EXPECT_EQ(hooks.shown, std::vector<std::string>{"Error Connecting to Server -- timeout!"});
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_FALSE(control.Connected());
}

TEST_F(LogInTest, MidnightEndsNoWait) {
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(23, 59, 30));
    ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:1"));
    vx::StartConnectWatch(0);
    vb::AdvanceClock(60); // past midnight, one minute into the wait
    EXPECT_TRUE(vx::ConnectWatchTick());
    EXPECT_TRUE(hooks.shown.empty());
}

TEST_F(LogInTest, AnAnswerInTheWrongStateChangesNothing) {
    const std::u16string late = u"1~!:1~!:9";
    vx::MessageReader login(late);
    vx::NetState().mpClientState = vx::kNotConnected;
    EXPECT_FALSE(vx::ProcessLogin(login));
    vx::NetState().mpClientState = vx::kBanCheckSent;
    EXPECT_TRUE(vx::ProcessLogin(login));
    EXPECT_EQ(vx::NetState().mpClientState, vx::kBanCheckSent);
    EXPECT_TRUE(hooks.shown.empty());
}

TEST_F(LogInTest, TheMasterListTakesItsRecordsByLength) {
    vx::NetState().mpClientState = vx::kMasterQuery;
    std::vector<vx::ServerInfo> servers(2);
    vx::AssignFixed(servers[0].ServerName, "First", 64);
    vx::AssignFixed(servers[1].ServerName, "Second", 64);
    servers[1].NumUsers = 0x3A7E; // "~:" in the bytes of a record: the split cuts there
    std::vector<std::uint8_t> records;
    for (const auto& info : servers) {
        const auto image = vx::ServerInfoWireImage(info);
        records.insert(records.end(), image.begin(), image.end());
    }
    const std::u16string payload =
        vx::ServerMessageText(35, {vx::MessageField::Text("2"), vx::MessageField::Raw(records)});
    vx::MessageReader message(payload);
    ASSERT_TRUE(vx::ProcessMasterList(message));
    ASSERT_EQ(vx::NetState().MasterServerList.size(), 3u);
    EXPECT_EQ(vx::NetState().MasterServerList[1], servers[0]);
    EXPECT_EQ(vx::NetState().MasterServerList[2], servers[1]);

    const std::u16string shortList =
        vx::ServerMessageText(35, {vx::MessageField::Text("3"), vx::MessageField::Raw(records)});
    vx::MessageReader refused(shortList);
    EXPECT_FALSE(vx::ProcessMasterList(refused));
    EXPECT_EQ(vx::NetState().MasterServerList.size(), 3u); // nothing changed
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].find(")modClientMessages:ProcessMasterList!"), std::string::npos);
}

TEST(SameInstallation, ABlankIdMatchesNobody) {
    EXPECT_TRUE(vx::SameInstallation("ABC", "ABC"));
    EXPECT_FALSE(vx::SameInstallation("ABC", "ABD"));
    EXPECT_FALSE(vx::SameInstallation("", ""));
    EXPECT_FALSE(vx::SameInstallation("   ", "   "));
    EXPECT_FALSE(vx::SameInstallation("", "ABC"));
}

} // namespace
