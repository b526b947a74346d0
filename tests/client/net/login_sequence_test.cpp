// The log-in against a scripted game server on 127.0.0.1 (port 0): the client's real link,
// connection and framing over a loopback TCP connection; the server answers each request from
// a table. Waits are bounded; time-outs run on the settable clock.
#include "client/net/login_sequence.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/net/client_link.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/registry/registry.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace {

using vxtest::PumpUntil;

// Each unit is cut to one char, so text whose units stay below 256 comes through intact. That
// covers the requests the table expects, and these can then be written as plain strings.
std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// A game server that answers each request code from its script and records every payload.
class ScriptedServer {
  public:
    std::map<int, std::string> answers; // request code -> answer payload ("" = no answer)
    std::vector<std::string> received;

    // The handlers are in place before listening starts, so the first connection already finds
    // them. They capture this, so the object has to stay where it was built; the fixture holds it
    // as a member.
    ScriptedServer() {
        server_.onConnected = [this](int id, int, const std::string&) {
            // The end mark makes onDataIn deliver a whole message at a time. It is matched at even
            // offsets because the text travels as two-byte units: a match at an odd offset would
            // straddle two of them.
            server_.SetEndMark(id, vx::EndMarkBytes());
            server_.SetMarkOnEvenOffsets(id, true);
        };
        server_.onDataIn = [this](int id, const tcp::Bytes& line) {
            std::u16string unit = vx::BytesToUnits(line);
            // A message that cannot be unmangled still leaves an entry. It then shows up as a
            // difference in the comparison of received requests instead of as a silent gap.
            if (!vx::UnMangleMessage(unit)) {
                received.push_back("<damaged>");
                return;
            }
            received.push_back(Narrow(unit));
            // The code is the text before the first '~'. "2~!:VX1~!:1.0" gives 2; "0" has no '~',
            // so find returns npos, substr takes the whole text and the code is 0. std::stoi
            // throws on a text that does not start with a number.
            const int code = std::stoi(received.back().substr(0, received.back().find('~')));
            const auto answer = answers.find(code);
            // A code missing from the script and one with an empty answer both leave the client
            // waiting, which is how a stalled log-in is staged.
            if (answer == answers.end() || answer->second.empty()) return;
            server_.SetDataToSend(
                id, vx::WireBytes(std::u16string(answer->second.begin(), answer->second.end())));
        };
        server_.SetNetworkEnabled(true);
        server_.SetLocalAddress("127.0.0.1");
        // With port 0 the system picks a free port, so parallel runs do not collide. Port() has to
        // be asked for the real number once the server is listening.
        server_.SetLocalPort(0);
        server_.SetListening(true);
    }
    int Port() const { return server_.LocalPort(); }

  private:
    tcp::TcpServer server_;
};

// What the log-in shows: the lines of internet play reach the multiplayer window's list
// (`shown`) and the server's labels the main window (`calls`).
class RecordingWindows {
  public:
    // The two lists are declared ahead of window and labels, which keep references to them. A copy
    // of this object would have windows that still write into the first one's lists.
    std::vector<std::string> shown;
    std::vector<std::string> calls;
    class Window : public vx::MultiplayerWindowLink {
      public:
        explicit Window(std::vector<std::string>& shown) : shown_(shown) {}
        void AddMessage(const std::string& text) override { shown_.push_back(text); }

      private:
        std::vector<std::string>& shown_;
    };
    class Labels : public vx::ClientWindows {
      public:
        explicit Labels(std::vector<std::string>& calls) : calls_(calls) {}
        void ShowConnection(bool connected, int users) override {
            // The bool is printed as 1 or 0, so a connected client with no users counted reads
            // "labels 1 0".
            calls_.push_back("labels " + std::to_string(connected) + " " + std::to_string(users));
        }

      private:
        std::vector<std::string>& calls_;
    };
    Window window{shown};
    Labels labels{calls};
};

// The users link of the wiring; the player's state it sends after a load is recorded.
class RecordingUsers : public vx::NetUsersLink {
  public:
    // Both kinds of sending raise the same counter, so a test sees how often something was sent
    // but not which of the two it was.
    int userInfoSent = 0;
    void SendUserInfo() override { ++userInfoSent; }
    void SendUserRecord() override { ++userInfoSent; }
};

// The users of the game rebuilt by the maze, as the wiring has it.
class MazeUsers : public vx::GameUsersBuilder {
  public:
    void BuildGameUsers() override { vx::QVmazGetChars(); }
};

// Answers in place of the player so that no test waits for input: message boxes return 1 at once,
// and the input box returns the prepared text.
class PasswordBox : public vx::MessageBoxes {
  public:
    std::vector<std::string> asked; // title | prompt | password flag
    std::string typed;
    int qvMessageBox(const std::string&, std::int32_t, const std::string&) override { return 1; }
    std::string qvInputBox(const std::string& title, const std::string& prompt, const std::string&,
                           const std::string& password) override {
        // The password argument is itself text. A masked prompt is recorded with "True" as its
        // last part, which the table compares.
        asked.push_back(title + "|" + prompt + "|" + password);
        return typed;
    }
};

