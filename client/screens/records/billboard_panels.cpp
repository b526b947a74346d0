/*
 * Gives panels a normal and a pointer-over picture, sets form backgrounds from the same "UI"
 * pictures, and refuses typed texts that hold message marks, stopping at the first one found.
 */
#include "client/screens/records/billboard_panels.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/message_framing.hpp"

namespace vx::screens {

void MakePicturePanel(forms::SSPanel& panel, float left, float top, float width, float height, int normal,
                      int over) {
    panel.Move(left, top, width, height);
    panel.SetBevelOuter(0);
    panel.SetPicture(GetGraphic("UI", normal));
    // The handlers hold a reference to the panel, so it must stay in place while they can run.
    panel.OnMouseEnter = [&panel, over] {
        if (panel.Enabled()) panel.SetPicture(GetGraphic("UI", over));
    };
    // Enabled is not asked here, so a panel disabled under the pointer still gets its normal
    // picture back.
    panel.OnMouseExit = [&panel, normal] { panel.SetPicture(GetGraphic("UI", normal)); };
}

void ShowDialogBackground(forms::Form& form, int number) {
    form.SetPicture(GetGraphic("UI", number));
}

bool TextsFitAMessage(std::initializer_list<const std::string*> texts, const std::string& title) {
    for (const std::string* text : texts) {
        if (!HoldsMessageMark(*text)) continue;
        qvMessageBox("Your text may not contain \"~!:\" or \"|||\".  Please change it and post again.",
                     kExclamation, title);
        return false;
    }
    return true;
}

} // namespace vx::screens
