// What the shell's windows and dialogs ask of the running server: whether it listens, and the
// main window's caption to refresh. The TCP server control and the main window answer through
// this slot; the default listens nowhere and has no caption to refresh.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx::server {

class ServerControl {
  public:
    virtual ~ServerControl() = default;
    virtual bool Listening() { return false; }
    // frmMain.modUpdateCaption.
    virtual void UpdateCaption() {}
};

// The forms layer's message box flags for the icons the server's boxes carry.
inline constexpr int kBoxExclamation = 48;
inline constexpr int kBoxInformation = 64;

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ServerControl);
} // namespace vx
