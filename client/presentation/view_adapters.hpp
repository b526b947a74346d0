// The view as the monster code and the rest of the client ask for it beyond the renderer's
// exports, answered by the renderer bridge.
#pragma once

#include "client/foundation/renderer_bridge.hpp"
#include "client/maze/maze_view.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/view_bridge.hpp"

namespace vx {

class BridgeMonsterView : public MonsterView {
  public:
    bool VXVLookAtObject(std::int32_t object) override;
    bool VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target,
                                   std::optional<int> size, std::optional<float> bloodScale,
                                   bool noBroadcast) override;
    bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skipSelfAimed,
                                   const ParticleParties& parties) override;
};

// The renderer bridge as the rest of the client calls it: the view starts once the dungeon
// screen gives it a window.
class ViewRendererBridge : public RendererBridge {
  public:
    bool HasRendererBridge() override;
    bool InitializeVXVEngine(forms::Visual* view, forms::Visual* automap) override;
    void DeInitializeViewport() override;
    bool InitializeVXVData() override;
    bool DungeonRegistered() override;
    void UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                           const std::array<std::int16_t, 8>& words) override;
    void UpdateCellGroup(const std::array<std::int32_t, 3>& cell, int state) override;
    void SetCameraView() override;
    void VXVActivateParticlesInCell(int column, int row, int level) override;
    int GetParticleDefIndex(const std::string& id) override;
    void VXVActivateDungeonParticle(const std::array<float, 3>& position, int particle,
                                    float duration) override;
};

} // namespace vx
