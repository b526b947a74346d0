// The program's monster-combat operations for the group's turn: a blow's special attacks
// and theft, and a kind's spell choice.
#pragma once

#include "client/monsters/monster_combat_services.hpp"

namespace vx {

class GameMonsterCombatServices : public MonsterCombatServices {
  public:
    bool monMonsterAttack2(int& character, int& subGroup, AttackReports& reports, int& subGroupIndex,
                           int& target, int& damage, int& group) override;
    int monCastSpell(int kind) override;
};

} // namespace vx
