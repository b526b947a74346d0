// The record services' tests: the transport's fixture with a game system folder in a
// temporary place, the server's program role, the connected users view and the four entries
// installed, and the shared code's reports recorded.
#pragma once

#include "server/services/connected_users.hpp"
#include "server/services/record_services.hpp"
#include "tests/server/net/net_fixture.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/program_role.hpp"
#include "tests/support/service_fakes.hpp"

#include <filesystem>
#include <memory>

namespace vxtest {

// The server's program role and a game system folder below `root` for a test's life.
class ServerWorldFolder {
  public:
    explicit ServerWorldFolder(const std::filesystem::path& root) : saved_(vx::Folders()) {
        vx::SetProgramRole(vx::ProgramRole::Server);
        vx::Folders().systemFolder = (root / "System").string() + "/";
        vx::Folders().currentSystemFolder = "World/";
        std::filesystem::create_directories(root / "System" / "World");
    }
    ~ServerWorldFolder() {
        vx::Folders() = saved_;
        vx::SetProgramRole(vx::ProgramRole::Client);
    }
    ServerWorldFolder(const ServerWorldFolder&) = delete;
    ServerWorldFolder& operator=(const ServerWorldFolder&) = delete;

  private:
    vx::DataFolders saved_;
};

class RecordServicesTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        world = std::make_unique<ServerWorldFolder>(dir.path());
        vx::System().SystemOwnerValue = 0x1357;
        vx::server::InstallRecordServiceHandlers();
    }
    void TearDown() override {
        world.reset();
        NetTest::TearDown();
    }
    // A logged-in connection whose user stands in `group`.
    void Player(int id, const std::string& name, std::int16_t group = -1) {
        Connect(id);
        LogIn(id, name);
        vx::server::ServerUser(id)->SetGroup(group);
    }
    std::filesystem::path SystemFile(const std::string& name) const {
        return dir.path() / "System" / "World" / name;
    }

    std::unique_ptr<ServerWorldFolder> world;
    RecordingErrorReporter reports;
    vx::ScopedService<vx::ErrorReporter> reportsSlot{reports};
    vx::server::TransportConnectedUsers users;
    vx::ScopedService<vx::ConnectedUsersView> usersSlot{users};
};

} // namespace vxtest
