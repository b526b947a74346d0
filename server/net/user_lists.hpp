// The user list: every connection's user in whole records (code 5/5) and, between them, in
// change lists (code 48) against the state the keep-alive last copied; code 5's handling of
// what a client says about its own player (whole record, movement, removal of its figure,
// leaving, change list); the status window's list of connections.
//
// A client speaks only for its own player: the log-in name, the connection's address and its
// id are the server's and stay whatever a record or change list says; a group outside the
// city (-1) and the loaded dungeon's groups is refused with the whole message.
#pragma once

#include "server/net/client_dispatch.hpp"

#include "client/net/user_record.hpp"

#include <cstdint>
#include <map>

namespace vx::server {

struct UserListState {
    // The users' state as the keep-alive last copied it, by connection id.
    std::map<std::int32_t, UserRecord> LastSentUsers;
    // The keep-alive tick's pass sends whole records: the minute changed since the last such pass.
    bool wholePass = false;
    std::int64_t lastWholeMinute = -1;
};
UserListState& UserLists();
void ResetUserLists();

// Called by the keep-alive before its pings: whole records go out in this tick when the
// minute of the clock changed since the last tick that sent them.
void BeginUserListPass();

// (3, NumUsers); then the complete form: one (5, 5, count, records...) and each other user's
// companions (43, 5, ...); the update form: SendUserInfo for every user.
bool SendUserList(std::int32_t target, bool complete = false);
// One user's whole record (5, 5, 1, record) or its change list (48, id, list); false when the
// user has none.
bool SendUserInfo(std::int32_t user, std::int32_t target, bool complete = false);
// Code 5 from a client.
void ProcessUserInfo(ClientMessage& message);
// The keep-alive's copy of every user's state.
void KeepLastSentUsers();
// The status window's connected-users rows; true.
bool UpdateServerConnectedList();

// Codes 5 and 6.
void InstallUserListHandlers();

} // namespace vx::server
