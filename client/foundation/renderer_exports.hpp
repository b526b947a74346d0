// The renderer library's exports (the VXV... functions) as the client calls them. Callers
// reach them with Service<RendererExports>(); the wiring installs the bound library, tests a
// recorder. The default answers as the renderer does without a view: 0, nothing shown,
// nothing read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

// The renderer's callbacks into the client, in the exports' own shapes.
using ViewSoundObjectCallback = void (*)(int soundId, const vxv::Vec3* position);
using ViewGroupIdCallback = void (*)(int group, const vxv::Vec3* cell, int flag);
using ViewAutomapMouseCallback = void (*)(const vxv::Point3i* cell, int x, int y, int dx, int dy,
                                          const vxv::MouseButtonState* left,
                                          const vxv::MouseButtonState* right);
using ViewDungeonMouseCallback = void (*)(const vxv::Vec3* point, int x, int y, int dx, int dy,
                                          std::uint32_t picked, const vxv::MouseButtonState* left,
                                          const vxv::MouseButtonState* right);
using ViewDriverEnumCallback = void (*)(const char* driverName);

// The four-byte values of a particle definition handed to the renderer unchanged (Longs and
// Singles alike travel as their bits), then the addresses of its six colour and size blocks.
struct ParticleDefArgs {
    std::vector<std::uint32_t> values;
    std::array<const float*, 6> blocks{};
};

class RendererExports {
  public:
    virtual ~RendererExports() = default;
    // Renders and presents one frame of the view.
    virtual void VXVIdle() {}
    // Full screen on (non-zero) or off for the running view.
    virtual void VXVSetFullScreen(int /*on*/) {}
    // The position (cells) and heading of a placed object; 0 (and zeros) when there is no such
    // object or no renderer.
    virtual int VXVGetObjectLocation(int /*object*/, std::array<float, 6>& location) {
        location = {};
        return 0;
    }

