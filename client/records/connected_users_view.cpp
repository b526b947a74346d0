/*
 * Supplies the default ConnectedUsersView service, whose two queries raise "not available" until
 * an implementation that knows the server's users replaces it.
 */
#include "client/records/connected_users_view.hpp"

#include "client/foundation/error_report.hpp"

namespace vx {

const clsUserInfo* ConnectedUsersView::UserOf(std::int32_t) const {
    RaiseNotAvailable("The server's users", "are");
}

std::vector<const clsUserInfo*> ConnectedUsersView::AllUsers() const {
    RaiseNotAvailable("The server's users", "are");
}

VX_DEFINE_SERVICE(ConnectedUsersView, ConnectedUsersView)

} // namespace vx
