/*
 * Holds the server's transport limits in one process-wide object and fills it from settings text.
 * A fixed table pairs each setting name with a member pointer, so one loop parses and stores them
 * without a branch per limit. The reader is passed in as a function, so the parsing does not
 * depend on ReadSetting.
 */
#include "server/net/transport_limits.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "platform/vbrt/strings.hpp"

#include <charconv>

namespace vx::server {

const std::vector<TransportLimitSetting>& TransportLimitSettings() {
    // not game state: the fixed list of names
    static const std::vector<TransportLimitSetting> settings = {
        {"ServerQueueShare", &TransportLimits::queueShare},
        {"ServerFloodMessages", &TransportLimits::floodMessages},
        {"ServerFloodBytes", &TransportLimits::floodBytes},
        {"ServerPendingConnections", &TransportLimits::pendingConnections},
        {"ServerPendingPerAddress", &TransportLimits::pendingPerAddress},
        {"ServerMaxMessageBytes", &TransportLimits::maxMessageBytes},
        {"ServerMaxUnsentBytes", &TransportLimits::maxUnsentBytes},
        {"ServerRequestSeconds", &TransportLimits::requestSeconds},
        {"ServerOpenRequests", &TransportLimits::openRequests},
        {"ServerLoginAttempts", &TransportLimits::loginAttempts},
    };
    return settings;
}

TransportLimits& Limits() {
    static TransportLimits limits;
    return limits;
}

void ResetTransportLimits() {
    Limits() = TransportLimits{};
}

TransportLimits ReadTransportLimits(std::string (*reader)(const std::string& name)) {
    // Starts from the defaults, so a setting whose text is refused falls back to its default and
    // not to the value in force before.
    TransportLimits limits;
    for (const auto& setting : TransportLimitSettings()) {
        const std::string text = vb::Trim(reader(setting.name));
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be digits: "12x" yields 12 but stops short of the end, so it is
        // refused, as are an overflow, a sign and an empty text.
        if (error == std::errc{} && end == text.data() + text.size() && value > 0)
            limits.*setting.field = value;
    }
    return limits;
}

void ReadTransportLimits() {
    Limits() = ReadTransportLimits(&ReadSetting);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server transport limits", server::ResetTransportLimits)
} // namespace vx
