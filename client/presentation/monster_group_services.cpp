/*
 * The default SubGroup and monGetNearestMonsterID raise a "not available" error instead of
 * returning a value; the service behind MonsterGroups() is defined here too.
 */
#include "client/presentation/monster_group_services.hpp"

#include "client/foundation/error_report.hpp"

namespace vx {
SubGroupSounds MonsterGroupServices::SubGroup(int, int) {
    RaiseNotAvailable("Monster groups", "");
}

std::int32_t MonsterGroupServices::monGetNearestMonsterID(int, int, int, float, const SoundVector&, bool,
                                                          bool) {
    RaiseNotAvailable("Monster groups", "");
}

VX_DEFINE_SERVICE(MonsterGroupServices, MonsterGroupServices)

} // namespace vx
