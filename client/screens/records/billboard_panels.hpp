// What the billboard's two writing windows share: command panels that carry an interface
// picture and light up under the pointer, and the check that keeps a typed text from adding
// fields to the message it travels in.
#pragma once

#include "platform/forms/forms.hpp"

#include <initializer_list>
#include <string>

namespace vx::screens {

// Places `panel` showing interface picture `normal`, `over` while the pointer is on it
// (only while the panel is enabled).
void MakePicturePanel(forms::SSPanel& panel, float left, float top, float width, float height, int normal,
                      int over);
// The interface picture `number` as the form's background.
void ShowDialogBackground(forms::Form& form, int number);
// True when none of the texts holds the message layer's field or frame marks; otherwise the
// player is told (titled `title`) and false.
bool TextsFitAMessage(std::initializer_list<const std::string*> texts, const std::string& title);

} // namespace vx::screens