// The fixture plays the part of the running client. SetUp gives it a system, a player and the
// socket events, Pass stands in for its idle loop, and RunUntil repeats Pass while the loopback
// connection is pumped.
class LogInTest : public testing::Test {
  protected:
    void SetUp() override {
        // The game state is shared by the whole process, so what an earlier test left is cleared
        // before this one fills in its own. The values set below would be lost if the reset came
        // later.
        vx::ResetGameState();
        vx::SystemHeader header;
        header.SystemCode = "VX1";
        header.SystemVersion = "1.0";
        header.SystemName = "Home";
        // These three values are what the client sends in its version request,
        // "2~!:VX1~!:1.0~!:Home". Changing one means changing the expected requests in the table.
        vx::SetLoadedSystemHeader(header);
        // The installation's identifier as its system's data file gave it.
        std::filesystem::create_directories(home / "System" / "Home");
        vx::Folders().systemFolder = (home / "System").string() + "/";
        vx::Folders().currentSystemFolder = "Home/";
        vx::System().SystemOwnerValue = 77;
        // WithId puts this same text in place of "G" in the expected requests, so the two literals
        // have to agree.
        vx::System().CachedIdentifier = "0123456789ABCDEF012345";
        vx::System().CachedIdentifierFolder = vx::sysGetFileName(vx::kSystemDataFile);
        vx::NetState().mpPlayerName = "Ayla";
        // A loaded character's experience pin needs its guild's and race's rows.
        vx::RulesData().GuildTable.resize(1);
        vx::RulesData().RaceTable.resize(1);
        vx::NetState().mpPlayerPassword = "pw";
        // The test's own events on the connection's socket.
        control.onConnected = [](int status, const std::string&) {
            // A status of 0 is a connection that came about; with another status the flag stays as
            // it was and the connect watch goes on waiting.
            if (status == 0) vx::Flags().Connected = true;
        };
        control.onDataIn = [](const tcp::Bytes& chunk, bool endOfLine) {
            // The flag is turned round because the queue is told whether the chunk is partial,
            // while the socket tells whether it ends a line. A message split over several chunks
            // is thereby joined before Pass takes it.
            vx::QueueReceived(vx::BytesToUnits(chunk), !endOfLine);
        };
        control.onDisconnected = [](int, const std::string&) { vx::ProcessDisconnection(); };
        vxtest::InstallOwnServices();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its key.
        ASSERT_TRUE(vxtest::CreateClientKey());
    }
    void TearDown() override {
        // Open file numbers and the settable clock outlive a test as well. Without this clean-up,
        // the next test could start with a file still open or with its time standing in 2026.
        vb::CloseAllFiles();
        vb::UseSystemClock();
        vx::ResetGameState();
    }

    // One idle pass: the connect watch's tick and one message dispatched to its handler.
    void Pass() {
        // The watch ticks before the message is taken, and at most one message is handled per
        // pass. A test condition is thus looked at between two messages, not after a whole batch.
        vx::ConnectWatchTick();
        std::u16string unit;
        // An empty queue and a message without a valid payload both end the pass here. The order
        // matters: unit holds nothing for ReceivedPayload to work on until a message was taken.
        if (!vx::TakeQueuedMessage(unit) || !vx::ReceivedPayload(unit)) return;
        vx::MessageReader message(unit);
        // The three answers of the log-in carry the codes of their requests: 21 for the ban check,
        // 2 for the version, 1 for the log-in. Other codes are taken from the queue and dropped.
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
        // ASSERT in a helper leaves the helper, not the test. After a failed connect the watch is
        // not started, and the caller runs on until its own next check fails.
        ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:" + std::to_string(server.Port())));
        vx::StartConnectWatch(0);
    }
    // Runs passes until the condition holds (bounded).
    template <class F> bool RunUntil(F done) {
        // The condition is checked after the pass, so it sees what the message just handled has
        // changed. The result is false when the bound of PumpUntil is reached first, hence the
        // ASSERT_TRUE around the calls.
        return PumpUntil([&] {
            Pass();
            return done();
        });
    }

