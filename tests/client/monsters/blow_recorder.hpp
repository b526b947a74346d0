// The monster groups' own rules environment, noting each blow the rules' attack hands to a
// sub-group's turn ("blow <member> <sub-group> <group>") before that turn runs as in play.
#pragma once

#include <string>
#include <vector>

#include "client/monsters/monster_services.hpp"

namespace monstertest {

class BlowRecorder : public vx::MonsterRulesEnvironment {
  public:
    std::vector<std::string> blows;
    void monMonsterAttack(int member, int subGroup, int group) override {
        blows.push_back("blow " + std::to_string(member) + " " + std::to_string(subGroup) + " " +
                        std::to_string(group));
        vx::MonsterRulesEnvironment::monMonsterAttack(member, subGroup, group);
    }
};

} // namespace monstertest
