/*
 * Places labels and icon rows on a pane, turning pixel positions into twips, and formats the
 * numbers the rows show.
 */
#include "client/screens/main/pane_rows.hpp"

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <cstdio>

namespace vx::screens {

void PlacePaneLabel(forms::PictureBox& pane, forms::Label& label, int x, int y, int width, int height) {
    label.SetContainer(pane);
    label.Move(PanePx(x), PanePx(y), PanePx(width), PanePx(height));
    label.SetForeColor(forms::Rgb(255, 255, 255));
    label.SetBackStyle(0);
}

void PlaceIconRow(forms::PictureBox& pane, forms::Image& icon, forms::Label& label, int x, int y,
                  int labelWidth, int labelHeight, int gap) {
    icon.SetContainer(pane);
    icon.SetStretch(true);
    icon.Move(PanePx(x), PanePx(y), PanePx(16), PanePx(16));
    PlacePaneLabel(pane, label, x + gap, y, labelWidth, labelHeight);
}

std::string PlainNumber(float value) {
    // `Str` puts a space before a number that is not negative, which `Trim` takes off.
    return vb::Trim(vb::Str(value));
}

std::string PenaltyText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string s = text;
    // Trimming stops at the point: "0.250" becomes "0.25" and then ".25", "2.000" becomes "2.",
    // and zero ends as a lone ".".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s;
}

} // namespace vx::screens
