// frmMultiPlayer headless through the forms layer: the first opening, the address book's
// commands, button 0's roles and pictures, the chat line's keys, closing in each state, the
// connect command against a listener on the loopback and the master server's list from the
// stand-in master (0, 1 and 3 servers, and none within 10 s on the settable clock).
#include "client/screens/front/frm_multi_player.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/multiplayer_client.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_ping.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/forms/input.hpp"
#include "platform/registry/registry.hpp"
#include "platform/tcp/icmp_echo.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/platform/tcp/local_echo_socket.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/protocol_client/stand_in_master.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vx::screens::FrmMultiPlayer;
using vxtest::PumpUntil;

// The numbers a message box returns for its Yes and No buttons; queued as answers before a
// question comes up.
constexpr int kYes = 6;
constexpr int kNo = 7;

// The multiplayer client of the wiring with its way out recorded: a disconnection closes the
// link and puts the connection state back, as the transport's part of it does.
std::vector<std::string> Rows(const forms::RTVListText& list) {
    // Copies the rows from top to bottom, so one comparison checks texts, order and count
    // together.
    std::vector<std::string> rows;
    for (int i = 0; i < list.ListCount(); ++i)
        rows.push_back(list.List(i));
    return rows;
}

vxproto::ServerInfoRecord Server(const std::string& name, int users, const std::string& port) {
    vxproto::ServerInfoRecord record;
    record.numUsers = static_cast<std::int16_t>(users);
    record.maxPlayers = 16;
    record.serverName = vxproto::Wide(name);
    record.version = u"1.00v3";
    record.port = vxproto::Wide(port);
    record.address = u"10.0.0.7";
    record.connectAddress = vxproto::Wide("10.0.0.7:" + port);
    record.systemVersion = u"2.1";
    record.systemName = u"Home";
    return record;
}

// Builds the window on the real client connection, with boxes, error reports and pings recorded.
// Questions the window asks are answered from queues the test fills beforehand. The game state is
// global to the process, so it is reset both before and after a test.
class MultiplayerWindow : public testing::Test {
  protected:
    void SetUp() override {
        // First of all, because the header, folders and identifier set below live in the state
        // this clears.
        vx::ResetGameState();
        vx::SystemHeader header;
        header.SystemCode = "VX1";
        header.SystemVersion = "1.0";
        header.SystemName = "Home";
        vx::SetLoadedSystemHeader(header);
        std::filesystem::create_directories(home.path() / "System" / "Home");
        // Both parts end in a slash because file names are put straight behind them.
        vx::Folders().systemFolder = (home.path() / "System").string() + "/";
        vx::Folders().currentSystemFolder = "Home/";
        vx::System().CachedIdentifier = "0123456789ABCDEF012345";
        // The cached identifier is stored together with the path it belongs to. That path is built
        // from the folders above, so it can be taken only after they are set.
        vx::System().CachedIdentifierFolder = vx::sysGetFileName(vx::kSystemDataFile);
        ASSERT_TRUE(vxtest::CreateClientKey());
        // Takes away a fixed seed that an earlier test may have left.
        vx::SetFixedSeed(std::nullopt);
        vxtest::InstallOwnServices();
    }
    void TearDown() override {
        // The window goes while its connection and services still work. Tests that close it
        // themselves have left nothing to unload.
        if (window.Loaded()) window.Unload();
        control.SetConnected(false);
        pingEcho.SetActive(false);
        // The clock belongs to the whole process. A settable one left behind would carry over into
        // the next test.
        vb::UseSystemClock();
        vb::CloseAllFiles();
        vx::ResetGameState();
    }

    // Opens the window as the main menu does, with a stored name and password.
    void Open(const std::string& name = "Ayla") {
        // The name and password are written to the file before the load, since a first opening
        // without a stored name asks for both. An empty name skips this and leaves the file as it
        // is. The write returns -1 for success. A failed assertion leaves only this helper; the
        // test goes on.
        if (!name.empty()) {
            vx::NetState().mpPlayerName = name;
            vx::SetTypedPassword("pw");
            ASSERT_EQ(vx::WriteMultiDataFile(), -1);
        }
        window.Load();
        ASSERT_TRUE(window.Loaded());
        window.Show();
    }
    void Press(int index) { forms::input::Click(window.panCommand(index)); }
    std::vector<std::string> Messages() const { return Rows(window.lstMessages); }

