#include "client/screens/client_wiring.hpp"

#include "client/foundation/foundation_services.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/screens/frm_interact.hpp"
#include "client/screens/frm_message_box.hpp"

namespace vx {

void WireClient() {
    InstallClientFoundation();
    SetMessageBoxFactory([] { return std::make_unique<screens::FrmMessageBox>(); });
    // The one choice dialog lives for the whole run (never destroyed after the toolkit).
    static auto* interact = new screens::FrmInteract();
    SetInteractDialog(interact);
}

} // namespace vx
