/*
 * Builds the sound options window, fills it from the stored settings and carries the player's
 * choices back. The constructor lays out the controls from the tables below and attaches the
 * handlers; FormLoad then sets pictures and values while loading_ holds CheckClick and
 * VolumeChange off. The music and effects boxes act on the running sound and on Settings at once,
 * while the volumes gather in musicVolume_ and effectVolume_ until CommandClick handles OK. The
 * box tables, the list from Switches and the Box numbers share one order, so a change to one must
 * be made in the others too.
 */
#include "client/screens/front/frm_options_audio.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "platform/vbrt/conversions.hpp"

#include <array>
#include <cmath>

namespace vx::screens {
namespace {

constexpr int kHoverSound = 103;
constexpr int kClickSound = 132;
constexpr int kEffectsOnSound = 11;
constexpr int kVolumeSampleSound = 2;
constexpr int kCheckPicture = 2010;
// Slider steps in an effect volume of 1.0: position 64 stands for 64 / 256 = 0.25.
constexpr float kEffectSteps = 256;
constexpr int kHourglass = 11;

// Positions count 15 units to a pixel, so the window's 9600 by 7200 is 640 by 480 pixels.
struct Place {
    float left, top, width, height;
};
constexpr Place kImages[] = {{3090, 525, 3420, 645}, {1470, 1485, 1875, 405}, {1470, 2580, 2370, 420}};
constexpr int kImagePictures[] = {1901, 1903, 1902};
constexpr Place kSliders[] = {{1470, 1920, 1875, 300}, {1470, 3045, 1875, 300}};
constexpr Place kBoxes[] = {
    {3570, 1935, 2280, 270}, {3570, 3090, 2280, 270}, {1815, 4425, 2025, 270},
    {3945, 4440, 2085, 270}, {6240, 4455, 2280, 270},
};
struct PanelPlace {
    Place place;
    int normal, over;
};
// Indexed by kOK and kCancel; `normal` shows while the pointer is away, `over` while it is on the
// panel.
constexpr PanelPlace kPanels[] = {{{2010, 5580, 1485, 1335}, 502, 506}, {{5355, 5535, 2040, 1515}, 501, 505}};
// The names the switches are stored under; CommandClick pairs them with Switches() by index.
constexpr const char* kSwitchNames[] = {"NoMusic", "NoFX", "NoPartyFX", "NoAmbient", "NoHelpSound"};
// A ticked box turns its sound off, so each caption names what the tick stops.
constexpr const char* kBoxCaptions[] = {"No music", "No sound effects", "No party sounds",
                                        "No ambient sounds", "No help sounds"};

// The five switches of the boxes, in box order.
std::array<bool*, 5> Switches() {
    // The pointers lead into the shared settings object, so a write through one changes the live
    // switch at once.
    auto& s = Settings();
    return {&s.NoMusic, &s.NoFX, &s.NoPartyFX, &s.NoAmbient, &s.NoHelpSound};
}

} // namespace

FrmOptionsAudio::FrmOptionsAudio() : forms::Form("frmOptionsAudio") {
    SetCaption("Audio Options");
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 9600, 7200);
    for (int i = 0; i < 3; ++i) {
        auto& image = imgAudio.Add(i);
        image.Move(kImages[i].left, kImages[i].top, kImages[i].width, kImages[i].height);
        image.SetStretch(true);
    }
    for (int i = 0; i < 2; ++i) {
        auto& slider = hsbVolume.Add(i);
        slider.Move(kSliders[i].left, kSliders[i].top, kSliders[i].width, kSliders[i].height);
        // A volume slider lies on its side; standing (the control's own way) its thumb had no
        // room to move in 20 pixels of height, and the volume showed nowhere.
        slider.SetOrientation(0);
        // Positions start at 1, so a slider cannot choose 0; turning a sound off is left to its
        // box. The effect slider's 1 to 256 gives volumes from 1/256 to 1.0.
        slider.SetMinValue(1);
        slider.SetMaxValue(i == kMusicSlider ? 126 : 256);
    }
    for (int i = 0; i < 5; ++i) {
        auto& box = chkCheck.Add(i);
        box.Move(kBoxes[i].left, kBoxes[i].top, kBoxes[i].width, kBoxes[i].height);
        box.SetCaption(kBoxCaptions[i]);
    }
    for (int i = 0; i < 2; ++i) {
        auto& panel = panCommand.Add(i);
        const auto& p = kPanels[i].place;
        panel.Move(p.left, p.top, p.width, p.height);
        panel.SetBevelOuter(0);
    }
    chkCheck.Handle(&forms::Visual::OnClick, [this](int index) { CheckClick(index); });
    hsbVolume.Handle(&forms::RTVScrollbar::OnChange, [this](int index) { VolumeChange(index); });
    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) {
        Service<SoundServices>().VXSPlayWave(kHoverSound);
        SetPanelPicture(index, true);
    });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) { SetPanelPicture(index, false); });
    OnLoad = [this] { FormLoad(); };
}

void FrmOptionsAudio::SetPanelPicture(int index, bool pointerOver) {
    // kPanels has two entries, and any other index would read outside it.
    if (index < 0 || index > 1) return;
    panCommand(index).SetPicture(GetGraphic("UI", pointerOver ? kPanels[index].over : kPanels[index].normal));
}

