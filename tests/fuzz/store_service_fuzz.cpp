// The server's shared stores over any payload from a logged-in connection: the input's bytes
// are the payload's 16-bit units, framed as the socket hands them in. Small tables and two
// users let a trade reach its counts. Whatever a message claims, no stock table changes its
// size, no count leaves 0 .. 9 in the item store or turns negative in the companion store,
// and row 0 never changes.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/store_service.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/rules/rules_tables.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vx::StoreStockEntry;
using vxfuzz::QuietSockets;

constexpr std::size_t kItemStock = 5, kCompanionStock = 4;
const StoreStockEntry kRowZero{0, 0, {1, 1, 1, 1, 1}};

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::server::SetServerFolders(vxfuzz::LogFolder(), vxfuzz::LogFolder());
    vx::server::Options().RecordTransactions = -1;
    auto& rules = vx::RulesData();
    rules.ItemCount = 4;
    rules.ItemTable.assign(5, vx::ItemRecord{});
    rules.ItemTable[1].Name = "Dagger";
    rules.ItemTable[2].Cursed = 1;
    auto& tables = vx::Tables();
    tables.StoreStock.assign(kItemStock, StoreStockEntry{1, 101, {8, 0, 1, 9, 0}});
    tables.StoreStock[0] = kRowZero;
    tables.monsters.MonsterCount = 5;
    tables.monsters.MonsterTable.assign(6, vx::MonsterTableEntry{});
    tables.monsters.MonsterTable[1].Name = "Wolf";
    tables.CompanionStoreStock.assign(kCompanionStock, StoreStockEntry{-1, 7, {0, 1, 32766, 0, 0}});
    tables.CompanionStoreStock[0] = kRowZero;
    sockets.live = {1, 2};
    for (const int id : {1, 2}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerUser(id)->Name = id == 1 ? "Ann" : "Bea";
        vx::server::ServerUser(id)->CharName = "Hero";
    }
}

void Check() {
    const auto& tables = vx::Tables();
    if (tables.StoreStock.size() != kItemStock || tables.CompanionStoreStock.size() != kCompanionStock ||
        tables.StoreStock[0] != kRowZero || tables.CompanionStoreStock[0] != kRowZero)
        std::abort();
    for (const StoreStockEntry& entry : tables.StoreStock)
        for (const std::int16_t held : entry.Amount)
            if (held < 0 || held > vx::server::kMostItemsHeld) std::abort();
    for (const StoreStockEntry& entry : tables.CompanionStoreStock)
        for (const std::int16_t held : entry.Amount)
            if (held < 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static const bool installed = [] {
        vx::server::InstallStoreHandler();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    vxfuzz::DispatchInput(1, data, size);
    Check();
    return 0;
}