    // Members are built in this order and destroyed in reverse. The temporary folder outlives
    // whatever writes into it, each recorder outlives its slot, and the window goes before the
    // connection and client it works with.
    vxtest::TempDir home;
    vxtest::ScopedXdgHome xdg{home};
    vxtest::RecordingMessageBoxes boxes;
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
    vxtest::RecordingErrorReporter reporter;
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
    // The connection; its echo control, which the pings go out on, records its requests' hosts
    // and sends nothing.
    std::vector<std::uint32_t> pinged;
    vxtest::LocalEchoSocket echoSocket{
        [this](std::uint32_t ipv4, std::span<const std::uint8_t>) { pinged.push_back(ipv4); }};
    vx::ClientConnection clientConnection{echoSocket.Calls()};
    // These two are references into clientConnection, so they must stay below it. TearDown uses
    // them to close the sockets.
    tcp::TcpClient& control = clientConnection.Socket();
    tcp::IcmpEcho& pingEcho = clientConnection.Echo();
    vx::NetServerLink link;
    vx::ScopedService<vx::ServerLink> linkSlot{link};
    vx::MultiplayerClient client;
    vx::ScopedService<vx::MultiplayerHooks> clientSlot{client};
    std::vector<std::string> parsed;
    // The function receives a line sent from the chat box. Here it only notes the text, so nothing
    // is parsed or sent.
    FrmMultiPlayer window{[this](const std::string& text) { parsed.push_back(text); }};
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot{window};
};

TEST_F(MultiplayerWindow, AFirstOpeningAsksTheNameAndStaysUnshownWithoutOne) {
    // No answers are queued, so the name question comes back empty. The tag "X" then marks the
    // opening as not to be shown, and the password is not asked for: the single input box proves
    // it.
    window.Load();
    ASSERT_EQ(boxes.inputBoxes.size(), 1u);
    EXPECT_EQ(boxes.inputBoxes[0].title,
              "Please enter your Player name (this is not your character name -- it is the name that people "
              "will see on the server list as the characters 'owner'):");
    EXPECT_EQ(boxes.inputBoxes[0].text, "Player Name");
    EXPECT_EQ(window.Tag(), "X");
}

TEST_F(MultiplayerWindow, AFirstOpeningRefusesANameThatBreaksMessagesThenTakesTheNameAndPassword) {
    // The first answer is refused because of the "|", so the name is asked again. The second is
    // taken, and the third goes to the password question, which makes three input boxes.
    boxes.inputs = {"Ay|la", "Ayla", "secret"};
    window.Load();
    EXPECT_EQ(window.Tag(), "");
    EXPECT_TRUE(boxes.Asked("A player name may not contain \"|\", \"~!:\" or control characters!"));
    EXPECT_EQ(vx::NetState().mpPlayerName, "Ayla");
    EXPECT_EQ(window.lblPlayerName.Caption(), "Player Name: Ayla");
    // The password box is the last question; the text is kept only scrambled.
    ASSERT_EQ(boxes.inputBoxes.size(), 3u);
    EXPECT_EQ(boxes.inputBoxes[2].title, "Password");
    EXPECT_FALSE(vx::AddressBookData().password.empty());
    // Together with the check above: something was kept, but not the text as typed.
    EXPECT_NE(vx::AddressBookData().password, u"secret");
}

TEST_F(MultiplayerWindow, ANewOpeningStartsFromTheFile) {
    window.Load();
    ASSERT_EQ(window.Tag(), "X");
    // The tag must not survive the unload, or the next opening, which does have a stored name,
    // would still count as refused.
    window.Unload();
    Open();
    EXPECT_EQ(window.Tag(), "");
    window.AddMessage("a line of the last opening");
    // Added but not saved: kClose drops the entry, so the next load must find an empty book in the
    // file.
    boxes.inputs = {"unsaved:1"};
    Press(FrmMultiPlayer::kAddAddress);
    Press(FrmMultiPlayer::kClose);
    window.Load();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(window.lstServers.ListCount(), 0);
    EXPECT_EQ(vx::AddressBookData().AddressBookCount, 0);
}

