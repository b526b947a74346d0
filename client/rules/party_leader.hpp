// The party's acting member as the foundation's choice prompt asks for it (PartyLeader).
#pragma once

#include "client/foundation/game_boxes.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"

namespace vx {

// The wiring installs it.
class RulesPartyLeader : public PartyLeader {
  public:
    std::int16_t UserKey() override { return Party().Member(0).UserKey; }
    bool Alive() override {
        // In internet play the player acts only through the first member.
        auto& party = Party();
        return party.Member(Users().MultiplayerGame() ? 0 : party.ActiveCharacter).DeathState == 0;
    }
};

} // namespace vx
