// Bans as the console's windows make them: asked for with a question and a reason, lifted
// with a notice when the ban is already gone. A ban ends the installation's live connections.
#pragma once

#include "server/records/user_registry.hpp"

namespace vx::server {

// `user`'s UserName, QVUID and Address are banned (its Reason is asked for). Says when the
// installation is banned already, or when the user has no installation id (a connection not
// logged in). True when a ban was added.
bool monBanUser(const BannedUser& user);
// Lifts the ban on `ban`'s installation; a ban no longer held is reported. True when lifted.
bool LiftUserBan(const BannedUser& ban);

} // namespace vx::server
