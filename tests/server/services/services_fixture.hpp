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

namespace vxtest {

class RecordServicesTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vx::SetProgramRole(vx::ProgramRole::Server);
        savedFolders_ = vx::Folders();
        vx::Folders().systemFolder = (dir.path() / "System").string() + "/";
        vx::Folders().currentSystemFolder = "World/";
        std::filesystem::create_directories(dir.path() / "System" / "World");
        vx::System().SystemOwnerValue = 0x1357;
        vx::server::InstallRecordServiceHandlers();
    }
    void TearDown() override {
        vx::Folders() = savedFolders_;
        vx::SetProgramRole(vx::ProgramRole::Client);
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

    RecordingErrorReporter reports;
    vx::ScopedService<vx::ErrorReporter> reportsSlot{reports};
    vx::server::TransportConnectedUsers users;
    vx::ScopedService<vx::ConnectedUsersView> usersSlot{users};

  private:
    vx::DataFolders savedFolders_;
};

} // namespace vxtest
