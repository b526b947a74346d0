// The flat C interface of libVexmorView.so: the client and the server bind these
// by name. Every export returns 1 for success and 0 for failure unless noted.
#pragma once

#include "view/engine/view_types.hpp"

#include <cstdint>

extern "C" {

// Client callbacks; a null pointer removes one.
typedef void (*VXVDoorCallback)(const vxv::Vec3* doorPosition, int opened);
typedef void (*VXVSoundObjectCallback)(int soundId, const vxv::Vec3* position);
typedef void (*VXVGroupIdCallback)(int groupNumber, const vxv::Vec3* cellPosition, int flag);
typedef void (*VXVAutomapMouseCallback)(const vxv::Point3i* cell, int x, int y, int dx, int dy,
                                        const vxv::MouseButtonState* left,
                                        const vxv::MouseButtonState* right);
typedef void (*VXVDungeonMouseCallback)(const vxv::Vec3* objectPosition, int x, int y, int dx, int dy,
                                        std::uint32_t objectHandle, const vxv::MouseButtonState* left,
                                        const vxv::MouseButtonState* right);
typedef void (*VXVDriverEnumCallback)(const char* driverFileName);

// Where the library's error boxes go: the client shows a message box. Null
// restores the default (standard error).
typedef void (*VXVErrorBoxSinkCallback)(const char* text, const char* caption);
void VXVSetErrorBoxSink(VXVErrorBoxSinkCallback sink);

// Library.
int VXVPreInit();
int VXVSetErrorCallback(const void* callback); // kept for old clients: always 0
int VXVSetViewportSize(int size);              // kept for old clients: always 0

// Client callbacks (need a view).
int VXVSetDoorCallback(VXVDoorCallback callback);
int VXVSetSoundObjectCallback(VXVSoundObjectCallback callback);
int VXVSetGroupIDCallback(VXVGroupIdCallback callback);
int VXVSetAutomapMouseCallback(VXVAutomapMouseCallback callback);
int VXVSetDungeonMouseCallback(VXVDungeonMouseCallback callback);

// Resource folders: an empty path clears the chain; otherwise the folder is mounted
// after the others (read from the first that has a file, written to the last).
int VXVSetTextureDir(const char* path);
int VXVSetObjectDir(const char* path);
int VXVSetBitmapDir(const char* path);

// Pack tools.
int VXVPackDirectory(const char* path);
int VXVPackVXI(const char* path);
int VXVUnpackVXI(const char* path);

} // extern "C"
