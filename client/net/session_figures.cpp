// The multiplayer client's answers about the session users' companions and figures.
#include "client/net/multiplayer_client.hpp"
#include "client/net/party_leader_watch.hpp"
#include "client/rules/game_users.hpp"

namespace vx {

int MultiplayerClient::CompanionCount(const std::string& userKey) {
    return HasGameUser(userKey) ? static_cast<int>(GameUser(userKey).Companions.size()) : 0;
}

void MultiplayerClient::DeleteCompanions(const std::string& userKey) {
    if (!HasGameUser(userKey)) return;
    clsUserInfo& user = GameUser(userKey);
    for (auto& [slot, companion] : user.Companions)
        DeleteCompanionObject(user, companion);
}

bool MultiplayerClient::HasCompanion(const std::string& userKey, int slot) {
    if (!HasGameUser(userKey)) return false;
    const auto& companions = GameUser(userKey).Companions;
    const auto found = companions.find(std::to_string(slot));
    return found != companions.end() && found->second.CompType() != -1;
}

std::vector<std::vector<CompanionFigure>> MultiplayerClient::SessionCompanions() {
    std::vector<std::vector<CompanionFigure>> users;
    for (const auto& [key, user] : GameUsersData().users) {
        std::vector<CompanionFigure>& figures = users.emplace_back();
        for (const auto& [slot, companion] : user.Companions)
            figures.push_back({companion.CompType(), companion.ObjectID});
    }
    return users;
}

void MultiplayerClient::ForgetSessionFigures() {
    for (auto& [key, user] : GameUsersData().users) {
        user.PlayerObjectID = 0;
        for (auto& [slot, companion] : user.Companions)
            companion.ObjectID = 0;
    }
}

void MultiplayerClient::CheckPartyLocation() {
    vx::CheckPartyLocation();
}

} // namespace vx