    // The character file with these characters stored, each in its own slot.
    void StoreCharacters(const std::vector<vx::CharacterRecord>& records) {
        // An empty character file is written from a memory image and encrypted first, because the
        // records are then saved into it the way the client saves them. The 77 is the same value
        // SetUp gives SystemOwnerValue.
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, CharacterPath());
        vb::UseMemoryImage(fn, vx::CharacterFileImage::Empty().bytes());
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
        for (const auto& record : records) {
            // Every record goes through entry 0 of a fresh party, so nothing of the one before
            // clings to it. The save picks the slot: with "Aric" then "Zed" stored, Zed is later
            // found in slot 2.
            vx::ResetPartyState();
            vx::Party().PartyCharacters[0] = record;
            ASSERT_EQ(vx::SaveCharacterRecord(0), 0);
        }
        // The party is emptied again, so a test that finds a character in it knows it was loaded
        // and not left over from storing.
        vx::ResetPartyState();
    }
    std::string CharacterPath() const { return vx::sysGetFileName(vx::kCharacterFileName); }
    // The stored record of that name; a blank record when none.
    vx::CharacterRecord Stored(const std::string& name, bool multiplayer) {
        // The list is read from the file at every call, so a value checked through Stored has
        // really been written. The multiplayer flag picks internet or local characters, and a name
        // stored as the other kind counts as not found.
        std::vector<vx::CharacterRecord> list;
        vx::QVCharGetList(list, multiplayer);
        for (const auto& record : list)
            if (vx::TrimmedName(record.Name) == name) return record;
        return {};
    }
    static vx::CharacterRecord Character(const std::string& name, int multiplayer = 0) {
        vx::CharacterRecord record;
        // Names are stored padded to 30 characters, which is why comparisons in these tests go
        // through TrimmedName.
        record.Name = vx::PadText(name, 30);
        record.MultiplayerCharacter = multiplayer;
        record.CellGroup = -1;
        for (auto& companion : record.Companions)
            companion.MonsterType = -1;
        return record;
    }
    static std::vector<std::uint8_t> Bytes(const std::string& path) {
        // A missing file gives an empty vector rather than an error. Two reads compared with each
        // other would therefore also agree if the file did not exist at either time.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string Name(int index) { return vx::TrimmedName(vx::Party().Member(index).Name); }

    // The order of the members is part of the set-up. The registry is built from home, control
    // refers into connection_, and each service slot follows the object it installs. Destruction
    // runs in reverse, so a slot is taken down before its object goes.
    vxtest::TempDir home;
    // Settings such as "Character" and "MPCharacter" are kept under the temporary home, away from
    // those of the user who runs the tests.
    vxtest::ScopedXdgHome registry{home};
    ScriptedServer server;
    vx::ClientConnection connection_;
    tcp::TcpClient& control = connection_.Socket();
    vx::NetServerLink link;
    RecordingWindows windows;
    PasswordBox boxes;
    vxtest::RecordingErrorReporter reporter;
    vx::ScopedService<vx::ServerLink> linkSlot{link};
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot{windows.window};
    vx::ScopedService<vx::ClientWindows> labelsSlot{windows.labels};
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
    RecordingUsers users;
    MazeUsers mazeUsers;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::ScopedService<vx::GameUsersBuilder> mazeUsersSlot{mazeUsers};
};

// One row of the log-in table: the server's script, what the player types, and all that is
// expected to be visible afterwards on the wire, in the windows and in the boxes.
struct LogInCase {
    std::string name;
    std::map<int, std::string> answers;
    std::string typed; // what the player types when asked for the server password
    std::int32_t finalState;
    // The ban check itself is left out because it is the same in every row; the test puts it in
    // front. An empty list means that nothing followed it.
    std::vector<std::string> sent; // after the ban check; "G" stands for the installation id
    std::vector<std::string> shown;
    std::vector<std::string> calls;
    std::vector<std::string> asked;
    // Set for the rows in which the client hangs up. The test then expects the reports in
    // kDisconnectionReads, and otherwise none.
    bool ended = false; // the client ended the connection
};

// What the end of a connection reports in this home, which has no game system: it reads the
// monster groups and the stores again.
const std::vector<std::string> kDisconnectionReads = {
    "Error 'File not found' occurred in (VEXMOR)MONSMOD:QVReadMonGroupFile!",
    "Error reading store file from Disconnection!",
    "Error reading confinement store file from Disconnection!",
    "Error reading guild spells file from Disconnection!",
    "Error reading guildmaster file from Disconnection!",
};
// The line of play that says so.
const std::string kEnded = "You have been disconnected from the Server!";

class LogInTable : public LogInTest, public testing::WithParamInterface<LogInCase> {};

// Each capital G is replaced, wherever it stands, so no row may use that letter for anything else.
// "21~!:G" becomes "21~!:0123456789ABCDEF012345".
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
    // The extra one is the ban check. Waiting for the ring to empty as well makes sure that
    // answers already received have been handled before the results are compared.
    ASSERT_TRUE(RunUntil(
        [&] { return server.received.size() >= c.sent.size() + 1 && !vx::NetState().ring.Pending(); }));
    // Let any last answer arrive and be handled.
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == c.finalState; }));
    // The whole list is compared, in order, so a request sent twice, too early or after a refusal
    // fails the row just as a missing one does.
    std::vector<std::string> expected{WithId("21~!:G")};
    for (const auto& s : c.sent)
        expected.push_back(WithId(s));
    EXPECT_EQ(server.received, expected);
    EXPECT_EQ(windows.shown, c.shown);
    EXPECT_EQ(windows.calls, c.calls);
    EXPECT_EQ(boxes.asked, c.asked);
    // Only a log-in that got in keeps the identity.
    EXPECT_EQ(std::filesystem::exists(vx::MultiDataFilePath()), c.finalState == vx::kLoggedIn);
    EXPECT_EQ(reporter.reports, c.ended ? kDisconnectionReads : std::vector<std::string>{});
}

