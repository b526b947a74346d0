// What the sound code and the view bridge ask of the monster groups. The monster subsystem
// installs its implementation at start-up; until then every call fails visibly ("not
// available": the runtime's error, false or 0) and nothing is made.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/presentation/sound_library.hpp"

#include <cstdint>

namespace vx {

// The two fields of a sub-group (MonsInfo) that the sounds read.
struct SubGroupSounds {
    std::int16_t Count = 0;      // monsters in the sub-group
    std::int16_t KindIndex = -1; // MonsterTable index; -1 none
};

class MonsterGroupServices {
  public:
    virtual ~MonsterGroupServices() = default;
    // The sub-group's record (slot group x 4 + sub-group).
    virtual SubGroupSounds SubGroup(int group, int subGroup);
    // monGetNearestMonsterID: the object of the sub-group's monster nearest `position` within
    // `range` (-1: any) from `start` on; below 0 when there is none.
    virtual std::int32_t monGetNearestMonsterID(int group, int subGroup, int start, float range,
                                                const SoundVector& position, bool firstFlag, bool secondFlag);

    // The view's group callback: monCheckGroupRegen and monGenerateMonsters (true when the
    // group was regenerated / generated), the sub-group's living monsters (MonsInfoTable)
    // and its figures made.
    virtual bool monCheckGroupRegen(int /*group*/) { return false; }
    virtual bool monGenerateMonsters(int /*group*/) { return false; }
    virtual int SubGroupCount(int /*group*/, int /*subGroup*/) { return 0; }
    virtual void monCreateMonsterObjects(int /*group*/, int /*subGroup*/) {}
    // The group tables reset for the current dungeon before a hand-over.
    virtual void ResetMonsterGroups() {}
};

VX_DECLARE_SERVICE(MonsterGroupServices);

// The installed services (the "not available" default until the wiring installs the groups').
inline MonsterGroupServices& MonsterGroups() {
    return Service<MonsterGroupServices>();
}

} // namespace vx
