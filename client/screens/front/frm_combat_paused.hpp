// frmCombatPaused: shown top-most while the player holds a running combat; its button or
// Space resumes, every other key still reaches the play commands.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::screens {

class FrmCombatPaused : public forms::Form {
  public:
    FrmCombatPaused();

    forms::SSPanel panCommand{*this, "panCommand"};

    // Shows the dialog top-most; the two texts are not shown.
    void InitializeForm(const std::string& caption, const std::string& information);
    // Unloads the dialog and lets the combat and the view's clock run again.
    void Resume();

  private:
    void FormKeyDown(int& keyCode, int shift);
};

} // namespace vx::screens
