// Filling a monster group with new monsters: the first kind from the area's definition,
// the sub-groups built from it and its companions, the group's treasure, chest, trap and
// lock, the area's power limit, and the storing of the result. Every random number comes
// from vb::Rnd in a fixed order; times come from vb::Timer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/foundation/service_slot.hpp"
#include "client/monsters/group_records.hpp"

namespace vx {

// What generation asks of the monster figures, the containers and the bounties. The monster
// services install the game's calls; the default removes, places and links nothing.
class GroupGenerationHooks {
  public:
    virtual ~GroupGenerationHooks() = default;
    // monRemoveMonsterObjects(group, sub, count, True): the sub-group's figures leave the view.
    virtual void monRemoveMonsterObjects(int /*group*/, int /*sub*/, int /*count*/) {}
    // QVAddChestToMaze: places the treasure's container on a free cell of the area.
    virtual void QVAddChestToMaze(int /*level*/, int /*group*/, TreasureInfo& /*treasure*/) {}
    // monCheckBounty(True, group): links posted bounties to the new sub-groups.
    virtual void monCheckBounty(int /*group*/) {}

    // The server's own steps; the client never calls them.
    // Once the server shuts down nothing more is generated.
    virtual bool ShuttingDown() { return false; }
    // Every client takes the group's chest away (it is about to be replaced).
    virtual void ChestNotice(int /*group*/) {}
    // The group's monsters are new: they get a new creation id.
    virtual void GroupRenewed(int /*group*/) {}
    // Progress shown to the administrator: the group being generated, then its base monster.
    virtual void ShowGenerating(int /*group*/) {}
    virtual void ShowBaseMonster(const std::string& /*text*/) {}
    // The connected users and the player limit that the regeneration wait scales with.
    virtual int ConnectedUserCount() { return 0; }
    virtual int PlayerLimit() { return 16; }
};

VX_DECLARE_SERVICE(GroupGenerationHooks);

inline GroupGenerationHooks& GenerationHooks() {
    return Service<GroupGenerationHooks>();
}

// The optional arguments; a missing place is the party leader's cell.
struct GenerationRequest {
    std::optional<int> column, row, level;
    int forcedKind = -1; // a MonsterTable index, -1 none
    bool keepChest = false;
    bool trapSummoned = false;
};

// True when the group was generated or has nothing to generate (also with no monster
// generation, on a cell that allows none, and when its power limit is 0); false when
// refused (group 0, a generation already running), after two seconds of restarts, when a
// stage gives up, and after a reported error.
bool monGenerateMonsters(int group, const GenerationRequest& request = {});

// Whether a generation is running (the busy flag).
bool MonsterGenerationBusy();

// The percentage of a chance class: 0 100, 1 65, 2 35, 3 0, others 100.
int ChanceClassPercent(int chanceClass);

} // namespace vx
