#include "client/screens/client_wiring.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/foundation_services.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/presentation/sound_bridge.hpp"
#include "client/screens/frm_interact.hpp"
#include "client/screens/frm_message_box.hpp"
#include "platform/forms/clipboard.hpp"

namespace vx {
namespace {
class DesktopClipboard : public ClipboardHooks {
  public:
    bool SetText(const std::string& text) override { return forms::Clipboard::SetText(text); }
};
} // namespace

void WireClient() {
    InstallClientFoundation();
    InstallPictureHooks();
    SetMessageBoxFactory([] { return std::make_unique<screens::FrmMessageBox>(); });
    // The one choice dialog lives for the whole run (never destroyed after the toolkit).
    static auto* interact = new screens::FrmInteract();
    SetInteractDialog(interact);
    static DesktopClipboard clipboard;
    Subsystems().clipboard = &clipboard;
    // The sound calls of the renderer hooks; the renderer bridge derives its hooks from these.
    static SoundRendererHooks renderer;
    Subsystems().renderer = &renderer;
}

} // namespace vx
