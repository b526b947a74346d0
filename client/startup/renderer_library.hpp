// The renderer library's exports, bound from the program folder: the one binding of
// libVexmorView in the client. The library is loaded and every export the client calls is
// looked up once, on first use; a missing library or export is reported then, and a call to
// it answers as the renderer does without a view (0, nothing done).
//
// The bridge calls these exports, which a renderer may lack, in these C shapes:
//   VXVInstallRadialParticleDef(21 x float, int32, 6 x const float*) -> uint32
//   VXVInstallTargetParticleDef(15 x float, int32, 6 x const float*) -> uint32
//   VXVInstallBloodParticleDef(6 x float, 5 x int32, const float*) -> uint32
//   VXVAddRadialParticles(uint32, float, float, float, const Vec3*, const Vec3*) -> uint32
//   VXVAddTargetParticles(uint32, float, float, const Vec3*, const Vec3*) -> uint32
//   VXVAddBloodParticles(uint32, float, float, float, const Vec3*) -> uint32
//   VXVSetParticleSourceObj / VXVSetParticleTargetObj(uint32, uint32) -> int
//   VXVRemoveParticlesCell(const Point3i*) -> int
//   VXVMonsterAction / VXVSetMonsterMode(uint32, int) -> int
//   VXVSetObjectLocation / VXVMonsterWalk(uint32, const Location*) -> int
//   VXVMonsterSetPermanentMaster(uint32, uint32) -> int
//   VXVSetAutomapCursor(int), VXVSetAutomapEdges(int) -> int
//   VXVSetAutomapPos(const Point3i*), VXVAdjustAutomapPosPixels(int, int) -> int
#pragma once

#include "client/foundation/renderer_callback_exports.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_effect_exports.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_resource_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"

#include <string>
#include <vector>

