// The renderer library's exports for the view itself: its start and stop on the client's
// windows, its options, the game system's resource folders, frames and the view's clock.
// Callers reach them with Service<RendererViewExports>(); the wiring installs the bound
// library. The default is the renderer without a view: display calls do nothing, the rest
// answer 0 (nothing mounted, nothing started, no window, no bitmap).
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"

namespace vx {

class RendererViewExports {
  public:
    virtual ~RendererViewExports() = default;
    // The game system's resources. Without the library a folder is not mounted (0) and a
    // packed file is not unpacked (0).
    virtual int VXVPreInit() { return 0; }
    virtual int VXVSetBitmapDir(const std::string& /*path*/) { return 0; }
    virtual int VXVSetTextureDir(const std::string& /*path*/) { return 0; }
    virtual int VXVSetObjectDir(const std::string& /*path*/) { return 0; }
    virtual int VXVUnpackVXI(const std::string& /*pathWithoutExtension*/) { return 0; }
    // A bitmap of the renderer's bitmap folders, by name; 0 when it cannot be loaded (the
    // renderer shows its own message then).
    virtual HBITMAP VXVLoadBitmap(const std::string& /*name*/) { return 0; }
    // The view's start on the client's windows with a driver and options, and its stop.
    virtual int VXVSetGraphicsDriver(const std::string& /*name*/) { return 0; }
    virtual int VXVInitHWNDContainerMap(HWND /*view*/, HWND /*automap*/) { return 0; }
    virtual void VXVSetDetailLevel(int /*level*/) {}
    virtual void VXVSetLightFlares(int /*on*/) {}
    virtual void VXVDone() {}
    // The texture of the 3D view's border (0 without a view).
    virtual int VXVSetBorderTexture(int /*texture*/) { return 0; }
    virtual void VXVRenderPriority(int /*on*/) {}
    // Renders and presents one frame of the view.
    virtual void VXVIdle() {}
    // Full screen on (non-zero) or off for the running view.
    virtual void VXVSetFullScreen(int /*on*/) {}
    // The view's own window (0 without a view), the view's clock held (1) or running (0), and
    // the frames drawn per second.
    virtual HWND VXVGetHWND() { return HWND{}; }
    virtual int VXVPause(int /*on*/) { return 0; }
    virtual float VXVGetFps() { return 0; }
};

VX_DECLARE_SERVICE(RendererViewExports);

} // namespace vx
