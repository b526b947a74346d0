// The users link's answers about the users of an internet game: their figures in the view and
// the player's state sent to the server.
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/net/user_info.hpp"
#include "client/rules/game_users.hpp"

namespace vx {

void NetUsersLink::SendUserInfo() {
    vx::SendUserInfo(false);
}

void NetUsersLink::SendUserRecord() {
    vx::SendUserInfo(true);
}

void NetUsersLink::SendPlayerMovement(int index, int move) {
    vx::SendPlayerMovement(index, move);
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
