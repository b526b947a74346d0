// The server's record services over any payload from a logged-in connection: the input's
// bytes are the payload's 16-bit units, framed as the socket hands them in. Small tables and
// two users let the handlers reach past their look-ups; the world files lie in a private
// folder. Whatever a message claims, no table changes its size and no library count passes
// its table.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/connected_users.hpp"
#include "server/services/record_services.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/record_files.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/protocol/message_framing.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using vxfuzz::QuietSockets;

const std::filesystem::path& RunFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path(vxfuzz::LogFolder());
        std::filesystem::create_directories(path / "System" / "World");
        return path;
    }();
    return folder;
}

constexpr std::size_t kSpells = 5, kItems = 4, kMonsters = 3;

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::server::SetServerFolders(RunFolder().string() + "/", RunFolder().string() + "/");
    vx::Folders().systemFolder = (RunFolder() / "System").string() + "/";
    vx::Folders().currentSystemFolder = "World/";
    auto& tables = vx::Tables();
    tables.spells.SpellCount = kSpells - 1;
    tables.spells.SpellTable.assign(kSpells, vx::SpellTableEntry{});
    tables.data.GuildCount = 3;
    tables.data.GuildTable.resize(3);
    tables.items.ItemCount = kItems;
    tables.ItemLibrary.assign(kItems, vx::LibraryRecord{});
    tables.monsters.MonsterCount = kMonsters;
    tables.MonsterLibrary.assign(kMonsters, vx::LibraryRecord{});
    sockets.live = {1, 2};
    for (const int id : {1, 2}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerUser(id)->Name = id == 1 ? "Ann" : "Bea";
        vx::server::ServerUser(id)->CharName = "Hero";
        vx::server::ServerUser(id)->SetGroup(2);
    }
}

void Check() {
    const auto& tables = vx::Tables();
    if (tables.spells.SpellTable.size() != kSpells || tables.ItemLibrary.size() != kItems ||
        tables.MonsterLibrary.size() != kMonsters)
        std::abort();
    if (tables.LibraryEntryCounts[0] > static_cast<std::int16_t>(kMonsters) ||
        tables.LibraryEntryCounts[1] > static_cast<std::int16_t>(kItems))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static vx::server::TransportConnectedUsers users;
    static vx::ScopedService<vx::ConnectedUsersView> usersSlot(users);
    static const bool installed = [] {
        vx::server::InstallRecordServiceHandlers();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    vxfuzz::DispatchInput(1, data, size);
    Check();
    return 0;
}
