// The graphic servers' picture helpers as the foundation reaches them.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx {

// The graphic servers' picture helpers.
class PictureHooks {
  public:
    virtual ~PictureHooks() = default;
    // Paints the interface background into the main window.
    virtual void BltBackgroundToMDI() {}
    // graCreateServers: false when a server is missing. Without the picture subsystem there
    // are no servers to create (HasGraphicServers false) and start-up goes on without them.
    virtual bool HasGraphicServers() { return false; }
    virtual bool graCreateServers() { return false; }
};

VX_DECLARE_SERVICE(PictureHooks);

inline PictureHooks& Pictures() {
    return Service<PictureHooks>();
}

} // namespace vx
