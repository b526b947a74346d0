// The audio options: what switches at once and what waits for OK, the volumes, and the
// effect volume's round trip through the registry for every slider step.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/screens/front/frm_options_audio.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmOptionsAudio;

// Runs the real options window against recorded sound calls, so a test can tell what acts at once
// from what waits for OK.
class AudioOptions : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        auto& s = vx::Settings();
        // The starting volumes that Cancel must bring back. The effect volume of 0.5 is also the
        // middle of the slider, at step 128 of 256.
        s.MusicVolume = 90;
        s.FXVolume = 0.5f;
    }
    void TearDown() override {
        // A test that clicked Cancel has already unloaded the window, so it is unloaded here only
        // if still loaded, and before the base fixture is torn down.
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    // Sets a slider as the player drags it (the change event follows).
    void Slide(int slider, int value) { window.hsbVolume(slider).SetValue(value); }
    void Check(int box) { forms::input::Click(window.chkCheck(box)); }

    // The order matters: members are destroyed from last to first, so the window goes while the
    // recorder and its slot still exist.
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    FrmOptionsAudio window;
};

TEST_F(AudioOptions, LoadingShowsTheSettingsWithoutActing) {
    vx::Settings().NoFX = true;
    vx::Settings().NoAmbient = true;
    window.Load();
    EXPECT_FALSE(window.chkCheck(FrmOptionsAudio::kNoMusic).Value());
    EXPECT_TRUE(window.chkCheck(FrmOptionsAudio::kNoFX).Value());
    EXPECT_TRUE(window.chkCheck(FrmOptionsAudio::kNoAmbient).Value());
    EXPECT_EQ(window.hsbVolume(FrmOptionsAudio::kMusicSlider).Value(), 90);
    // 0.5 * 256 = 128. The slider shows the stored volume even though the ticked effects box
    // disables it.
    EXPECT_EQ(window.hsbVolume(FrmOptionsAudio::kEffectSlider).Value(), 128);
    EXPECT_TRUE(window.hsbVolume(FrmOptionsAudio::kMusicSlider).Enabled());
    EXPECT_FALSE(window.hsbVolume(FrmOptionsAudio::kEffectSlider).Enabled());
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(sounds.calls.empty()) << sounds.calls.front();
    EXPECT_TRUE(boxes.asked.empty());
}

// Each volume slider lies on its side and shows where its volume stands: its thumb is drawn
// elsewhere at the lowest, a middle and the highest volume.
TEST_F(AudioOptions, EachVolumeSliderShowsItsValue) {
    window.Load();
    window.Show();
    for (const int slider : {FrmOptionsAudio::kMusicSlider, FrmOptionsAudio::kEffectSlider}) {
        SCOPED_TRACE(slider);
        auto& bar = window.hsbVolume(slider);
        bar.SetEnabled(true);
        EXPECT_EQ(bar.Orientation(), 0) << "horizontal";
        std::vector<forms::Picture> shown;
        for (const int value : {bar.MinValue(), (bar.MinValue() + bar.MaxValue()) / 2, bar.MaxValue()}) {
            Slide(slider, value);
            // Lets the pending events run first, so that the picture is taken with the thumb at
            // its new place.
            forms::DoEvents();
            shown.push_back(forms::input::Snapshot(bar));
        }
        EXPECT_NE(shown[0].Argb(), shown[1].Argb());
        EXPECT_NE(shown[1].Argb(), shown[2].Argb());
    }
    forms::input::SaveScreenshot(window, "audio_options_sliders");
}

TEST_F(AudioOptions, AMusicVolumeOfZeroLeavesTheSliderWhereItWas) {
    vx::Settings().MusicVolume = 0;
    // Read before loading, as the expected value is whatever the slider held by itself: a volume
    // of zero is not copied into it.
    const int before = window.hsbVolume(FrmOptionsAudio::kMusicSlider).Value();
    window.Load();
    EXPECT_EQ(window.hsbVolume(FrmOptionsAudio::kMusicSlider).Value(), before);
}

