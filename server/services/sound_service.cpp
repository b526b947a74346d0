#include "server/services/chat_service.hpp"

#include "server/net/server_connections.hpp"
#include "server/services/record_services.hpp"

#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"

#include <bit>
#include <cmath>
#include <vector>

namespace vx::server {
namespace {

// The marks of a sound: a placeless one, and the reach of a placed one along each axis.
constexpr float kPlaceless = -1.0f;
constexpr float kReachX = 10.0f, kReachY = 4.0f, kReachZ = 10.0f;

float SingleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t word = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                               (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
    return std::bit_cast<float>(word);
}

bool Near(std::int16_t location, float place, float reach) {
    return std::fabs(static_cast<float>(location) - place) < reach;
}

} // namespace

bool SoundReaches(const clsUserInfo& user, float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    if (z == kPlaceless) return user.LocationZ() <= 0;
    if (z <= 0 || user.LocationZ() <= 0) return false;
    return Near(user.LocationX(), x, kReachX) && Near(user.LocationY(), y, kReachY) &&
           Near(user.LocationZ(), z, kReachZ);
}

void ProcessPlaySoundMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessPlaySoundMessage", [&] {
        // The receivers read both numbers as Integers, as they came.
        const auto report = msg::Read<msg::SoundReport>(message.fields);
        const std::vector<std::uint8_t>& place = report.place.bytes;
        const float x = SingleAt(place, 0), y = SingleAt(place, 4), z = SingleAt(place, 8);

        // Collected first: a failed send must not change the set walked.
        std::vector<std::int32_t> receivers;
        for (const auto& [id, user] : NetState().ServerUsers)
            if (id != message.sender && IsLoggedIn(id) && SoundReaches(user, x, y, z))
                receivers.push_back(id);
        Send(ToConnections(receivers),
             msg::Sound{report.sound.Text(), report.alternative.Text(), report.place});
    });
}

} // namespace vx::server
