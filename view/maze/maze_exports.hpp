// The VXV exports of the maze: cells, wall kinds, doors and the camera.
#pragma once

#include "view/engine/view_types.hpp"

extern "C" {

// Cells and wall kinds. Wall arguments come in the order +z, -z, +x, -x, floor,
// ceiling; a negative reference is the kind in its alternative form.
int VXVSetMazeDimensions(const vxv::Point3i* sizes); // each axis 0..256
vxv::Point3i* VXVGetMazeDimensions(vxv::Point3i* out);
int VXVSetCellWalls(const vxv::Point3i* cell, int plusZ, int minusZ, int plusX, int minusX, int floor,
                    int ceiling);
// As VXVSetCellWalls; the rooms are rebuilt only when a wall changed.
int VXVSetCellWallsFast(const vxv::Point3i* cell, int plusZ, int minusZ, int plusX, int minusX, int floor,
                        int ceiling);
// type 0, 1 or 3 sets the automap bits; 255 stores the value only.
int VXVSetCellMisc(const vxv::Point3i* cell, int value, int type);
int VXVGetCellWalls(const vxv::Point3i* cell, int* plusZ, int* minusZ, int* plusX, int* minusX, int* floor,
                    int* ceiling);
int VXVGetCellMisc(const vxv::Point3i* cell, int* value, int* type);
int VXVInstallWallKind(int index, int texture, const char* modelName, int door, int seeThrough, int passable,
                       int flagSeven, float floorHeight, int iconPlus, int iconMinus, int edgeIconPlus,
                       int edgeIconMinus, int edgeIconAny);
int VXVRemoveWallKind(int index); // below 0: all
int VXVGetWallCount();
int VXVSetWallEffects(int index, int effects);
int VXVOpenDoor(const vxv::Point3i* cell, int side, float duration);
int VXVCloseDoor(const vxv::Point3i* cell, int side, float duration);

// The camera. Locations are in cells and turns.
int VXVSetCameraPos(const vxv::Location* location);
int VXVAdjCameraPos(const vxv::Location* relative);
int VXVMovePlayer(int code);
int VXVRoundCameraPos(vxv::Location* location, const vxv::Location* step);
vxv::Location* VXVGetCameraPos(vxv::Location* out);
vxv::Location* VXVGetDesiredCameraPos(vxv::Location* out);
int VXVInstantaneous();
// The frame from `at` drawn ahead into a small target that is never shown: every state the frame
// draws prepared and its textures and models loaded, so the first frame shown costs what any
// does. Nothing of the view or the game moves, and the next frame starts as it would have.
// 1 when drawn.
int VXVPrepareFirstFrame(const vxv::Location* at);
int VXVSetCameraSpeed(float turnRate, float moveRate);
int VXVSetCameraHeightOverride(float heightOverride, float sway);
int VXVSetPlayerMovement(const float* movement); // move x, y, z, turn pitch, yaw, roll
int VXVSetPlayerMovementMode(int freeMovement);
int VXVAction(int type, int flag);
// A look location: x, y, z, a look vector and the roll.
struct VXVLookLocation {
    float x, y, z, lx, ly, lz, roll;
};
int VXVLookToLoc(const VXVLookLocation* look, vxv::Location* out);
int VXVLocToLook(const vxv::Location* location, VXVLookLocation* out);

} // extern "C"
