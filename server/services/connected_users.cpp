/*
 * Answers lookups of connected users straight from the transport's state; the listed pointers
 * refer to the users held there, not to copies.
 */
#include "server/services/connected_users.hpp"

#include "server/net/server_connections.hpp"

namespace vx::server {

const clsUserInfo* TransportConnectedUsers::UserOf(std::int32_t connection) const {
    return ServerUser(connection);
}

std::vector<const clsUserInfo*> TransportConnectedUsers::AllUsers() const {
    std::vector<const clsUserInfo*> users;
    for (const auto& [id, user] : NetState().ServerUsers)
        users.push_back(&user);
    return users;
}

} // namespace vx::server