TEST_F(AudioOptions, MusicAndEffectsSwitchAtOnceAndStaySoAfterCancel) {
    // Set before the boxes are clicked, since the test expects them to reach the sound calls
    // straight away.
    vx::Flags().SoundStarted = true;
    window.Load();
    Check(FrmOptionsAudio::kNoMusic);
    EXPECT_TRUE(vx::Settings().NoMusic);
    EXPECT_FALSE(window.hsbVolume(FrmOptionsAudio::kMusicSlider).Enabled());
    Check(FrmOptionsAudio::kNoMusic);
    Check(FrmOptionsAudio::kNoFX);
    EXPECT_TRUE(vx::Settings().NoFX);
    Check(FrmOptionsAudio::kNoFX);
    // One entry or more per click, in order: ticking the music box stops the CD and unticking it
    // starts the place's track; ticking the effects box shuts effects down, and unticking it
    // starts them again and plays a wave.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"VXSCdStop", "modPlayPlaceTrack", "qvDeInitializeFX",
                                                      "qvInitializeFX", "VXSPlayWave 11"}));
    // Ticked once more after the calls were compared, so that Cancel closes the window with a
    // changed switch that must stay changed.
    Check(FrmOptionsAudio::kNoMusic);
    forms::input::Click(window.panCommand(FrmOptionsAudio::kCancel));
    EXPECT_FALSE(forms::IsFormLoaded(window));
    EXPECT_TRUE(vx::Settings().NoMusic);
    EXPECT_EQ(vx::ReadSetting("NoMusic"), "") << "only OK writes the registry";
}

TEST_F(AudioOptions, TheOtherSwitchesWaitForOK) {
    // The warning checked below depends on this flag, so it is set before the ambient box is
    // clicked.
    vx::Flags().RendererStarted = true;
    window.Load();
    Check(FrmOptionsAudio::kNoPartyFX);
    Check(FrmOptionsAudio::kNoAmbient);
    Check(FrmOptionsAudio::kNoHelpSound);
    EXPECT_FALSE(vx::Settings().NoPartyFX);
    EXPECT_FALSE(vx::Settings().NoAmbient);
    EXPECT_FALSE(vx::Settings().NoHelpSound);
    // Asserted rather than expected because the next line reads the first entry. A count of one
    // also shows that the other two boxes ask nothing.
    ASSERT_EQ(boxes.asked.size(), 1u) << "the ambient box warns while the renderer runs";
    EXPECT_EQ(boxes.asked[0].prompt, "This option will not take effect until VEXMOR is restarted.");
    forms::input::Click(window.panCommand(FrmOptionsAudio::kOK));
    EXPECT_TRUE(vx::Settings().NoPartyFX);
    EXPECT_TRUE(vx::Settings().NoAmbient);
    EXPECT_TRUE(vx::Settings().NoHelpSound);
    for (const char* name : {"NoPartyFX", "NoAmbient", "NoHelpSound"})
        EXPECT_EQ(vx::ReadSetting(name), "True") << name;
    // OK writes the untouched switches as well, not just those that were clicked.
    for (const char* name : {"NoMusic", "NoFX"})
        EXPECT_EQ(vx::ReadSetting(name), "False") << name;
}

TEST_F(AudioOptions, TheMusicSliderSetsTheCdVolumeAtOnceAndCancelPutsItBack) {
    window.Load();
    Slide(FrmOptionsAudio::kMusicSlider, 40);
    // The drag sends one volume call by itself, before any button is clicked; Cancel then sends
    // the old 90 again.
    EXPECT_EQ(sounds.Calls("VXSCdSetVolume"), std::vector<std::string>{"VXSCdSetVolume 40"});
    forms::input::Click(window.panCommand(FrmOptionsAudio::kCancel));
    EXPECT_EQ(sounds.Calls("VXSCdSetVolume").back(), "VXSCdSetVolume 90");
    EXPECT_EQ(vx::Settings().MusicVolume, 90);
    EXPECT_FLOAT_EQ(vx::Settings().FXVolume, 0.5f);
}

