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
#include "client/rules/game_users.hpp"
#include "client/rules/users_link.hpp"

namespace vx {
namespace {

constexpr int kInvisibleState = 4;

} // namespace

void ProcessRemoteUserInfo(MessageReader& message) {
    if (NetState().mpClientState != kLoggedIn) return;
    MessageReader& fields = message;
    const std::string key = std::to_string(IntegerField(fields, 1));
    if (!HasGameUser(key)) return;
    // An empty list ends the message at the user's id.
    const std::string list = fields.Has(2) ? fields.Text(2) : std::string{};
    std::vector<UserChange> changes;
    try {
        changes = ReadUserChangeList(list);
    } catch (const DataError& error) {
        fields.Fail(2, error.what());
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
