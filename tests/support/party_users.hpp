// GameUsers made straight from the loaded party, for tests that play without the maze's
// roster: one user per named member under its UserKey, its figure made through the users link.
// PartyUsersBuilder rebuilds them so wherever the rules ask for the users again.
#pragma once

#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"

#include <string>

namespace vxtest {

inline void RegisterPartyUsers() {
    auto& party = vx::Party();
    for (int i = 0; i <= party.UpperBound(); ++i) {
        const auto& c = party.Member(i);
        const std::string name = vx::TrimmedName(c.Name);
        if (name.empty()) continue;
        const std::string key = std::to_string(c.UserKey);
        auto& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.Name = name;
        user.CharName = name;
        user.CIIndex = static_cast<std::int16_t>(i);
        user.QVUID = c.UniqueID;
        user.PartyPosition = static_cast<std::int16_t>(i);
        vx::Users().CreatePlayerObject(key);
    }
}

class PartyUsersBuilder : public vx::GameUsersBuilder {
  public:
    void BuildGameUsers() override { RegisterPartyUsers(); }
};

} // namespace vxtest
