#include "client/records/connected_users_view.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

const clsUserInfo* ConnectedUsersView::UserOf(std::int32_t) const {
    vb::Raise(vb::ErrObjectRequired, "The server's users are not available");
}

std::vector<const clsUserInfo*> ConnectedUsersView::AllUsers() const {
    vb::Raise(vb::ErrObjectRequired, "The server's users are not available");
}

VX_DEFINE_SERVICE(ConnectedUsersView, ConnectedUsersView)

} // namespace vx
