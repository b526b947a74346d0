// The sound library on a loopback device: what is rendered is what a listener would hear.
#include "platform/sound/vexmor_sound.hpp"

#include "tests/platform/sound/wav_bytes.hpp"
#include "tests/support/temp_dir.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/resource_archive.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

// Frames per second, which turns the frame counts below into time: 2400 are 50 ms, 4800 a tenth of
// a second, 24000 half a second.
constexpr int kRate = 48000;

// The stream closes on return, so the file is complete before the library is asked to load it.
// Binary mode keeps line feeds in the samples from being translated on Windows.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A sum of squares, not an average, so it grows with the number of frames. Compare only renders of
// equal length, and expect half the amplitude to give a quarter of the energy.
struct Energy {
    double left = 0, right = 0;
    double Total() const { return left + right; }
};

Energy Measure(const std::vector<float>& frames) {
    Energy e;
    // Frames are interleaved, left then right.
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        e.left += frames[i] * frames[i];
        e.right += frames[i + 1] * frames[i + 1];
    }
    return e;
}

// Rendering is also what makes time pass on the loopback device. Tests that ignore the result use
// the call to move the clock forward.
Energy Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    EXPECT_EQ(VXSTestRender(out.data(), frames), 1);
    return Measure(out);
}

// Music is rendered separately from the effects, so this moves only the music forward.
Energy RenderMusic(int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    EXPECT_EQ(VXSTestRenderMusic(out.data(), frames), 1);
    return Measure(out);
}

// The renderer's camera as the tests set it.
float g_camera[6] = {0, 0, 0, 0, 0, 0};
// Stands in for the renderer's callback: it fills six floats in the caller's buffer and returns
// that buffer. The tests set x and z in entries 0 and 2 and the yaw, in full turns, in entry 4.
float* ReadCamera(float* location) {
    std::copy(std::begin(g_camera), std::end(g_camera), location);
    return location;
}

class SoundLibrary : public testing::Test {
  protected:
    // The loopback is chosen before VXSInit, so the library starts on it and not on a sound
    // device. The library's settings outlive a test, so the folder list is emptied before this
    // test's folder is added, and the camera is put back to the origin.
    void SetUp() override {
        VXSTestLoopback(kRate);
        ASSERT_EQ(VXSInit(0), 1);
        VXSSetWorldScale(3.0f);
        VXSSetSoundDir("");
        WriteFile(dir / "tone.wav", vxstest::SineWav(2.0, 440));
        ASSERT_EQ(VXSSetSoundDir(dir.path().c_str()), 1);
        VXSSetCameraReader(&ReadCamera);
        std::fill(std::begin(g_camera), std::end(g_camera), 0.0f);
    }
    // Undoes what the library would otherwise carry into the next test: folders, camera callback,
    // playing music and the loopback.
    void TearDown() override {
        VXSDone();
        VXSSetSoundDir("");
        VXSSetCameraReader(nullptr);
        VXSCdStop();
        VXSTestLoopback(0);
    }
    // A helper that returns a value can't use ASSERT, so a failed load is recorded and 0 is
    // returned. Each call loads the file again as a new sound.
    std::int32_t Tone() {
        const auto h = VXSLoadWAVFile("tone.wav");
        EXPECT_GT(h, 0);
        return h;
    }
    vxtest::TempDir dir;
};

// The camera at (2, 0, 3) looking along `yaw`; a sound two cells to its right or left.
class SidePerYaw : public SoundLibrary, public testing::WithParamInterface<float> {};

