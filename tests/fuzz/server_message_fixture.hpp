// The server as the fuzz targets of its whole receive path find it: every entry of the
// dispatch table installed as the server's wiring installs it, a small world (a maze of three
// groups with monsters and chests, both stores, a few spells, items and monsters, the world
// files in a private folder), and four connections. Connection 1 sends and starts in the
// state the input picks (new, checked for ban and version, or logged in); 2 and 3 are logged
// in and share a party; 4 is new. A logged-in sender has two requests of Bea's open. Each
// input starts from this state, reset.
//
// A message the dispatcher refuses must leave the server's state as it was and tell nobody but
// its sender (a newcomer not even that), and a connection that has not logged in hears nothing
// of what its message did to others.
#pragma once

#include "server/dungeon/dungeon_service.hpp"
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/seer_service.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/dungeon/server_parties.hpp"
#include "server/net/client_dispatch.hpp"
#include "server/net/login.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/records/user_registry.hpp"
#include "server/services/billboard_service.hpp"
#include "server/services/chat_service.hpp"
#include "server/services/connected_users.hpp"
#include "server/services/guild_log_service.hpp"
#include "server/services/guild_master_service.hpp"
#include "server/services/record_services.hpp"
#include "server/services/store_service.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"
#include "tests/fuzz/server_state_snapshot.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace vxfuzz {

enum class SenderState : std::uint8_t { New, Checked, LoggedIn };
inline constexpr int kSenderStates = 3;
inline constexpr std::int32_t kSender = 1, kNewcomer = 4;

// Sockets that count what each connection was sent.
class CountingSockets : public QuietSockets {
  public:
    bool Send(int id, const std::vector<std::uint8_t>&) override {
        ++sent[id];
        return true;
    }
    std::map<int, int> sent;
};

inline const std::filesystem::path& WorldFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path(LogFolder());
        std::filesystem::create_directories(path / "System" / "World");
        return path;
    }();
    return folder;
}

inline void InstallEveryHandler() {
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::server::InstallTransportHandlers();
    vx::server::InstallChatHandlers();
    vx::server::InstallSeerHandler();
    vx::server::InstallBillboardHandler();
    vx::server::InstallGuildMasterHandler();
    vx::server::InstallGuildLogHandlers();
    vx::server::InstallRecordServiceHandlers();
    vx::server::InstallStoreHandler();
    vx::server::InstallPartyHandlers();
    vx::server::InstallPlayerStateHandlers();
    vx::server::InstallDungeonServiceHandler();
}

inline constexpr int kWorldGroups = 3;

inline void LoadWorld() {
    vx::DungeonTables d;
    d.header.levelCount = 2;
    d.header.largestRows = d.header.largestColumns = 3;
    d.header.groupCount = kWorldGroups;
    d.levels.resize(3);
    for (std::size_t n = 1; n <= 2; ++n) {
        d.levels[n].rows = d.levels[n].columns = 3;
        d.levels[n].levelNumber = static_cast<std::int16_t>(n);
    }
    vx::LayOutDungeonCells(d);
    d.groupDefinitions.resize(kWorldGroups);
    d.groupValues.resize(kWorldGroups);
    vx::Maze().dungeon = d;
    vx::Maze().dungeon.cells[5].words[vx::WordGroup] = 1;
    vx::Maze().dungeon.cells[12].words[vx::WordGroup] = 2;
    vx::server::SizeServerDungeon();
    for (int g = 1; g < kWorldGroups; ++g) {
        vx::MonsInfo monsters = vx::BlankMonsInfo();
        monsters.KindIndex = monsters.ShownKindIndex = 1;
        monsters.Count = 2;
        vx::GroupSlot(g, 0) = monsters;
        vx::TreasureInfo& chest = vx::GroupTreasure(g);
        chest.ContainerKind = static_cast<std::int16_t>(g % 3);
        chest.Gold = 150 * 10000;
        chest.ItemID = 2;
    }
    auto& tables = vx::Tables();
    vx::MonsterRecord rat;
    rat.Name = "Rat";
    rat.ID = 5;
    vx::MonsterRecord bat = rat;
    bat.Name = "Bat";
    bat.ID = 7;
    tables.monsters.MonsterTable = {vx::ToMonsterTableEntry(rat), vx::ToMonsterTableEntry(bat), {}, {}};
    tables.monsters.MonsterCount = 3;
    tables.MonsterLibrary.assign(3, vx::LibraryRecord{});
    tables.spells.SpellCount = 4;
    tables.spells.SpellTable.assign(5, vx::SpellTableEntry{});
    tables.data.GuildCount = 3;
    tables.data.GuildTable.resize(3);
    tables.items.ItemCount = 4;
    tables.ItemLibrary.assign(4, vx::LibraryRecord{});
    auto& rules = vx::RulesData();
    rules.ItemCount = 4;
    rules.ItemTable.assign(5, vx::ItemRecord{});
    rules.ItemTable[1].Name = "Dagger";
    rules.GuildTable.assign(16, vx::GuildRecord{});
    const vx::StoreStockEntry rowZero{0, 0, {1, 1, 1, 1, 1}};
    tables.StoreStock.assign(5, vx::StoreStockEntry{1, 101, {8, 0, 1, 9, 0}});
    tables.StoreStock[0] = rowZero;
    tables.CompanionStoreStock.assign(4, vx::StoreStockEntry{-1, 7, {0, 1, 32766, 0, 0}});
    tables.CompanionStoreStock[0] = rowZero;
}