TEST_F(MultiplayerWindow, ChangingTheNameKeepsItOnAnEmptyAnswer) {
    Open();
    boxes.inputs = {"", ""};
    // A copy of the stored form. The plain text is not available to compare with, so a change of
    // password shows only as a different value here.
    const std::u16string password = vx::AddressBookData().password;
    forms::input::DblClick(window.lblPlayerName);
    EXPECT_EQ(vx::NetState().mpPlayerName, "Ayla");
    EXPECT_EQ(vx::AddressBookData().password, password);
    boxes.inputs = {"Bea", "new"};
    forms::input::DblClick(window.lblPlayerName);
    EXPECT_EQ(window.lblPlayerName.Caption(), "Player Name: Bea");
    EXPECT_NE(vx::AddressBookData().password, password);
}

TEST_F(MultiplayerWindow, OpeningTurnsTheConnectionsNetworkSwitchOnThatADisconnectionTurnedOff) {
    control.SetNetworkEnabled(true);
    // The state a disconnection leaves behind: the switch is off, and a connection attempt needs
    // it on again.
    vx::CloseServerConnection();
    EXPECT_FALSE(control.NetworkEnabled());
    Open();
    EXPECT_TRUE(control.NetworkEnabled());
}

TEST_F(MultiplayerWindow, WithoutAMasterServerItCannotBeAsked) {
    Open();
    EXPECT_EQ(window.lblMasterServer.Caption(), "[NO MASTER SERVER DEFINED]");
    EXPECT_FALSE(window.panCommand(FrmMultiPlayer::kQueryMaster).Enabled());
    // Nothing selected, not connected: button 0 has nothing to do.
    EXPECT_FALSE(window.panCommand(FrmMultiPlayer::kConnect).Enabled());
}

// What the player types at the master server prompt and what must come of it: the label, the
// stored port and whether the master can then be asked.
struct MasterTyped {
    std::string name;
    std::string typed;
    std::string label;
    std::string port;
    bool canAsk;
};

class SetMasterServer : public MultiplayerWindow, public testing::WithParamInterface<MasterTyped> {};

TEST_P(SetMasterServer, FromThePrompt) {
    Open();
    // The new answer list is set after Open, so the prompt takes its answer from here.
    boxes.inputs = {GetParam().typed};
    Press(FrmMultiPlayer::kSetMaster);
    EXPECT_EQ(boxes.inputBoxes.back().title, "Enter the master server (format x.x.x.x)");
    EXPECT_EQ(window.lblMasterServer.Caption(), GetParam().label);
    // The port is trimmed for the comparison, as the stored field may carry trailing blanks.
    EXPECT_EQ(vx::TrimTrailingBlanks(vx::NetState().MasterServerInfo.Port), GetParam().port);
    EXPECT_EQ(window.panCommand(FrmMultiPlayer::kQueryMaster).Enabled(), GetParam().canAsk);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, SetMasterServer,
    testing::ValuesIn(std::vector<MasterTyped>{
        {"HostAndPort", "10.0.0.1:4000", "Master Server Address is: 10.0.0.1", "4000", true},
        {"DefaultPort", "master.local", "Master Server Address is: master.local", "25537", true},
        {"PortCut", "m:123456", "Master Server Address is: m", "12345", true},
        {"NothingTyped", "", "[NO MASTER SERVER DEFINED]", "25537", false},
    }),
    vxtest::ParamName());

