// A group of labels of which one may be highlighted (under the mouse) and one chosen (bold),
// shown and hidden as a whole.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class SelectionGroup {
  public:
    SelectionGroup(forms::ControlArray<forms::Label>& labels, forms::Color highlighted, forms::Color plain);

    // Every label plain, not bold, none highlighted or chosen.
    void Initialize();

    int CurrentHighlight() const { return highlight_; }
    // The label under the mouse takes the highlighted colour (with a short sound), the one
    // before it the plain colour; the same index again changes nothing.
    void SetCurrentHighlight(int index);
    int CurrentSelection() const { return selection_; }
    // The chosen label turns bold (with a sound), the one before it not; the same index again
    // changes nothing.
    void SetCurrentSelection(int index);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

  private:
    bool Exists(int index) const;

    forms::ControlArray<forms::Label>& labels_;
    forms::Color highlighted_;
    forms::Color plain_;
    int highlight_ = -1;
    int selection_ = -1;
    bool visible_ = false;
};

} // namespace vx::screens
