/*
 * Loads sound files on demand and plays them once, as the single background loop, or at a place in
 * the dungeon. A request passes the Held test, then its index and variant give a file name and,
 * through SoundSlots, an entry of LoadedWaves whose handle goes to the sound library. The shared
 * SoundEffectsState remembers these entries and the running loop, so a loaded file is reused by
 * later requests. Sounds played through VXSPlayWaveObject can also be reported to the server for
 * the other players. SoundStarted and SoundDataLoaded must both be set before anything plays.
 */
#include "client/presentation/sound_effects.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/systems/lifecycle_state.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/form.hpp"

#include <algorithm>
#include <cstring>

namespace vx {
namespace {

constexpr const char* kModule = "modVXSModule";

// Effects are held: minimised, switched off, no engine, or no sound data.
bool Held() {
    const auto& f = Flags();
    return f.GameMinimized || Settings().NoFX || !f.SoundStarted || !Lifecycle().SoundDataLoaded;
}

// The file of a sound's variant; empty for a bad index or variant, or a variant without a file.
std::string FileOf(int index, int variant) {
    const auto& table = Tables().sound.SoundDefTable;
    // Sounds count from 1, so index 0 is refused like a negative one.
    if (index < 1 || static_cast<std::size_t>(index) >= table.size()) return {};
    if (variant != 0 && variant != 1) return {}; // a peer's sound message can carry any number
    const auto& sound = table[static_cast<std::size_t>(index)];
    return variant == 0 ? sound.FileName0 : sound.FileName1;
}

// The sound's LoadedWaves entry, loading its file on first use; 0 when it is not loaded.
int LoadedSlot(int index, int variant) {
    // The variant is not checked here. Both play functions first test FileOf, which gives an empty
    // name for anything but 0 and 1, and that keeps the second subscript in range.
    auto& s = SoundEffects();
    if (static_cast<std::size_t>(index) >= s.SoundSlots.size()) return 0;
    if (s.SoundSlots[static_cast<std::size_t>(index)][static_cast<std::size_t>(variant)] <= 0) {
        // VXSLoadWave answers -1 after a reported error; max stores that as 0, the mark for not
        // loaded, so the next request tries again.
        const int loaded = std::max(0, VXSLoadWave(FileOf(index, variant)));
        // A retry starts the tables afresh: look the entry up again.
        if (static_cast<std::size_t>(index) >= s.SoundSlots.size()) return 0;
        s.SoundSlots[static_cast<std::size_t>(index)][static_cast<std::size_t>(variant)] =
            static_cast<std::int16_t>(loaded);
    }
    const int entry = s.SoundSlots[static_cast<std::size_t>(index)][static_cast<std::size_t>(variant)];
    if (entry <= 0 || static_cast<std::size_t>(entry) >= s.LoadedWaves.size()) return 0;
    return s.LoadedWaves[static_cast<std::size_t>(entry)].Handle != 0 ? entry : 0;
}

void EndBackgroundLoop() {
    // The wave's LoopHandle is cleared along with the background fields, otherwise VXSLoopRunning
    // would go on reporting a loop that has been stopped. The handle is copied first because the
    // state is emptied before the library calls.
    auto& s = SoundEffects();
    if (s.BackgroundLoopHandle > 0) {
        if (static_cast<std::size_t>(s.BackgroundSlot) < s.LoadedWaves.size())
            s.LoadedWaves[static_cast<std::size_t>(s.BackgroundSlot)].LoopHandle = 0;
        const auto loop = s.BackgroundLoopHandle;
        s.BackgroundLoopHandle = 0;
        s.BackgroundSoundIndex = -1;
        Sound().VXSStop(loop);
        Sound().VXSUnload(loop);
    }
    s.BackgroundLoopHandle = 0;
    s.BackgroundSoundIndex = -1;
}

// The party's own cell in renderer axes: (column - 1, level - 1, row - 1).
SoundVector PartyCell() {
    const auto& leader = Party().Member(0);
    // Maze positions count from 1 and the renderer's from 0: column 5, level 2, row 7 gives (4, 1,
    // 6).
    return {static_cast<float>(leader.MazeX - 1), static_cast<float>(leader.MazeLevel - 1),
            static_cast<float>(leader.MazeZ - 1)};
}

std::uint32_t MainWindowHandle() {
    auto* main = MainWindow().MainForm();
    return main ? main->hWnd() : 0;
}

// Packs three floats into 12 bytes, lowest byte first. The shifts fix that order whatever the
// machine's own: 1.0 has the bits 0x3F800000 and becomes 00 00 80 3F.
std::vector<std::uint8_t> PositionBytes(const SoundVector& position) {
    std::vector<std::uint8_t> bytes(12);
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &position[static_cast<std::size_t>(i)], 4);
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(4 * i + b)] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

} // namespace