void FrmOptionsAudio::FormLoad() {
    // Filling the boxes and sliders must not act as the player's clicks.
    loading_ = true;
    RunReported("frmOptionsAudio", "Form_Load", [&] {
        const auto& s = Settings();
        SetPicture(GetGraphic("UI", 500));
        SetPanelPicture(kOK, false);
        SetPanelPicture(kCancel, false);
        for (int i = 0; i < 3; ++i)
            imgAudio(i).SetPicture(GetGraphic("UI", kImagePictures[i]));
        const auto switches = Switches();
        for (int i = 0; i < 5; ++i)
            chkCheck(i).SetValue(*switches[static_cast<std::size_t>(i)]);
        // A stored 0 lies below the slider's range, so the slider is left where it stands;
        // musicVolume_ still takes the 0 further down.
        if (s.MusicVolume != 0) hsbVolume(kMusicSlider).SetValue(s.MusicVolume);
        // A volume of 0.5 becomes position 128.
        if (s.FXVolume > 0) hsbVolume(kEffectSlider).SetValue(vb::CInt(s.FXVolume * kEffectSteps));
        hsbVolume(kMusicSlider).SetEnabled(!s.NoMusic);
        // Taken from the settings and not from the sliders, so OK without a slider movement writes
        // back the stored effect volume unrounded.
        musicVolume_ = s.MusicVolume;
        effectVolume_ = s.FXVolume;
        for (int i = 0; i < 5; ++i)
            chkCheck(i).SetPicture(GetGraphic("UI", kCheckPicture));
        hsbVolume(kEffectSlider).SetEnabled(!s.NoFX);
    });
    // Cleared after the reported block and not inside it, so that a load cut short does not leave
    // the boxes and sliders without effect.
    loading_ = false;
}

// Music and effects switch at once here. The party, ambient and help boxes change nothing yet;
// CommandClick reads their state on OK.
void FrmOptionsAudio::CheckClick(int index) {
    if (loading_) return;
    RunReported("frmOptions", "chkCheck_Click", [&] {
        auto& sounds = Service<SoundServices>();
        const bool checked = chkCheck(index).Value();
        switch (index) {
        case kNoMusic:
            Settings().NoMusic = checked;
            hsbVolume(kMusicSlider).SetEnabled(!checked);
            if (checked)
                sounds.VXSCdStop();
            else
                sounds.modPlayPlaceTrack();
            break;
        case kNoFX:
            Settings().NoFX = checked;
            hsbVolume(kEffectSlider).SetEnabled(!checked);
            if (checked) {
                sounds.qvDeInitializeFX();
            } else {
                // The effects must be started before the sample sound that lets the player hear
                // they are back.
                sounds.qvInitializeFX();
                if (Flags().SoundStarted) sounds.VXSPlayWave(kEffectsOnSound);
            }
            break;
        case kNoAmbient:
            if (Flags().RendererStarted)
                qvMessageBox("This option will not take effect until " + ProgramTitle() + " is restarted.",
                             64, "");
            break;
        default:
            break;
        }
    });
}

// Each change is heard at once: music by setting its running volume, effects by playing a sample
// at the new volume. The value stays in the window until OK.
void FrmOptionsAudio::VolumeChange(int index) {
    if (loading_) return;
    auto& sounds = Service<SoundServices>();
    if (index == kMusicSlider) {
        musicVolume_ = hsbVolume(kMusicSlider).Value();
        sounds.VXSCdSetVolume(musicVolume_);
    } else {
        effectVolume_ = static_cast<float>(hsbVolume(kEffectSlider).Value()) / kEffectSteps;
        sounds.VXSPlayWaveAtVolume(kVolumeSampleSound, effectVolume_);
    }
}

void FrmOptionsAudio::CommandClick(int index) {
    // An error here ends the click without a report, as the window always did.
    try {
        auto& sounds = Service<SoundServices>();
        sounds.VXSPlayWave(kClickSound);
        // OK goes through both this block and the closing one below; Cancel goes through the
        // closing one alone.
        if (index == kOK) {
            forms::Screen().SetMousePointer(kHourglass);
            const auto switches = Switches();
            for (int i = 0; i < 5; ++i) {
                const bool on = chkCheck(i).Value();
                WriteSetting(kSwitchNames[i], on ? "True" : "False");
                *switches[static_cast<std::size_t>(i)] = on;
            }
            auto& s = Settings();
            // Must come before the closing block, which reads this value back. The slider ends at
            // 126, so the narrowing loses nothing.
            s.MusicVolume = static_cast<std::int16_t>(musicVolume_);
            // The DWORD conversion reads the decimal digits as hexadecimal ones, which the
            // start-up reader turns back into the same decimal number.
            WriteSetting("MusicVolume", std::to_string(musicVolume_), kRegDword);
            WriteFXVolume(effectVolume_);
            forms::Screen().SetMousePointer(forms::vbDefault);
        }
        if (index == kOK || index == kCancel) {
            // After OK this sets the volume just stored. After Cancel, Settings still holds the
            // old one, so the call undoes what VolumeChange did to the running music.
            sounds.VXSCdSetVolume(Settings().MusicVolume);
            Unload();
        }
    } catch (const std::exception&) {
        // An error between the two pointer changes above would otherwise leave the hourglass
        // showing.
        forms::Screen().SetMousePointer(forms::vbDefault);
    }
}

// The window is a local object, so volumes that were not accepted vanish with it.
void ShowOptionsAudio() {
    FrmOptionsAudio window;
    RunGameDialog(window);
}

} // namespace vx::screens
