#include "server/net/server_connections.hpp"

#include "server/net/keep_alive.hpp"
#include "server/net/relays.hpp"
#include "server/net/transport_limits.hpp"
#include "server/net/user_lists.hpp"
#include "server/records/record_journal.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "client/protocol/message_framing.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <algorithm>
#include <optional>
#include <tuple>

namespace vx {
VX_DEFINE_SERVICE(server::ConnectionParties, server::ConnectionParties)
} // namespace vx

namespace vx::server {
namespace {

// Every step of the end of a connection runs, whatever an earlier one raised.
template <class Body> void RunStep(const char* place, Body&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), place));
    }
}

// Takes one message and `bytes` from the connection's budget, refilled at the budget's rate
// since the last look; false when either is spent.
bool WithinFloodBudget(std::int32_t id, std::size_t bytes) {
    const TransportLimits& limits = Limits();
    FloodBudget& budget = NetState().budgets[id];
    const double now = vb::MonotonicSeconds();
    const auto messageRate = static_cast<double>(limits.floodMessages);
    const auto byteRate = static_cast<double>(limits.floodBytes);
    if (budget.stamp < 0) {
        budget.messages = messageRate;
        budget.bytes = byteRate;
    } else {
        const double elapsed = std::max(0.0, now - budget.stamp);
        budget.messages = std::min(messageRate, budget.messages + elapsed * messageRate);
        budget.bytes = std::min(byteRate, budget.bytes + elapsed * byteRate);
    }
    budget.stamp = now;
    budget.messages -= 1;
    budget.bytes -= static_cast<double>(bytes);
    return budget.messages >= 0 && budget.bytes >= 0;
}

// The connections not logged in, by host.
struct PendingByHost {
    std::size_t total = 0;
    // Oldest first: ids are given out again, so by acceptance time.
    std::map<std::string, std::vector<std::int32_t>> hosts;
    std::size_t From(const std::string& host) const {
        const auto found = hosts.find(host);
        return found == hosts.end() ? 0 : found->second.size();
    }
};

PendingByHost PendingConnections() {
    PendingByHost pending;
    for (const auto& [id, connection] : NetState().ServerConnections) {
        if (connection.LoggedIn) continue;
        ++pending.total;
        pending.hosts[HostOf(connection.Address)].push_back(id);
    }
    for (auto& [host, ids] : pending.hosts)
        std::stable_sort(ids.begin(), ids.end(), [](std::int32_t a, std::int32_t b) {
            return ServerConnection(a)->ConnectedTime < ServerConnection(b)->ConnectedTime;
        });
    return pending;
}

bool BanChecked(std::int32_t id) {
    const auto found = NetState().checks.find(id);
    return found != NetState().checks.end() && found->second.banChecked;
}

// Forgotten all at once past this many hosts, so addresses without end cannot grow the table.
constexpr std::size_t kMostHostsRemembered = 4096;

void CountPlaceLost(const std::string& host) {
    auto& lost = NetState().placesLost;
    if (lost.size() >= kMostHostsRemembered && !lost.count(host)) lost.clear();
    ++lost[host];
}

std::uint32_t PlacesLost(const std::string& host) {
    const auto found = NetState().placesLost.find(host);
    return found == NetState().placesLost.end() ? 0 : found->second;
}

