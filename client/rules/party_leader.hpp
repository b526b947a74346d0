// The party's first member as the foundation's choice prompt asks for it (PartyLeader).
#pragma once

#include "client/foundation/game_boxes.hpp"
#include "client/rules/party_state.hpp"

namespace vx {

// The wiring installs it.
class RulesPartyLeader : public PartyLeader {
  public:
    std::int16_t UserKey() override { return Party().Member(0).UserKey; }
    bool Alive() override { return Party().Member(0).DeathState == 0; }
};

} // namespace vx
