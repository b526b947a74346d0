// The services' tests: the transport's fixture with three logged-in players whose installations
// and characters are registered, and the billboard and guild master entries installed.
#pragma once

#include "server/records/billboard_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/services/billboard_service.hpp"
#include "server/services/guild_master_service.hpp"
#include "tests/server/net/net_fixture.hpp"

namespace vxtest {

class ServicesTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vx::server::InstallBillboardHandler();
        vx::server::InstallGuildMasterHandler();
        int id = 1;
        for (const char* name : {"Ann", "Bea", "Cid"}) {
            Connect(id);
            LogIn(id, name);
            vx::server::ServerUser(id)->QVUID = std::string("ID-") + name;
            ++id;
        }
        // Cid's character is not registered.
        for (const char* name : {"Ann", "Bea"}) {
            const std::string qvuid = std::string("ID-") + name;
            vx::server::UserRecords().RegisteredUsers.Add(
                vx::server::RegisteredUser{"", "", "", qvuid, name, ""}, qvuid);
            const std::string character = std::string(name) + "'s hero";
            vx::server::UserRecords().RegisteredCharacters.Add(
                vx::server::RegisteredCharacter{qvuid, character}, qvuid + character);
        }
        ClearSent();
    }
};

} // namespace vxtest
