/*
 * Carries calls made through the MonsterCombatServices interface to the free functions of the same
 * names, passing arguments and results through unchanged.
 */
#include "client/monsters/game_monster_combat_services.hpp"

#include "client/monsters/monster_blow_effects.hpp"
#include "client/monsters/monster_spell_choice.hpp"

namespace vx {

bool GameMonsterCombatServices::monMonsterAttack2(int& character, int& subGroup, AttackReports& reports,
                                                  int& subGroupIndex, int& target, int& damage, int& group) {
    // The vx:: is needed: the bare name would find this method and call itself without end.
    return vx::monMonsterAttack2(character, subGroup, reports, subGroupIndex, target, damage, group);
}

int GameMonsterCombatServices::monCastSpell(int kind) {
    return vx::monCastSpell(kind);
}

} // namespace vx