SoundEffectsState& SoundEffects() {
    static SoundEffectsState state;
    return state;
}

// The state is assigned in place, so a reference from SoundEffects() stays valid, but references
// to elements of its tables do not. No library call is made here.
void ResetSoundEffects() {
    SoundEffects() = SoundEffectsState{};
}
VX_GAME_STATE_PART(Bridge, Presentation, "sound effects", ResetSoundEffects)

float EffectVolume() {
    return std::clamp(Settings().FXVolume, 0.0f, 1.0f);
}

// Answers the new entry's number, 0 when loading is held off or the file fails, and -1 when an
// error was reported.
int VXSLoadWave(const std::string& fileName) {
    int result = 0;
    const bool ran = RunReported(kModule, "VXSLoadWave", [&] {
        auto& s = SoundEffects();
        const auto& f = Flags();
        if (f.GameMinimized || Settings().NoFX || !f.SoundStarted || s.WaveLoadFailed) return;
        const std::int32_t handle = Sound().VXSLoadWAVFile(fileName);
        if (handle == 0) {
            // Set before the box opens, so a load requested while it is showing returns at once.
            // After "No", sounds already loaded can still play, because LoadedSlot finds them
            // without coming here.
            s.WaveLoadFailed = true;
            const int answer = qvMessageBox(
                "An error occurred attempting to load a sound file.  Retry initialization?", kYesNo, "Error");
            if (answer == kYes) {
                // A retry may load again; "No" keeps loading off for the rest of the run.
                s.WaveLoadFailed = false;
                Flags().SoundStarted = false;
                qvInitializeFX(MainWindowHandle());
            }
            // Even after a successful retry this call answers 0: the file is not loaded again
            // until the sound is next requested.
            return;
        }
        // The search starts at 1 because 0 means not loaded, and it relies on element 0 already
        // being there. Freed entries are reused first; with three elements and both 1 and 2 taken,
        // a fourth is appended and 3 is the answer.
        std::size_t entry = 1;
        while (entry < s.LoadedWaves.size() && s.LoadedWaves[entry].Handle != 0)
            ++entry;
        if (entry == s.LoadedWaves.size()) s.LoadedWaves.emplace_back();
        s.LoadedWaves[entry].Handle = handle;
        result = static_cast<int>(entry);
    });
    return ran ? result : -1;
}

