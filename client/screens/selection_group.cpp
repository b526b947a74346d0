/*
 * Keeps at most one label of a control array highlighted by colour and at most one selected by
 * bold type, the two being independent of each other. Each setter first undoes the label it
 * remembers, then stores the new index and marks its label. An index without a label, such as -1,
 * therefore clears the mark without a sound. The array is held by reference and must outlive the
 * group.
 */
#include "client/screens/selection_group.hpp"

#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"

namespace vx::screens {
namespace {
constexpr int kHighlightSound = 66;
constexpr int kSelectSound = 104;
} // namespace

SelectionGroup::SelectionGroup(forms::ControlArray<forms::Label>& labels, forms::Color highlighted,
                               forms::Color plain)
    : labels_(labels), highlighted_(highlighted), plain_(plain) {}

bool SelectionGroup::Exists(int index) const { return index >= 0 && labels_.Exists(index); }

void SelectionGroup::Initialize() {
    for (int i = 0; i < labels_.Count(); ++i) {
        if (!labels_.Exists(i)) continue;
        labels_(i).SetForeColor(plain_);
        labels_(i).SetFontBold(false);
    }
    highlight_ = -1;
    selection_ = -1;
}

void SelectionGroup::SetCurrentHighlight(int index) {
    if (index == highlight_) return;
    if (Exists(highlight_)) labels_(highlight_).SetForeColor(plain_);
    highlight_ = index;
    if (!Exists(index)) return;
    labels_(index).SetForeColor(highlighted_);
    Service<SoundServices>().VXSPlayWave(kHighlightSound);
}

void SelectionGroup::SetCurrentSelection(int index) {
    if (index == selection_) return;
    if (Exists(selection_)) labels_(selection_).SetFontBold(false);
    selection_ = index;
    if (!Exists(index)) return;
    labels_(index).SetFontBold(true);
    Service<SoundServices>().VXSPlayWave(kSelectSound);
}

void SelectionGroup::SetVisible(bool visible) {
    // visible_ starts false, so the labels must start hidden too: a first call with false returns
    // without touching them.
    if (visible == visible_) return;
    visible_ = visible;
    for (int i = 0; i < labels_.Count(); ++i)
        if (labels_.Exists(i)) labels_(i).SetVisible(visible);
}

} // namespace vx::screens
