// The server's dispatcher over any payload from a logged-in connection, code 5 above all, the
// billboard's and the guild masters' codes too: the input's bytes are the payload's 16-bit
// units, framed as the socket hands them in. Whatever it says, a client never changes another's
// user, nor its own name, address or id, and every user keeps a group within the city and the
// dungeon.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/billboard_service.hpp"
#include "server/services/guild_master_service.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"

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

// Two connections that take everything sent.
class QuietSockets : public vx::server::ServerControl {
  public:
    bool Connected(int id) override { return live.count(id) != 0; }
    bool Send(int, const std::vector<std::uint8_t>&) override { return true; }
    void Close(int id) override { live.erase(id); }
    std::string RemoteAddress(int id) override { return "127.0.0.1:" + std::to_string(40000 + id); }
    std::set<int> live;
};

// The error log of a refused message goes to a private folder, never the working one; the
// folder goes with the run (registered once the name exists, so it is removed before the name).
const std::string& LogFolder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("vexmor-fuzz-server-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(LogFolder(), ignored);
                                      }) == 0;
    (void)removedAtExit;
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
        vx::server::ServerUser(id)->QVUID = "ID" + std::to_string(id);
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
        vx::server::InstallBillboardHandler();
        vx::server::InstallGuildMasterHandler();
        return true;
    }();
    (void)installed;
    std::u16string payload;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        payload.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    Prepare(sockets);
    std::vector<std::uint8_t> line = vx::WireBytes(payload);
    line.resize(line.size() - vx::EndMarkBytes().size());
    vx::server::ReadClientMessage(1, std::string(line.begin(), line.end()));
    Check();
    return 0;
}