// The script of a log-in that succeeds: a 1 passes the ban check, a 1 accepts the version, and
// "1~!:1~!:7" lets the player in under connection id 7. Several tests rely on that 7.
const std::map<int, std::string> kWelcome = {{21, "21~!:1"}, {2, "2~!:1"}, {1, "1~!:1~!:7"}};

INSTANTIATE_TEST_SUITE_P(Answers, LogInTable,
                         testing::ValuesIn(std::vector<LogInCase>{
                             {"LoggedIn",
                              kWelcome,
                              "",
                              vx::kLoggedIn,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:", "0", "6", "41~!:0"},
                              {"You have successfully logged in..."},
                              {"labels 1 0"},
                              {}},
                             {"ServerPasswordTypedMasked",
                              {{21, "21~!:1"}, {2, "2~!:1~!:1"}, {1, "1~!:1~!:3"}},
                              "open sesame",
                              vx::kLoggedIn,
                              {"2~!:VX1~!:1.0~!:Home", "1~!:Ayla~!:G~!:pw~!:open sesame", "0", "6", "41~!:0"},
                              {"You have successfully logged in..."},
                              {"labels 1 0"},
                              {"Server Password|This server requires a password.  Please enter it:|True"}},
                             {"BanCheckRefusedEndsTheConnection",
                              {{21, "21~!:0"}},
                              "",
                              vx::kNotConnected,
                              {},
                              {"You have been banned from this server!", kEnded},
                              {"labels 0 0"},
                              {},
                              true},
                             {"OtherSystem",
                              {{21, "21~!:1"}, {2, "2~!:0~!:QX9~!:2.0~!:Far"}},
                              "",
                              vx::kNotConnected,
                              {"2~!:VX1~!:1.0~!:Home"},
                              {"You are not running the right version for this server!",
                               "This server requires the Far System!", kEnded},
                              {"labels 0 0"},
                              {},
                              true},
                             {"OlderVersion",
                              {{21, "21~!:1"}, {2, "2~!:0~!:VX1~!:2.0~!:Home"}},
                              "",
                              vx::kNotConnected,
                              {"2~!:VX1~!:1.0~!:Home"},
                              {"You are not running the right version for this server!",
                               "Server requires at least version 2.0 of the Home system!", kEnded},
                              {"labels 0 0"},
                              {},
                              true},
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
    // The id is the second field of the welcome answer.
    EXPECT_EQ(vx::NetState().mpOwnConnectionID, 7);
    EXPECT_TRUE(vx::Flags().Connected);
    EXPECT_TRUE(vx::Flags().MultiplayerActive);
    EXPECT_EQ(vx::ExtractNullString(vx::NetState().CurrentServerInfo.Address).substr(0, 9), "127.0.0.1");
    EXPECT_FALSE(vx::ConnectWatchTick()); // logged in: the watch stops
}

// A new player types the password once; the log-in keeps it with the name and the book as
// they were edited, without the window's save, and the entry takes the server's name after.
TEST_F(LogInTest, ALogInKeepsTheIdentityAndThenTheServersName) {
    vx::SetTypedPassword("secret");
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    vx::AppendAddress(address);
    vx::AppendAddress("gameserver:26000"); // added before connecting
    // Entry 0 is the one being connected to. The selection decides which entry gets the server's
    // name later on, so entry 1 has to stay unnamed throughout.
    vx::AddressBookData().SelectedAddressIndex = 0;
    // The stored form of the password is noted before the log-in; the file has to hold this form,
    // unchanged by either of the two writes.
    const std::u16string scrambled = vx::AddressBookData().password;
    server.answers = kWelcome;
    ASSERT_TRUE(vx::ConnectToServer(address));
    vx::StartConnectWatch(0);
    // Connecting alone writes nothing. The file first appears with a log-in that got in, so a
    // refused player leaves no identity behind.
    ASSERT_FALSE(std::filesystem::exists(vx::MultiDataFilePath()));
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == vx::kLoggedIn; }));

    const std::string path = vx::MultiDataFilePath();
    vx::PlayerIdentity kept = vx::DecodeIdentity(Bytes(path));
    EXPECT_EQ(kept.name, "Ayla");
    EXPECT_EQ(kept.password, scrambled);
    // A fatal check, because the lines below index both entries of the book.
    ASSERT_EQ(kept.count, 2);
    EXPECT_EQ(vx::TrimTrailingBlanks(kept.book[0].Address), address);
    EXPECT_EQ(vx::TrimTrailingBlanks(kept.book[1].Address), "gameserver:26000");
    // The server has not described itself yet, so at this point the name is still the never-set
    // text at its full 64 characters.
    EXPECT_EQ(kept.book[0].Name, vx::NeverSetText(64));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. What remains has to be read and write for the owner
    // alone, since the file holds the player's password.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    vx::ServerInfo described;
    vx::AssignFixed(described.ServerName, "The Keep", 64);
    // The server's description follows the code as raw record bytes, not as separate text fields.
    std::u16string payload = u"0~!:" + vx::BytesToUnits(vx::ServerInfoWireImage(described));
    vx::MessageReader message(payload);
    vx::ProcessServerInfo(message);
    // The file is read again because ProcessServerInfo is expected to have written it, not just to
    // have changed the book in memory.
    kept = vx::DecodeIdentity(Bytes(path));
    EXPECT_EQ(vx::TrimTrailingBlanks(kept.book[0].Name), "The Keep");
    EXPECT_EQ(kept.book[1].Name, vx::NeverSetText(64));
    EXPECT_EQ(kept.password, scrambled);
    // The message after << is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
}