TEST_F(MultiplayerWindow, AddressesAreAddedAndDeleted) {
    Open();
    // The first address gets the default port 26000, the second keeps its own 26001. Neither has a
    // name, so both rows begin with [NONAME].
    boxes.inputs = {"192.168.0.10", "gameserver:26001", ""};
    Press(FrmMultiPlayer::kAddAddress);
    EXPECT_NE(boxes.inputBoxes.back().title.find("192.168.0.10:26000, or gameserver:26000"),
              std::string::npos);
    Press(FrmMultiPlayer::kAddAddress);
    Press(FrmMultiPlayer::kAddAddress); // an empty answer adds nothing
    EXPECT_EQ(Rows(window.lstServers), (std::vector<std::string>{"[NONAME] 192.168.0.10:26000 ~LAN",
                                                                 "[NONAME] gameserver:26001 ~LAN"}));
    // Deleting asks first; No keeps the entry.
    Press(FrmMultiPlayer::kDeleteAddress); // nothing selected: no question
    EXPECT_TRUE(boxes.boxes.empty());
    window.lstServers.SetListIndex(0);
    // One answer for each of the two presses that follow: No leaves both rows, then Yes removes
    // the first.
    boxes.answers = {kNo, kYes};
    Press(FrmMultiPlayer::kDeleteAddress);
    EXPECT_EQ(boxes.boxes.back().text,
              "Are you sure you want to delete the following entry: [NONAME] 192.168.0.10:26000 ~LAN?");
    EXPECT_EQ(boxes.boxes.back().title, "Delete Entry");
    EXPECT_EQ(window.lstServers.ListCount(), 2);
    // Selected anew, so the second press does not depend on what the refused deletion did to the
    // selection.
    window.lstServers.SetListIndex(0);
    Press(FrmMultiPlayer::kDeleteAddress);
    EXPECT_EQ(Rows(window.lstServers), std::vector<std::string>{"[NONAME] gameserver:26001 ~LAN"});
    // Saving writes the book; closing without saving does not.
    Press(FrmMultiPlayer::kSaveAndClose);
    EXPECT_FALSE(window.Loaded());
    // Empties the book in memory, so the entry found after the read can only have come from the
    // file.
    vx::ResetAddressBook();
    vx::ReadMultiDataFile();
    EXPECT_EQ(vx::GetAddressString(0), "[NONAME] gameserver:26001 ~LAN");
}

// A state of the window and the picture number button 0 must show in it. The number is the one for
// ConnectPicture(false); the picture for true is the next one, so 610 goes with 611.
struct ButtonCase {
    std::string name;
    // Runs after the window is open and each list has a row, so index 0 can be selected in both.
    std::function<void(FrmMultiPlayer&)> arrange;
    int away;
};

class ConnectButton : public MultiplayerWindow, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ConnectButton, PictureFollowsTheState) {
    Open();
    vx::AppendAddress("h:1");
    window.UpdateAddressList();
    // Put straight into the list, without a query, as only the selection matters here.
    window.lstMasterServer.AddItem("a server");
    GetParam().arrange(window);
    EXPECT_EQ(window.ConnectPicture(false), GetParam().away);
    EXPECT_EQ(window.ConnectPicture(true), GetParam().away + 1);
    // The flag is cleared before TearDown closes the window, so that closing finds no connection
    // to deal with.
    vx::Flags().Connected = false;
}

INSTANTIATE_TEST_SUITE_P(States, ConnectButton,
                         testing::ValuesIn(std::vector<ButtonCase>{
                             {"Connect", [](FrmMultiPlayer& w) { w.lstServers.SetListIndex(0); }, 610},
                             {"Copy",
                              [](FrmMultiPlayer& w) {
                                  // An address is selected too, to show that a selected server
                                  // from the master list comes first: 614 and not 610.
                                  w.lstServers.SetListIndex(0);
                                  w.lstMasterServer.SetListIndex(0);
                              },
                              614},
                             {"CancelWhileAStateRuns",
                              [](FrmMultiPlayer& w) {
                                  // The same selection that offers the copy on its own. A query
                                  // under way outranks it, so the button offers to cancel.
                                  w.lstMasterServer.SetListIndex(0);
                                  vx::NetState().mpClientState = vx::kMasterQuery;
                              },
                              608},
                             {"Disconnect",
                              [](FrmMultiPlayer&) {
                                  // Flag and state are both set, as a complete login leaves them.
                                  vx::Flags().Connected = true;
                                  vx::NetState().mpClientState = vx::kLoggedIn;
                              },
                              612},
                         }),
                         vxtest::ParamName());

TEST_F(MultiplayerWindow, EnterOpensTheChatLineOnlyWhileConnected) {
    Open();
    // 13 is the Enter key. Without a connection it must not open the line.
    forms::input::PressKey(window, 13);
    EXPECT_FALSE(window.txtMessage.Visible());
    vx::Flags().Connected = true;
    forms::input::PressKey(window, 13);
    EXPECT_TRUE(window.txtMessage.Visible());
    window.txtMessage.SetText("hello all");
    // Enter within the box sends: the text reaches the window's function once, then the line is
    // hidden and emptied.
    forms::input::PressKey(window.txtMessage, 13);
    EXPECT_EQ(parsed, std::vector<std::string>{"hello all"});
    EXPECT_FALSE(window.txtMessage.Visible());
    EXPECT_EQ(window.txtMessage.Text(), "");
    // Escape drops the line.
    forms::input::PressKey(window, 13);
    window.txtMessage.SetText("never sent");
    // 27 is Escape. The count below stays at 1, so the second text was dropped and not sent.
    forms::input::PressKey(window.txtMessage, 27);
    EXPECT_FALSE(window.txtMessage.Visible());
    EXPECT_EQ(window.txtMessage.Text(), "");
    EXPECT_EQ(parsed.size(), 1u);
    vx::Flags().Connected = false;
}

