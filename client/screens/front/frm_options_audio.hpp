// frmOptionsAudio, "Audio Options": the music, sound-effect, party-effect, ambient and help
// sound switches and the music and effect volumes. Music and effects follow their boxes and
// sliders at once; OK stores everything, Cancel puts the music volume back.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmOptionsAudio : public forms::Form {
  public:
    FrmOptionsAudio();

    static constexpr int kOK = 0;
    static constexpr int kCancel = 1;
    static constexpr int kMusicSlider = 0;
    static constexpr int kEffectSlider = 1;
    enum Box { kNoMusic = 0, kNoFX = 1, kNoPartyFX = 2, kNoAmbient = 3, kNoHelpSound = 4 };

    forms::ControlArray<forms::Image> imgAudio{*this, "imgAudio"};
    forms::ControlArray<forms::RTVScrollbar> hsbVolume{*this, "hsbVolume"};
    forms::ControlArray<forms::SSCheck> chkCheck{*this, "chkCheck"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};

    // The volumes chosen in the window so far.
    int MusicVolume() const { return musicVolume_; }
    float EffectVolume() const { return effectVolume_; }

  private:
    void FormLoad();
    void CheckClick(int index);
    void VolumeChange(int index);
    void CommandClick(int index);
    void SetPanelPicture(int index, bool pointerOver);

    int musicVolume_ = 0;
    float effectVolume_ = 0;
    bool loading_ = false;
};

// Opens the window (placed as a game dialog) and waits until it is closed.
void ShowOptionsAudio();

} // namespace vx::screens
