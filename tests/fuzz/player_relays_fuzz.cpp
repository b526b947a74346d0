// The lines the server passes between players (chat, tavern notices, sounds) and the seer's
// answer, over any payload from a logged-in connection: the input's bytes are the payload's
// 16-bit units, framed as the socket hands them in. Three users (one not logged in) in two
// groups and a small maze with its groups let the handlers reach every branch. Whatever a
// message claims, an ignore list never holds more names than there are users, and nobody
// changes group.
#include "server/dungeon/seer_service.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/chat_service.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"

#include <cstdlib>

namespace {

using vxfuzz::QuietSockets;

constexpr int kGroups = 3;
constexpr std::int16_t kGroupOf[] = {0, 2, 2, 1};

void LoadMaze() {
    vx::DungeonTables d;
    d.header.levelCount = 2;
    d.header.largestRows = d.header.largestColumns = 3;
    d.header.groupCount = kGroups;
    d.levels.resize(3);
    for (std::size_t n = 1; n <= 2; ++n) {
        d.levels[n].rows = d.levels[n].columns = 3;
        d.levels[n].levelNumber = static_cast<std::int16_t>(n);
    }
    vx::LayOutDungeonCells(d);
    d.groupDefinitions.resize(kGroups);
    d.groupValues.resize(kGroups);
    vx::Maze().dungeon = d;
    vx::Maze().dungeon.cells[5].words[vx::WordGroup] = 1;
    vx::Maze().dungeon.cells[12].words[vx::WordGroup] = 2;
    vx::SizeGroupTables(vx::Groups(), kGroups);
    vx::Groups().MonsInfoTable[5].KindIndex = 0;
    vx::Groups().MonsInfoTable[9].KindIndex = 1;
    vx::MonsterRecord rat;
    rat.Name = "Rat";
    rat.ID = 5;
    vx::MonsterRecord bat = rat;
    bat.Name = "Bat";
    bat.ID = 7;
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterTable = {vx::ToMonsterTableEntry(rat), vx::ToMonsterTableEntry(bat), {}};
    monsters.MonsterCount = 2;
}

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vx::SetProgramRole(vx::ProgramRole::Server);
    LoadMaze();
    vx::server::Options().RecordMessages = -1;
    sockets.live = {1, 2, 3};
    for (const int id : {1, 2, 3}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = id != 3;
        vx::clsUserInfo& user = *vx::server::ServerUser(id);
        user.Name = id == 1 ? "Ann" : id == 2 ? "Bea" : "Cid";
        user.CharName = id == 2 ? "" : user.Name + "'s hero";
        user.SetGroup(kGroupOf[id]);
        user.SetLocationX(static_cast<std::int16_t>(id));
        user.SetLocationY(1);
        user.SetLocationZ(static_cast<std::int16_t>(id == 3 ? 0 : 1));
    }
}

void Check() {
    for (const int id : {1, 2, 3}) {
        // A message without a readable code ends its sender's connection.
        const vx::clsUserInfo* user = vx::server::ServerUser(id);
        if (!user) continue;
        if (user->IgnoreList.size() > 3) std::abort();
        if (user->Group() != kGroupOf[id]) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static const bool installed = [] {
        vx::server::InstallChatHandlers();
        vx::server::InstallSeerHandler();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    // The same message from two senders: an ignore toggle by one meets the other's line.
    vxfuzz::DispatchInput(1, data, size);
    vxfuzz::DispatchInput(2, data, size);
    Check();
    return 0;
}
