// The status window's commands on the real transport: "&Disconnect User" ends the selected
// row's connection with its notices; "&Send Message" broadcasts the administrator's text to
// the logged-in players and lists it as sent.
#include "server/net/user_lists.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_activation.hpp"
#include "tests/server/net/net_fixture.hpp"

#include "client/data/system_state.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Runs the window's buttons against three connections, of which 1 and 2 are logged in. The list
// starts without rows, so a test either adds one itself or has the list updated.
class StatusCommands : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        StatusState().configureOnBindFailure = false;
        ShowMainWindow();
        ShowStatusWindow();
        Connect(1);
        Connect(2);
        Connect(3);
        LogIn(1, "Ann");
        LogIn(2, "Bea");
        ClearSent();
    }
    void TearDown() override {
        // The window goes before the fixture beneath it is taken down.
        UnloadMainWindow();
        NetTest::TearDown();
    }
    // Selects a row the list already shows.
    void SelectRowKept(const std::string& key) {
        auto& users = StatusWindow().lsvConnected;
        users.SetSelectedItem(users.FindKey(key));
    }
    void SelectRow(const std::string& key) {
        auto& users = StatusWindow().lsvConnected;
        // Adds the row as well as selecting it, for tests that never fill the list. The key is the
        // id behind a star, and the text is the key without it: "*1" shows "1".
        users.SetSelectedItem(&users.AddItem(std::nullopt, key, key.substr(1)));
    }
};

TEST_F(StatusCommands, DisconnectUserEndsTheSelectedConnection) {
    SelectRow("*1");
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    EXPECT_EQ(ServerConnection(1), nullptr);
    EXPECT_EQ(Sent(1), Strings{"10"});
    EXPECT_EQ(Sent(2), (Strings{"5~!:6~!:1", "4~!:0~!:*** Ann disconnected ***", "5~!:6~!:1", "3~!:2"}));
    // The command acts at once, without a question to the administrator.
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(StatusCommands, DisconnectUserWithoutARowOrWithAStrangeKeyDoesNothing) {
    // No row is selected at this point, so the click has nothing to act on.
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    // The key begins with a valid id. Reading only its leading digits would end connection 1, so
    // the whole rest of the key has to be a number.
    SelectRow("*1x");
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    EXPECT_EQ(Info().NumUsers, 3);
    EXPECT_TRUE(socket.sent.empty());
}

TEST_F(StatusCommands, SendMessageBroadcastsTheAnswerAndListsIt) {
    vxtest::RecordingMessageBoxes asked;
    // Takes the place of the fixture's message boxes until the end of this test. It has no input
    // to give at first, which makes the first answer empty.
    vx::ScopedService<vx::MessageBoxes> boxesSlot{asked};
    StatusWindow().ServerButtonClick(FrmServer::kSendMessage);
    EXPECT_TRUE(socket.sent.empty()) << "an empty answer sends nothing";
    asked.inputs = {"hello all"};
    StatusWindow().ServerButtonClick(FrmServer::kSendMessage);
    EXPECT_EQ(Sent(1), Strings{"4~!:0~!:FROM SERVER -- hello all"});
    EXPECT_EQ(Sent(2), Strings{"4~!:0~!:FROM SERVER -- hello all"});
    EXPECT_TRUE(Sent(3).empty()) << "not logged in";
    ASSERT_EQ(Logs().messages.size(), 1u);
    EXPECT_NE(Logs().messages[0].find(" (SERVER) FROM SERVER -- hello all"), std::string::npos);
}

TEST_F(StatusCommands, TheConnectedUsersRowsFollowTheConnectionsAndKeepTheSelection) {
    ServerConnection(1)->Name = "Ann";
    // Being active decides whether a character is shown: 2 is logged in too, but it is not marked
    // active and its row reads <Not in game>.
    ServerConnection(1)->Active = true;
    ServerConnection(2)->Name = "Bea";
    UpdateServerConnectedList();
    SelectRowKept("*2");
    // Changed after the list was first filled, so "Hero" can reach the row only through the
    // refresh in PingTick. The row selected before must still be selected after it.
    ServerUser(1)->CharName = "Hero";
    MainWindow().PingTick();
    auto& rows = StatusWindow().lsvConnected;
    ASSERT_EQ(rows.ItemCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"*1", "1", "Ann", "127.0.0.1:40001", "Hero"},
        {"*2", "2", "Bea", "127.0.0.1:40002", "<Not in game>"},
        {"*3", "3", "", "127.0.0.1:40003", "<Not in game>"},
    };
    for (int i = 0; i < 3; ++i) {
        const forms::ListItem& row = rows.Item(i + 1);
        const std::vector<std::string> got = {row.Key(), row.Text(), row.SubItem(1), row.SubItem(2),
                                              row.SubItem(3)};
        EXPECT_EQ(got, expected[static_cast<std::size_t>(i)]);
        // Of the last column only the slash is checked, not the values around it.
        EXPECT_EQ(row.SubItem(4).find('/') != std::string::npos, true);
    }
    ASSERT_NE(rows.SelectedItem(), nullptr);
    EXPECT_EQ(rows.SelectedItem()->Key(), "*2");
    EXPECT_EQ(MainWindow().txtMasterServer.Text(), "*** NOT LISTED WITH MASTER ***");

    // A user left without its object by its own 5/6 is listed and ended like any other.
    Dispatch(1, "5~!:6");
    MainWindow().PingTick();
    EXPECT_EQ(rows.ItemCount(), 3);
    // The selection is still on "*2", so this ends connection 2. Connection 1 is then ended by its
    // id although its user object is gone, and 3 remains.
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    EXPECT_EQ(ServerConnection(2), nullptr);
    DisconnectUser(1);
    UpdateServerConnectedList();
    ASSERT_EQ(rows.ItemCount(), 1);
    EXPECT_EQ(rows.Item(1).Key(), "*3");
    EXPECT_EQ(Info().NumUsers, 1);
}

TEST_F(StatusCommands, TheMainWindowsCaptionNamesTheRunningSystem) {
    vx::System().LoadedSystemHeader.SystemName = "Lands";
    vx::System().LoadedSystemHeader.SystemVersion = "1.20";
    // The header is filled in first, because the caption is put together from its name and version
    // in this call.
    MainWindow().modUpdateCaption();
    EXPECT_EQ(MainWindow().Caption(),
              "VEXMOR Server (1.00v3) Build 1.0.0 -- Running system Lands, Version 1.20.");
}

} // namespace