// The position is worked out from the yaw and the library must reach the same side through the
// camera callback, so an error in the sign or unit of the yaw shows up at one of the angles.
TEST_P(SidePerYaw, ASoundRightOfTheCameraIsLouderOnTheRight) {
    const float yaw = GetParam();
    g_camera[0] = 2;
    g_camera[2] = 3;
    g_camera[4] = yaw;
    ASSERT_EQ(VXSListenerFromVXV(1.0f), 1);
    // The yaw counts full turns. At 0.25 the angle is a quarter circle and the right-hand
    // direction becomes (0, 0, -1), so the sound on the right is placed at (2, 0, 1).
    const double a = 2 * std::numbers::pi * yaw;
    const float right[3] = {static_cast<float>(std::cos(a)), 0, static_cast<float>(-std::sin(a))};
    const auto tone = Tone();
    for (const int side : {1, -1}) {
        const float at[3] = {2 + 2 * side * right[0], 0, 3 + 2 * side * right[2]};
        const auto voice = VXSPlay(tone, 1.0f, at, nullptr);
        ASSERT_GT(voice, 0);
        const Energy e = Render(4800);
        // The tone lasts two seconds and only a tenth has been rendered. Left running, it would
        // mix into the measurement of the other side.
        VXSStop(voice);
        VXSUnload(voice);
        if (side > 0)
            EXPECT_GT(e.right, 2 * e.left) << "yaw " << yaw;
        else
            EXPECT_GT(e.left, 2 * e.right) << "yaw " << yaw;
    }
}

INSTANTIATE_TEST_SUITE_P(Yaws, SidePerYaw, testing::Values(0.0f, 0.125f, 0.25f, 0.5f, 0.75f));

// The listener is given directly by a direction and a position here, without the camera callback.
TEST_F(SoundLibrary, AFixedListenerFacingAheadHearsTheSameSides) {
    const float ahead[3] = {0, 0, -1}, origin[3] = {0, 0, 0};
    ASSERT_EQ(VXSListener(1.0f, ahead, origin), 1);
    // Facing -z, the right hand points to -x.
    const float at[3] = {-2, 0, 0};
    ASSERT_GT(VXSPlay(Tone(), 1.0f, at, nullptr), 0);
    const Energy e = Render(4800);
    EXPECT_GT(e.right, 2 * e.left);
}

TEST_F(SoundLibrary, DistanceLowersAndVolumeScales) {
    ASSERT_EQ(VXSListenerFromVXV(1.0f), 1);
    const auto tone = Tone();
    // Plays the same tone straight along z and measures its first tenth of a second, so the
    // results differ only by distance and volume. The stop keeps one play out of the next
    // measurement.
    const auto play = [&](float cells, float volume) {
        const float at[3] = {0, 0, cells};
        const auto voice = VXSPlay(tone, volume, at, nullptr);
        EXPECT_GT(voice, 0);
        const Energy e = Render(4800);
        VXSStop(voice);
        return e.Total();
    };
    const double near = play(1, 1.0f), far = play(6, 1.0f), quiet = play(1, 0.25f);
    EXPECT_GT(near, 0);
    EXPECT_LT(far, near / 10) << "six cells away is much quieter than one";
    // Energy goes with the square of the volume: 0.25 * 0.25 = 0.0625.
    EXPECT_NEAR(quiet / near, 0.0625, 0.01) << "a quarter of the volume is a sixteenth of the energy";
}

TEST_F(SoundLibrary, ABackgroundLoopFadesInAndOutAndIsFreedAfterItsFade) {
    const auto tone = Tone();
    const auto loop = VXSLoopFade(tone, 1.0f, 0.0f, 0.5f, 0.5f);
    ASSERT_GT(loop, 0);
    const double start = Render(2400).Total(); // the first 50 ms
    // Half a second takes the loop past its fade-in, so the next measurement is at full volume.
    Render(24000);
    const double full = Render(2400).Total();
    EXPECT_LT(start, full / 10);
    ASSERT_EQ(VXSStop(loop), 1);
    // Unloading right after the stop must not cut the sound off. The handle stays in use until the
    // fade is over, and then the library frees it.
    ASSERT_EQ(VXSUnload(loop), 1);
    const double fading = Render(2400).Total();
    EXPECT_GT(fading, full / 4) << "the fade has only begun";
    // With the 50 ms above this makes 0.55 seconds, just past the half-second fade. The next
    // render must be exactly silent.
    Render(24000);
    EXPECT_EQ(Render(2400).Total(), 0.0);
    EXPECT_EQ(VXSStop(loop), 0) << "freed once the fade ended";
    EXPECT_GT(VXSPlay(tone, 1.0f, nullptr, nullptr), 0) << "the sound itself stays loaded";
}