TEST_F(LogInTest, AConnectionThatNeverComesTimesOutOnTheClock) {
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(12, 0, 0));
    // Nothing listens at the address: the connection stays in its first state.
    ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:1"));
    vx::StartConnectWatch(0);
    // No time has passed, so the watch asks to go on. One second beyond the limit the same call
    // returns false, which ends it.
    EXPECT_TRUE(vx::ConnectWatchTick());
    vb::AdvanceClock(vx::kConnectTimeoutSeconds + 1);
    EXPECT_FALSE(vx::ConnectWatchTick());
    // There is the time-out line and no disconnection line, because no connection was ever open
    // that could be ended.
    EXPECT_EQ(windows.shown, std::vector<std::string>{"Error Connecting to Server -- timeout!"});
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_FALSE(vx::NetState().Connecting);
}

TEST_F(LogInTest, AStalledLogInEndsAsAFailedConnectDoes) {
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(12, 0, 0));
    server.answers = {{21, "21~!:1"}}; // the version is never answered
    Connect();
    // Two requests are the ban check and the version request. Waiting for the second proves that
    // the log-in got past its first answer before it stalled.
    ASSERT_TRUE(RunUntil([&] { return server.received.size() == 2; }));
    EXPECT_EQ(vx::NetState().mpClientState, vx::kVersionSent);
    vb::AdvanceClock(vx::kConnectTimeoutSeconds + 1);
    EXPECT_FALSE(vx::ConnectWatchTick());
    // The open connection is ended first (its labels show it), then the time-out is said.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"labels 0 0"});
    EXPECT_EQ(windows.shown, (std::vector<std::string>{kEnded, "Error Connecting to Server -- timeout!"}));
    EXPECT_EQ(reporter.reports, kDisconnectionReads);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    // The socket is checked too: resetting the state alone would leave the server with an open
    // connection.
    EXPECT_FALSE(control.Connected());
}

TEST_F(LogInTest, MidnightEndsNoWait) {
    // Thirty seconds before midnight, 86370 seconds into the day. After the 60 seconds below it is
    // 00:00:30, so a plain difference of the times of day would be 30 - 86370 = -86340. The date
    // has to count in the elapsed time.
    vb::SetClock(vb::DateSerial(2026, 1, 2) + vb::TimeSerial(23, 59, 30));
    ASSERT_TRUE(vx::ConnectToServer("127.0.0.1:1"));
    vx::StartConnectWatch(0);
    vb::AdvanceClock(60); // past midnight, one minute into the wait
    EXPECT_TRUE(vx::ConnectWatchTick());
    EXPECT_TRUE(windows.shown.empty());
}

TEST_F(LogInTest, AnAnswerInTheWrongStateChangesNothing) {
    const std::u16string late = u"1~!:1~!:9";
    vx::MessageReader login(late);
    vx::NetState().mpClientState = vx::kNotConnected;
    // The return value tells two cases apart: without a connection the answer is refused, while
    // during the ban check it is accepted and ignored. True therefore does not mean that the
    // player is in.
    EXPECT_FALSE(vx::ProcessLogin(login));
    vx::NetState().mpClientState = vx::kBanCheckSent;
    EXPECT_TRUE(vx::ProcessLogin(login));
    EXPECT_EQ(vx::NetState().mpClientState, vx::kBanCheckSent);
    EXPECT_TRUE(windows.shown.empty());
}

// The handler is part of the row, so one test body serves all the kinds of answer. No server takes
// part: the state is set directly and the payload handed straight to the handler.
struct MalformedAnswer {
    std::string name;
    std::int32_t state; // the state the answer meets, and keeps
    std::u16string payload;
    std::function<bool(vx::MessageReader&)> handle;
};
class MalformedAnswers : public LogInTest, public testing::WithParamInterface<MalformedAnswer> {};

