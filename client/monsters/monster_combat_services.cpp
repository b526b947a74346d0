#include "client/monsters/monster_combat_services.hpp"

#include <string>

#include "client/foundation/main_loop.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}
} // namespace

bool MonsterCombatServices::monMonsterAttack2(int&, int&, AttackReports&, int&, int&, int&, int&) {
    NotAvailable("The monsters' special attacks");
}
void MonsterCombatServices::monProcessAttackString(int, const AttackReport&, const MonsInfo&) {
    NotAvailable("The attack report");
}
int MonsterCombatServices::monCastSpell(int) {
    NotAvailable("The monsters' spell choice");
}
bool MonsterCombatServices::monCheckMonsterFlee(MonsInfo&, TreasureInfo&, int) {
    NotAvailable("The monsters' flight");
}

int MonsterCombatServices::monGetCharBlockValue(const MonsInfo&, int) {
    NotAvailable("The monsters' blocking");
}
void MonsterCombatServices::CombatPause(float seconds) {
    qvWait(seconds);
}

VX_DEFINE_SERVICE(MonsterCombatServices, MonsterCombatServices)

} // namespace vx