TEST_F(SoundLibrary, AnObjectLoopRepeatsUntilStopped) {
    const float at[3] = {0, 0, 1};
    const auto loop = VXSLoop(Tone(), 1.0f, at);
    ASSERT_GT(loop, 0);
    Render(2 * kRate + 4800); // longer than the two-second tone
    EXPECT_GT(Render(2400).Total(), 0);
    VXSStop(loop);
    // Stopping may take a moment to settle, so a fifth of a second passes before complete silence
    // is demanded.
    Render(9600);
    EXPECT_EQ(Render(2400).Total(), 0.0);
}

// The file holds 0.05 seconds, or 2400 frames, so 4800 frames run well past its end. The stop then
// finds no voice, because a play that ends by itself is freed without any call from the user.
TEST_F(SoundLibrary, AOneShotPlayEndsAndItsVoiceIsFreed) {
    WriteFile(dir / "blip.wav", vxstest::SineWav(0.05, 880));
    const auto blip = VXSLoadWAVFile("blip.wav");
    const auto voice = VXSPlay(blip, 1.0f, nullptr, nullptr);
    ASSERT_GT(voice, 0);
    Render(4800);
    EXPECT_EQ(VXSStop(voice), 0);
}

// The mixer's clock runs the silence: ten rendered seconds after the play ended.
TEST_F(SoundLibrary, TheDeviceSleepsWhileNothingPlaysAndWakesForTheNextSound) {
    EXPECT_EQ(VXSTestMixing(), 0) << "nothing has played yet";
    WriteFile(dir / "blip.wav", vxstest::SineWav(0.05, 880));
    const auto blip = VXSLoadWAVFile("blip.wav");
    ASSERT_GT(VXSPlay(blip, 1.0f, nullptr, nullptr), 0);
    EXPECT_EQ(VXSTestMixing(), 1);
    EXPECT_GT(Render(2400).Total(), 0);
    // The 2400 frames before this already covered the whole blip, and these give the mixer time to
    // notice the end and go to sleep.
    Render(4800);
    EXPECT_EQ(VXSTestMixing(), 0) << "the play has ended";
    EXPECT_EQ(Render(10 * kRate).Total(), 0.0);
    EXPECT_EQ(VXSTestMixing(), 0);
    ASSERT_GT(VXSPlay(blip, 1.0f, nullptr, nullptr), 0);
    EXPECT_EQ(VXSTestMixing(), 1);
    EXPECT_GT(Render(2400).Total(), 0) << "the sound after the silence is heard";
}

// A loop keeps the device awake however long it runs; once it has faded out the device sleeps.
TEST_F(SoundLibrary, ALoopKeepsTheDeviceAwakeUntilItHasFadedOut) {
    const auto loop = VXSLoopFade(Tone(), 1.0f, 0.0f, 0.5f, 0.5f);
    ASSERT_GT(loop, 0);
    Render(5 * kRate);
    EXPECT_EQ(VXSTestMixing(), 1);
    ASSERT_EQ(VXSStop(loop), 1);
    // The stop has been accepted but the sound is still fading, so the device must not sleep yet
    // or the fade would be cut.
    EXPECT_EQ(VXSTestMixing(), 1) << "fading out";
    Render(kRate);
    EXPECT_EQ(VXSTestMixing(), 0);
    // A loop that was stopped but not unloaded keeps its handle after the fade, so the caller
    // still has to unload it. If it is unloaded during the fade, the library frees it at the end
    // of the fade.
    EXPECT_EQ(VXSUnload(loop), 1);
}

TEST_F(SoundLibrary, UnloadingAnEndedPlayLeavesItsSoundLoaded) {
    WriteFile(dir / "blip.wav", vxstest::SineWav(0.05, 880));
    const auto blip = VXSLoadWAVFile("blip.wav");
    const auto voice = VXSPlay(blip, 1.0f, nullptr, nullptr);
    ASSERT_GT(voice, 0);
    EXPECT_NE(voice, blip) << "voice and sound handles never coincide";
    Render(4800);
    // The voice freed itself when the play ended. Its old handle must be refused and must not
    // release the sound it was playing, which is played again below.
    EXPECT_EQ(VXSUnload(voice), 0) << "the ended play was freed already";
    EXPECT_GT(VXSPlay(blip, 1.0f, nullptr, nullptr), 0);
}