// A malformed answer is refused before anything is shown, sent or changed.
TEST_P(MalformedAnswers, AreRefusedAndChangeNothing) {
    const MalformedAnswer& c = GetParam();
    vx::NetState().mpClientState = c.state;
    // Two entries to begin with, so that a list which is cleared or resized before its count is
    // checked gives itself away.
    vx::NetState().MasterServerList.assign(2, vx::ServerInfo{});
    vx::MessageReader message(c.payload);
    EXPECT_FALSE(c.handle(message));
    EXPECT_EQ(vx::NetState().mpClientState, c.state);
    EXPECT_EQ(vx::NetState().MasterServerList.size(), 2u);
    EXPECT_TRUE(windows.shown.empty());
    EXPECT_TRUE(windows.calls.empty());
    // Exactly one report: the refusal is told, and told once.
    EXPECT_EQ(reporter.reports.size(), 1u);
}

// Each row breaks a single rule. 9999999999 is beyond 2147483647, the largest signed 32-bit value;
// 40000 and 32768 are beyond 32767, the largest signed 16-bit one, the latter by one. The version
// refusal stops after "2.0" and so lacks the system's name, and the log-in lacks the id after its
// 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAnswers,
    testing::ValuesIn(std::vector<MalformedAnswer>{
        {"BanAnswerBeyond32Bits", vx::kBanCheckSent, u"21~!:9999999999", vx::ProcessCheckBanned},
        {"VersionRefusalWithoutTheServersSystem", vx::kVersionSent, u"2~!:2~!:VX1~!:2.0", vx::ProcessVersion},
        {"LogInWithoutItsId", vx::kLogInSent, u"1~!:1", vx::ProcessLogin},
        {"LogInIdBeyond16Bits", vx::kLogInSent, u"1~!:1~!:40000", vx::ProcessLogin},
        {"MasterListNegativeCount", vx::kMasterQuery, u"35~!:-1~!:", vx::ProcessMasterList},
        {"MasterListCountBeyond16Bits", vx::kMasterQuery, u"35~!:32768~!:", vx::ProcessMasterList},
    }),
    vxtest::ParamName());

TEST_F(LogInTest, TheMasterListTakesItsRecordsByLength) {
    vx::NetState().mpClientState = vx::kMasterQuery;
    std::vector<vx::ServerInfo> servers(2);
    vx::AssignFixed(servers[0].ServerName, "First", 64);
    vx::AssignFixed(servers[1].ServerName, "Second", 64);
    servers[1].NumUsers = 0x3A7E; // "~:" in the bytes of a record: the split cuts there
    // The records are joined with nothing between them, so their fixed length is what tells where
    // the second one starts.
    std::vector<std::uint8_t> records;
    for (const auto& info : servers) {
        const auto image = vx::ServerInfoWireImage(info);
        records.insert(records.end(), image.begin(), image.end());
    }
    const std::u16string payload =
        vx::ServerMessageText(35, {vx::MessageField::Text("2"), vx::MessageField::Raw(records)});
    vx::MessageReader message(payload);
    ASSERT_TRUE(vx::ProcessMasterList(message));
    // Two records make three entries: the server's records start at index 1, and entry 0 is not
    // one of them.
    ASSERT_EQ(vx::NetState().MasterServerList.size(), 3u);
    EXPECT_EQ(vx::NetState().MasterServerList[1], servers[0]);
    EXPECT_EQ(vx::NetState().MasterServerList[2], servers[1]);

    // The count says three but the bytes hold two records. The whole list is refused rather than
    // filled as far as the bytes reach.
    const std::u16string shortList =
        vx::ServerMessageText(35, {vx::MessageField::Text("3"), vx::MessageField::Raw(records)});
    vx::MessageReader refused(shortList);
    EXPECT_FALSE(vx::ProcessMasterList(refused));
    EXPECT_EQ(vx::NetState().MasterServerList.size(), 3u); // nothing changed
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].find(")modClientMessages:ProcessMasterList!"), std::string::npos);
}

// The internet game's collections, filled as a finished game leaves them.
void FillInternetCollections() {
    // Every collection gets one entry, and the news count a value other than kNewsCountOpen, so
    // that InternetCollectionsRenewed can notice any one that was left out of the renewal.
    auto& replies = vx::RecordReplies();
    replies.BillboardBounties["1"] = {};
    replies.GuildLogEntries["1"] = {};
    replies.BillboardMessages["1"] = {};
    replies.StoryInfoCache["1"] = {};
    replies.NewsInfoCache["1"] = {};
    replies.NewsCountReply = 3;
    vx::ViewBridge().DungeonRegistered = true;
}

