/*
 * Connects the group's combat turn to the spell choice and flight functions by forwarding its
 * virtual calls, through one static object that outlives the installing call.
 */
#include "client/monsters/combat_choice_services.hpp"

#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_spell_choice.hpp"

namespace vx {

int CombatChoiceServices::monCastSpell(int kind) {
    // The vx:: prefix is needed: without it the name would find this method, which would call
    // itself without end.
    return vx::monCastSpell(kind);
}
bool CombatChoiceServices::monCheckMonsterFlee(MonsInfo& group, TreasureInfo& treasure, int character) {
    return vx::monCheckMonsterFlee(group, treasure, character);
}

void InstallCombatChoiceServices() {
    static CombatChoiceServices services;
    SetMonsterCombatServices(&services);
}

} // namespace vx