TEST_F(MultiplayerWindow, ConnectingRenamesAnUnnamedEntryAndCancelEndsTheAttempt) {
    tcp::TcpServer listener;
    int accepted = 0;
    listener.onConnected = [&](int, int, const std::string&) { ++accepted; };
    listener.SetNetworkEnabled(true);
    listener.SetLocalAddress("127.0.0.1");
    // Port 0 lets the system pick a free one. Its number is known only once the listener runs, so
    // LocalPort is read after SetListening.
    listener.SetLocalPort(0);
    listener.SetListening(true);
    Open();
    // Added without a name, which is what makes the connect command write "<unknown>" into the
    // entry.
    vx::AppendAddress("127.0.0.1:" + std::to_string(listener.LocalPort()));
    window.UpdateAddressList();
    window.lstServers.SetListIndex(0);
    EXPECT_TRUE(window.panCommand(FrmMultiPlayer::kConnect).Enabled());
    Press(FrmMultiPlayer::kConnect);
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front(), "Connecting to <unknown>...");
    // The first 11 characters are exactly "[<unknown>]"; the port behind them changes from run to
    // run.
    EXPECT_EQ(vx::GetAddressString(0).substr(0, 11), "[<unknown>]");
    EXPECT_TRUE(vx::NetState().Connecting);
    EXPECT_TRUE(window.timConnect.Enabled());
    // Connecting finishes only while events are pumped. Both ends are waited for, as the client
    // may notice the connection before the listener counts it.
    ASSERT_TRUE(PumpUntil([&] { return vx::Flags().Connected && accepted == 1; }));
    EXPECT_EQ(window.ConnectPicture(false), 612);
    // The next press cancels the attempt.
    Press(FrmMultiPlayer::kConnect);
    // The attempt is ended as a lost connection is: the disconnection ran and said so.
    EXPECT_TRUE(vx::Flags().ConnectionLost);
    EXPECT_EQ(Messages().back(), "You have been disconnected from the Server!");
    EXPECT_FALSE(vx::NetState().Connecting);
    EXPECT_FALSE(vx::Flags().Connected);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
}

// The connection as it stands when the window is closed, and whether closing must end it. The
// outcome is read from the ConnectionLost flag.
struct ClosingCase {
    std::string name;
    bool connected;
    int state;
    bool endsTheConnection;
};

class Closing : public MultiplayerWindow, public testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, EndsOnlyAConnectionThatIsNotLoggedIn) {
    Open();
    vx::Flags().Connected = GetParam().connected;
    vx::NetState().mpClientState = GetParam().state;
    // A connection still under way has Connected false but a running state, and must be ended as
    // well. The flag alone therefore does not decide it; a complete login is what keeps a
    // connection.
    Press(FrmMultiPlayer::kClose);
    EXPECT_FALSE(window.Loaded());
    EXPECT_EQ(vx::Flags().ConnectionLost, GetParam().endsTheConnection);
    const bool kept = GetParam().connected && GetParam().state == vx::kLoggedIn;
    EXPECT_EQ(vx::Flags().Connected, kept);
    // The logged-in case leaves the connection flag set, so it is cleared for what follows.
    vx::Flags().Connected = false;
}

INSTANTIATE_TEST_SUITE_P(States, Closing,
                         testing::ValuesIn(std::vector<ClosingCase>{
                             {"NotConnected", false, vx::kNotConnected, false},
                             {"ConnectionUnderWay", false, vx::kConnecting, true},
                             {"ConnectedNotLoggedIn", true, vx::kVersionSent, true},
                             {"LoggedIn", true, vx::kLoggedIn, false},
                         }),
                         vxtest::ParamName());

