// A check of a form's picture as the screen shows it, where the layout check reads only the
// controls' rectangles: a button's picture (its word) drawn whole and uncovered, a sign of the
// backdrop not covered by a control, a list or pane with content showing at least one row, and
// no scroll bar standing bare with nothing of its list beside it. Each fault is a line naming
// the form and the control.
#pragma once

#include "platform/forms/form.hpp"
#include "platform/forms/picture.hpp"
#include "tests/support/layout_check.hpp"

#include <string>
#include <vector>

namespace vxtest {

// Pictures from the graphic servers that panels and images show at their own size (the words
// of a picture button are part of its picture): each fits its control and shows on the screen
// as it was drawn. A disabled control's dimmed picture is not compared.
std::vector<std::string> PictureFaults(forms::Form& form);

// The sign `sign` that the backdrop `backdrop` carries at `plate` (the form's client pixels;
// the backdrop drawn from the form's top left corner) shows on the screen as drawn: no control
// lies over it.
std::vector<std::string> SignFaults(forms::Form& form, const forms::Picture& backdrop, const PixelRect& plate,
                                    const std::string& sign);

// Lists with entries and the main window's panes show at least one row: a list is at least a
// row high and draws its entries, a pane draws something over its backdrop, and a vertical
// scroll bar has something of its list drawn beside it (not the bare backdrop).
std::vector<std::string> EmptyListFaults(forms::Form& form);

// The frame `frameWidth` pixels wide that the form's own picture draws round its edge shows
// whole on the screen, and every visible control lies inside it.
std::vector<std::string> FrameFaults(forms::Form& form, int frameWidth);

} // namespace vxtest
