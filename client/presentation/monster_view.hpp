// What the monster procedures ask of the 3D view: object positions, the line-of-sight test,
// monster actions and modes, texture overrides, turning the camera and particle effects.
// The renderer bridge installs its implementation at start-up; until then nothing is shown,
// no object has a position (0) and nothing is in sight (0). Tests install a recorder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// A renderer placement: x, level, z in cells, pitch and yaw in turns, a sixth value.
using ViewLocation6 = std::array<float, 6>;

// A renderer position in cell units: x, level, z.
using ViewPoint = std::array<float, 3>;

// Who a particle effect runs between, as the other clients of the group find them: kind,
// key and number of the source and of the target (a number may be empty).
struct ParticleParties {
    std::string sourceKind, sourceKey, sourceNumber;
    std::string targetKind, targetKey, targetNumber;
    bool operator==(const ParticleParties&) const = default;
};

class MonsterView {
  public:
    virtual ~MonsterView() = default;
    // VXVGetObjectLocation: position and yaw of a placed object; 0 (zeros) when there is none.
    // Forwards to the renderer hooks of the foundation by default.
    virtual int VXVGetObjectLocation(std::int32_t object, std::array<float, 6>& location);
    // VXVCheckLineOfSight: 1 when no sight-blocking wall lies between the points.
    virtual int VXVCheckLineOfSight(const ViewPoint& /*from*/, const ViewPoint& /*to*/) { return 0; }
    // VXVMonsterAction: plays action 1..9 on a placed monster.
    virtual int VXVMonsterAction(std::int32_t /*object*/, std::int32_t /*action*/) { return 0; }
    // VXVSetMonsterMode: a behaviour mode (1 peaceful, 2 hostile, ...).
    virtual int VXVSetMonsterMode(std::int32_t /*object*/, std::int32_t /*mode*/) { return 0; }
    // VXVSetObjectTextureOverride: draws the object with another texture (0 removes it).
    virtual int VXVSetObjectTextureOverride(std::int32_t /*object*/, std::int32_t /*texture*/) { return 0; }
    // VXVLookAtObject: turns the camera toward a placed object.
    virtual bool VXVLookAtObject(std::int32_t /*object*/) { return false; }
    // VXVActivateMasterParticle with a source and a target object, the size and blood scale
    // when given, and whether the effect stays on this client (never sent to the server).
    virtual bool VXVActivateMasterParticle(int /*particle*/, std::int32_t /*source*/, std::int32_t /*target*/,
                                           std::optional<int> /*size*/, std::optional<float> /*bloodScale*/,
                                           bool /*noBroadcast*/) {
        return false;
    }

    // VXVActivateMasterParticle from a source object to a target object, leaving out the
    // elements aimed from the source at itself when `skipSelfAimed`, and shown to the rest of
    // the group with `parties`.
    virtual bool VXVActivateSharedParticle(int /*particle*/, std::int32_t /*source*/, std::int32_t /*target*/,
                                           bool /*skipSelfAimed*/, const ParticleParties& /*parties*/) {
        return false;
    }

    // Whether the renderer runs (RendererStarted) and holds the game system's data
    // (RendererDataInstalled). By default the program's flags.
    virtual bool RendererStarted();
    virtual bool RendererDataInstalled();
    // VXVAddObject: places an object of a definition; its handle, 0 when nothing was placed.
    // By default through the maze's view (nothing without one).
    virtual std::int32_t VXVAddObject(const ViewLocation6& location, std::int32_t definition, float value);
    // VXVRemoveObject: 1 when a view exists. By default through the maze's view.
    virtual int VXVRemoveObject(std::int32_t object);
    // VXVSetObjectScale, VXVSetMonsterGroup, VXVSetObjectDefRadius: 0 without a view.
    virtual int VXVSetObjectScale(std::int32_t /*object*/, float /*scale*/) { return 0; }
    virtual int VXVSetMonsterGroup(std::int32_t /*object*/, std::int32_t /*group*/) { return 0; }
    virtual int VXVSetObjectDefRadius(std::int32_t /*definition*/, float /*radius*/) { return 0; }
    // VXVImageAreaInit: an overlay of a texture over a rectangle of the view (fractions of its
    // width and height); its handle, 0 without a view. VXVImageAreaDone removes it.
    virtual std::int32_t VXVImageAreaInit(float /*left*/, float /*top*/, float /*right*/, float /*bottom*/,
                                          std::int32_t /*texture*/) {
        return 0;
    }
    virtual void VXVImageAreaDone(std::int32_t /*area*/) {}
};

VX_DECLARE_SERVICE(MonsterView);

// The installed view (the show-nothing default until the wiring installs the bridge's).
inline MonsterView& MonsterViewHooks() {
    return Service<MonsterView>();
}

} // namespace vx
