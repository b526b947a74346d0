// The character panes' rows: a small tool-tip icon with its label beside it, and plain
// labels, all written in white straight onto the pane. Positions are in pixels of the
// pane; the panes are designed at 15 twips a pixel.
#pragma once

#include "platform/forms/controls.hpp"

#include <string>

namespace vx::screens {

inline constexpr float kPaneTwips = 15;

inline float PanePx(int pixels) {
    return static_cast<float>(pixels) * kPaneTwips;
}

// A label on the pane at (x, y), `width` x `height` pixels, white on the pane's background.
void PlacePaneLabel(forms::PictureBox& pane, forms::Label& label, int x, int y, int width, int height = 16);
// A 16-pixel icon at (x, y) and its label `gap` pixels to its right.
void PlaceIconRow(forms::PictureBox& pane, forms::Image& icon, forms::Label& label, int x, int y,
                  int labelWidth, int labelHeight = 16, int gap = 18);

// Numbers as the rows write them: the shortest text of at most seven significant digits,
// and the penalty's "##.###" (no leading zero, at most three decimals, the point always:
// .25, 2.).
std::string PlainNumber(float value);
std::string PenaltyText(float value);

} // namespace vx::screens
