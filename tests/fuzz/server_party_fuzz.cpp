// The server's entries of parties (47), companions (43), the character record (49) and the
// action status (50) over any payload from a logged-in connection that leads a party of two
// and was asked for its character: the input's bytes are the payload's 16-bit units, framed
// as the socket hands them in. Whatever it says, every party keeps two to four logged-in
// members, each in one party at its place, led by its first; companions stay in the record's
// slots with kinds of the monster table; a record is kept only from the connection asked.
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/server_parties.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/fuzz/server_fuzz_support.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/monster_record.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vxfuzz::LogFolder;
using vxfuzz::QuietSockets;

void Prepare(QuietSockets& sockets) {
    vx::ResetGameState();
    vx::server::SetServerFolders(LogFolder(), LogFolder());
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterCount = 3;
    monsters.MonsterTable.assign(4, vx::MonsterTableEntry{});
    sockets.live = {1, 2, 3, 4};
    for (const int id : {1, 2, 3, 4}) {
        vx::server::RequestConnection(id);
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerUser(id)->Name = "P" + std::to_string(id);
    }
    if (!vx::server::AddPlayerToParty(2, 1)) std::abort();
    vx::server::ViewedCharacter().asked = 1;
}

void Check() {
    std::set<std::string> seen;
    for (const vx::clsPartyInfo& party : vx::server::PartiesState().Parties) {
        const auto& members = party.Members();
        if (members.size() < 2 || members.size() > vx::server::kMostPartyMembers) std::abort();
        if (party.Key != party.Leader || members.front() != party.Leader) std::abort();
        for (std::size_t place = 0; place < members.size(); ++place) {
            if (!seen.insert(members[place]).second) std::abort();
            const vx::clsUserInfo* user = vx::server::ServerUser(std::stoi(members[place]));
            if (!user || !vx::server::IsLoggedIn(user->ConnectionID)) std::abort();
            if (user->PartyPosition != static_cast<std::int16_t>(place)) std::abort();
        }
    }
    for (const auto& [id, user] : vx::server::NetState().ServerUsers) {
        for (const auto& [key, companion] : user.Companions) {
            if (key != std::to_string(companion.Index)) std::abort();
            if (companion.Index < 0 || companion.Index >= vx::kCompanionSlots) std::abort();
            if (companion.CompType() < 0 || companion.CompType() >= vx::MonsterCount()) std::abort();
        }
        if (user.ActionStatus() != 0 && user.ActionStatus() != 1 && user.ActionStatus() != 2) std::abort();
    }
    const auto& viewed = vx::server::ViewedCharacter();
    if (viewed.record.has_value() != (viewed.connection == 1) || (viewed.record && viewed.asked != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    // A dropped connection leaves its party as in the server's wiring.
    static vx::server::DungeonConnectionParties parties;
    static vx::ScopedService<vx::server::ConnectionParties> partiesSlot(parties);
    static const bool installed = [] {
        vx::server::InstallTransportHandlers();
        vx::server::InstallPartyHandlers();
        vx::server::InstallPlayerStateHandlers();
        return true;
    }();
    (void)installed;
    Prepare(sockets);
    vxfuzz::DispatchInput(1, data, size);
    Check();
    return 0;
}
