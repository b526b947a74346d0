// Object definitions: one kind of placeable object (a monster kind, an item, a piece
// of furniture) with its shared model and the properties every object of the kind
// reads. The client holds them by handle; the table holds one reference each.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <vector>

namespace vxv {

enum ObjectPlacementFlags : std::uint16_t { kRestsOnFloor = 1, kRestsOnObjects = 2 };
enum ObjectBlockingFlags : std::uint8_t { kBlocksAll = 1, kBlocksWalkers = 2 };

class ObjectDef : public RefCounted {
  public:
    GraphRef<GraphModel> model; // shared by every definition naming the same file
    float standHeight = 0;
    float radius = 0.125f;
    float scale = 1.0f;
    float monsterSpeed = 1.0f;
    std::int32_t textureOverride = 0;
    std::int32_t soundId = 0;
    float animationBase = 0;
    float animationRange = 0;
    std::uint16_t placement = kRestsOnFloor;
    std::int16_t automapIcon = -1;
    std::uint8_t blocking = 0;
};

// Every installed definition, in install order.
std::vector<RefHandle<ObjectDef>>& ObjectDefTable();
// The live definition behind a client handle, or null (also for a freed one).
ObjectDef* ResolveObjectDef(std::uint32_t handle);

} // namespace vxv

extern "C" {

std::uint32_t VXVInstallObjectDefFile(int soundId, int blocksAll, int blocksWalkers, float standHeight,
                                      int placement, int automapIcon, const char* fileName);
int VXVSetObjectDefScale(std::uint32_t handle, float scale);
int VXVSetObjectDefRadius(std::uint32_t handle, float radius);
int VXVSetObjectDefMonsterSpeed(std::uint32_t handle, float speed);
int VXVSetObjectDefTextureOverride(std::uint32_t handle, int textureIndex);
int VXVSetObjectDefAnimation(std::uint32_t handle, float base, float range);
int VXVRemoveObjectDef(std::uint32_t handle);
int VXVGetObjectDefCount();

} // extern "C"