bool InternetCollectionsRenewed() {
    const auto& replies = vx::RecordReplies();
    return replies.BillboardBounties.empty() && replies.GuildLogEntries.empty() &&
           replies.BillboardMessages.empty() && replies.StoryInfoCache.empty() &&
           replies.NewsInfoCache.empty() && replies.NewsCountReply == vx::kNewsCountOpen &&
           !vx::ViewBridge().DungeonRegistered;
}

TEST_F(LogInTest, ConnectingStoresTheLocalPartyAndCutsItToOneEmptyEntry) {
    // The characters are stored first and then read back, so that the party holds them with the
    // slots they have in the file.
    StoreCharacters({Character("Aric"), Character("Bera"), Character("Cole")});
    auto& party = vx::Party().PartyCharacters;
    party = {Stored("Aric", false), Stored("Bera", false), Stored("Cole", false)};
    party[0].Gold = 4321; // not yet stored
    FillInternetCollections();

    // No pass is run after this, so everything checked below was done by the call that connects,
    // before any answer from the server was handled.
    Connect();
    EXPECT_TRUE(vx::Flags().MultiplayerActive);
    ASSERT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(Name(0), "");
    EXPECT_TRUE(InternetCollectionsRenewed());
    // Nothing of the local party is lost: the records, its membership and its leader to load.
    EXPECT_EQ(Stored("Aric", false).Gold, 4321);
    std::vector<std::string> members;
    // A set folds equal keys together. Its size of one shows that all three members share a party
    // key, and the check after it that the key is not blank.
    std::set<std::string> keys;
    for (const auto& record : vx::ReadPartyFile(Bytes(vx::sysGetFileName(vx::kPartyFileName)))) {
        members.push_back(vx::TrimmedName(record.Name));
        keys.insert(record.PartyKey);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"Aric", "Bera", "Cole"}));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NE(vx::TrimmedName(*keys.begin()), "");
    // The leader is the character in entry 0, noted by name so that the local game can load it
    // again.
    EXPECT_EQ(vx::ReadSetting("Character"), "Aric");
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
}

TEST_F(LogInTest, APartyThatCannotBeStoredIsNotCutAndNoGameStarts) {
    StoreCharacters({Character("Aric"), Character("Bera")});
    auto& party = vx::Party().PartyCharacters;
    party = {Stored("Aric", false), Stored("Bera", false)};
    party[1].Slot = 999; // a slot without a record: its write fails
    FillInternetCollections();
    // Taken after the characters were stored and before the attempt, so the comparison at the end
    // covers just what the failed connect did to the file.
    const auto characters = Bytes(CharacterPath());

    // Called directly, since the Connect helper asserts success.
    EXPECT_FALSE(vx::ConnectToServer("127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_EQ(vx::Party().PartyCharacters.size(), 2u);
    EXPECT_EQ(Name(1), "Bera");
    EXPECT_FALSE(vx::Flags().MultiplayerActive);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_FALSE(control.Connected());
    // Still the 3 of FillInternetCollections: storing the party comes before the renewal, so a
    // failed store leaves the collections alone too.
    EXPECT_EQ(vx::RecordReplies().NewsCountReply, 3);
    EXPECT_EQ(Bytes(CharacterPath()), characters);
    ASSERT_FALSE(reporter.reports.empty());
    // The last report is the one that matters; the failing write may have reported before it.
    EXPECT_NE(reporter.reports.back().find(")frmMultiPlayer:ConnectToServer!"), std::string::npos);
}

TEST_F(LogInTest, AReconnectionStoresTheInternetCharacterAndRenewsTheCollections) {
    StoreCharacters({Character("Zed", 1)});
    server.answers = kWelcome;
    Connect();
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == vx::kLoggedIn; }));
    // No internet character was named in the settings, so the log-in left the entry empty. The
    // stored one is put there by hand, and its changed gold exists in memory alone until the call
    // below.
    vx::Party().PartyCharacters[0] = Stored("Zed", true);
    vx::Party().PartyCharacters[0].Gold = 99;
    FillInternetCollections();

    // Called without an address while connected, this goes through the same storing, cutting and
    // renewing as a first connect but leaves socket and state untouched.
    ASSERT_TRUE(vx::ConnectToServer()); // connected: the connection stays as it is
    EXPECT_EQ(vx::NetState().mpClientState, vx::kLoggedIn);
    EXPECT_TRUE(control.Connected());
    EXPECT_EQ(Name(0), "");
    EXPECT_TRUE(InternetCollectionsRenewed());
    EXPECT_EQ(Stored("Zed", true).Gold, 99);
}

// What the log-in puts into the party's one entry.
struct InternetCharacterCase {
    std::string name;
    std::string setting;      // MPCharacter
    bool damagedFile = false; // the character file cut short
    bool madeHere = false;    // entry 0 holds a character made in this internet game
    std::string loaded;       // entry 0's name after the log-in
    // 0 is an entry that no load has touched or a character not yet stored; -1 is what a failed
    // load leaves behind.
    std::int16_t slot;        // its slot
    // True after a failed load as well, since a name was set. The entry then plays an internet
    // character that has yet to be chosen or created.
    bool characterMode;       // the party plays an internet character
    std::vector<std::string> shown;
};