    // The game system's resources and the view's stop. Without the library a folder is not mounted (0) and
    // a packed file is not unpacked (0).
    virtual int VXVPreInit() { return 0; }
    virtual int VXVSetBitmapDir(const std::string& /*path*/) { return 0; }
    virtual int VXVSetTextureDir(const std::string& /*path*/) { return 0; }
    virtual int VXVSetObjectDir(const std::string& /*path*/) { return 0; }
    virtual int VXVUnpackVXI(const std::string& /*pathWithoutExtension*/) { return 0; }
    virtual void VXVRenderPriority(int /*on*/) {}
    // The texture of the 3D view's border; the renderer's automap window (0 without a view).
    virtual int VXVSetBorderTexture(int /*texture*/) { return 0; }
    virtual HWND VXVGetHWNDMap() { return HWND{}; }
    virtual void VXVDone() {}
    // The view's start: driver, windows, options and the callbacks into the client.
    virtual int VXVSetGraphicsDriver(const std::string& /*name*/) { return 0; }
    virtual int VXVInitHWNDContainerMap(HWND /*view*/, HWND /*automap*/) { return 0; }
    virtual int VXVEnumGraphicsDrivers(ViewDriverEnumCallback /*callback*/) { return 0; }
    virtual void VXVSetAutomapEdges(int /*on*/) {}
    virtual void VXVSetDetailLevel(int /*level*/) {}
    virtual void VXVSetLightFlares(int /*on*/) {}
    virtual void VXVSetSoundObjectCallback(ViewSoundObjectCallback /*callback*/) {}
    virtual void VXVSetGroupIDCallback(ViewGroupIdCallback /*callback*/) {}
    virtual void VXVSetAutomapMouseCallback(ViewAutomapMouseCallback /*callback*/) {}
    virtual void VXVSetDungeonMouseCallback(ViewDungeonMouseCallback /*callback*/) {}
    // Textures, wall kinds, object and particle definitions.
    virtual int VXVRemoveTexture(int /*index*/) { return 0; }
    virtual int VXVInstallTextureFile(const std::string& /*file*/, const std::string& /*name*/, int /*index*/,
                                      std::int32_t /*value1*/, std::int32_t /*value2*/, float /*value3*/) {
        return 0;
    }
    virtual void VXVSetTextureSlide(int /*index*/, float /*x*/, float /*y*/) {}
    virtual void VXVSetTextureEffects(int /*index*/, int /*e1*/, int /*e2*/, int /*e3*/, int /*e4*/) {}
    virtual void VXVSetTextureSky(int /*index*/, float /*value1*/, float /*value2*/) {}
    virtual void VXVSetTextureBlend(int /*index*/, int /*mode*/) {}
    virtual int VXVRemoveWallKind(int /*index*/) { return 0; }
    // `second` null: no second name. a4..a13 as the wall kind record gives them.
    virtual int VXVInstallWallKind(int /*kind*/, int /*texture*/, const char* /*second*/,
                                   const std::array<std::int32_t, 10>& /*a4to13*/) {
        return 0;
    }
    virtual int VXVSetWallEffects(int /*kind*/, int /*effects*/) { return 0; }
    virtual std::uint32_t VXVInstallObjectDefFile(int /*soundId*/, int /*flag1*/, int /*flag2*/,
                                                  std::int32_t /*value1*/, std::int32_t /*value2*/,
                                                  std::int32_t /*value3*/, const std::string& /*file*/) {
        return 0;
    }
    virtual int VXVSetObjectDefScale(std::uint32_t /*def*/, float /*scale*/) { return 0; }
    virtual int VXVSetObjectDefAnimation(std::uint32_t /*def*/, float /*speed*/, float /*phase*/) {
        return 0;
    }
    virtual int VXVSetObjectDefMonsterSpeed(std::uint32_t /*def*/, float /*speed*/) { return 0; }
    virtual std::uint32_t VXVInstallRadialParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
    virtual std::uint32_t VXVInstallTargetParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
    virtual std::uint32_t VXVInstallBloodParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
    // The maze: its size, cells and placed objects.
    virtual int VXVSetMazeDimensions(const vxv::Point3i& /*size*/) { return 0; }
    virtual int VXVSetCellWalls(const vxv::Point3i& /*cell*/, const std::array<int, 6>& /*walls*/) {
        return 0;
    }
    virtual int VXVSetCellWallsFast(const vxv::Point3i& /*cell*/, const std::array<int, 6>& /*walls*/) {
        return 0;
    }
    virtual int VXVGetCellWalls(const vxv::Point3i& /*cell*/, std::array<int, 6>& walls) {
        walls = {};
        return 0;
    }
    virtual int VXVSetCellMisc(const vxv::Point3i& /*cell*/, int /*value*/, int /*type*/) { return 0; }
    virtual int VXVGetCellMisc(const vxv::Point3i& /*cell*/, int& value, int& type) {
        value = 0;
        type = 0;
        return 0;
    }
    virtual std::uint32_t VXVAddObject(const vxv::Location& /*location*/, std::uint32_t /*def*/,
                                       float /*value*/) {
        return 0;
    }
    virtual int VXVRemoveObject(std::uint32_t /*object*/) { return 0; }
    virtual int VXVGetObjectCenterLocation(std::uint32_t /*object*/, vxv::Location& /*location*/) {
        return 0;
    }
    virtual int VXVSetObjectScale(std::uint32_t /*object*/, float /*scale*/) { return 0; }
    virtual int VXVAnimate(std::uint32_t /*object*/, float /*value*/) { return 0; }
    virtual int VXVMonsterAction(std::uint32_t /*object*/, int /*action*/) { return 0; }
    virtual int VXVSetMonsterMode(std::uint32_t /*object*/, int /*mode*/) { return 0; }
    virtual int VXVSetMonsterGroup(std::uint32_t /*object*/, int /*group*/) { return 0; }
    virtual int VXVSetObjectDefRadius(std::uint32_t /*definition*/, float /*radius*/) { return 0; }
    // Places an object at once; a monster figure walks there; a companion figure keeps
    // following `master` whatever happens to its other master.
    virtual int VXVSetObjectLocation(std::uint32_t /*object*/, const vxv::Location& /*location*/) {
        return 0;
    }
    virtual int VXVMonsterWalk(std::uint32_t /*object*/, const vxv::Location& /*location*/) { return 0; }
    virtual int VXVMonsterSetPermanentMaster(std::uint32_t /*object*/, std::uint32_t /*master*/) { return 0; }
    // An overlay of a texture over a rectangle of the view (fractions of its size); 0 without a view.
    virtual std::uint32_t VXVImageAreaInit(float /*left*/, float /*top*/, float /*right*/, float /*bottom*/,
                                           int /*texture*/) {
        return 0;
    }
    virtual int VXVImageAreaDone(std::uint32_t /*area*/) { return 0; }
    // Text areas over the view: a rectangle (fractions of its size) with a backdrop of an
    // opacity (0 none) and colour, in a font of the renderer; lines are printed in a colour
    // (red, green, blue, 0 to 1). The handle is 0 without a view.
    virtual std::uint32_t VXVTextAreaInit(float /*left*/, float /*top*/, float /*right*/, float /*bottom*/,
                                          float /*backdropOpacity*/, const std::array<float, 3>& /*backdrop*/,
                                          const std::string& /*font*/) {
        return 0;
    }
    virtual int VXVTextAreaSetColor(std::uint32_t /*area*/, float /*backdropOpacity*/,
                                    const std::array<float, 3>& /*backdrop*/) {
        return 0;
    }
    virtual std::uint32_t VXVTextAreaClear(std::uint32_t /*area*/) { return 0; }
    virtual int VXVTextAreaPrint(std::uint32_t /*area*/, const std::array<float, 3>& /*colour*/,
                                 const std::string& /*text*/) {
        return 0;
    }
    virtual int VXVTextAreaDone(std::uint32_t /*area*/) { return 0; }
    // Darkens a rectangle (pixels) of a device context to `amount` of its brightness (flag 0);
    // a display call: nothing without the renderer library.
    virtual int VXVBlendArea(HDC /*hdc*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                             int /*flag*/, float /*amount*/) {
        return 0;
    }
    // The view's own window (0 without a view), the view's clock held (1) or running (0), and
    // the frames drawn per second.
    virtual HWND VXVGetHWND() { return HWND{}; }
    virtual int VXVPause(int /*on*/) { return 0; }
    virtual float VXVGetFps() { return 0; }
    virtual int VXVCheckLineOfSight(const vxv::Vec3& /*from*/, const vxv::Vec3& /*to*/) { return 0; }
    // The camera.
    virtual void VXVSetCameraPos(const vxv::Location& /*location*/) {}
    virtual vxv::Location VXVGetCameraPos() { return {}; }
    // Direction and position to a Location (pitch and yaw in turns), and back.
    virtual vxv::Location VXVLookToLoc(const vxv::Vec3& position, const vxv::Vec3& direction);
    virtual vxv::Vec3 VXVLocToLook(const vxv::Location& location);
    // A companion figure follows the monster figure `master`.
    virtual int VXVMonsterSetMaster(std::uint32_t /*object*/, std::uint32_t /*master*/) { return 0; }
    // Particle systems.
    virtual std::uint32_t VXVAddRadialParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                                float /*v3*/, const vxv::Vec3* /*position*/,
                                                const vxv::Vec3* /*direction*/) {
        return 0;
    }
    virtual std::uint32_t VXVAddTargetParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                                const vxv::Vec3* /*position*/, const vxv::Vec3* /*target*/) {
        return 0;
    }
    virtual std::uint32_t VXVAddBloodParticles(std::uint32_t /*def*/, float /*v1*/, float /*v2*/,
                                               float /*v3*/, const vxv::Vec3* /*position*/) {
        return 0;
    }
    virtual int VXVSetParticleSourceObj(std::uint32_t /*system*/, std::uint32_t /*object*/) { return 0; }
    virtual int VXVSetParticleTargetObj(std::uint32_t /*system*/, std::uint32_t /*object*/) { return 0; }
    virtual int VXVRemoveParticlesCell(const vxv::Point3i& /*cell*/) { return 0; }
    // The automap.
    virtual void VXVSetAutomapCursor(int /*on*/) {}
    virtual void VXVSetAutomapPos(const vxv::Point3i* /*cell*/) {}
    virtual void VXVAdjustAutomapPosPixels(int /*dx*/, int /*dy*/) {}
    // The camera, light and door exports that the movement rules use.
    // Move codes: 1 forward, 5 half turn, 6 quarter left, 7 quarter right, 8 up, 9 down.
    virtual int VXVMovePlayer(int /*code*/) { return 0; }
    // Completes a camera move at once.
    virtual int VXVInstantaneous() { return 0; }
    virtual int VXVSetCameraSpeed(float /*turnRate*/, float /*moveRate*/) { return 0; }
    virtual int VXVSetCameraHeightOverride(float /*height*/, float /*sway*/) { return 0; }
    virtual int VXVAction(int /*type*/, int /*flag*/) { return 0; }
    virtual int VXVSetTorchRange(int /*cells*/) { return 0; }
    virtual int VXVSetTorchColor(const std::array<float, 3>& /*colour*/) { return 0; }
    virtual int VXVSetLightSensitivity(float /*value*/) { return 0; }
    virtual int VXVAmbientLightEffect(const std::array<float, 3>& /*colour*/, float /*fadeIn*/,
                                      float /*fadeOut*/) {
        return 0;
    }
    // Door sides: 0 north, 1 south, 4 east, 5 west. 1 when a door animation started.
    virtual int VXVOpenDoor(const vxv::Point3i& /*cell*/, int /*side*/, float /*duration*/) { return 0; }
    virtual int VXVCloseDoor(const vxv::Point3i& /*cell*/, int /*side*/, float /*duration*/) { return 0; }

    // A bitmap of the renderer's bitmap folders, by name; 0 when it cannot be loaded (the
    // renderer shows its own message then).
    virtual HBITMAP VXVLoadBitmap(const std::string& /*name*/) { return 0; }
    // Draws a placed object with the texture at `textureIndex` of the texture table.
    virtual int VXVSetObjectTextureOverride(std::int32_t /*object*/, int /*textureIndex*/) { return 0; }
    // The automap icon of a placed object (-1: its definition's own).
    virtual int VXVSetObjectIconOverride(std::int32_t /*object*/, int /*icon*/) { return 0; }
    // The object's figure alone in a new bitmap the caller owns; 0 without a view.
    virtual HBITMAP VXVRenderObject(std::int32_t /*object*/, float /*scale*/, float /*light*/) { return 0; }
};

VX_DECLARE_SERVICE(RendererExports);

} // namespace vx
