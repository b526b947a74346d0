// The users link's answers about the users of an internet game: their figures in the view,
// the player's state sent to the server, and the users' connection ids.
#include <optional>

#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/net/user_info.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/text_codec.hpp"

namespace vx {

// Connected, the users are the server's: once the player plays its internet character, its
// own user is marked as this client's character, and no local character joins them. Without a
// connection the maze's builder lists the local characters.
void NetUsersLink::RebuildGameUsers() {
    if (!MultiplayerMode()) return UsersLink::RebuildGameUsers();
    const std::string own = std::to_string(OwnConnectionId());
    if (MultiplayerGame() && HasGameUser(own)) GameUser(own).CIIndex = 0;
}

void NetUsersLink::SendUserInfo() {
    vx::SendUserInfo(false);
}

void NetUsersLink::SendUserRecord() {
    vx::SendUserInfo(true);
}

void NetUsersLink::SendPlayerMovement(int index, int move) {
    vx::SendPlayerMovement(index, move);
}

// Connected, a user's key is its connection id's decimal text, which the server's messages
// name it by even before its record filled ConnectionID in.
std::int32_t NetUsersLink::UserConnectionID(const std::string& key) {
    clsUserInfo& user = GameUser(key);
    if (!MultiplayerMode()) return user.ConnectionID;
    return StrictNumber(vb::Cp1252ToUtf16(key)).value_or(user.ConnectionID);
}

// Figures are the internet game's: single-player play keeps its view without party figures.
void NetUsersLink::CreatePlayerObject(const std::string& key) {
    if (MultiplayerMode() && HasGameUser(key)) vx::CreatePlayerObject(GameUser(key));
}

void NetUsersLink::DeletePlayerObject(const std::string& key) {
    if (HasGameUser(key)) vx::DeletePlayerObject(GameUser(key));
}

void NetUsersLink::CreatePlayerCompanions(const std::string& key, bool keep, int onlyIndex) {
    if (MultiplayerMode() && HasGameUser(key)) vx::CreatePlayerCompanions(GameUser(key), keep, onlyIndex);
}

void NetUsersLink::DeleteCompanionFigure(const std::string& key, int slot) {
    if (!HasGameUser(key)) return;
    auto& companions = GameUser(key).Companions;
    if (const auto found = companions.find(std::to_string(slot)); found != companions.end())
        RemoveCompanionFigure(found->second);
}

void NetUsersLink::MoveUserFigure(const std::string& key, const std::array<float, 3>& point, bool walk) {
    if (HasGameUser(key)) vx::MoveUserFigure(GameUser(key), point, walk);
}

} // namespace vx
