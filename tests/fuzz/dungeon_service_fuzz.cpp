// The server's entry of the shared dungeon's notices (36) over any payload from a logged-in
// connection that stands in group 1 with another player: the input's bytes are the payload's
// 16-bit units, framed as the socket hands them in. Whatever it says, the tables keep their
// size, the groups the sender does not stand in stay as they were, and no sub-group's count
// nor chest's gold falls below zero.
#include "server/dungeon/dungeon_service.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vxfuzz::LogFolder;
using vxfuzz::QuietSockets;

constexpr int kGroups = 4;

vx::MonsInfo Monsters(std::int16_t kind, std::int16_t count) {
    vx::MonsInfo m = vx::BlankMonsInfo();
    m.KindIndex = kind;
    m.ShownKindIndex = kind;
    m.Count = count;
    return m;
}

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vb::ResetRandom();
    vx::server::SetServerFolders(LogFolder(), LogFolder());
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterCount = 3;
    monsters.MonsterTable.assign(4, vx::MonsterTableEntry{});
    vx::Maze().dungeon.header.groupCount = kGroups;
    vx::server::SizeServerDungeon();
    for (int g = 1; g < kGroups; ++g) {
        vx::GroupSlot(g, 0) = Monsters(1, 2);
        vx::GroupSlot(g, 1) = Monsters(2, 1);
        for (int s = 2; s < 4; ++s)
            vx::GroupSlot(g, s) = vx::BlankMonsInfo();
        vx::TreasureInfo& chest = vx::GroupTreasure(g);
        chest.ContainerKind = static_cast<std::int16_t>(g % 3);
        chest.Gold = 150 * 10000;
        chest.ItemID = 4;
        chest.TrapKind = 3;
    }
    sockets.live = {1, 2, 3};
    for (const int id : {1, 2, 3}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerUser(id)->CharName = "C" + std::to_string(id);
        vx::server::ServerUser(id)->SetGroup(static_cast<std::int16_t>(id == 3 ? 2 : 1));
    }
}

void Check(const vx::MonsterGroupState& before) {
    const vx::MonsterGroupState& now = vx::Groups();
    if (now.MonsInfoTable.size() != before.MonsInfoTable.size() ||
        now.TreasureInfoTable.size() != before.TreasureInfoTable.size())
        std::abort();
    for (int g = 0; g < kGroups; ++g) {
        const auto chest = static_cast<std::size_t>(g);
        if (now.TreasureInfoTable[chest].Gold < 0) std::abort();
        for (int s = 0; s < 4; ++s) {
            const auto slot = static_cast<std::size_t>(g * 4 + s);
            if (now.MonsInfoTable[slot].Count < 0) std::abort();
            if (g != 1 && !(now.MonsInfoTable[slot] == before.MonsInfoTable[slot])) std::abort();
        }
        if (g != 1 && !(now.TreasureInfoTable[chest] == before.TreasureInfoTable[chest])) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static const bool installed = [] {
        vx::SetProgramRole(vx::ProgramRole::Server);
        vx::server::InstallTransportHandlers();
        vx::server::InstallDungeonServiceHandler();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    const vx::MonsterGroupState before = vx::Groups();
    vxfuzz::DispatchInput(1, data, size);
    Check(before);
    return 0;
}
