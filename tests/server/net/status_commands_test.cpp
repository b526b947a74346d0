// The status window's commands on the real transport: "&Disconnect User" ends the selected
// row's connection with its notices; "&Send Message" broadcasts the administrator's text to
// the logged-in players and lists it as sent.
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_activation.hpp"
#include "tests/server/net/net_fixture.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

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
        UnloadMainWindow();
        NetTest::TearDown();
    }
    void SelectRow(const std::string& key) {
        auto& users = StatusWindow().lsvConnected;
        users.SetSelectedItem(&users.AddItem(std::nullopt, key, key.substr(1)));
    }
};

TEST_F(StatusCommands, DisconnectUserEndsTheSelectedConnection) {
    SelectRow("*1");
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    EXPECT_EQ(ServerConnection(1), nullptr);
    EXPECT_EQ(Sent(1), Strings{"10"});
    EXPECT_EQ(Sent(2), (Strings{"5~!:6~!:1", "4~!:0~!:*** Ann disconnected ***", "5~!:6~!:1", "3~!:2"}));
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(StatusCommands, DisconnectUserWithoutARowOrWithAStrangeKeyDoesNothing) {
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    SelectRow("*1x");
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    EXPECT_EQ(Info().NumUsers, 3);
    EXPECT_TRUE(socket.sent.empty());
}

TEST_F(StatusCommands, SendMessageBroadcastsTheAnswerAndListsIt) {
    vxtest::RecordingMessageBoxes asked;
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

} // namespace
