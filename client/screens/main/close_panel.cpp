/*
 * Makes a plain panel behave as a close button through three mouse handlers. MakeClosePanel sets
 * no picture, so ShowClosePanel must run once afterwards.
 */
#include "client/screens/main/close_panel.hpp"

#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/sound_services.hpp"

namespace vx::screens {
namespace {

constexpr int kClose = 1940;
constexpr int kCloseOver = 1941;
constexpr int kHoverSound = 103;

} // namespace

// The handlers hold references to `panel` and `form`, so both must outlive them.
void MakeClosePanel(forms::SSPanel& panel, forms::Form& form, float left, float top) {
    panel.Move(left, top, kClosePanelWidth, kClosePanelHeight);
    panel.SetBevelOuter(0);
    panel.OnMouseEnter = [&panel] {
        Service<SoundServices>().VXSPlayWave(kHoverSound);
        panel.SetPicture(GetGraphic("UI", kCloseOver));
    };
    panel.OnMouseExit = [&panel] { ShowClosePanel(panel); };
    panel.OnClick = [&form] { form.Unload(); };
}

void ShowClosePanel(forms::SSPanel& panel) {
    panel.SetPicture(GetGraphic("UI", kClose));
}

} // namespace vx::screens
