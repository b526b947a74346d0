// What the renderer library says about graph drivers: the drivers it can use, the names a
// driver file gives itself and what the running view's driver reports. Callers reach it with
// Service<RendererDriverExports>(); the wiring installs the bound library. The default knows
// no driver and has no view: 0, nothing listed or filled.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace vx {

// Called once for each driver the renderer can use.
using ViewDriverEnumCallback = void (*)(const char* driverName);

// Five zero-ended texts and whether the drawing is hardware accelerated (not 0).
struct VideoDriverInfo {
    std::array<char, 64> RenderingAPI{};
    std::array<char, 64> GraphicsDriver{};
    std::array<char, 64> DeviceName{};
    std::array<char, 64> DeviceDetails{};
    std::array<char, 64> DeviceVersion{};
    std::int32_t HardwareAcceleration = 0;
};
static_assert(sizeof(VideoDriverInfo) == 324, "the renderer fills 324 bytes");

class RendererDriverExports {
  public:
    virtual ~RendererDriverExports() = default;
    // The drivers of the program folder, each given to `callback`; 0 when there is none.
    virtual int VXVEnumGraphicsDrivers(ViewDriverEnumCallback /*callback*/) { return 0; }
    // The rendering API's name at 0 and the driver's at 64, zero-ended; 0 (and zeros) when
    // the file is no driver.
    virtual int VXVGetGraphicsDriverInfo(const std::string& /*driverFile*/, std::array<char, 128>& info) {
        info = {};
        return 0;
    }
    // The running view's driver; 0 and the record untouched without a view or driver.
    virtual int VXVGetVideoDriverInfo(VideoDriverInfo& /*info*/) { return 0; }
};
VX_DECLARE_SERVICE(RendererDriverExports);

} // namespace vx