// The master server's list from the stand-in master on the loopback.
class MasterQuery : public MultiplayerWindow {
  protected:
    void Ask() {
        ASSERT_TRUE(master.Listening());
        Open();
        boxes.inputs = {"127.0.0.1:" + std::to_string(master.Port())};
        Press(FrmMultiPlayer::kSetMaster);
        ASSERT_TRUE(window.panCommand(FrmMultiPlayer::kQueryMaster).Enabled());
        Press(FrmMultiPlayer::kQueryMaster);
    }
    vxproto::StandInMaster master;
};

TEST_F(MasterQuery, ThreeServersAreListedAndOneIsCopiedOnce) {
    // The middle server has no name and no players. It must be listed as [NONAME] and count as a
    // server: 2 + 0 + 5 gives 7 players on 3 servers.
    master.HoldServers({Server("Keep", 2, "26000"), Server("", 0, "26001"), Server("Far", 5, "26002")});
    Ask();
    EXPECT_EQ(Rows(window.lstMasterServer), (std::vector<std::string>{"1.00v3  - Keep  (2/16) Home(2.1)",
                                                                      "1.00v3  - [NONAME]  (0/16) Home(2.1)",
                                                                      "1.00v3  - Far  (5/16) Home(2.1)"}));
    EXPECT_EQ(window.lblMSInfo.Caption(), "3 Servers, 7 Players");
    EXPECT_TRUE(window.lstMasterServer.Enabled());
    EXPECT_FALSE(vx::Flags().Connected);
    EXPECT_EQ(master.ListsSent(), 1u);
    // Button 0 copies the selected server into the address book and connects nowhere.
    window.lstMasterServer.SetListIndex(2);
    // The query's connection is closed and its state over: button 0 offers the copy.
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_TRUE(window.MasterListActive());
    EXPECT_EQ(window.ConnectPicture(false), 614);
    Press(FrmMultiPlayer::kConnect);
    EXPECT_EQ(Rows(window.lstServers), std::vector<std::string>{"[Far] 10.0.0.7:26002 ~LAN"});
    EXPECT_EQ(window.lstServers.ListIndex(), 0);
    // Connecting would have announced itself in the message list, so the absence of such a line
    // shows that the press only copied.
    for (const std::string& line : Messages())
        EXPECT_EQ(line.find("Connecting to"), std::string::npos) << line;
    EXPECT_FALSE(vx::NetState().Connecting);
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    // A second copy of the same server is refused and its entry selected.
    window.lstMasterServer.SetListIndex(0);
    window.lstMasterServer.SetListIndex(2);
    Press(FrmMultiPlayer::kConnect);
    EXPECT_TRUE(boxes.Asked("Server already in your address book!"));
    EXPECT_EQ(window.lstServers.ListCount(), 1);
    const std::string shot = forms::input::SaveScreenshot(window, "multiplayer_window_master_list");
    EXPECT_FALSE(shot.empty());
}

TEST_F(MasterQuery, OneServer) {
    master.HoldServers({Server("Keep", 1, "26000")});
    Ask();
    EXPECT_EQ(Rows(window.lstMasterServer), std::vector<std::string>{"1.00v3  - Keep  (1/16) Home(2.1)"});
    // The wording does not change for a single server or player.
    EXPECT_EQ(window.lblMSInfo.Caption(), "1 Servers, 1 Players");
}

TEST_F(MasterQuery, APasswordIsNeverShown) {
    // The row must show the mark *PW PROT* before the name and nothing of the password itself.
    vxproto::ServerInfoRecord locked = Server("Vault", 1, "26000");
    locked.serverPassword = u"sesame";
    master.HoldServers({locked});
    Ask();
    ASSERT_EQ(window.lstMasterServer.ListCount(), 1);
    EXPECT_EQ(window.lstMasterServer.List(0), "1.00v3  - *PW PROT* Vault  (1/16) Home(2.1)");
}

// Tells a master that answers with an empty list from one that does not answer; both must look the
// same to the player.
struct SilentCase {
    std::string name;
    bool silent;
};

class MasterWithoutServers : public MasterQuery, public testing::WithParamInterface<SilentCase> {};

// No server within 10 s, whether the master answers an empty list or nothing at all; the
// wait is measured on the settable clock, which each read moves on.
TEST_P(MasterWithoutServers, NoneReturned) {
    master.SetSilent(GetParam().silent);
    // Set before the query starts, so that its start and its end are measured on the same clock.
    // The step lets the 10 s limit pass without a real wait.
    vb::SetClock(46000.5);
    vb::SetClockStep(0.05);
    Ask();
    vb::UseSystemClock();
    EXPECT_EQ(Rows(window.lstMasterServer), std::vector<std::string>{"None Returned!"});
    // The one row is a notice and no server, so the list is disabled to keep it from being chosen.
    EXPECT_FALSE(window.lstMasterServer.Enabled());
    EXPECT_FALSE(vx::Flags().Connected);
}

