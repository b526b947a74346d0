// The users connected to the game server, as the server's build of the shared records reads
// them (the news' party text, the library's finder and place): one connection's user, and
// every user in the collection's order. The server's transport answers; without it the
// default fails visibly.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/rules/game_users.hpp"

#include <cstdint>
#include <vector>

namespace vx {

class ConnectedUsersView {
  public:
    virtual ~ConnectedUsersView() = default;
    // The connection's user; null when it has none. The default raises "not available".
    virtual const clsUserInfo* UserOf(std::int32_t connection) const;
    // Every connected user, in the collection's order. The default raises "not available".
    virtual std::vector<const clsUserInfo*> AllUsers() const;
};
VX_DECLARE_SERVICE(ConnectedUsersView);

} // namespace vx
