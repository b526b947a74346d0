// The party's eye: a queue of target locations that the camera glides through
// (faster when orders pile up, lifted over raised floors, bobbing while it walks), or
// free movement from a movement record with a downward drift, collision and doors
// that open and close around it.
#pragma once

#include "view/engine/view_types.hpp"

#include <deque>

namespace vxv {

class DungeonView;

struct CameraState {
    std::deque<Location> queue; // front: the target approached; back: the desired location
    float turnRate = 3.0f;
    float moveRate = 3.5f;
    float heightOverride = 0;
    float sway = 0;
    float movement[6] = {0, 0, 0, 0, 0, 0}; // move x, y, z, turn pitch, yaw, roll
    bool freeMode = false;
    Vec3 savedPlayer; // where free movement left the party; the start of a new view
};

CameraState& Camera();
// The position monsters aim at: the desired position (the current one in free movement).
Vec3& PartyPosition();
// The point `reach` ahead of the party position, the way the party faces there: where a hostile
// monster comes to fight, in the party's view.
Vec3 PartyFront(float reach);
// Back to a fresh load: rates, queue, modes and the action states.
void ResetCamera();

// The rows of a location's rotation (roll, then pitch, then yaw).
void LocationRows(const Location& location, Vec3& right, Vec3& up, Vec3& forward);
// Moves a location toward a target by at most dt * moveRate, and each angle by at most
// dt * turnRate / 4 turns the short way round; angles end in [-0.5, 0.5).
void StepToward(Location& at, float dt, const Location& target, float moveRate, float turnRate);
// Clamps a position into the maze box.
Vec3 ClampToMaze(Vec3 p);
void SetDesiredPosition(DungeonView& view, Vec3 p);
void SetDesiredAngles(const Location& angles);

// Frame steps.
void CameraAtDriverStart(DungeonView& view);
void UpdateCamera(DungeonView& view, float dt);
void PlaceDriverCamera(DungeonView& view);
// The doors within reach of the free-moving camera open, those it left close.
void AutomaticDoors(DungeonView& view, float radius);

} // namespace vxv