INSTANTIATE_TEST_SUITE_P(Answers, MasterWithoutServers,
                         testing::ValuesIn(std::vector<SilentCase>{{"EmptyList", false}, {"Silent", true}}),
                         vxtest::ParamName());

TEST_F(MultiplayerWindow, ChoosingARowPingsThatEntrysHost) {
    Open();
    vx::AppendAddress("127.0.0.1:26000", "Near");
    vx::AppendAddress("127.0.0.2:26000", "Other");
    window.UpdateAddressList();
    // The click is aimed by taking an eighth of the list's height as one row: 1.5 rows down is the
    // middle of the second row, index 1. The assertion after it catches a layout where this no
    // longer holds.
    const float rowHeight = window.lstServers.Height() / 8;
    forms::input::Click(window.lstServers, forms::vbLeftButton, 200, rowHeight * 1.5f);
    ASSERT_EQ(window.lstServers.ListIndex(), 1) << "the click did not reach the second row";
    EXPECT_EQ(pinged, std::vector<std::uint32_t>{0x7F000002u});
    EXPECT_EQ(vx::NetState().ping.target, 1);
    EXPECT_EQ(vx::AddressBookData().SelectedAddressIndex, 1);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(MultiplayerWindow, ASystemRefusingPingsShowsTheStateInTheWindowWithoutABox) {
    tcp::EchoSocketCalls refusing;
    // Fails as a system without the right to open such a socket does, with the error number
    // returned as a negative value.
    refusing.open = [] { return -EACCES; };
    refusing.send = [](int, std::uint32_t, std::span<const std::uint8_t>) { return 0; };
    // Made after the fixture's own connection, whose echo socket works. The results below hold
    // only if the window's ping goes out on this one.
    vx::ClientConnection refused(refusing);
    Open();
    vx::AppendAddress("127.0.0.1:26000", "Near");
    window.UpdateAddressList();
    // A sixteenth of the height is half of one of eight rows, so the click lands in the middle of
    // the first.
    forms::input::Click(window.lstServers, forms::vbLeftButton, 200, window.lstServers.Height() / 16);
    ASSERT_EQ(window.lstServers.ListIndex(), 0);
    EXPECT_EQ(window.lblPing.Caption(), "Ping not available");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(),
              "Pinging is not allowed on this system (net.ipv4.ping_group_range); pings are off.");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
    // The row keeps what it showed, and a new opening still shows pinging off.
    EXPECT_EQ(window.lstServers.List(0), "[Near] 127.0.0.1:26000 ~LAN");
    window.Unload();
    // The label is checked once more without a new click, so it has to come from what is
    // remembered about pinging, not from a fresh attempt.
    Open();
    EXPECT_EQ(window.lblPing.Caption(), "Ping not available");
}

TEST_F(MultiplayerWindow, APingReplyShowsInTheLabelAndItsRow) {
    Open();
    vx::AppendAddress("h:1", "Keep");
    window.UpdateAddressList();
    // Two steps, as the reply is first stored in entry 0 and then shown. The order of arguments
    // differs: the store takes index then time, the display takes time then index.
    EXPECT_TRUE(vx::SetAddressPing(0, 37, 45000.0));
    EXPECT_TRUE(vx::MultiplayerWindowView().ShowPing(37, 0));
    EXPECT_EQ(window.lblPing.Caption(), "Last Ping 37ms");
    // The measured time takes the place of "~LAN", which the row shows before a reply.
    EXPECT_EQ(window.lstServers.List(0), "[Keep] h:1 ~37ms");
}

TEST_F(MultiplayerWindow, LinesOfInternetPlayGoToTheMessageList) {
    Open();
    // Sent by the general message function and not by the window, so it arrives only through the
    // installed window service.
    vx::ShowGameMessage("You have successfully logged in...");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "You have successfully logged in...");
    // A double click on the list clears it.
    forms::input::DblClick(window.lstMessages);
    EXPECT_TRUE(Messages().empty());
}

} // namespace
