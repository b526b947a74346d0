// A check of what a form shows as a player sees it: every visible control inside its
// container, no two visible controls of one container lying partly over each other (a control
// wholly inside another, a label on its backdrop, is meant), and no caption wider than the
// control that shows it. Each fault is a line naming the form and the controls.
#pragma once

#include "platform/forms/form.hpp"

#include <string>
#include <vector>

namespace vxtest {

// A control's rectangle in its container's client pixels.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(const PixelRect& o) const {
        return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    bool Overlaps(const PixelRect& o) const {
        return o.left < right && left < o.right && o.top < bottom && top < o.bottom;
    }
};

// The control's rectangle in its container's client pixels, and as a fault writes it:
// "(left,top widthxheight)".
PixelRect RectOf(const forms::Control& control);
std::string Describe(const PixelRect& r);

// The control's name as a fault names it: "lblName(3)" for an array element.
std::string ControlName(const forms::Control& control);

// Faults of the form's visible controls; empty when its layout is sound. `screenWidth` and
// `screenHeight` (pixels) bound a top-level form; a child form is bounded by its main window.
std::vector<std::string> LayoutFaults(forms::Form& form, int screenWidth, int screenHeight);

// Captions of the form's visible controls that their controls cannot show whole: a caption
// measured in its font wider than the control's inner width (a button's, a check box's past
// its box, a frame's past its corners) or taller than the control, a wrapped one that needs
// more lines than it has. Each fault is a line naming the form and the control.
std::vector<std::string> CaptionFaults(forms::Form& form);

// The least contrast (the ratio of the lighter to the darker relative luminance, from 1 to 21)
// a caption's letters keep against what lies under them.
constexpr double kLeastContrast = 3.0;

// Captions a player cannot read on the form as it is drawn: a visible see-through label whose
// letters keep less than kLeastContrast against what lies under them, a check box without a
// caption. Each
// fault is a line naming the form and the control.
std::vector<std::string> ReadabilityFaults(forms::Form& form);

} // namespace vxtest
