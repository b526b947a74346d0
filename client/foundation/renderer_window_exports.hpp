// The renderer library's exports for its automap window and what it draws over windows:
// image and text areas over the view, and darkened rectangles of the client's own windows.
// Callers reach them with Service<RendererWindowExports>(); the wiring installs the bound
// library. The default is the renderer without a view: nothing drawn, no window, handle 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

class RendererWindowExports {
  public:
    virtual ~RendererWindowExports() = default;
    // The automap: its window (0 without a view), its edges, cursor and position.
    virtual HWND VXVGetHWNDMap() { return HWND{}; }
    virtual void VXVSetAutomapEdges(int /*on*/) {}
    virtual void VXVSetAutomapCursor(int /*on*/) {}
    virtual void VXVSetAutomapPos(const vxv::Point3i* /*cell*/) {}
    virtual void VXVAdjustAutomapPosPixels(int /*dx*/, int /*dy*/) {}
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
};

VX_DECLARE_SERVICE(RendererWindowExports);

} // namespace vx
