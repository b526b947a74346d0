/*
 * Makes one pass over the connections: it pings and updates the live ones, gathers those to drop,
 * then tells them and ends them. The work on each connection runs inside Step, which logs an
 * exception and lets the pass go on. User lists are sent between BeginUserListPass and
 * KeepLastSentUsers, and that order must stay.
 */
#include "server/net/keep_alive.hpp"

#include "server/net/server_connections.hpp"
#include "server/net/user_lists.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_logs.hpp"

#include "platform/vbrt/clock_random.hpp"

#include <vector>

namespace vx::server {
namespace {

constexpr const char* kPlace = "frmMain:tmrPing_Timer";

// Each step, and each connection within one, runs whatever an earlier one raised.
template <class Body> void Step(Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(AsRuntimeError(error), kPlace));
    }
}

bool& Busy() {
    // not game state: the tick's own re-entry guard, clear between ticks
    static bool busy = false;
    return busy;
}

} // namespace

void KeepAliveTick() {
    if (Busy()) return;
    Busy() = true;
    // The destructor clears the guard however the tick ends. If an exception left it set, each
    // later tick would return at once.
    struct Clear {
        ~Clear() { Busy() = false; }
    } clear;
    auto& state = NetState();
    for (const auto& entry : state.ServerUsers) {
        const clsUserInfo& user = entry.second;
        if (IsLoggedIn(entry.first)) Step([&] { monAddCharacter(user.QVUID, user.CharName); });
    }

    const double now = vb::MonotonicSeconds();
    // The ids are copied and each one is looked up again in its step, so a connection that ends
    // during the pass cannot upset the loop.
    std::vector<std::int32_t> ids;
    for (const auto& [id, connection] : state.ServerConnections)
        ids.push_back(id);
    BeginUserListPass();
    std::vector<std::pair<std::int32_t, const char*>> drops;
    for (const std::int32_t id : ids) {
        Step([&] {
            clsConnect* connection = ServerConnection(id);
            if (!connection) return;
            // Zero means that no time was noted yet; the silence is counted from this tick.
            if (connection->LastPing == 0) connection->LastPing = now;
            const double silence = now - connection->LastPing;
            if (!connection->LoggedIn) {
                const double waited = now - connection->ConnectedTime;
                const auto checks = state.checks.find(id);
                const bool banChecked = checks != state.checks.end() && checks->second.banChecked;
                // A connection that waited 11 s without a ban check is dropped; one that passed it
                // may wait up to 120 s. The longer limit is tested first, so that its reason is
                // the one logged.
                if (waited > kLoginLimit)
                    drops.emplace_back(id, "not logged in in time");
                else if (!banChecked && waited > kBanCheckLimit)
                    drops.emplace_back(id, "no ban check in time");
                return;
            }
            if (silence > kSilenceLimit) {
                const clsUserInfo* user = ServerUser(id);
                // With 200 s of silence a user who is entering is kept and anyone else is dropped;
                // from 480 s on both are. The one kept gets no ping and no list in this tick.
                const bool entering = user && user->ActionStatus() == 1 && silence < kEnteringSilenceLimit;
                if (!entering) drops.emplace_back(id, "silent too long");
                return;
            }
            Send(ToConnection(id), msg::Ping{});
            SendUserList(id);
        });
    }
    Step([] { KeepLastSentUsers(); });
    // Every one told before any ends: an end's notices reach the others.
    for (const auto& drop : drops) {
        const std::int32_t id = drop.first;
        Step([&] { Send(ToConnection(id), msg::Disconnection{}); });
    }
    for (const auto& drop : drops) {
        const std::int32_t id = drop.first;
        const char* reason = drop.second;
        Step([&] {
            // Ending an earlier connection, or a failed send, may already have ended this one.
            if (!ServerConnection(id)) return;
            AddProcess("Connection " + std::to_string(id) + " dropped: " + reason);
            DisconnectUser(id);
        });
    }
    Step([] { UpdateServerConnectedList(); });
}

} // namespace vx::server
