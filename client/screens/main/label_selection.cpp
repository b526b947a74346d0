/*
 * Tracks which label of a control array is selected and which is highlighted, and repaints the two
 * labels that each change affects. Both setters ignore an unchanged index, then restore the old
 * label, mark the new one and play a sound. The array is borrowed through SetControls and must
 * outlive its use here; without one, the indices still change but nothing is painted.
 */
#include "client/screens/main/label_selection.hpp"

#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"

namespace vx::screens {
namespace {

constexpr int kSelectSound = 104;
constexpr int kHighlightSound = 66;
// Colours 0 and 1 of the 16-colour palette.
constexpr forms::Color kPaletteBlack = forms::Rgb(0, 0, 0);
constexpr forms::Color kPaletteDarkBlue = forms::Rgb(0, 0, 128);

void Ding(int sound) {
    if (!Settings().NoDing) Service<SoundServices>().VXSPlayWave(sound);
}

} // namespace

forms::Label* clsSelection::Member(int index) const {
    // Covers a missing array, the index -1 and gaps in the array, so callers need only test for
    // null.
    if (controls_ == nullptr || index < 0 || !controls_->Exists(index)) return nullptr;
    return &(*controls_)(index);
}

void clsSelection::SetCurrentSelection(std::int16_t v) {
    if (v == currentSelection_) return;
    const std::int16_t previous = currentSelection_;
    currentSelection_ = v;
    if (previous >= 0)
        if (auto* label = Member(previous)) label->SetFontBold(false);
    lastSelection_ = v;
    if (auto* label = Member(v)) label->SetFontBold(true);
    Ding(kSelectSound);
}

void clsSelection::SetCurrentHighlight(std::int16_t v) {
    if (v == currentHighlight_) return;
    currentHighlight_ = v;
    // Moving from label 2 to -1 returns label 2 to its plain colour and lights none, yet the sound
    // still plays.
    if (lastHighlight_ >= 0)
        if (auto* label = Member(lastHighlight_))
            label->SetForeColor(unHighlightedColor_ == 0 ? kPaletteBlack
                                                         : static_cast<forms::Color>(unHighlightedColor_));
    lastHighlight_ = v;
    if (auto* label = Member(v))
        label->SetForeColor(highlightedColor_ == 0 ? kPaletteDarkBlue
                                                   : static_cast<forms::Color>(highlightedColor_));
    Ding(kHighlightSound);
}

void clsSelection::SetVisible(bool b) {
    visible_ = b;
    if (controls_ == nullptr) return;
    for (int i = controls_->LBound(); i <= controls_->UBound(); ++i)
        if (auto* label = Member(i)) label->SetVisible(b);
}

bool clsSelection::Initialize() {
    if (controls_ == nullptr) return false;
    for (int i = controls_->LBound(); i <= controls_->UBound(); ++i) {
        if (auto* label = Member(i)) {
            label->SetFontBold(false);
            label->SetForeColor(static_cast<forms::Color>(unHighlightedColor_));
        }
    }
    return false;
}

} // namespace vx::screens
