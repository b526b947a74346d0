// The flat C interface of libVexmorView.so: the client and the server bind these
// by name. Every export returns 1 for success and 0 for failure unless noted.
#pragma once

#include "platform/winapi/win_types.hpp"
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

// Starts the library's own random numbers anew from the seed: the monsters' idling, the
// torch's flicker and the particles then take the same course again, as when a recorded play
// is played once more. The game's own generator is not touched.
void VXVSeedRandom(std::uint32_t seed);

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

// Graph drivers: only drivers beside the program are listed and accepted.
int VXVEnumGraphicsDrivers(VXVDriverEnumCallback callback);
// info: 128 bytes, the rendering API name at 0 and the driver name at 64.
int VXVGetGraphicsDriverInfo(const char* driverFileName, char* info);
int VXVSetGraphicsDriver(const char* driverName);
int VXVSetFullScreen(int on);

// The view.
int VXVInitCreate();
int VXVInitHDC(HDC viewDC);
int VXVInitHWNDContainer(HWND viewContainer);
int VXVInitCreateMap();
int VXVInitHDCMap(HDC viewDC, HDC automapDC);
int VXVInitHWNDContainerMap(HWND viewContainer, HWND automapContainer);
HWND VXVGetHWND();
HWND VXVGetHWNDMap();
int VXVDone(); // the library's init count after its release

// Frames.
int VXVIdle();
int VXVPause(int on);
float VXVGetFps();
int VXVSetFpsOverride(float framesPerSecond);
int VXVRenderPriority(int on);
int VXVSetDetailLevel(int level);
int VXVSetClipDistance(int distance);
int VXVGetRenderStatistics(void* statistics); // 18 fields of 4 bytes
int VXVGetVideoDriverInfo(void* info);        // five texts of 64 bytes and a flag
int VXVScreenShot(const char* fileName);
HBITMAP VXVScreenShotBitmap(); // the caller deletes the bitmap
HBITMAP VXVRenderObject(std::uint32_t objectHandle, std::uint32_t value, float brightness);
int VXVSetBorderTexture(int textureIndex);

// Light; colours are three floats.
int VXVSetAmbientLight(const float* colour);
float* VXVGetAmbientLight(float* colour);
int VXVAmbientLightEffect(const float* colour, float fadeIn, float fadeOut);
int VXVSetTorchColor(const float* colour);
int VXVGetTorchColor(float* colour); // whole numbers 0..255
int VXVSetTorchRange(int range);
int VXVGetTorchRange();
int VXVSetLightSensitivity(float sensitivity);
int VXVSetLightFlares(int on);

// Textures: indexes from 1.
int VXVInstallTextureFile(const char* fileName, const char* secondName, int index, std::uint32_t valueA,
                          std::uint32_t ignored, std::uint32_t valueB);
int VXVSetTextureColor(int index, const float* colour);
int VXVSetTextureBlend(int index, int mode);
int VXVSetTextureSlide(int index, float u, float v);
int VXVSetTextureSky(int index, float a, float b);
int VXVSetTextureEffects(int index, int e1, int e2, int e3, std::uint32_t ignored);
int VXVRemoveTexture(int index); // -1: all
int VXVGetTextureCount();

// Spell effects.
void VXVSpellEffect(int textureIndex, float playTime, float size);

// Text and image areas: rectangles in view units (0..1 across and down).
std::uint32_t VXVTextAreaInit(float left, float top, float right, float bottom, float backgroundAlpha,
                              const float* backgroundColour, const char* fontName);
int VXVTextAreaSetColor(std::uint32_t area, float backgroundAlpha, const float* backgroundColour);
std::uint32_t VXVTextAreaClear(std::uint32_t area);
int VXVTextAreaPrint(std::uint32_t area, const float* colour, const char* text);
int VXVTextAreaDone(std::uint32_t area);
std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int textureIndex);
int VXVImageAreaDone(std::uint32_t area);

} // extern "C"
