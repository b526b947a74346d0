// The renderer library's exports for the objects placed in the maze and the monster and
// companion figures among them. Callers reach them with Service<RendererObjectExports>();
// the wiring installs the bound library. The default is the renderer without a view:
// nothing placed (handle 0), nothing changed or read back.
#pragma once

#include <array>
#include <cstdint>

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

class RendererObjectExports {
  public:
    virtual ~RendererObjectExports() = default;
    virtual std::uint32_t VXVAddObject(const vxv::Location& /*location*/, std::uint32_t /*def*/,
                                       float /*value*/) {
        return 0;
    }
    virtual int VXVRemoveObject(std::uint32_t /*object*/) { return 0; }
    // The position (cells) and heading of a placed object; 0 (and zeros) when there is no such
    // object or no renderer.
    virtual int VXVGetObjectLocation(int /*object*/, std::array<float, 6>& location) {
        location = {};
        return 0;
    }
    virtual int VXVGetObjectCenterLocation(std::uint32_t /*object*/, vxv::Location& /*location*/) {
        return 0;
    }
    virtual int VXVSetObjectScale(std::uint32_t /*object*/, float /*scale*/) { return 0; }
    virtual int VXVAnimate(std::uint32_t /*object*/, float /*value*/) { return 0; }
    virtual int VXVSetObjectDefRadius(std::uint32_t /*definition*/, float /*radius*/) { return 0; }
    // Draws a placed object with the texture at `textureIndex` of the texture table.
    virtual int VXVSetObjectTextureOverride(std::int32_t /*object*/, int /*textureIndex*/) { return 0; }
    // The automap icon of a placed object (-1: its definition's own).
    virtual int VXVSetObjectIconOverride(std::int32_t /*object*/, int /*icon*/) { return 0; }
    // The object's figure alone in a new bitmap the caller owns; 0 without a view.
    virtual HBITMAP VXVRenderObject(std::int32_t /*object*/, float /*scale*/, float /*light*/) { return 0; }
    // Monster figures.
    virtual int VXVMonsterAction(std::uint32_t /*object*/, int /*action*/) { return 0; }
    virtual int VXVSetMonsterMode(std::uint32_t /*object*/, int /*mode*/) { return 0; }
    virtual int VXVSetMonsterGroup(std::uint32_t /*object*/, int /*group*/) { return 0; }
    // Places an object at once; a monster figure walks there; a companion figure keeps
    // following `master` whatever happens to its other master.
    virtual int VXVSetObjectLocation(std::uint32_t /*object*/, const vxv::Location& /*location*/) {
        return 0;
    }
    virtual int VXVMonsterWalk(std::uint32_t /*object*/, const vxv::Location& /*location*/) { return 0; }
    virtual int VXVMonsterSetPermanentMaster(std::uint32_t /*object*/, std::uint32_t /*master*/) { return 0; }
    // A companion figure follows the monster figure `master`.
    virtual int VXVMonsterSetMaster(std::uint32_t /*object*/, std::uint32_t /*master*/) { return 0; }
};

VX_DECLARE_SERVICE(RendererObjectExports);

} // namespace vx
