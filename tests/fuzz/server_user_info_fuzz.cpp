// The server's dispatcher over any payload from a logged-in connection, code 5 above all: the
// input's bytes are the payload's 16-bit units, framed as the socket hands them in. Whatever
// it says, a client never changes another's user, nor its own name, address or id, and every
// user keeps a group within the city and the dungeon.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/monsters/group_state.hpp"
#include "client/net/message_framing.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using vxfuzz::QuietSockets;

const std::string& LogFolder() {
    static const std::string folder = vxfuzz::RunFolder("server").string() + "/";
    return folder;
}

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vx::server::SetServerFolders(LogFolder(), LogFolder());
    sockets.live = {1, 2};
    for (const int id : {1, 2}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerConnection(id)->Name = id == 1 ? "Ann" : "Bea";
        vx::server::ServerUser(id)->Name = vx::server::ServerConnection(id)->Name;
    }
}

void Check() {
    for (const auto& [id, user] : vx::server::NetState().ServerUsers) {
        if (user.ConnectionID != id) std::abort();
        if (user.Address != "127.0.0.1:" + std::to_string(40000 + id)) std::abort();
        if (user.Group() < -1 || user.Group() > vx::GroupCount() - 1) std::abort();
    }
    if (const vx::clsUserInfo* bea = vx::server::ServerUser(2); bea && bea->Name != "Bea") std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static const bool installed = [] {
        vx::server::InstallTransportHandlers();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    vxfuzz::DispatchFromFirstConnection(data, size);
    Check();
    return 0;
}
