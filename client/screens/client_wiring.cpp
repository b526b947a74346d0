#include "client/screens/client_wiring.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/foundation_services.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/screens/frm_interact.hpp"
#include "client/screens/frm_message_box.hpp"
#include "client/startup/client_rule_hooks.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/clipboard.hpp"
#include "platform/forms/form.hpp"

namespace vx {
namespace {
class DesktopClipboard : public ClipboardHooks {
  public:
    bool SetText(const std::string& text) override { return forms::Clipboard::SetText(text); }
};
} // namespace

void WireClient() {
    InstallClientFoundation();
    SetMessageBoxFactory([] { return std::make_unique<screens::FrmMessageBox>(); });
    // The one choice dialog lives for the whole run (never destroyed after the toolkit).
    static auto* interact = new screens::FrmInteract();
    SetInteractDialog(interact);
    static DesktopClipboard clipboard;
    Subsystems().clipboard = &clipboard;
    // The renderer library's exports (the bridge that starts the view comes with the renderer bridge).
    Subsystems().renderer = &RendererLibrary();
    static ClientRuleHooks rules;
    InstalledRulesServices().rules = &rules;
    // The main window: a plain frame until the main window's own screen is built.
    static auto* main = new forms::MdiForm("frmMain");
    main->SetCaption("VEXMOR");
    main->SetWidth(800 * 15);
    main->SetHeight(600 * 15);
}

} // namespace vx
