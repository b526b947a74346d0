// The close panel the front end's pages share: it lights up with a sound under the mouse and
// unloads its form when clicked.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

// Places `panel` and gives it the close panel's behaviour; ShowClosePanel sets its picture.
void MakeClosePanel(forms::SSPanel& panel, forms::Form& form, float left, float top, float width,
                    float height);
// The panel's picture with the mouse away.
void ShowClosePanel(forms::SSPanel& panel);

} // namespace vx::screens
