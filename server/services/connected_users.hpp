// The connected users as the shared records' server build reads them: the transport's
// users by connection id, in the order of their ids.
#pragma once

#include "client/records/connected_users_view.hpp"

namespace vx::server {

class TransportConnectedUsers : public ConnectedUsersView {
  public:
    const clsUserInfo* UserOf(std::int32_t connection) const override;
    std::vector<const clsUserInfo*> AllUsers() const override;
};

} // namespace vx::server
