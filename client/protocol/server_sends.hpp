// Where the game server sends a message, and its send as the code below the server's
// connections reaches it (the shared rules' battle end, the server's own windows). The server's
// connections answer the slot; its default sends nothing and says so (false).
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/protocol/message_fields.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

// One connection, every logged-in connection, the logged-in users standing in a group, or a
// list of connections; each but `except` (0: none).
struct SendTarget {
    enum class Kind { Connection, LoggedIn, Group, Connections };
    Kind kind = Kind::Connection;
    // The connection or the group.
    std::int32_t id = 0;
    std::int32_t except = 0;
    std::vector<std::int32_t> ids;
};

inline SendTarget ToConnection(std::int32_t id) {
    return SendTarget{SendTarget::Kind::Connection, id, 0, {}};
}
inline SendTarget ToLoggedIn(std::int32_t except = 0) {
    return SendTarget{SendTarget::Kind::LoggedIn, 0, except, {}};
}
inline SendTarget ToGroup(std::int32_t group, std::int32_t except = 0) {
    return SendTarget{SendTarget::Kind::Group, group, except, {}};
}
inline SendTarget ToConnections(std::vector<std::int32_t> ids, std::int32_t except = 0) {
    return SendTarget{SendTarget::Kind::Connections, 0, except, std::move(ids)};
}

class ServerSends {
  public:
    virtual ~ServerSends() = default;
    // True when the message was handed to the one connection, or to each target of many.
    template <class Message> bool Send(const SendTarget& target, const Message& message) {
        return SendPayload(target, msg::Payload(message));
    }

  protected:
    virtual bool SendPayload(const SendTarget&, std::u16string_view) { return false; }
};
VX_DECLARE_SERVICE(ServerSends);

} // namespace vx
