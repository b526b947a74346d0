// Activation and the status window on recorded calls: the steps of activating and
// deactivating in order, the bind failure's box, the status texts and buttons, the user count
// back to 0, and the master server contacted only when it has an address.
#include "client/foundation/main_window_hooks.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_loop.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Runs activation against recorded services, so the order of the steps can be compared as a list
// of calls, with switches to make the dungeon or the bind fail.
class Activation : public vxtest::ServerShellTest, protected vxtest::RecordedServerServices {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        ApplyServerDefaults(Settings());
        // The blanks around the address are deliberate: the listen call and the status box must
        // both show it trimmed.
        AssignFixed(Info().Address, " 127.0.0.1 ", 128);
        AssignFixed(Info().Port, "26000", 5);
        StatusState().configureOnBindFailure = false;
        OpenStatusWindow();
    }
};

// The order matters: the dungeon is ready before anyone can connect, and the master hears of the
// server only once it listens.
TEST_F(Activation, StartsTheDungeonThenListensThenListsAtTheMaster) {
    EXPECT_TRUE(ActivateServer());
    EXPECT_EQ(log.calls, (Strings{"start dungeon", "listen 127.0.0.1 26000", "master 0"}));
    EXPECT_EQ(StatusState().statusBox, "SERVER IS ACTIVE\r\nBound port: 127.0.0.1:26000");
}

TEST_F(Activation, WhileListeningChangesNothing) {
    // Switched on directly, without an activation, so the empty record shows that ActivateServer
    // returned before its first step and still reported success.
    control.listening = true;
    EXPECT_TRUE(ActivateServer());
    EXPECT_TRUE(log.calls.empty());
}

// A failed start ends the activation: neither the listen call nor the listing may follow, and the
// reason goes to the process log.
TEST_F(Activation, AFailedDungeonStartLeavesTheServerInactive) {
    records.start = DungeonStart::Failed;
    EXPECT_FALSE(ActivateServer());
    EXPECT_EQ(log.calls, (Strings{"start dungeon"}));
    ASSERT_FALSE(ProcessLines().empty());
    EXPECT_NE(ProcessLines().back().find("ERROR: Error initializing Server Dungeon File!"),
              std::string::npos);
}

// NotAvailable is not treated like Failed: activation carries on and the server listens without a
// dungeon.
TEST_F(Activation, ADungeonThatIsNotAvailableStillListens) {
    records.start = DungeonStart::NotAvailable;
    EXPECT_TRUE(ActivateServer());
    EXPECT_TRUE(control.listening);
}

// The bind comes after the dungeon's start, so the dungeon is already running when it fails. It is
// left running, and the missing "master 0" shows that an unreachable server is not listed.
TEST_F(Activation, AnAddressThatCannotBeBoundWarnsAndKeepsTheDungeon) {
    control.bindFails = true;
    EXPECT_FALSE(ActivateServer());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt,
              "The address of 127.0.0.1:26000 is not available.  Activating configuration.");
    EXPECT_EQ(boxes.asked[0].title, "Warning!");
    EXPECT_EQ(log.calls, (Strings{"start dungeon", "listen 127.0.0.1 26000"}))
        << "the dungeon is not stopped";
    EXPECT_EQ(StatusState().statusBox, "SERVER IS NOT ACTIVE\r\nBound port: 127.0.0.1:26000");
}

// Kept apart from a bind failure: no warning box appears, and the failure is written to the error
// log under the name of the function.
TEST_F(Activation, APortThatIsNoNumberIsAnErrorReport) {
    AssignFixed(Info().Port, "26a0x", 5);
    EXPECT_FALSE(ActivateServer());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_FALSE(control.listening);
    EXPECT_NE(ErrorLogText().find("ActivateServer"), std::string::npos);
}

// A field never set differs from the default address, which is not asked about. The question comes
// after the dungeon's start and before listening, so the answer is there for the listing at the
// end.
TEST_F(Activation, AMasterAddressNeverSetIsAskedFor) {
    Settings().MasterServerInfo.Address = NeverSetText(128);
    EXPECT_TRUE(ActivateServer());
    EXPECT_EQ(log.calls,
              (Strings{"start dungeon", "configure master", "listen 127.0.0.1 26000", "master 0"}));
}