namespace vx {

// The bound library's exports for the view itself.
class LibraryViewExports : public RendererViewExports {
  public:
    int VXVPreInit() override;
    int VXVSetBitmapDir(const std::string& path) override;
    int VXVSetTextureDir(const std::string& path) override;
    int VXVSetObjectDir(const std::string& path) override;
    int VXVUnpackVXI(const std::string& pathWithoutExtension) override;
    void VXVRenderPriority(int on) override;
    int VXVSetBorderTexture(int texture) override;
    void VXVDone() override;
    void VXVIdle() override;
    void VXVSetFullScreen(int on) override;
    HBITMAP VXVLoadBitmap(const std::string& name) override;
    int VXVSetGraphicsDriver(const std::string& name) override;
    int VXVInitHWNDContainerMap(HWND view, HWND automap) override;
    void VXVSetDetailLevel(int level) override;
    void VXVSetLightFlares(int on) override;
    HWND VXVGetHWND() override;
    int VXVPause(int on) override;
    float VXVGetFps() override;
};

// The bound library's exports for the view data.
class LibraryResourceExports : public RendererResourceExports {
  public:
    int VXVRemoveTexture(int index) override;
    int VXVInstallTextureFile(const std::string& file, const std::string& name, int index,
                              std::int32_t value1, std::int32_t value2, float value3) override;
    void VXVSetTextureSlide(int index, float x, float y) override;
    void VXVSetTextureEffects(int index, int e1, int e2, int e3, int e4) override;
    void VXVSetTextureSky(int index, float value1, float value2) override;
    void VXVSetTextureBlend(int index, int mode) override;
    int VXVRemoveWallKind(int index) override;
    int VXVInstallWallKind(int kind, int texture, const char* second,
                           const std::array<std::int32_t, 10>& a4to13) override;
    int VXVSetWallEffects(int kind, int effects) override;
    std::uint32_t VXVInstallObjectDefFile(int soundId, int flag1, int flag2, std::int32_t value1,
                                          std::int32_t value2, std::int32_t value3,
                                          const std::string& file) override;
    int VXVSetObjectDefScale(std::uint32_t def, float scale) override;
    int VXVSetObjectDefAnimation(std::uint32_t def, float speed, float phase) override;
    int VXVSetObjectDefMonsterSpeed(std::uint32_t def, float speed) override;
    std::uint32_t VXVInstallRadialParticleDef(const ParticleDefArgs& args) override;
    std::uint32_t VXVInstallTargetParticleDef(const ParticleDefArgs& args) override;
    std::uint32_t VXVInstallBloodParticleDef(const ParticleDefArgs& args) override;
};

// The bound library's exports for the maze and the camera.
class LibraryMazeExports : public RendererMazeExports {
  public:
    bool ViewStarted() override;
    int VXVSetMazeDimensions(const vxv::Point3i& size) override;
    int VXVSetCellWalls(const vxv::Point3i& cell, const std::array<int, 6>& walls) override;
    int VXVSetCellWallsFast(const vxv::Point3i& cell, const std::array<int, 6>& walls) override;
    int VXVGetCellWalls(const vxv::Point3i& cell, std::array<int, 6>& walls) override;
    int VXVSetCellMisc(const vxv::Point3i& cell, int value, int type) override;
    int VXVGetCellMisc(const vxv::Point3i& cell, int& value, int& type) override;
    int VXVCheckLineOfSight(const vxv::Vec3& from, const vxv::Vec3& to) override;
    int VXVCheckObjectInView(std::uint32_t object) override;
    void VXVSetCameraPos(const vxv::Location& location) override;
    vxv::Location VXVGetCameraPos() override;
    int VXVMovePlayer(int code) override;
    int VXVInstantaneous() override;
    int VXVPrepareFirstFrame(const vxv::Location& at) override;
    int VXVSetCameraSpeed(float turnRate, float moveRate) override;
    int VXVSetCameraHeightOverride(float height, float sway) override;
    int VXVAction(int type, int flag) override;
    int VXVSetTorchRange(int cells) override;
    int VXVSetTorchColor(const std::array<float, 3>& colour) override;
    int VXVSetLightSensitivity(float value) override;
    int VXVAmbientLightEffect(const std::array<float, 3>& colour, float fadeIn, float fadeOut) override;
    int VXVOpenDoor(const vxv::Point3i& cell, int side, float duration) override;
    int VXVCloseDoor(const vxv::Point3i& cell, int side, float duration) override;
};

// The bound library's exports for placed objects and figures.
class LibraryObjectExports : public RendererObjectExports {
  public:
    int VXVGetObjectLocation(int object, std::array<float, 6>& location) override;
    int VXVSetObjectTextureOverride(std::int32_t object, int textureIndex) override;
    int VXVSetObjectIconOverride(std::int32_t object, int icon) override;
    HBITMAP VXVRenderObject(std::int32_t object, float scale, float light) override;
    std::uint32_t VXVAddObject(const vxv::Location& location, std::uint32_t def, float value) override;
    int VXVRemoveObject(std::uint32_t object) override;
    int VXVGetObjectCenterLocation(std::uint32_t object, vxv::Location& location) override;
    int VXVSetObjectScale(std::uint32_t object, float scale) override;
    int VXVSetMonsterGroup(std::uint32_t object, int group) override;
    int VXVSetObjectDefRadius(std::uint32_t definition, float radius) override;
    int VXVSetObjectLocation(std::uint32_t object, const vxv::Location& location) override;
    int VXVMonsterWalk(std::uint32_t object, const vxv::Location& location) override;
    int VXVMonsterSetPermanentMaster(std::uint32_t object, std::uint32_t master) override;
    int VXVAnimate(std::uint32_t object, float value) override;
    int VXVMonsterAction(std::uint32_t object, int action) override;
    int VXVSetMonsterMode(std::uint32_t object, int mode) override;
    int VXVMonsterSetMaster(std::uint32_t object, std::uint32_t master) override;
};

// The bound library's exports for particle systems.
class LibraryEffectExports : public RendererEffectExports {
  public:
    std::uint32_t VXVAddRadialParticles(std::uint32_t def, float v1, float v2, float v3,
                                        const vxv::Vec3* position, const vxv::Vec3* direction) override;
    std::uint32_t VXVAddTargetParticles(std::uint32_t def, float v1, float v2, const vxv::Vec3* position,
                                        const vxv::Vec3* target) override;
    std::uint32_t VXVAddBloodParticles(std::uint32_t def, float v1, float v2, float v3,
                                       const vxv::Vec3* position) override;
    int VXVSetParticleSourceObj(std::uint32_t system, std::uint32_t object) override;
    int VXVSetParticleTargetObj(std::uint32_t system, std::uint32_t object) override;
    int VXVRemoveParticlesCell(const vxv::Point3i& cell) override;
};

// The bound library's exports for the automap and the areas over windows.
class LibraryWindowExports : public RendererWindowExports {
  public:
    HWND VXVGetHWNDMap() override;
    void VXVSetAutomapEdges(int on) override;
    std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int texture) override;
    int VXVImageAreaDone(std::uint32_t area) override;
    int VXVBlendArea(HDC hdc, int left, int top, int right, int bottom, int flag, float amount) override;
    std::uint32_t VXVTextAreaInit(float left, float top, float right, float bottom, float backdropOpacity,
                                  const std::array<float, 3>& backdrop, const std::string& font) override;
    int VXVTextAreaSetColor(std::uint32_t area, float backdropOpacity,
                            const std::array<float, 3>& backdrop) override;
    std::uint32_t VXVTextAreaClear(std::uint32_t area) override;
    int VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                         const std::string& text) override;
    int VXVTextAreaDone(std::uint32_t area) override;
    void VXVSetAutomapCursor(int on) override;
    void VXVSetAutomapPos(const vxv::Point3i* cell) override;
    void VXVAdjustAutomapPosPixels(int dx, int dy) override;
};

