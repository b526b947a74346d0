/*
 * Holds the single connection state and converts the time of the last server message between the
 * monotonic clock and the time of day.
 */
#include "client/net/connection_state.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

constexpr float kSecondsADay = 86400.0f;

} // namespace

ConnectionState& NetState() {
    static ConnectionState state;
    return state;
}

void ResetConnectionState() {
    NetState() = ConnectionState{};
}
VX_GAME_STATE_PART(Session, Net, "server connection", ResetConnectionState)

float LastServerDataTime() {
    const double last = NetState().mpLastReceived;
    if (last == 0) return 0;
    // At 10 seconds past midnight, data from 30 seconds ago gives -20, which wraps to 86380, late
    // on the day before.
    float timeOfDay = vb::Timer() - static_cast<float>(vb::MonotonicSeconds() - last);
    if (timeOfDay < 0) timeOfDay += kSecondsADay;
    return timeOfDay;
}

void SetLastServerDataTime(float seconds) {
    float ago = vb::Timer() - seconds;
    if (ago < 0) ago += kSecondsADay;
    NetState().mpLastReceived = vb::MonotonicSeconds() - ago;
}

} // namespace vx