TEST_F(SoundLibrary, HandlesAreCheckedByGeneration) {
    const auto tone = Tone();
    const auto again = VXSLoadWAVFile("tone.wav");
    EXPECT_NE(again, tone) << "each load is a sound of its own";
    EXPECT_EQ(VXSUnload(tone), 1);
    EXPECT_EQ(VXSUnload(tone), 0) << "a second unload is refused";
    EXPECT_EQ(VXSPlay(tone, 1.0f, nullptr, nullptr), 0) << "a freed sound does not play";
    // Loading after an unload may take the freed slot again. The new handle must differ, or the
    // old one would suddenly refer to the new sound.
    const auto reused = VXSLoadWAVFile("tone.wav");
    EXPECT_GT(reused, 0);
    EXPECT_NE(reused, tone) << "the slot comes back under another generation";
    EXPECT_EQ(VXSPlay(0, 1.0f, nullptr, nullptr), 0);
    EXPECT_EQ(VXSPlay(-5, 1.0f, nullptr, nullptr), 0);
    EXPECT_EQ(VXSStop(12345), 0);
    // A position that is not a number is refused before anything plays. The sound is loaded, so
    // the position is the reason for the 0.
    const float bad[3] = {NAN, 0, 0};
    EXPECT_EQ(VXSPlay(reused, 1.0f, bad, nullptr), 0);
    VXSDone();
    EXPECT_EQ(VXSPlay(reused, 1.0f, nullptr, nullptr), 0) << "nothing plays after VXSDone";
    EXPECT_EQ(VXSLoadWAVFile("tone.wav"), 0);
    // Starting again doesn't bring back earlier sounds: after VXSDone and a new VXSInit, callers
    // have to load their files anew.
    ASSERT_EQ(VXSInit(0), 1);
    EXPECT_EQ(VXSPlay(reused, 1.0f, nullptr, nullptr), 0) << "a handle from before is refused";
}

struct LoadCase {
    const char* name;
    bool loads;
};

class LoadByName : public SoundLibrary, public testing::WithParamInterface<LoadCase> {};