// With every pending place taken, a newcomer from a host that holds fewer places than another
// host takes the place of one of that host's: the oldest that has not even passed the ban check,
// else its oldest. Among such hosts, the one that has lost the most places before gives way
// first, then the one holding most, then one with a silent connection, then the one whose
// connection is oldest. So held connections from many addresses cannot keep out a player from
// another, nor push out one already logging in: a player's first message may wait behind a
// burst of their connections, but their addresses have lost places and the player's has not.
// The id dropped, or 0 when the newcomer is refused.
std::int32_t PlaceForNewcomer(const PendingByHost& pending, const std::string& host) {
    struct Candidate {
        std::uint32_t lost = 0;
        std::size_t held = 0;
        bool silent = false;
        double since = 0;
        std::int32_t id = 0;
        auto Rank() const { return std::tuple(lost, held, silent, -since); }
    };
    std::optional<Candidate> best;
    for (const auto& [other, ids] : pending.hosts) {
        if (ids.size() <= pending.From(host)) continue;
        const auto silent =
            std::find_if(ids.begin(), ids.end(), [](std::int32_t id) { return !BanChecked(id); });
        const std::int32_t id = silent != ids.end() ? *silent : ids.front();
        const Candidate candidate{PlacesLost(other), ids.size(), silent != ids.end(),
                                  ServerConnection(id)->ConnectedTime, id};
        if (!best || candidate.Rank() > best->Rank()) best = candidate;
    }
    return best ? best->id : 0;
}

} // namespace

ServerNetState& NetState() {
    static ServerNetState state;
    return state;
}

void ResetServerNetState() {
    NetState() = ServerNetState{};
}

