// Message 48: the server's change list for one other player, "|item|value" after "|item|value",
// applied to that player's user record through its setters (which move its figure), then the
// player lists shown again. The whole list is read and converted first: a list with a value
// that cannot be converted changes nothing.
#include <string>
#include <vector>

#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_lists.hpp"
#include "client/net/user_record.hpp"
#include "client/protocol/messages.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/users_link.hpp"

namespace vx {
namespace {

constexpr int kInvisibleState = 4;

} // namespace

void ProcessRemoteUserInfo(MessageReader& message) {
    if (NetState().mpClientState != kLoggedIn) return;
    const auto sent = msg::Read<msg::RemoteUserInfo>(message);
    const std::string key = std::to_string(sent.id);
    if (!HasGameUser(key)) return;
    std::vector<UserChange> changes;
    try {
        changes = ReadUserChangeList(sent.changes.value_or(std::string{}));
    } catch (const DataError& error) {
        message.Fail(2, error.what());
    }
    clsUserInfo& user = GameUser(key);
    const std::int16_t wasInvisible = user.SpecialValue(kInvisibleState);
    for (const UserChange& change : changes)
        ApplyUserChange(user, change);
    if (user.SpecialValue(kInvisibleState) != wasInvisible) ShowFigureVisibility(user);
    if (Flags().InGame) Users().UpdatePlayerList();
    ShowUsersInWindow();
    // The multiplayer window's player list comes with that window.
}

} // namespace vx