// The file in the subfolder is a proper wave file, so its refusal comes from the path in the name.
// The one with plain text has a good name and fails on its content. "TONE.WAV" finds the
// lower-case file, so case is ignored.
TEST_P(LoadByName, OnlyBareNamesOfPcmFilesInThePlaces) {
    WriteFile(dir / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directories(dir / "sub");
    WriteFile(dir / "sub" / "inner.wav", vxstest::SineWav(0.1, 300));
    EXPECT_EQ(VXSLoadWAVFile(GetParam().name) > 0, GetParam().loads) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, LoadByName,
                         testing::Values(LoadCase{"tone.wav", true}, LoadCase{"TONE.WAV", true},
                                         LoadCase{"missing.wav", false}, LoadCase{"text.wav", false},
                                         LoadCase{"sub/inner.wav", false}, LoadCase{"../tone.wav", false},
                                         LoadCase{"", false}));

TEST_F(SoundLibrary, PlacesAreSearchedInOrderAndAnEmptyPathForgetsThem) {
    vxtest::TempDir second;
    // This tone lasts 480 frames. If the second folder were searched first, the play below would
    // be over well before the 4800 frames have passed.
    WriteFile(second / "tone.wav", vxstest::SineWav(0.01, 440));
    WriteFile(second / "only.wav", vxstest::SineWav(0.01, 440));
    ASSERT_EQ(VXSSetSoundDir(second.path().c_str()), 1);
    EXPECT_GT(VXSLoadWAVFile("only.wav"), 0) << "a later place is searched too";
    // The first place's two-second tone wins: it still sounds after a tenth of a second.
    ASSERT_GT(VXSPlay(Tone(), 1.0f, nullptr, nullptr), 0);
    Render(4800);
    EXPECT_GT(Render(2400).Total(), 0);
    // The 0 tells the caller that nothing was added.
    EXPECT_EQ(VXSSetSoundDir((dir.path() / "none").c_str()), 0) << "a missing folder is not added";
    VXSSetSoundDir("");
    EXPECT_EQ(VXSLoadWAVFile("tone.wav"), 0);
}

TEST_F(SoundLibrary, SoundsAreReadFromAResourceArchive) {
    const auto path = (dir / "Sounds.VXR").string();
    {
        // The inner block lets go of the archive before the library opens the same file, and the
        // flush writes the stored entry out first.
        auto archive = vxv::MakeRef<vxv::ResourceArchive>(path);
        ASSERT_TRUE(archive->Open());
        auto sink = vxv::MakeRef<vxv::MemoryByteSink>();
        const auto bytes = vxstest::SineWav(0.1, 500);
        sink->WriteAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(archive->StoreFile("packed.wav", sink));
        ASSERT_TRUE(archive->Flush());
    }
    // With the folder forgotten, the archive is the one place left to search. VXSSetSoundDir takes
    // the path of an archive file as well as that of a folder.
    VXSSetSoundDir("");
    ASSERT_EQ(VXSSetSoundDir(path.c_str()), 1);
    const auto packed = VXSLoadWAVFile("packed.wav");
    ASSERT_GT(packed, 0);
    ASSERT_GT(VXSPlay(packed, 1.0f, nullptr, nullptr), 0);
    EXPECT_GT(Render(2400).Total(), 0);
}

TEST_F(SoundLibrary, StereoFilesLoadAndPan) {
    std::filesystem::copy_file(std::filesystem::path(VEXMOR_SOUND_FIXTURES) / "pcm16_stereo.wav",
                               dir / "stereo.wav");
    const auto stereo = VXSLoadWAVFile("stereo.wav");
    ASSERT_GT(stereo, 0);
    // The camera is at the origin with yaw 0, so +x is its right-hand side.
    const float right[3] = {2, 0, 0};
    ASSERT_EQ(VXSListenerFromVXV(1.0f), 1);
    ASSERT_GT(VXSPlay(stereo, 1.0f, right, nullptr), 0);
    const Energy e = Render(1000);
    EXPECT_GT(e.right, 2 * e.left) << "mixed to mono, so it pans";
}

TEST_F(SoundLibrary, NoCameraReaderNoListenerFromTheView) {
    // The listener call must report failure when there is no callback to ask, not go on with an
    // old position.
    VXSSetCameraReader(nullptr);
    EXPECT_EQ(VXSListenerFromVXV(1.0f), 0);
}

class MusicTracks : public SoundLibrary {
  protected:
    // The base setup must run first, as it selects the loopback. The inherited TearDown stops the
    // music. The volume is set for each test, so one that broke off at volume 0 can't silence the
    // next.
    void SetUp() override {
        SoundLibrary::SetUp();
        ASSERT_EQ(VXSCdSetFolder(VEXMOR_SOUND_FIXTURES), 1);
        VXSCdSetVolume(127);
    }
};

TEST_F(MusicTracks, OggAndWavTracksPlayOutWithoutTheEffectsDevice) {
    // Shuts down the effects only; the tracks must play without them. TearDown calls VXSDone
    // again, so a second call in a row has to be harmless.
    VXSDone();
    for (const int track : {2, 3}) {
        ASSERT_EQ(VXSCdPlayTrack(track), 1) << track;
        EXPECT_EQ(VXSCdIsPlaying(), 1);
        EXPECT_GT(RenderMusic(4800).Total(), 0) << track;
        EXPECT_EQ(VXSCdIsPlaying(), 1) << "a tenth of a second into the track";
        // Together with the 4800 frames above, 1.1 seconds are rendered. The track files must
        // therefore last longer than a tenth of a second and end within 1.1 seconds.
        RenderMusic(kRate);
        EXPECT_EQ(VXSCdIsPlaying(), 0) << "track " << track << " has played out";
    }
}

TEST_F(MusicTracks, TheMusicDeviceSleepsBetweenTracks) {
    EXPECT_EQ(VXSTestMusicMixing(), 0);
    ASSERT_EQ(VXSCdPlayTrack(2), 1);
    EXPECT_EQ(VXSTestMusicMixing(), 1);
    RenderMusic(2 * kRate);
    EXPECT_EQ(VXSCdIsPlaying(), 0);
    EXPECT_EQ(VXSTestMusicMixing(), 0) << "the track has played out";
    ASSERT_EQ(VXSCdPlayTrack(3), 1);
    EXPECT_EQ(VXSTestMusicMixing(), 1);
    EXPECT_GT(RenderMusic(4800).Total(), 0);
    // Music stops without a fade, so the device is asleep at once, with nothing rendered in
    // between.
    VXSCdStop();
    EXPECT_EQ(VXSTestMusicMixing(), 0);
}

TEST_F(MusicTracks, StopVolumeAndMissingTracks) {
    EXPECT_EQ(VXSCdPlayTrack(7), 0);
    EXPECT_EQ(VXSCdIsPlaying(), 0);
    EXPECT_EQ(VXSCdPlayTrack(-1), 0);
    ASSERT_EQ(VXSCdPlayTrack(2), 1);
    // The volume acts on the running track. At 0 the track goes on silently, which is why it can
    // be heard again as soon as the volume returns.
    VXSCdSetVolume(0);
    EXPECT_EQ(RenderMusic(2400).Total(), 0.0);
    VXSCdSetVolume(127);
    EXPECT_GT(RenderMusic(2400).Total(), 0.0);
    VXSCdStop();
    EXPECT_EQ(VXSCdIsPlaying(), 0);
    EXPECT_EQ(RenderMusic(2400).Total(), 0.0);
    // A missing folder is reported with 0 and the former one is no longer used, since track 2
    // can't be played afterwards.
    EXPECT_EQ(VXSCdSetFolder((dir.path() / "nowhere").c_str()), 0);
    EXPECT_EQ(VXSCdPlayTrack(2), 0);
}

} // namespace