// The listing is removed last, after the server has stopped listening. The user count is set to 5
// to show that it is put back to 0 and not merely left there.
TEST_F(Activation, DeactivationUndoesEveryStepAndNoOneIsConnected) {
    ASSERT_TRUE(ActivateServer());
    log.calls.clear();
    Info().NumUsers = 5;
    EXPECT_TRUE(DeactivateServer());
    EXPECT_EQ(log.calls, (Strings{"stop combat", "stop dungeon", "stop listening", "master -1"}));
    EXPECT_EQ(Info().NumUsers, 0);
    EXPECT_EQ(StatusState().statusBox, "SERVER IS NOT ACTIVE\r\nBound port: 127.0.0.1:26000");
}

// Only the "stop listening" step depends on the switch. The other steps run regardless, so a
// listing left at the master is still taken back.
TEST_F(Activation, DeactivatingWhileNotListeningStillRemovesTheListing) {
    Info().NumUsers = 2;
    EXPECT_TRUE(DeactivateServer());
    EXPECT_EQ(log.calls, (Strings{"stop combat", "stop dungeon", "master -1"}));
    EXPECT_EQ(Info().NumUsers, 0);
}

// The error box only informs: the result is still true and listening ends, so a dungeon that will
// not stop cannot keep the server open.
TEST_F(Activation, AFailedDungeonStopIsToldAndDeactivationGoesOn) {
    control.listening = true;
    records.stops = false;
    EXPECT_TRUE(DeactivateServer());
    ASSERT_EQ(boxes.Prompts(), Strings{"Error deinitializing the server dungeon!"});
    EXPECT_EQ(boxes.asked[0].title, "Error!");
    EXPECT_FALSE(control.listening);
}

// The default listing: a server without a master address contacts no one.
class DefaultListing : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        OpenStatusWindow();
    }
};

TEST_F(DefaultListing, ContactsNoOneWithoutAMasterAddress) {
    ApplyServerDefaults(Settings());
    // The plain base class, not the TCP one: it makes no connection, so the process log is the
    // place where it would say something.
    MasterServerListing listing;
    listing.ConnectMasterServer(0);
    EXPECT_TRUE(ProcessLines().empty());
}

// With an address named, the base class owes an explanation, and gives exactly one line in the
// process log.
TEST_F(DefaultListing, SaysNotAvailableWhenOneIsNamed) {
    AssignFixed(Settings().MasterServerInfo.Address, "master.example", 128);
    MasterServerListing listing;
    listing.ConnectMasterServer(0);
    ASSERT_EQ(ProcessLines().size(), 1u);
    EXPECT_NE(ProcessLines()[0].find("not available"), std::string::npos);
}

// The status window: loading activates; the buttons follow the listening switch.
class StatusWindowTest : public Activation {};

TEST_F(StatusWindowTest, LoadingActivatesAndTheButtonsFollow) {
    ShowStatusWindow();
    FrmServer& window = StatusWindow();
    EXPECT_EQ(window.Caption(), kServerTitle);
    EXPECT_TRUE(control.listening);
    // The caption names what the next click will do, not the present state, so a listening server
    // shows "Deactivate Server".
    EXPECT_EQ(window.cmdServer[FrmServer::kActivate].Caption(), "Deactivate Server");
    EXPECT_TRUE(window.cmdServer[FrmServer::kDisconnect].Enabled());
    EXPECT_TRUE(window.cmdServer[FrmServer::kSendMessage].Enabled());
    EXPECT_EQ(MainWindow().timMonitor.Interval(), 60000);

    DeactivateServer();
    EXPECT_EQ(window.cmdServer[FrmServer::kActivate].Caption(), "Activate Server");
    EXPECT_FALSE(window.cmdServer[FrmServer::kDisconnect].Enabled());
    EXPECT_FALSE(window.cmdServer[FrmServer::kSendMessage].Enabled());
    // Viewing a character does not depend on listening, so this button stays enabled when the
    // other two are switched off.
    EXPECT_TRUE(window.cmdServer[FrmServer::kViewCharacter].Enabled());
}

TEST_F(StatusWindowTest, TheFirstButtonShutsAListeningServerDown) {
    ShowStatusWindow();
    // Drops the calls made by activating on load, so that front() below is the first step of the
    // shut-down.
    log.calls.clear();
    StatusWindow().ServerButtonClick(FrmServer::kActivate);
    EXPECT_FALSE(control.listening);
    ASSERT_FALSE(log.calls.empty());
    // Only the two ends are fixed: connections are closed before anything else, and the listing is
    // removed last. The steps between may change without breaking this test.
    EXPECT_EQ(log.calls.front(), "close connections");
    EXPECT_EQ(log.calls.back(), "master -1");
    EXPECT_TRUE(RunState().ServerShuttingDown);
}

} // namespace