bool VXSPlayWave(int index, const WaveOptions& options) {
    bool played = false;
    RetryOrReport(kModule, "VXSPlayWave", [&] {
        // Reset inside the body, so that a repeated run does not keep the answer of the attempt
        // before it.
        played = false;
        if (Held()) return;
        auto& s = SoundEffects();
        // Index -1 names no sound; with looping it is the request to end the background loop. It
        // must be tested before FileOf, which would refuse it.
        if (index == -1 && options.looping) {
            EndBackgroundLoop();
            played = true;
            return;
        }
        if (FileOf(index, options.variant).empty()) return;
        // With ambient sound off a loop request counts as played, so the caller does not see a
        // failure.
        if (options.looping && Settings().NoAmbient) {
            played = true;
            return;
        }
        // Only the index is compared, so asking again for the running loop with another variant or
        // volume leaves it untouched.
        if (options.looping && index == s.BackgroundSoundIndex) {
            played = true;
            return;
        }
        const int slot = LoadedSlot(index, options.variant);
        if (slot == 0) return; // a file that failed to load is not played
        // A given volume is limited to 0 to 1, so 1.5 plays as 1.0; without one the player's
        // setting applies.
        const float volume = options.volume ? std::clamp(*options.volume, 0.0f, 1.0f) : EffectVolume();
        const std::int32_t handle = s.LoadedWaves[static_cast<std::size_t>(slot)].Handle;
        played = true;
        if (options.looping) {
            // The old loop ends only now that the new file is known to be loaded, so a failed load
            // leaves it playing. It must also come before the assignments below, since it clears
            // the same fields.
            EndBackgroundLoop();
            s.BackgroundLoopHandle = Sound().VXSLoopFade(handle, volume, 0.0f, 2.0f, 2.0f);
            s.LoadedWaves[static_cast<std::size_t>(slot)].LoopHandle = s.BackgroundLoopHandle;
            s.BackgroundSoundIndex = index;
            s.BackgroundSlot = slot;
            return;
        }
        const auto& f = Flags();
        SoundVector position{0, 0, 0};
        if (f.InDungeon && f.InGame) {
            // The party's own cell: a place one row ahead would pan with the party's facing.
            position = PartyCell();
            if (f.RendererStarted && f.SoundStarted) Sound().VXSListenerFromVXV(1.0f);
        } else if (f.SoundStarted) {
            // Outside the dungeon the listener is put at the origin, where the sound itself is
            // placed, looking along negative z.
            Sound().VXSListener(1.0f, {0, 0, -1}, {0, 0, 0});
        }
        // A play that the library refuses turns effects off in the settings, and from then on Held
        // stops further requests while NoFX stays set. The answer for this sound is still true.
        if (Sound().VXSPlay(handle, volume, position, {0, 0, 0}) == 0) Settings().NoFX = true;
    });
    return played;
}

bool VXSPlayWaveObject(int index, const ObjectWaveOptions& options) {
    bool played = false;
    RetryOrReport(kModule, "VXSPlayWaveObject", [&] {
        played = false;
        if (Held()) return;
        const auto& f = Flags();
        // A z of -1 marks a sound without a place. It is kept when no location is given outside
        // the dungeon, and it passes the city test below; a location with z 4 is dropped while the
        // leader's MazeLevel is 0.
        SoundVector position{0, 0, -1};
        if (options.location)
            position = *options.location;
        else if (f.InDungeon)
            position = PartyCell();
        if (position[2] != -1.0f && Party().Member(0).MazeLevel <= 0) return; // no places in the city
        if (FileOf(index, options.variant).empty()) return;
        const int slot = LoadedSlot(index, options.variant);
        if (slot == 0) return;
        // The reference is taken after LoadedSlot, because loading can grow LoadedWaves and move
        // its elements.
        auto& wave = SoundEffects().LoadedWaves[static_cast<std::size_t>(slot)];
        if (f.RendererStarted && f.SoundStarted) Sound().VXSListenerFromVXV(1.0f);
        if (options.looping) {
            // Each loaded wave holds one loop handle, so a second request leaves the running loop
            // where it is and still counts as played.
            if (wave.LoopHandle == 0)
                wave.LoopHandle = Sound().VXSLoop(wave.Handle, EffectVolume(), position);
        } else {
            Sound().VXSPlay(wave.Handle, EffectVolume(), position, {0, 0, 0});
        }
        played = true;
        // The other players' echo of a sound is not worth an error of its own.
        if (f.Connected && !options.noBroadcast)
            TrySendToServer(msg::SoundReport{index, options.variant, {PositionBytes(position)}});
    });
    return played;
}

// Nothing is queued: the sound is played at once, and the answer is false whether or not it was
// heard.
bool qvQueueWave(int index) {
    if (!Settings().NoFX) VXSPlayWave(index);
    return false;
}

} // namespace vx
