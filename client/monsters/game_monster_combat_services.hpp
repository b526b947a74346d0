// The program's monster-combat operations for the group's turn: a blow's special attacks
// and theft, the turn's report, a kind's spell choice and a monster's flight.
#pragma once

#include "client/monsters/monster_combat_services.hpp"

namespace vx {

class GameMonsterCombatServices : public MonsterCombatServices {
  public:
    bool monMonsterAttack2(int& character, int& subGroup, AttackReports& reports, int& subGroupIndex,
                           int& target, int& damage, int& group) override;
    int monCastSpell(int kind) override;
    bool monCheckMonsterFlee(MonsInfo& group, TreasureInfo& treasure, int character) override;
};

} // namespace vx
