// The renderer library's exports for particle systems started in the view. Callers reach
// them with Service<RendererEffectExports>(); the wiring installs the bound library. The
// default is the renderer without a view: no system started (handle 0).
#pragma once

#include <cstdint>

#include "client/foundation/service_slot.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

class RendererEffectExports {
  public:
    virtual ~RendererEffectExports() = default;
    virtual std::uint32_t VXVAddRadialParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                                float /*v3*/, const vxv::Vec3* /*position*/,
                                                const vxv::Vec3* /*direction*/) {
        return 0;
    }
    virtual std::uint32_t VXVAddTargetParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                                const vxv::Vec3* /*position*/, const vxv::Vec3* /*target*/) {
        return 0;
    }
    virtual std::uint32_t VXVAddBloodParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                               float /*v3*/, const vxv::Vec3* /*position*/) {
        return 0;
    }
    // A system follows a placed object as its source or its target.
    virtual int VXVSetParticleSourceObj(std::uint32_t /*system*/, std::uint32_t /*object*/) { return 0; }
    virtual int VXVSetParticleTargetObj(std::uint32_t /*system*/, std::uint32_t /*object*/) { return 0; }
    virtual int VXVRemoveParticlesCell(const vxv::Point3i& /*cell*/) { return 0; }
};

VX_DECLARE_SERVICE(RendererEffectExports);

} // namespace vx
