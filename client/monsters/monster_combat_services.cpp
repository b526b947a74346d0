/*
 * Stands in until the game's combat services are installed: special attacks and spell choice raise
 * an error instead of returning a value, and just the pause works, through qvWait.
 */
#include "client/monsters/monster_combat_services.hpp"

#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"

namespace vx {

bool MonsterCombatServices::monMonsterAttack2(int&, int&, AttackReports&, int&, int&, int&, int&) {
    RaiseNotAvailable("The monsters' special attacks");
}
int MonsterCombatServices::monCastSpell(int) {
    RaiseNotAvailable("The monsters' spell choice");
}
void MonsterCombatServices::CombatPause(float seconds) {
    qvWait(seconds);
}

VX_DEFINE_SERVICE(MonsterCombatServices, MonsterCombatServices)

} // namespace vx
