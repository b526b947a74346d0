// The renderer bridge as the rest of the client calls it: the view started on the client's
// windows and stopped, the game system's view data, and what the maze rules ask of the view
// beyond the renderer's exports. Callers reach it with Service<RendererBridge>(); the wiring
// installs the bridge. The default is a client without a view: nothing started, nothing
// shown, "no view" answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace forms {
class Visual;
} // namespace forms

namespace vx {

class RendererBridge {
  public:
    virtual ~RendererBridge() = default;
    // InitializeVXVData: the system's data installed in the view; false when not installed.
    virtual bool InitializeVXVData() { return false; }
    // False while the client has no bridge, so start-up runs without a view.
    virtual bool HasRendererBridge() { return false; }
    // InitializeVXVEngine on the view and automap boxes; false when the view was not created.
    virtual bool InitializeVXVEngine(forms::Visual* /*view*/, forms::Visual* /*automap*/) { return false; }
    // DeInitializeViewport: the view stops and RendererDataLoaded is cleared.
    virtual void DeInitializeViewport() {}

    // What the maze rules ask of the view.
    // DungeonRegistered: the dungeon's cells and objects were handed to the view.
    virtual bool DungeonRegistered() { return false; }
    // UpdateAutomapCell: a renderer cell (x, y, z) gets the six walls of the cell words
    // (east, west, north, south, floor, ceiling, state, group) and its misc values again.
    virtual void UpdateAutomapCell(const std::array<std::int32_t, 3>& /*cell*/,
                                   const std::array<std::int16_t, 8>& /*words*/) {}
    // UpdateCellGroup: the renderer cell's state replaced by `state` (3 = known), its group kept.
    virtual void UpdateCellGroup(const std::array<std::int32_t, 3>& /*cell*/, int /*state*/) {}
    // SetCameraView without arguments: the camera on the active character.
    virtual void SetCameraView() {}
    // VXVActivateParticlesInCell: starts the particle effects of the cell's particle objects.
    virtual void VXVActivateParticlesInCell(int /*column*/, int /*row*/, int /*level*/) {}
    // GetParticleDefIndex: index of the first particle definition whose id begins with `id`; -1 none.
    virtual int GetParticleDefIndex(const std::string& /*id*/) { return -1; }
    // VXVActivateDungeonParticle: starts particle definition `particle` at a renderer point
    // for `duration` (-1 = a started emitter).
    virtual void VXVActivateDungeonParticle(const std::array<float, 3>& /*position*/, int /*particle*/,
                                            float /*duration*/) {}
};

VX_DECLARE_SERVICE(RendererBridge);

} // namespace vx
