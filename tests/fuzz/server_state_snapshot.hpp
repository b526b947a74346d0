// A picture of what the server keeps between messages, taken before and after a message: a
// message the dispatcher refused must leave the two equal. Left out on purpose: what counts
// traffic rather than holds state (byte rates, last ping, flood budgets, paused reading, the
// log-in attempt times, the codes already reported), which a refused message may move.
#pragma once

#include "server/dungeon/combat_queues.hpp"
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/server_parties.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/game_tables.hpp"
#include "client/monsters/group_state.hpp"
#include "client/net/user_record.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace vxfuzz {

// Flattens the server's global state into one text and four copied tables, so that two moments
// compare with a single equality. TakeServerSnapshot walks the records, writing a labelled line
// for each and leaving a user's fields to DescribeUser, then copies the monster, treasure and
// stock tables whole. The result holds values, not references, so it stays as it was while the
// server works on. DispatchLine takes one before a message is read and, if the message is refused,
// compares it with a second.
struct ServerSnapshot {
    std::string text;
    std::vector<vx::MonsInfo> monsters;
    std::vector<vx::TreasureInfo> treasures;
    std::vector<vx::StoreStockEntry> stock;
    std::vector<vx::StoreStockEntry> companionStock;

    // Compares member by member, so a member added to the struct is compared without further work,
    // provided its type has an equality of its own.
    bool operator==(const ServerSnapshot&) const = default;
};

inline void DescribeUser(std::ostringstream& out, const vx::clsUserInfo& user) {
    // A byte streamed as it is would come out as a character; the cast writes its number, and the
    // comma keeps 1,23 apart from 12,3.
    for (const std::uint8_t byte : vx::UserRecordBytes(vx::UserRecordOf(user)))
        out << static_cast<int>(byte) << ',';
    out << '|' << user.Key << '|' << user.QVUID << '|' << user.Password << '|' << user.Time << '|'
        << user.CIIndex << user.InGame << user.SaveIndex << user.PartyPosition << user.Raise << user.Hiding
        << '|' << user.ActionStatus() << '|' << user.PlayerObjectID << '|';
    // The slot key and the companion's own Index are both written, so a change to either one
    // shows.
    for (const auto& [slot, companion] : user.Companions)
        out << slot << ':' << companion.CompType() << '/' << companion.Hits() << '/' << companion.MaxHits
            << '/' << companion.Index << ';';
    out << '|';
    for (const auto& [name, same] : user.IgnoreList)
        out << name << '=' << same << ';';
    out << '\n';
}

inline ServerSnapshot TakeServerSnapshot() {
    using namespace vx::server;
    std::ostringstream out;
    const auto& net = NetState();
    // The count is kept apart from the connections, so it is written too: a count that moves alone
    // still shows.
    out << "users " << Info().NumUsers << '\n';
    for (const auto& [id, connection] : net.ServerConnections)
        out << "connection " << id << ' ' << connection.Address << ' ' << connection.Name << ' '
            << connection.LoggedIn << connection.Active << ' ' << connection.ConnectionID << '\n';
    for (const auto& [id, user] : net.ServerUsers) {
        out << "user " << id << ' ';
        DescribeUser(out, user);
    }
    // The two flags stand side by side as digits: the fixture's checked sender gives "checks 1 11
    // ID1".
    for (const auto& [id, checks] : net.checks)
        out << "checks " << id << ' ' << checks.banChecked << checks.versionPassed << ' ' << checks.qvuid
            << '\n';
    for (const OpenRequest& request : net.requests)
        out << "request " << request.requester << ' ' << request.target << ' ' << request.kind << ' '
            << request.opened << ' ' << request.amount << '\n';
    // Members go out in their stored order, so two players changing places makes a difference even
    // though the party holds the same people.
    for (const vx::clsPartyInfo& party : PartiesState().Parties) {
        out << "party " << party.Key << ' ' << party.Leader << ' ' << party.RangeTime << ':';
        for (const std::string& member : party.Members())
            out << ' ' << member;
        out << '\n';
    }
    // CurrentPlayer may be empty, which is written as -1.
    for (const CombatQueue& queue : CombatState().CombatQueues) {
        out << "queue " << queue.Group << ' ' << queue.CurrentPlayer.value_or(-1) << ' ' << queue.TurnGiven
            << ':';
        for (const std::int32_t player : queue.PlayersInQueue)
            out << ' ' << player;
        out << '\n';
    }
    const auto& viewed = ViewedCharacter();
    // Only whether a record is held goes in, not its contents.
    out << "viewed " << viewed.asked << ' ' << viewed.connection << ' ' << viewed.record.has_value() << '\n';
    auto& registry = UserRecords();
    for (const RegisteredUser& user : registry.RegisteredUsers)
        out << "registered " << user.QVUID << ' ' << user.Name << ' ' << user.CharName << ' ' << user.Password
            << ' ' << user.Address << ' ' << user.Time << '\n';
    for (const RegisteredCharacter& character : registry.RegisteredCharacters)
        out << "character " << character.QVUID << ' ' << character.Name << '\n';
    for (const BannedUser& ban : registry.BannedUsers)
        out << "ban " << ban.QVUID << ' ' << ban.UserName << ' ' << ban.Reason << '\n';
    // Counts stand for the entries here and for the board below: adding or removing one changes
    // the text, rewriting one in place does not.
    auto& billboard = BillboardRecords();
    out << "billboard " << billboard.Bounties.Count() << ' ' << billboard.ServerMessages.Count() << ' '
        << billboard.PersonalMessages.Count() << '\n';
    auto& board = BoardRecords();
    out << "board " << board.RecordedTransfers.Count() << ' ' << board.MonitoredMessages.Count() << ' '
        << board.GuildLogEntries.Count() << '\n';
    const auto& tables = vx::Tables();
    out << "library " << tables.LibraryEntryCounts[0] << ' ' << tables.LibraryEntryCounts[1] << '\n';
    // The values fill the struct in the order its members are declared. The two stock tables share
    // a type, so the compiler would not notice them swapped.
    return {out.str(), vx::Groups().MonsInfoTable, vx::Groups().TreasureInfoTable, tables.StoreStock,
            tables.CompanionStoreStock};
}

} // namespace vxfuzz