std::string HostOf(const std::string& address) {
    const std::size_t colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

bool IsLoggedIn(std::int32_t id) {
    const clsConnect* connection = ServerConnection(id);
    return connection && connection->LoggedIn;
}

clsUserInfo* ServerUser(std::int32_t id) {
    auto& users = NetState().ServerUsers;
    const auto it = users.find(id);
    return it == users.end() ? nullptr : &it->second;
}

clsConnect* ServerConnection(std::int32_t id) {
    auto& connections = NetState().ServerConnections;
    const auto it = connections.find(id);
    return it == connections.end() ? nullptr : &it->second;
}

void ReleaseServerUser(std::int32_t id) {
    auto& users = NetState().ServerUsers;
    const auto it = users.find(id);
    if (it == users.end()) return;
    it->second.Release();
    users.erase(it);
}

bool RequestConnection(std::int32_t id) {
    auto& state = NetState();
    if (state.ServerConnections.count(id)) return true;
    clsConnect connection;
    connection.Address = Service<ServerControl>().RemoteAddress(id);
    connection.ConnectedTime = vb::MonotonicSeconds();
    connection.LastPing = connection.ConnectedTime;
    connection.ConnectionID = static_cast<std::int16_t>(id);
    clsUserInfo user;
    user.ConnectionID = id;
    user.PartyPosition = -1; // in no party
    user.Address = connection.Address;
    user.Key = std::to_string(id);
    state.ServerConnections.emplace(id, std::move(connection));
    state.ServerUsers.emplace(id, std::move(user));
    ++Info().NumUsers;
    return true;
}

bool IsValidConnection(std::int32_t id) {
    return Service<ServerControl>().Connected(id);
}

namespace {

bool Hand(std::int32_t id, const std::vector<std::uint8_t>& bytes) {
    if (!Service<ServerControl>().Send(id, bytes)) return false;
    if (clsConnect* connection = ServerConnection(id))
        connection->SetDataOut(static_cast<std::int32_t>(bytes.size()));
    return true;
}

// Hands the framed bytes to the connection, or holds them behind the records that wait for
// their journals' flush.
bool HandOrHold(std::int32_t id, const std::vector<std::uint8_t>& bytes) {
    try {
        if (!IsValidConnection(id)) return false;
        auto& held = NetState().held;
        if (held.empty() && !JournalsPending()) return Hand(id, bytes);
        held.emplace_back(id, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::int32_t> TargetIds(const SendTarget& target) {
    switch (target.kind) {
    case SendTarget::Kind::Connection:
        return {target.id};
    case SendTarget::Kind::Group:
        return GroupConnections(target.id);
    case SendTarget::Kind::Connections:
        return target.ids;
    case SendTarget::Kind::LoggedIn:
        break;
    }
    std::vector<std::int32_t> ids;
    for (const auto& [id, connection] : NetState().ServerConnections)
        if (id != 0 && connection.LoggedIn) ids.push_back(id);
    return ids;
}

} // namespace

bool SendPayload(const SendTarget& target, std::u16string_view payload) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WireBytes(payload);
    } catch (const std::exception&) {
        return false;
    }
    if (target.kind == SendTarget::Kind::Connection) return HandOrHold(target.id, bytes);
    // Collected first: a send that fails may end a connection and change the set walked.
    for (const std::int32_t id : TargetIds(target))
        if (id != target.except) HandOrHold(id, bytes);
    return true;
}

void ReleaseHeldSends() {
    if (JournalsPending()) CommitJournals();
    // Taken first: a send that fails may end its connection, which releases again.
    const auto held = std::move(NetState().held);
    NetState().held.clear();
    for (const auto& [id, bytes] : held) {
        try {
            if (IsValidConnection(id)) Hand(id, bytes);
        } catch (const std::exception&) {
            // Gone meanwhile: its end is told by the socket.
        }
    }
}

std::vector<std::int32_t> GroupConnections(std::int32_t group) {
    std::vector<std::int32_t> targets;
    for (const auto& [id, user] : NetState().ServerUsers)
        if (user.Group() == group && IsLoggedIn(id)) targets.push_back(id);
    return targets;
}

bool DisconnectUser(std::int32_t id) {
    RunStep("modServer:DisconnectUser", [&] { Service<ConnectionParties>().LeaveParties(id); });
    Send(ToLoggedIn(id), msg::UserGone{msg::UserId(id)});
    Send(ToConnection(id), msg::Disconnection{});
    return TerminateConnection(id);
}

bool TerminateConnection(std::int32_t id) {
    auto& state = NetState();
    // A connection that ends without the disconnection's steps (the socket closed, a drop)
    // leaves its parties here; after DisconnectUser there is nothing left to leave.
    RunStep("modServer:TerminateConnection", [&] { Service<ConnectionParties>().LeaveParties(id); });
    std::string notice = "*** (unknown) disconnected ***";
    if (clsUserInfo* user = ServerUser(id); user && IsLoggedIn(id)) {
        RunStep("modServer:TerminateConnection", [&] {
            std::string line = user->Name + " (" + user->CharName + ") disconnected!";
            AddServerMessage(line);
        });
        const std::string name = vb::Trim(user->Name);
        if (!name.empty()) notice = "*** " + name + " disconnected ***";
    }
    Send(ToLoggedIn(id), msg::Chat{ChatKind::Say, notice});
    // The count follows the connection: its user may be gone already (its own 5/6).
    if (state.ServerConnections.erase(id)) --Info().NumUsers;
    ReleaseServerUser(id);
    state.budgets.erase(id);
    state.paused.erase(id);
    state.checks.erase(id);
    RunState().queue.Forget(id);
    ForgetRequests(id);
    AddProcess("Connection " + std::to_string(id) + " was TERMINATED!");
    Send(ToLoggedIn(), msg::UserGone{msg::UserId(id)});
    Send(ToLoggedIn(), msg::UserCount{Info().NumUsers});
    // Its last answers go before it closes.
    if (std::any_of(state.held.begin(), state.held.end(),
                    [id](const auto& send) { return send.first == id; }))
        ReleaseHeldSends();
    if (IsValidConnection(id)) Service<ServerControl>().Close(id);
    RunStep("modServer:TerminateConnection", [] {
        if (StatusWindowLoaded()) StatusWindow().UpdateStatus();
    });
    return true;
}

void DropConnection(std::int32_t id, const std::string& reason) {
    AddProcess("Connection " + std::to_string(id) + " dropped: " + reason);
    TerminateConnection(id);
}

void ResumeWithinShare(std::int32_t id) {
    auto& paused = NetState().paused;
    if (!paused.count(id)) return;
    if (RunState().queue.Waiting(id) > Limits().queueShare / 2) return;
    paused.erase(id);
    Service<ServerControl>().PauseReading(id, false);
}

void ConnectionTransport::Activating() {
    ReadTransportLimits();
    tcp::ServerLimits socket;
    socket.maxLineBytes = Limits().maxMessageBytes;
    socket.maxUnsentBytes = Limits().maxUnsentBytes;
    Service<ServerControl>().SetLimits(socket);
}

void ConnectionTransport::Deactivated() {
    UserLists().LastSentUsers.clear();
}

void ConnectionTransport::Accepted(int id) {
    AddProcess("Socket Connection Request! " + std::to_string(id));
    const std::string host = HostOf(Service<ServerControl>().RemoteAddress(id));
    const PendingByHost pending = PendingConnections();
    const auto refuse = [&](const char* why) {
        CountPlaceLost(host);
        AddProcess("Connection " + std::to_string(id) + " closed: too many connections waiting to log in" +
                   why);
        Service<ServerControl>().Close(id);
    };
    if (pending.From(host) >= Limits().pendingPerAddress) return refuse(" from its address");
    if (pending.total >= Limits().pendingConnections) {
        const std::int32_t dropped = PlaceForNewcomer(pending, host);
        if (dropped == 0) return refuse("");
        CountPlaceLost(HostOf(ServerConnection(dropped)->Address));
        DropConnection(
            dropped,
            "its place taken by a newcomer: too many connections waiting to log in from its address");
    }
    RequestConnection(id);
}

void ConnectionTransport::Received(int id, const std::vector<std::uint8_t>& line) {
    clsConnect* connection = ServerConnection(id);
    if (!connection) return;
    // The frame: whole 16-bit units, something in them, not over the longest message.
    if (line.empty()) return DropConnection(id, "an empty message");
    if (line.size() % 2 != 0) return DropConnection(id, "a message of an odd length");
    if (line.size() > Limits().maxMessageBytes) return DropConnection(id, "a message over the longest");
    connection->SetDataIn(static_cast<std::int32_t>(line.size()));
    if (!WithinFloodBudget(id, line.size())) return DropConnection(id, "over its flood budget");
    auto& queue = RunState().queue;
    if (queue.Queue(id, line) == ServerMessageRing::Queued::Full) {
        AddProcess("A message of connection " + std::to_string(id) + " refused: the receive ring is full");
        return;
    }
    if (queue.Waiting(id) >= Limits().queueShare && NetState().paused.insert(id).second)
        Service<ServerControl>().PauseReading(id, true);
}

void ConnectionTransport::ReceiveFailed(int id, int, const std::string&) {
    if (ServerConnection(id)) DropConnection(id, "a message over the longest");
}

void ConnectionTransport::Ended(int id, int status, const std::string& description) {
    AddProcess("Socket Disconnection " + std::to_string(id) + " -- " + description + " (" +
               std::to_string(status) + ")");
    if (ServerConnection(id)) TerminateConnection(id);
}

void ConnectionTransport::ControlError(int code, const std::string& description) {
    // A reset by the peer is told by the connection's end.
    if (code == tcp::StatusConnectionReset) return;
    AddProcess("ERROR " + std::to_string(code) + "(" + description + ") Occurred with the Daemon!");
}

void ConnectionTransport::KeepAliveTick() {
    server::KeepAliveTick();
}

void ReleaseHeldSendsWhenDue() {
    if (NetState().held.empty() && !JournalsPending()) return;
    const double since = JournalsPendingSince();
    if (!RunState().queue.Empty() && since > 0 && vb::MonotonicSeconds() - since < kGroupCommitSeconds)
        return;
    ReleaseHeldSends();
}

void ConnectionTransport::PassEnded() {
    ReleaseHeldSendsWhenDue();
}

bool ConnectionTransport::DisconnectUser(int id) {
    return server::DisconnectUser(id);
}

bool NetServerSends::SendPayload(const SendTarget& target, std::u16string_view payload) {
    return server::SendPayload(target, payload);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server connections", server::ResetServerNetState)
} // namespace vx
