#include "client/screens/main/main_window_panes.hpp"

#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_seams.hpp"

namespace vx::screens {
namespace {

// A picture button that lights up, with a short sound, while the mouse is over it.
void LightOnHover(forms::SSPanel& button, int picture) {
    button.SetPicture(GetGraphic("UI", picture));
    button.OnMouseEnter = [&button, picture] {
        Service<SoundServices>().VXSPlayWave(kButtonHoverSound);
        button.SetPicture(GetGraphic("UI", picture + 1));
    };
    button.OnMouseExit = [&button, picture] { button.SetPicture(GetGraphic("UI", picture)); };
}

} // namespace

MainWindowPanes::MainWindowPanes(FrmMain& form)
    : stats(form), spells(form), items(form), portraits(form), companions(form), popup(form), info(form),
      automap(form) {
    LightOnHover(stats.panMiscInfo, kMiscInfoPicture);
    LightOnHover(form.panMiscTalk, kMiscTalkPicture);
    // Keys the panels do not use themselves go to the common key commands.
    for (int i = 0; i < 2; ++i)
        form.picCharData[i].OnKeyDown = [](int& keyCode, int shift) {
            if (Seams().qvcharProcessKey(keyCode, shift)) keyCode = 0;
        };
}

} // namespace vx::screens
