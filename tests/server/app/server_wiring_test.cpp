// The server's wiring installs each real service the shell declares once, and leaves the slots
// of what this program does not keep at their defaults, which say so.
#include "client/monsters/group_generation.hpp"
#include "server/app/server_wiring.hpp"
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/server_parties.hpp"
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/store_service.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/monsters/group_victory.hpp"
#include "client/records/connected_users_view.hpp"
#include "client/rules/game_users.hpp"

namespace {

using namespace vx::server;

class ServerWiring : public vxtest::ServerShellTest {};

TEST_F(ServerWiring, InstallsTheRealServicesAndLeavesTheRestAtTheirDefaults) {
    vx::ResetServiceSlots();
    WireServer();
    EXPECT_FALSE(vx::ServiceIsDefault<vx::ErrorReporter>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::MessageBoxes>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::LoadingWindowHooks>());
    EXPECT_FALSE(vx::ServiceIsDefault<PasswordHasher>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerAddresses>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerControl>());
    EXPECT_FALSE(vx::ServiceIsDefault<BackupSpace>());
    EXPECT_FALSE(vx::ServiceIsDefault<MasterServerListing>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerUserRecords>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerDungeon>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::GroupGenerationHooks>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerBoardRecords>());
    // The send as the shared rules (the battle end's messages) and the shell reach it.
    EXPECT_FALSE(vx::ServiceIsDefault<vx::ServerSends>());
    // The shared dungeon's: the users' combat queues, the records.
    EXPECT_FALSE(vx::ServiceIsDefault<vx::CombatMembership>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::WorldRecordsLink>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::StoryRecordServices>());
    EXPECT_FALSE(vx::ServiceIsDefault<ConnectionParties>());
    EXPECT_FALSE(vx::ServiceIsDefault<vx::ConnectedUsersView>());
    // The console: its menu commands and the windows that follow their messages.
    EXPECT_FALSE(vx::ServiceIsDefault<ManagementConsole>());
    EXPECT_FALSE(vx::ServiceIsDefault<PartiesWindow>());
    EXPECT_FALSE(vx::ServiceIsDefault<CharacterViewWindow>());
    EXPECT_FALSE(vx::ServiceIsDefault<DataManagerWindow>());
    EXPECT_FALSE(vx::ServiceIsDefault<MessageDispatcher>());
    EXPECT_FALSE(vx::ServiceIsDefault<ServerTransport>());
    for (const int code : {0,  1,  2,  3,  4,  5,  6,  8,  12, 13, 14, 15, 16, 17, 18, 19, 21, 24, 25,
                           27, 29, 30, 31, 32, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 49, 50})
        EXPECT_TRUE(HasMessageHandler(code)) << code;
    ResetMessageHandlers();
}

// The server's system load checks the language table, the monster groups and the bounty board
// without keeping them.
TEST_F(ServerWiring, TheSystemLoadChecksTheFilesItKeepsNothingOf) {
    vx::ResetServiceSlots();
    WireServer();
    EXPECT_FALSE(vx::ServiceIsDefault<vx::SystemLoadHooks>());
    // The server holds no party of its own: nothing rebuilds the game's users from one.
    EXPECT_TRUE(vx::ServiceIsDefault<vx::GameUsersBuilder>());
    auto& load = vx::LoadHooks();
    EXPECT_EQ(load.qvReadBountyFile(), 0) << "a world whose records made no board";
    EXPECT_EQ(load.QVReadMonGroupFile(), -2) << "the groups' file is missing";
    EXPECT_EQ(load.LoadLanguages(), 0) << "a system without a language table";
    EXPECT_EQ(load.QVWriteMonGroupFile(), -1) << "the server keeps no monster groups to write";
}

// The server is no multiplayer client: the shared main loop, boxes and error report find the
// slot's answers of a program without a connection.
TEST_F(ServerWiring, TheMultiplayerSlotAnswersAsAProgramWithoutAConnection) {
    vx::ResetServiceSlots();
    WireServer();
    EXPECT_TRUE(vx::ServiceIsDefault<vx::MultiplayerHooks>());
    EXPECT_FALSE(vx::Multiplayer().ProcessClientQueue()) << "no client queue to take from";
    EXPECT_EQ(vx::Multiplayer().OwnUserNumber(), -1);
}

TEST_F(ServerWiring, TheInstalledControlListensOnAFreeLoopbackPort) {
    vx::ResetServiceSlots();
    WireServer();
    auto& control = vx::Service<ServerControl>();
    control.Listen("127.0.0.1", 0);
    EXPECT_TRUE(control.Listening());
    EXPECT_GT(control.BoundPort(), 0);
    control.StopListening();
    EXPECT_FALSE(control.Listening());
    EXPECT_EQ(control.BoundPort(), -1);
}

TEST_F(ServerWiring, TheMachinesAddressesIncludeTheLoopback) {
    vx::ResetServiceSlots();
    WireServer();
    const auto addresses = vx::Service<ServerAddresses>().LocalAddresses();
    ASSERT_TRUE(addresses);
    EXPECT_NE(std::find(addresses->begin(), addresses->end(), "127.0.0.1"), addresses->end());
    EXPECT_FALSE(vx::Service<ServerAddresses>().DefaultAddress().empty());
}

TEST_F(ServerWiring, WithoutTheControlBindingIsNotAvailable) {
    ServerControl control;
    EXPECT_THROW(control.Listen("127.0.0.1", 0), vb::RuntimeError);
    EXPECT_FALSE(control.Listening());
}

} // namespace