namespace {

// On the null device the library's own thread feeds the track: it starts and stops at once.
TEST(MusicOnARealDevice, StartsAndStopsWithoutRendering) {
    VXSTestLoopback(0);
    // Checked before playing, so that missing track files fail the test and aren't taken for a
    // missing sound device, which only skips it.
    ASSERT_EQ(VXSCdSetFolder(VEXMOR_SOUND_FIXTURES), 1);
    if (VXSCdPlayTrack(2) == 0) GTEST_SKIP() << "no sound device here, not even the null one";
    EXPECT_EQ(VXSCdIsPlaying(), 1);
    VXSCdStop();
    EXPECT_EQ(VXSCdIsPlaying(), 0);
}

// On the null device the silence is the library's own state: the play is stopped and freed,
// so nothing is left to mix and the device's mixing stops until the next sound.
TEST(EffectsOnARealDevice, TheDeviceResumesForASoundAfterASilence) {
    // This test doesn't use the fixture, so it sets up the device, folder and file itself and
    // undoes them at the end.
    VXSTestLoopback(0);
    if (VXSInit(0) == 0) GTEST_SKIP() << "no sound device here, not even the null one";
    vxtest::TempDir dir;
    WriteFile(dir / "blip.wav", vxstest::SineWav(0.05, 880));
    VXSSetSoundDir("");
    ASSERT_EQ(VXSSetSoundDir(dir.path().c_str()), 1);
    const auto blip = VXSLoadWAVFile("blip.wav");
    ASSERT_GT(blip, 0);
    EXPECT_EQ(VXSTestMixing(), 0) << "nothing has played yet";
    const auto first = VXSPlay(blip, 1.0f, nullptr, nullptr);
    ASSERT_GT(first, 0);
    EXPECT_EQ(VXSTestMixing(), 1);
    // Nothing is rendered by hand here, so the stop itself has to free the play and end the
    // mixing, as the next check demands.
    ASSERT_EQ(VXSStop(first), 1);
    EXPECT_EQ(VXSTestMixing(), 0) << "the stopped play leaves nothing to mix";
    const float ahead[3] = {0, 0, 1}, at[3] = {0, 0, 0};
    // Moving the listener succeeds while the device sleeps, but it makes no sound and so must not
    // wake it. The next play does.
    EXPECT_EQ(VXSListener(1.0f, ahead, at), 1);
    EXPECT_EQ(VXSTestMixing(), 0) << "a call with nothing to play keeps the device asleep";
    const auto second = VXSPlay(blip, 1.0f, nullptr, nullptr);
    ASSERT_GT(second, 0);
    EXPECT_EQ(VXSTestMixing(), 1);
    EXPECT_EQ(VXSStop(second), 1) << "the play after the silence is live";
    VXSDone();
    VXSSetSoundDir("");
    EXPECT_EQ(VXSTestMixing(), 0);
}

} // namespace
