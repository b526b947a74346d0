// The close panel the front end's pages share: it lights up with a sound under the mouse and
// unloads its form when clicked.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

// The panel's size in twips: its picture's (99 x 45 pixels), which a panel draws at its own
// size, so a smaller panel would cut the word off.
inline constexpr float kClosePanelWidth = 1485, kClosePanelHeight = 675;

// Places `panel` at its picture's size and gives it the close panel's behaviour;
// ShowClosePanel sets its picture.
void MakeClosePanel(forms::SSPanel& panel, forms::Form& form, float left, float top);
// The panel's picture with the mouse away.
void ShowClosePanel(forms::SSPanel& panel);

} // namespace vx::screens
