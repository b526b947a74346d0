// frmAbout, the about box (the version and the way to the credits), and frmCredits, the
// credits picture that plays random sound effects every two seconds until it is closed.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmCredits : public forms::Form {
  public:
    FrmCredits();

    forms::SSPanel panCommand{*this, "panCommand"};
    forms::Timer timAnimate{*this, "timAnimate"};

  private:
    void PlayRandomSound();
};

class FrmAbout : public forms::Form {
  public:
    FrmAbout();

    static constexpr int kCredits = 0;
    static constexpr int kClose = 1;

    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};
    forms::Label lblVersion{*this, "lblVersion"};

    // The credits screen while the about box waits for it.
    FrmCredits& Credits() { return credits_; }

  private:
    void CommandClick(int index);
    void SetPanelPicture(int index, bool pointerOver);

    FrmCredits credits_;
};

// Opens the about box from the menu and waits until it is closed.
void ShowAbout();

} // namespace vx::screens