TEST_F(AudioOptions, OKKeepsTheVolumesChosenAndTheStartUpReaderReadsThemBack) {
    window.Load();
    Slide(FrmOptionsAudio::kMusicSlider, 100);
    Slide(FrmOptionsAudio::kEffectSlider, 64);
    // Moving the effect slider plays a sample at the new volume: 64 / 256 = 0.25.
    EXPECT_EQ(sounds.Calls("VXSPlayWaveAtVolume"), std::vector<std::string>{"VXSPlayWaveAtVolume 2 0.25"});
    forms::input::Click(window.panCommand(FrmOptionsAudio::kOK));
    EXPECT_EQ(sounds.Calls("VXSCdSetVolume").back(), "VXSCdSetVolume 100");
    // Both volumes are wiped in memory, so the values checked afterwards can only have come from
    // the registry.
    vx::Settings().MusicVolume = 0;
    vx::Settings().FXVolume = 0;
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::Settings().MusicVolume, 100);
    EXPECT_FLOAT_EQ(vx::Settings().FXVolume, 0.25f);
}

TEST_F(AudioOptions, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    reports.clear();
    window.Load();
    window.Show();
    forms::DoEvents();
    // The save returns the path it wrote to, and the test passes only if a file is really there.
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(window, "audio_options")));
}

// Every step of the effect slider comes back from the registry exactly.
class EffectSliderRoundTrip : public AudioOptions, public testing::WithParamInterface<int> {};

TEST_P(EffectSliderRoundTrip, ComesBackExactly) {
    window.Load();
    Slide(FrmOptionsAudio::kEffectSlider, GetParam());
    forms::input::Click(window.panCommand(FrmOptionsAudio::kOK));
    // A value that no slider step gives, so a read that left the setting alone would fail the next
    // check.
    vx::Settings().FXVolume = -1;
    ASSERT_TRUE(vx::qvReadRegistry());
    // Compared exactly, not approximately: a whole number up to 256 divided by 256 has an exact
    // float value, so any rounding on the way through the registry would show.
    EXPECT_EQ(vx::Settings().FXVolume, static_cast<float>(GetParam()) / 256.0f);
    // OK has closed the window, so it is loaded again to show that the setting also leads back to
    // the same step.
    window.Load();
    EXPECT_EQ(window.hsbVolume(FrmOptionsAudio::kEffectSlider).Value(), GetParam());
}
std::vector<int> AllSliderSteps() {
    std::vector<int> steps;
    // Starts at 1 and includes 256, which gives one test for each of 256 steps; zero is not among
    // them.
    for (int value = 1; value <= 256; ++value)
        steps.push_back(value);
    return steps;
}
INSTANTIATE_TEST_SUITE_P(Steps, EffectSliderRoundTrip, testing::ValuesIn(AllSliderSteps()));

// Values stored in the earlier hundredths still read as they meant.
struct StoredVolume {
    std::string name;
    // The number as text, written to the registry as a DWORD.
    std::string stored;
    float volume;
};
class StoredEffectVolumes : public AudioOptions, public testing::WithParamInterface<StoredVolume> {};

TEST_P(StoredEffectVolumes, ReadAsTheyWereMeant) {
    ASSERT_TRUE(vx::WriteSetting("FXVolume", GetParam().stored, vx::kRegDword));
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_FLOAT_EQ(vx::Settings().FXVolume, GetParam().volume);
}
// The first two rows are hundredths: 50 / 100 = 0.5. The other two count 1000 for each slider
// step: 1000 is step 1, or 1/256, and 256000 is step 256, or 1.0. The old full volume of 100 lies
// well below the new form's first step, so the two do not overlap.
INSTANTIATE_TEST_SUITE_P(Values, StoredEffectVolumes,
                         testing::Values(StoredVolume{"OldFull", "100", 1.0f},
                                         StoredVolume{"OldHalf", "50", 0.5f},
                                         StoredVolume{"SliderOne", "1000", 1.0f / 256},
                                         StoredVolume{"SliderTop", "256000", 1.0f}),
                         ParamName());

} // namespace
} // namespace vxtest
