// The group's combat turn reaches a kind's spell choice and a monster's flight here.
#pragma once

#include "client/monsters/monster_combat_services.hpp"

namespace vx {

class CombatChoiceServices : public MonsterCombatServices {
  public:
    int monCastSpell(int kind) override;
    bool monCheckMonsterFlee(MonsInfo& group, TreasureInfo& treasure, int character) override;
};

// Installs the services above for the group's turn.
void InstallCombatChoiceServices();

} // namespace vx