class InternetCharacterTable : public LogInTest, public testing::WithParamInterface<InternetCharacterCase> {};

// The line shown to the player, not to be confused with vx::kLoggedIn, the state of the client.
const std::string kLoggedIn = "You have successfully logged in...";

std::string NotLoaded(const std::string& name) {
    return "Your internet character \"" + name + "\" could not be loaded: choose or create one to play.";
}

TEST_P(InternetCharacterTable, TheLogInLoadsItOrLeavesTheEntryEmpty) {
    const InternetCharacterCase& c = GetParam();
    // Aric takes slot 1 and Zed slot 2, which is the slot the first row expects.
    StoreCharacters({Character("Aric"), Character("Zed", 1)});
    if (c.damagedFile) std::filesystem::resize_file(CharacterPath(), 3000);
    // Read after the file was cut, so for the damaged row the damaged bytes are the ones that have
    // to stay unchanged.
    const auto characters = Bytes(CharacterPath());
    ASSERT_TRUE(vx::WriteSetting("MPCharacter", c.setting));
    server.answers = kWelcome;
    Connect();
    // This has to come between connecting and the first pass: connecting empties the entry, and
    // the log-in answer handled later has to find the new character already there.
    if (c.madeHere) {
        vx::Party().PartyCharacters[0] = Character("Newt", 1);
        vx::NetState().characterMode = true;
    }
    ASSERT_TRUE(RunUntil([&] { return vx::NetState().mpClientState == vx::kLoggedIn; }));

    ASSERT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(Name(0), c.loaded);
    EXPECT_EQ(vx::Party().Member(0).Slot, c.slot);
    EXPECT_EQ(vx::NetState().characterMode, c.characterMode);
    std::vector<std::string> shown{kLoggedIn};
    shown.insert(shown.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(windows.shown, shown);
    // The local player is a user of the game under its connection id, playing entry 0 once
    // the party plays an internet character.
    ASSERT_TRUE(vx::HasGameUser("7"));
    // The key is the connection id from kWelcome, written as text.
    const vx::clsUserInfo& own = vx::GameUser("7");
    EXPECT_EQ(own.Name, "Ayla");
    // A character made here is in the party but not yet in the user's entry: for Newt the name is
    // still empty, although CIIndex already points to entry 0.
    EXPECT_EQ(own.CharName, c.madeHere ? "" : c.loaded);
    EXPECT_EQ(own.CIIndex, c.characterMode ? 0 : -1);
    // The condition covers both parts of the or: nothing loaded or made here sends nothing. Of the
    // rows, just the one that loads Zed expects a sending.
    EXPECT_EQ(users.userInfoSent, c.loaded.empty() || c.madeHere ? 0 : 1);
    if (c.loaded == "Zed") {
        EXPECT_EQ(vx::Party().Member(0).UserKey, 7);
    }
    // A character that was not loaded is left as it was stored.
    EXPECT_EQ(Bytes(CharacterPath()), characters);
}

// The setting is a wish, not a promise. With Newt in the entry, the stored Zed is not loaded over
// it. "Aric" exists but as a local character, "Nobody" does not exist, and the cut file cannot
// give up Zed: all three end with an empty entry, slot -1 and a line that names the character. An
// empty setting is no failure and shows nothing.
INSTANTIATE_TEST_SUITE_P(
    LogIn, InternetCharacterTable,
    testing::ValuesIn(std::vector<InternetCharacterCase>{
        {"TheLastInternetCharacter", "Zed", false, false, "Zed", 2, true, {}},
        {"NoneYet", "", false, false, "", 0, false, {}},
        {"MadeInThisGame", "Zed", false, true, "Newt", 0, true, {}},
        {"ASinglePlayerCharacterIsNotTaken", "Aric", false, false, "", -1, true, {NotLoaded("Aric")}},
        {"NoLongerStored", "Nobody", false, false, "", -1, true, {NotLoaded("Nobody")}},
        {"DamagedCharacterFile", "Zed", true, false, "", -1, true, {NotLoaded("Zed")}},
    }),
    vxtest::ParamName());

// Equal ids match unless they are blank. Two installations that both have no id yet would
// otherwise be taken for the same one.
TEST(SameInstallation, ABlankIdMatchesNobody) {
    EXPECT_TRUE(vx::SameInstallation("ABC", "ABC"));
    EXPECT_FALSE(vx::SameInstallation("ABC", "ABD"));
    EXPECT_FALSE(vx::SameInstallation("", ""));
    EXPECT_FALSE(vx::SameInstallation("   ", "   "));
    EXPECT_FALSE(vx::SameInstallation("", "ABC"));
}

} // namespace
