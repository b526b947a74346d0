// clsSelection: the state of a column of labels offered as a menu of choices. The selected
// label is bold, the one under the mouse takes the highlight colour; each change plays a
// short sound unless the player silenced such sounds ("NoDing").
#pragma once

#include "platform/forms/forms.hpp"

#include <cstdint>

namespace vx::screens {

class clsSelection {
  public:
    std::int16_t LastSelection() const { return lastSelection_; }
    void SetLastSelection(std::int16_t v) { lastSelection_ = v; }
    std::int16_t CurrentSelection() const { return currentSelection_; }
    // Makes label `v` the bold one (a sound plays); the same label again changes nothing.
    void SetCurrentSelection(std::int16_t v);
    void SetControls(forms::ControlArray<forms::Label>* pcolControls) { controls_ = pcolControls; }
    std::int16_t CurrentHighlight() const { return currentHighlight_; }
    // Gives label `v` the highlight colour (a sound plays); the same label again changes nothing.
    void SetCurrentHighlight(std::int16_t v);
    std::int16_t LastHighlight() const { return lastHighlight_; }
    void SetLastHighlight(std::int16_t v) { lastHighlight_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool b);
    // 0 stands for the palette's dark blue (highlighted) and black (the others).
    std::int32_t HighlightedColor() const { return highlightedColor_; }
    void SetHighlightedColor(std::int32_t c) { highlightedColor_ = c; }
    std::int32_t UnHighlightedColor() const { return unHighlightedColor_; }
    void SetUnHighlightedColor(std::int32_t c) { unHighlightedColor_ = c; }

    // Every label plain: not bold, in the unhighlighted colour as stored. Answers false.
    bool Initialize();

  private:
    // The label at `index`, or none when the group lacks it.
    forms::Label* Member(int index) const;

    std::int16_t lastSelection_ = -1;
    std::int16_t currentSelection_ = -1;
    forms::ControlArray<forms::Label>* controls_ = nullptr;
    std::int16_t currentHighlight_ = -1;
    // Starts at label 0, so the first highlight repaints label 0 in the plain colour.
    std::int16_t lastHighlight_ = 0;
    bool visible_ = false;
    std::int32_t highlightedColor_ = 0;
    std::int32_t unHighlightedColor_ = 0;
};

} // namespace vx::screens
