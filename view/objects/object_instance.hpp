// Objects placed in the maze: monsters, figures, chests, furniture. An instance owns
// a driver instance of its definition's model and an animation player, lives in the
// object lists of its cell and that cell's room, and reaches the client as a
// generation-checked handle that is refused once the instance has retired.
#pragma once

#include "view/assets/object_defs.hpp"
#include "view/engine/graph_ref.hpp"
#include "view/maze/maze_state.hpp"
#include "view/objects/animation_player.hpp"

#include <cstdint>

namespace vxv {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// q = Ry * Rx * Rz, the creation order.
Quaternion CreationOrientation(float yaw, float pitch, float roll);
// q = Rx * Rz * Ry from half angles, the placement order; both agree for yaw alone.
Quaternion PlacementOrientation(float yaw, float pitch, float roll);
// The yaw in turns, in (-0.5, 0.5].
float YawOf(const Quaternion& q);

class ObjectInstance final : public CellObject {
  public:
    enum Flags : std::uint8_t { kFlying = 1, kSolid = 2 };

    ObjectInstance(ObjectDef& def, float yaw, float pitch, float roll, const Vec3& position, bool floorFlag);
    ~ObjectInstance() override;

    void Retire() override;
    void Update(float dt) override;
    bool DrawSolid(float visibility) override;
    void KeepPose() override;
    bool DrawBlended() override;
    bool IsFinished() override { return player.IsFinished(false); }
    Vec3* GetCenter(Vec3* out) override;
    Vec3* GetPosition(Vec3* out) override {
        *out = position;
        return out;
    }
    bool ShowsOnAutomap() override;
    const ObjectDef* Definition() const override { return def_.get(); }
    bool IsSolid() const override { return (flags & kSolid) != 0; }

    void Place(Vec3 at, float yaw, float pitch, float roll);
    void SetLocation(const Vec3& at, float yaw, float pitch, float roll);
    void SetScale(float scale);
    void SetTextureOverride(int textureIndex);
    void SetIconOverride(std::int16_t icon);
    bool CanFly() const { return (flags & kFlying) || !(def_->placement & kRestsOnFloor); }

    GraphRef<GraphAnimation> GetAnimation(int number) const;
    void Animate(int number, float duration);
    void AnimateToPhase(int number, float duration, float phase);
    void PlayAction(int number);
    void HoldPose(float duration);

    // Monster behaviour: the mode decides how the instance acts on its own.
    void SetMode(int m);
    // No other solid instance of c's cell comes within its radius plus rho of c.
    bool IsClearOfOthers(const Vec3& c, float rho) const;
    // Pushes c out of other solid instances, blocking sides and the viewer; true
    // when it moved.
    bool ResolveOverlap(Vec3& c, const Vec3& viewer, float rho, bool checkOthers) const;

    // Walking: a walk request, the choice of the next waypoint, the straight
    // fallback and the per-frame movement.
    bool WalkTo(const Location& target);
    bool NextWaypoint();
    void HeadStraight();
    void MoveStep();
    void KeepOutOfTheEye(Vec3& at) const;
    // The heading (yaw - 0.5 turns) read from the orientation.
    float Heading() const;

    GraphObjectInstance* DriverInstance() const { return instance_.get(); }
    // The client's handle; 0 once retired.
    std::uint32_t Handle() const { return BoundaryHandle(); }

    Quaternion orientation;
    Vec3 position;
    AnimationPlayer player;
    RefHandle<ObjectInstance> master, permanentMaster;
    float decisionTime, sightCheckTime;
    float idleTime = 0, thinkDelay = 0;
    std::uint32_t updateStamp;
    Location walkTarget;
    Vec3 waypoint;
    float speed;
    std::int32_t mode = 0;
    std::int16_t group = -1, walking = 0, moving = 0, iconOverride = -1;
    std::uint8_t flags = kSolid;
    float lifetime = -1;

  private:
    void LeaveCellLists();
    // Not drawn this frame: another player's figure too near the eye to be seen from outside.
    bool AtTheEye() const;
    void Decide();
    bool SightCheckMoved();
    void Wander(bool fromEscort);
    void Escort();
    void Flee();
    void Follow();
    void Heel();
    bool CandidateFits(const Vec3& c, float rho) const;
    void PutOnFloor(Vec3& p) const;
    void PutOnFloor(Location& l) const;
    void DeactivateWhenFar();

    RefHandle<ObjectDef> def_;
    GraphRef<GraphObjectInstance> instance_;
};

// Whether a mover can go straight from p to q: room sight, passable sides, enterable
// cells along the way.
bool IsStraightWalkable(const Vec3& p, const Vec3& q, bool flyer);
// A best-first search over the four-neighbour cells of the start's level; on success
// the start moves one cell along the path.
bool PathSearch(Point3i& start, const Point3i& goal, bool flyer, int group);
// Monsters of modes 1-6 near the party in the rooms linked to the camera's room.
int CountNearbyMonsters(float radius);
// Wraps a heading into [-0.5, 0.5).
float WrapHeading(float h);
// The heading of a horizontal direction; `fallback` when it has no length.
float HeadingOf(float dx, float dz, float fallback);

// Raises the position by its standing height, makes the instance and enters it in
// the cell's lists. The caller gets a reference.
RefHandle<ObjectInstance> PlaceNewInstance(MazeCell& cell, ObjectDef& def, float yaw, float pitch, float roll,
                                           Vec3 position);
// Retires every object of every cell, last cell first.
void RemoveAllObjects();
// The live instance behind a client handle, or null (also once it has retired).
ObjectInstance* ResolveObjectInstance(std::uint32_t handle);
// Installs the instances' scene steps (the driver instance of a handle).
void InstallObjectScene();

} // namespace vxv

extern "C" {

std::uint32_t VXVAddObject(const vxv::Location* location, std::uint32_t definition, float lifetime);
int VXVRemoveObject(std::uint32_t handle);
int VXVSetObjectLocation(std::uint32_t handle, const vxv::Location* location);
int VXVGetObjectLocation(std::uint32_t handle, vxv::Location* location);
int VXVGetObjectCenterLocation(std::uint32_t handle, vxv::Location* location);
int VXVSetObjectScale(std::uint32_t handle, float scale);
int VXVSetObjectTextureOverride(std::uint32_t handle, int textureIndex);
int VXVSetObjectIconOverride(std::uint32_t handle, int icon);
int VXVAnimate(std::uint32_t handle, float duration);
int VXVAnimateID(std::uint32_t handle, int animation, std::int32_t unused);
int VXVAnimateToFrame(std::uint32_t handle, float percent, float duration);

int VXVSetMonsterGroup(std::uint32_t handle, int group);
int VXVSetMonsterMode(std::uint32_t handle, int mode);
int VXVMonsterSetMaster(std::uint32_t handle, std::uint32_t master);
int VXVMonsterSetPermanentMaster(std::uint32_t handle, std::uint32_t master);
int VXVMonsterWalk(std::uint32_t handle, const vxv::Location* location);
int VXVMonsterSetFlying(std::uint32_t handle, int flag);
int VXVMonsterAction(std::uint32_t handle, int action);
int VXVMonsterNearbyCount(float radius);

} // extern "C"