inline void LogIn(std::int32_t id, const std::string& name, std::int16_t group) {
    vx::server::ServerConnection(id)->LoggedIn = true;
    vx::server::ServerConnection(id)->Name = name;
    vx::clsUserInfo& user = *vx::server::ServerUser(id);
    user.Name = name;
    user.CharName = name + "'s hero";
    user.QVUID = "ID" + std::to_string(id);
    user.SetGroup(group);
    user.SetLocationX(static_cast<std::int16_t>(id));
    user.SetLocationY(1);
    user.SetLocationZ(1);
}

inline void PrepareServer(CountingSockets& sockets, SenderState state) {
    vx::ResetGameState();
    vb::ResetRandom();
    // A clock that moves only when told: flood budgets and ages come out the same on every run.
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(15, 9, 26));
    vx::SetProgramRole(vx::ProgramRole::Server);
    const std::string folder = WorldFolder().string() + "/";
    vx::server::SetServerFolders(folder, folder);
    vx::Folders().systemFolder = (WorldFolder() / "System").string() + "/";
    vx::Folders().currentSystemFolder = "World/";
    vx::server::Options().RecordMessages = -1;
    vx::server::Options().RecordTransactions = -1;
    // Room for every player, so a log-in gets past the server's limit.
    vx::server::Info().MaxPlayers = vx::server::kMostPlayers;
    vx::System().LoadedSystemHeader.SystemCode = "VXM";
    vx::System().LoadedSystemHeader.SystemVersion = "1.2";
    LoadWorld();
    vx::server::RegisteredUser ann;
    ann.QVUID = "ID1";
    ann.Name = "Ann";
    vx::server::UserRecords().RegisteredUsers.Add(ann, ann.QVUID);
    vx::server::BannedUser banned;
    banned.QVUID = "BANNED";
    banned.UserName = "Eve";
    vx::server::UserRecords().BannedUsers.Add(banned, banned.QVUID);

    sockets.live = {1, 2, 3, 4};
    sockets.sent.clear();
    for (const int id : {1, 2, 3, 4})
        vx::server::RequestConnection(id);
    LogIn(2, "Bea", 1);
    LogIn(3, "Cid", 2);
    if (!vx::server::AddPlayerToParty(3, 2)) std::abort();
    if (state != SenderState::New) {
        auto& checks = vx::server::NetState().checks[kSender];
        checks.banChecked = checks.versionPassed = true;
        checks.qvuid = "ID1";
    }
    if (state == SenderState::LoggedIn) {
        LogIn(kSender, "Ann", 1);
        // Bea asked the sender for gold and gave it an item: answers have requests to meet.
        const double now = vb::MonotonicSeconds();
        vx::server::NetState().requests.push_back({2, kSender, 12, now, 50});
        vx::server::NetState().requests.push_back({2, kSender, 14, now, 0});
    }
    sockets.sent.clear();
}

// The payload's 16-bit units from the input's bytes, two to a unit.
inline std::u16string Units(const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return units;
}

// One line as the socket hands it in, dispatched with the checks every input must pass.
inline vx::server::MessageOutcome DispatchLine(CountingSockets& sockets, std::int32_t sender,
                                               std::span<const std::uint8_t> line) {
    const bool wasLoggedIn = vx::server::IsLoggedIn(sender);
    const ServerSnapshot before = TakeServerSnapshot();
    const std::map<int, int> sentBefore = sockets.sent;
    const auto outcome = vx::server::ReadClientMessage(sender, line);
    // VEXMOR_FUZZ_TRACE set: each message's outcome, to see how far the seeds reach.
    static const bool trace = std::getenv("VEXMOR_FUZZ_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "connection %d: %d units, outcome %d, logged in %d\n", static_cast<int>(sender),
                     static_cast<int>(line.size() / 2), static_cast<int>(outcome),
                     static_cast<int>(vx::server::IsLoggedIn(sender)));
    if (outcome == vx::server::MessageOutcome::Refused && !(TakeServerSnapshot() == before)) std::abort();
    const auto count = [](const std::map<int, int>& sent, int id) {
        const auto it = sent.find(id);
        return it == sent.end() ? 0 : it->second;
    };
    // Nothing said to the other newcomer, whatever a newcomer's message did.
    if (!wasLoggedIn && count(sockets.sent, kNewcomer) != count(sentBefore, kNewcomer)) std::abort();
    // A refused message may be answered to its sender; nobody else hears of it.
    if (outcome == vx::server::MessageOutcome::Refused)
        for (const int id : {1, 2, 3, 4})
            if ((id != sender || !wasLoggedIn) && count(sockets.sent, id) != count(sentBefore, id))
                std::abort();
    return outcome;
}

// What holds after any input: the server's own fields of every user stay its own, and the
// peers' names stand.
inline void CheckServer() {
    for (const auto& [id, user] : vx::server::NetState().ServerUsers) {
        if (user.ConnectionID != id) std::abort();
        if (user.Address != "127.0.0.1:" + std::to_string(40000 + id)) std::abort();
        if (user.Group() < -1 || user.Group() > vx::GroupCount() - 1) std::abort();
    }
    if (const vx::clsUserInfo* bea = vx::server::ServerUser(2); bea && bea->Name != "Bea") std::abort();
    if (const vx::clsUserInfo* cid = vx::server::ServerUser(3); cid && cid->Name != "Cid") std::abort();
    const auto& tables = vx::Tables();
    if (tables.StoreStock.size() != 5 || tables.CompanionStoreStock.size() != 4 ||
        tables.spells.SpellTable.size() != 5 || tables.ItemLibrary.size() != 4 ||
        tables.MonsterLibrary.size() != 3)
        std::abort();
}

} // namespace vxfuzz
