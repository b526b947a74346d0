// What the main window reaches of the play screens around it that have their own owners:
// the common key handler, the party portraits and the floating message
// window. Each does nothing until its owner installs an implementation (nothing is shown,
// no key is taken).
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx::screens {

class MessagesPane;

class MainWindowSeams {
  public:
    virtual ~MainWindowSeams() = default;
    // qvcharProcessKey: true when the key was taken.
    virtual bool qvcharProcessKey(int /*keyCode*/, int /*shift*/) { return false; }
    // modUpdatePartyInfo: the portraits, their bars and the users' records redrawn.
    virtual void modUpdatePartyInfo() {}
    // vxsSetCharacterHitsGraphic: the hit-point bar's picture by the user record's status.
    virtual void vxsSetCharacterHitsGraphic(int /*member*/, bool /*portrait*/) {}
    // imgCast_Click: casts the selected or typed spell.
    virtual void imgCast_Click() {}
    // The floating message window's pane while it is loaded, else null.
    virtual MessagesPane* FloatingMessages() { return nullptr; }
    // Opens the floating message window (a double-click on a message line).
    virtual void ShowFloatingMessages() {}
};

} // namespace vx::screens

namespace vx {
VX_DECLARE_SERVICE(screens::MainWindowSeams);
namespace screens {
inline MainWindowSeams& Seams() {
    return Service<MainWindowSeams>();
}
} // namespace screens
} // namespace vx
