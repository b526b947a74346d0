/*
 * Passes the client's sound requests on to the free functions of the sound code and to the sound
 * library behind Sound(). The class keeps no state of its own: play requests are packed into
 * option structures, and the two set-up calls are given the main window's handle. VXSLoopRunning
 * differs in that it reads the shared SoundEffectsState directly.
 */
#include "client/presentation/sound_bridge.hpp"

#include "client/foundation/main_window_hooks.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/presentation/sound_setup.hpp"
#include "platform/forms/form.hpp"

#include <algorithm>

namespace vx {
namespace {

// With no main form the handle is 0, and the set-up calls are still made with it.
std::uint32_t MainWindowHandle() {
    auto* main = MainWindow().MainForm();
    return main != nullptr ? static_cast<std::uint32_t>(main->hWnd()) : 0u;
}

} // namespace

void GameSoundServices::VXSListenerFromVXV(float scale) {
    Sound().VXSListenerFromVXV(scale);
}

void GameSoundServices::VXSListener(float scale, const std::array<float, 3>& ahead,
                                    const std::array<float, 3>& position) {
    Sound().VXSListener(scale, ahead, position);
}

// The stop argument travels as the looping option. With index -1 it ends the background loop; with
// a sound's index it makes that sound the background loop.
void GameSoundServices::VXSPlayWave(int index, bool stop) {
    WaveOptions options;
    options.looping = stop;
    // The vx:: prefix is needed here and below: inside the class the plain name finds the member
    // function and hides the free one.
    vx::VXSPlayWave(index, options);
}
void GameSoundServices::VXSPlayWaveAtVolume(int index, float volume) {
    WaveOptions options;
    options.volume = volume;
    vx::VXSPlayWave(index, options);
}

// This replaces the current background loop. If the same index is already that loop, it runs on
// and the new volume is not applied.
void GameSoundServices::VXSPlayLoopAtVolume(int index, float volume) {
    WaveOptions options;
    options.volume = volume;
    options.looping = true;
    vx::VXSPlayWave(index, options);
}

// Only variant 0 is looked up. If SoundSlots[12][0] is 3, the answer for sound 12 is whether
// LoadedWaves[3] has a loop handle; an entry of 0 means not loaded, hence not running.
bool GameSoundServices::VXSLoopRunning(int index) {
    const SoundEffectsState& s = SoundEffects();
    if (index < 0 || static_cast<std::size_t>(index) >= s.SoundSlots.size()) return false;
    const int entry = s.SoundSlots[static_cast<std::size_t>(index)][0];
    return entry > 0 && static_cast<std::size_t>(entry) < s.LoadedWaves.size() &&
           s.LoadedWaves[static_cast<std::size_t>(entry)].LoopHandle != 0;
}

void GameSoundServices::VXSPlayVoiceWave(int index, int variant) {
    WaveOptions options;
    options.variant = variant;
    vx::VXSPlayWave(index, options);
}

void GameSoundServices::VXSPlayWaveObject(int wave, int variant) {
    ObjectWaveOptions options;
    // The interface's default variant of -1 becomes 0 here, since the player accepts only 0 and 1.
    options.variant = std::max(variant, 0);
    vx::VXSPlayWaveObject(wave, options);
}

void GameSoundServices::VXSPlayWaveAt(int wave, const std::array<float, 3>& position) {
    ObjectWaveOptions options;
    options.location = SoundVector{position[0], position[1], position[2]};
    vx::VXSPlayWaveObject(wave, options);
}

// The free function's answer is dropped; it plays the sound at once instead of queuing it.
void GameSoundServices::qvQueueWave(int wave) {
    vx::qvQueueWave(wave);
}

void GameSoundServices::qvInitializeFX() {
    vx::qvInitializeFX(MainWindowHandle());
}

void GameSoundServices::qvDeInitializeFX() {
    vx::qvDeInitializeFX();
}

void GameSoundServices::VXSSetSoundDir(const std::string& path) {
    Sound().VXSSetSoundDir(path);
}

void GameSoundServices::VXSSetWorldScale(float scale) {
    Sound().VXSSetWorldScale(scale);
}

void GameSoundServices::VXSInitializeSoundEngine() {
    vx::VXSInitializeSoundEngine(MainWindowHandle());
}

void GameSoundServices::modReadMusicFile() {
    vx::modReadMusicFile();
}

void GameSoundServices::modPlayCDTrack(int track) {
    vx::modPlayCDTrack(track);
}

// No track is passed, so the default argument of modPlayCDTrack decides what is played.
void GameSoundServices::modPlayPlaceTrack() {
    vx::modPlayCDTrack();
}

void GameSoundServices::VXSCdSetVolume(int volume) {
    Sound().VXSCdSetVolume(volume);
}

bool GameSoundServices::VXSCdIsPlaying() {
    return Sound().VXSCdIsPlaying() != 0;
}

void GameSoundServices::VXSCdStop() {
    Sound().VXSCdStop();
}

void GameSoundServices::qvPlayMonsterGeneralSounds(int group) {
    vx::qvPlayMonsterGeneralSounds(group);
}

} // namespace vx
