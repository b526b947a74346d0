// What the monster procedures ask of the 3D view beyond the renderer's exports: placing and
// removing figures, turning the camera and particle effects between figures. The monster code
// calls the exports (Service<RendererObjectExports>() and the others by concern) for
// positions, sight, actions, modes, textures, scales and overlays. The renderer bridge installs its
// implementation at start-up; until then nothing is shown. Tests install a recorder.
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
};

VX_DECLARE_SERVICE(MonsterView);

// The installed view (the show-nothing default until the wiring installs the bridge's).
inline MonsterView& MonsterViewHooks() {
    return Service<MonsterView>();
}

} // namespace vx
