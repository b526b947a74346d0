// What lives in maze cells and rooms: object instances (kind 2) and particle systems
// (kind 1). The lists of cells and rooms hold them by reference; the room walks draw
// them and the camera stands on them.
#pragma once

#include "view/engine/overlays.hpp"
#include "view/engine/view_types.hpp"

#include <cstdint>

namespace vxv {

class ObjectDef;

enum CellObjectKind : std::int32_t { kParticleSystemObject = 1, kObjectInstanceObject = 2 };

class CellObject : public DrawableObject {
  public:
    explicit CellObject(std::int32_t kind);

    std::int32_t Kind() const { return kind_; }
    virtual bool IsFinished() { return false; }
    virtual Vec3* GetCenter(Vec3* out) { return GetPosition(out); }
    virtual Vec3* GetPosition(Vec3* out) {
        *out = Vec3{};
        return out;
    }
    virtual bool ShowsOnAutomap() { return false; }
    // Gives the driver object the pose its drawing would, without drawing it.
    virtual void KeepPose() {}
    // An object instance that blocks others and counts in path costs.
    virtual bool IsSolid() const { return false; }
    // The definition of an object instance, null for other kinds.
    virtual const ObjectDef* Definition() const { return nullptr; }

    // A particle system records the room whose list holds it (-1: none). An index,
    // not a pointer: the room table grows while rooms are built.
    std::int16_t recordedRoom = -1;
    std::uint32_t frameStamp;

  private:
    std::int32_t kind_;
};

} // namespace vxv
