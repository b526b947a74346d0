/*
 * Moves a form along with the pointer by comparing each position with the one kept at the
 * mouse-down. Attach takes over both mouse handlers of the visual, and Start must run before
 * Follow, which does nothing unless the left button is held.
 */
#include "platform/forms/form_drag.hpp"

#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

namespace forms {

void FormDrag::Attach(Visual& by) {
    by.OnMouseDown = [this](int /*button*/, int /*shift*/, float /*x*/, float /*y*/) { Start(); };
    by.OnMouseMove = [this](int buttons, int /*shift*/, float /*x*/, float /*y*/) { Follow(buttons); };
}

void FormDrag::Start() {
    POINT cursor{};
    GetCursorPos(&cursor);
    keptLeft_ = form_.Left();
    keptTop_ = form_.Top();
    keptX_ = static_cast<float>(cursor.x);
    keptY_ = static_cast<float>(cursor.y);
}

void FormDrag::Follow(int buttons) {
    if ((buttons & vbLeftButton) == 0) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    form_.Move(keptLeft_ + (static_cast<float>(cursor.x) - keptX_) * Screen().TwipsPerPixelX(),
               keptTop_ + (static_cast<float>(cursor.y) - keptY_) * Screen().TwipsPerPixelY());
}

} // namespace forms
