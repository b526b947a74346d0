// The renderer library's exports that hand it the client's callbacks: object sounds, cell
// groups seen, and the mouse over the automap and the view. Callers reach them with
// Service<RendererCallbackExports>(); the wiring installs the bound library. The default is
// the renderer without a view: the callbacks are never called.
#pragma once

#include <cstdint>

#include "client/foundation/service_slot.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

// The renderer's callbacks into the client, in the exports' own shapes.
using ViewSoundObjectCallback = void (*)(int soundId, const vxv::Vec3* position);
using ViewGroupIdCallback = void (*)(int group, const vxv::Vec3* cell, int flag);
using ViewAutomapMouseCallback = void (*)(const vxv::Point3i* cell, int x, int y, int dx, int dy,
                                          const vxv::MouseButtonState* left,
                                          const vxv::MouseButtonState* right);
using ViewDungeonMouseCallback = void (*)(const vxv::Vec3* point, int x, int y, int dx, int dy,
                                          std::uint32_t picked, const vxv::MouseButtonState* left,
                                          const vxv::MouseButtonState* right);

class RendererCallbackExports {
  public:
    virtual ~RendererCallbackExports() = default;
    virtual void VXVSetSoundObjectCallback(ViewSoundObjectCallback /*callback*/) {}
    virtual void VXVSetGroupIDCallback(ViewGroupIdCallback /*callback*/) {}
    virtual void VXVSetAutomapMouseCallback(ViewAutomapMouseCallback /*callback*/) {}
    virtual void VXVSetDungeonMouseCallback(ViewDungeonMouseCallback /*callback*/) {}
};

VX_DECLARE_SERVICE(RendererCallbackExports);

} // namespace vx