// The bound library's exports for the client's callbacks.
class LibraryCallbackExports : public RendererCallbackExports {
  public:
    void VXVSetSoundObjectCallback(ViewSoundObjectCallback callback) override;
    void VXVSetGroupIDCallback(ViewGroupIdCallback callback) override;
    void VXVSetAutomapMouseCallback(ViewAutomapMouseCallback callback) override;
    void VXVSetDungeonMouseCallback(ViewDungeonMouseCallback callback) override;
};

// The bound library's exports for graph drivers.
class LibraryDriverExports : public RendererDriverExports {
  public:
    int VXVGetGraphicsDriverInfo(const std::string& driverFile, std::array<char, 128>& info) override;
    int VXVGetVideoDriverInfo(VideoDriverInfo& info) override;
    int VXVEnumGraphicsDrivers(ViewDriverEnumCallback callback) override;
};

// The client's one binding, one class per concern; the wiring installs each in its slot.
struct RendererLibraryExports {
    LibraryViewExports view;
    LibraryResourceExports resources;
    LibraryMazeExports maze;
    LibraryObjectExports objects;
    LibraryEffectExports effects;
    LibraryWindowExports windows;
    LibraryCallbackExports callbacks;
    LibraryDriverExports drivers;
};

// A library loaded from a full path with the named exports looked up once, in order.
class BoundLibrary {
  public:
    BoundLibrary(const std::string& path, const std::vector<std::string>& names);
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;
    // The export at `index` of the names; null when it (or the library) is missing.
    void* At(std::size_t index) const;
    // An export outside the bound names (the test hooks); null when missing.
    void* Lookup(const char* name) const;
    // Empty when the library and every named export are there; else what is missing.
    const std::string& Problem() const { return problem_; }

  private:
    HMODULE module_ = 0;
    std::vector<void*> exports_;
    std::string problem_;
};

// The client's one binding (the library is loaded on first use).
RendererLibraryExports& RendererLibrary();
// VXVGetCameraPos of the bound library, for the sound library's listener; null when missing.
void* RendererCameraExport();
// An export the client does not bind (the renderer's test hooks), or null when the library or
// the export is missing.
void* RendererExport(const char* name);
// The full path the library is loaded from: libVexmorView.so in the program's folder.
std::string RendererLibraryPath();

} // namespace vx
