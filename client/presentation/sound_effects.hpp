// Sound effects by number: a flat sound, the one background loop, a sound at a place of the
// maze (heard by the rest of the group in internet play), and loading a sound's file the
// first time it is needed.
#pragma once

#include "client/presentation/sound_library.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

struct LoadedWave {
    std::int32_t Handle = 0;     // from VXSLoadWAVFile; 0 marks a free entry
    std::int32_t LoopHandle = 0; // the object loop of this file that runs; 0 none
};

struct SoundEffectsState {
    // The LoadedWaves entry of each sound and variant (0 = not loaded): each file is loaded
    // once and kept, whichever variant was asked for last.
    std::vector<std::array<std::int16_t, 2>> SoundSlots = std::vector<std::array<std::int16_t, 2>>(1);
    std::vector<LoadedWave> LoadedWaves{1}; // entry 0 is never filled
    bool WaveLoadFailed = false;            // the player declined to retry: no more loads this run
    int BackgroundSoundIndex = -1;
    std::int32_t BackgroundLoopHandle = 0;
    int BackgroundSlot = 0; // the LoadedWaves entry of the background loop
};

SoundEffectsState& SoundEffects();
void ResetSoundEffects();

struct WaveOptions {
    std::optional<float> volume; // FXVolume when left out
    int variant = 0;
    bool looping = false; // the background loop; index -1 ends it
};

struct ObjectWaveOptions {
    std::optional<SoundVector> location; // renderer axes, cells
    int variant = 0;
    bool noBroadcast = false;
    bool looping = false;
};

// A loaded file's LoadedWaves entry; 0 when nothing was loaded.
int VXSLoadWave(const std::string& fileName);
// False when refused (minimised, effects off, no engine or data, a bad index or variant, no
// file for the variant, a file that failed to load); true otherwise.
bool VXSPlayWave(int index, const WaveOptions& options = {});
bool VXSPlayWaveObject(int index, const ObjectWaveOptions& options = {});
// VXSPlayWave with the index alone unless effects are off; always false.
bool qvQueueWave(int index);

// The effect volume handed to the library: FXVolume, at most 1.
float EffectVolume();

} // namespace vx
