// frmWelcome in the server: the borderless black splash window shown in the middle of the
// screen while the game system and the world files load, with the program's name, its
// version, what is being loaded and a notice line. Its pictures come from the interface
// picture pack; without the pack it shows its texts alone.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::server {

class FrmSplash : public forms::Form {
  public:
    FrmSplash();

    forms::PictureBox picSplash{*this, "picSplash"};
    forms::PictureBox picSmall{*this, "picSmall"};
    forms::Label lblLabel{*this, "lblLabel"};
    forms::Label lblVersion{*this, "lblVersion"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Label lblInfo{*this, "lblInfo"};

  private:
    void DrawPictures();
};

// "Version 1.00v3 (<revision>) (4/10/00)".
std::string SplashVersionText();

bool SplashLoaded();
FrmSplash& SplashWindow();
void ShowSplash();
void SetSplashText(const std::string& text);
void UnloadSplash();

} // namespace vx::server
