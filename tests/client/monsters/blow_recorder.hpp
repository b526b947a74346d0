// The monster groups' own rules environment, with each blow that the rules' attack hands to a
// sub-group's turn noted ("blow <member> <sub-group> <group>") in place of the turn itself:
// the turn needs the monster combat services, and its own tests run it.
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
    }
};

} // namespace monstertest
