// The battle end of a cleared group on the server: the shared victory procedure sends its
// text to the players standing in the group.
#pragma once

#include "client/monsters/group_victory.hpp"

namespace vx::server {

class ServerVictoryHooks : public GroupVictoryHooks {
  public:
    void SendToGroupClients(int group, const std::string& payload) override;
};

} // namespace vx::server
