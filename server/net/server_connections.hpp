// The server's connections: one clsConnect and one clsUserInfo per accepted connection, keyed
// by its id; sending a framed copy of a payload to one connection, to every logged-in
// connection, or to the logged-in users of one monster group; and the end of a connection,
// which always completes and tells the others in a fixed order.
//
// ConnectionTransport answers the socket's events: it refuses a connection over the caps on
// connections not logged in, checks each line's frame, holds each connection to its flood
// budget and its share of the receive ring, and queues what passes.
#pragma once

#include "server/shell/server_control.hpp"

#include "client/foundation/service_slot.hpp"
#include "client/net/connection_records.hpp"
#include "client/protocol/messages.hpp"
#include "client/protocol/server_sends.hpp"
#include "client/rules/game_users.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vx::server {

// What a connection spent of its flood budget: what is left of this second's messages and
// bytes, refilled at the budget's rate.
struct FloodBudget {
    double stamp = -1;
    double messages = 0;
    double bytes = 0;
};

// A relayed request waiting for its answer from its target: the kind is the request's code;
// a gold request keeps the amount asked.
struct OpenRequest {
    std::int32_t requester = 0;
    std::int32_t target = 0;
    std::int32_t kind = 0;
    double opened = 0;
    std::int32_t amount = 0;
};

// What a connection proved before its log-in: the ban check passed for an installation id,
// and the version check.
struct LoginChecks {
    bool banChecked = false;
    std::string qvuid;
    bool versionPassed = false;
};

struct ServerNetState {
    std::map<std::int32_t, clsConnect> ServerConnections;
    std::map<std::int32_t, clsUserInfo> ServerUsers;
    std::map<std::int32_t, FloodBudget> budgets;
    // Connections whose reading is paused over their ring share.
    std::set<std::int32_t> paused;
    std::vector<OpenRequest> requests;
    std::map<std::int32_t, LoginChecks> checks;
    // Places lost by remote host: its connections dropped for newcomers or refused while every
    // place was taken. Hosts that keep holding places without logging in give way first.
    std::map<std::string, std::uint32_t> placesLost;
    // Monotonic seconds of the recent log-in attempts, by remote host.
    std::map<std::string, std::vector<double>> loginAttempts;
    // Codes without an entry that were reported once already.
    std::set<std::int32_t> reportedCodes;
    // Framed sends that wait for the journals' flush, in the order sent.
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> held;
};
ServerNetState& NetState();
void ResetServerNetState();

// What the end of a connection asks of the parties, which lie above the transport.
class ConnectionParties {
  public:
    virtual ~ConnectionParties() = default;
    // The user leaves every party it is in, the others told. No parties are kept without
    // their owner: nothing to leave.
    virtual void LeaveParties(std::int32_t) {}
};

// The host of "host:port" (an IPv6 host keeps its own colons).
std::string HostOf(const std::string& address);
// Logged in: the log-in set the connection's flag.
bool IsLoggedIn(std::int32_t id);
// The connection's user; null when it has none.
clsUserInfo* ServerUser(std::int32_t id);
clsConnect* ServerConnection(std::int32_t id);
// The connection's user leaves ServerUsers, its record's end run first.
void ReleaseServerUser(std::int32_t id);

// RequestConnection: the pair of records for a new connection, the user count one up. True.
bool RequestConnection(std::int32_t id);
// True while the control holds the id and it is connected.
bool IsValidConnection(std::int32_t id);
// Send's framing and handing, for a payload its struct wrote.
bool SendPayload(const SendTarget& target, std::u16string_view payload);
// The server's one send: the message framed once and handed to each connection of the target
// (a connection no longer there is left out). While records wait for their journals' flush,
// what is sent waits behind them: no answer leaves before the records that came before it are
// on disk. True when the one connection of ToConnection had it (or will, once the
// records are flushed); true for targets of many once each was tried.
template <class Message> bool Send(const SendTarget& target, const Message& message) {
    return SendPayload(target, msg::Payload(message));
}
// The connections of the logged-in users standing in `group`, in ServerUsers order.
std::vector<std::int32_t> GroupConnections(std::int32_t group);
// Out of its party, the others told, code 10 to it, then ended.
bool DisconnectUser(std::int32_t id);
// Ends the connection, its user out of every party first; completes whatever records it
// still has.
bool TerminateConnection(std::int32_t id);

class ConnectionTransport : public ServerTransport {
  public:
    void Activating() override;
    void Deactivated() override;
    void Accepted(int id) override;
    void Received(int id, const std::vector<std::uint8_t>& line) override;
    void ReceiveFailed(int id, int status, const std::string& description) override;
    void Ended(int id, int status, const std::string& description) override;
    void ControlError(int code, const std::string& description) override;
    void KeepAliveTick() override;
    void PassEnded() override;
    bool DisconnectUser(int id) override;
};

// The send as the code below the connections reaches it.
class NetServerSends : public ServerSends {
  protected:
    bool SendPayload(const SendTarget& target, std::u16string_view payload) override;
};

// Flushes the journals, then hands every held send to its connection. Messages still wait in
// the ring: the flush waits up to kGroupCommitSeconds from the oldest record, so one flush
// covers the records of many messages.
inline constexpr double kGroupCommitSeconds = 0.004;
void ReleaseHeldSends();
// ReleaseHeldSends unless messages wait in the ring and the oldest record is younger than that.
// Run after each client message is served and at the end of each loop pass.
void ReleaseHeldSendsWhenDue();

// Ends a connection whose messages cannot be read: the process log names the reason, never
// what arrived.
void DropConnection(std::int32_t id, const std::string& reason);
// After a message of the connection was taken: its reading resumes once its waiting messages
// fell to half its share.
void ResumeWithinShare(std::int32_t id);

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ConnectionParties);
} // namespace vx
