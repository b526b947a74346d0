// The game's sounds as the client asks for them: the sound library's exports (the VXS...
// functions), the sound set-up for a game system, the music and the CD. Callers reach them
// with Service<SoundServices>(); the wiring installs the sound code, tests a recorder. The
// default plays nothing, as the game does before the sound library is started.
#pragma once

#include <array>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

class SoundServices {
  public:
    virtual ~SoundServices() = default;
    // Places the 3D sound listener at the renderer's camera.
    virtual void VXSListenerFromVXV(float /*scale*/) {}
    // A fixed listener: facing `ahead`, at `position`.
    virtual void VXSListener(float /*scale*/, const std::array<float, 3>& /*ahead*/,
                             const std::array<float, 3>& /*position*/) {}
    // Plays a numbered sound effect; index -1 with `stop` stops the looping background sound.
    // Does nothing before the sound library is started.
    virtual void VXSPlayWave(int /*index*/, bool /*stop*/ = false) {}
    // The same with a voice: `variant` (a character's sex, 0 or 1) picks one of its two files.
    virtual void VXSPlayVoiceWave(int index, int /*variant*/) { VXSPlayWave(index); }
    // The same at a volume of its own (0 to 1) instead of the effect volume setting.
    virtual void VXSPlayWaveAtVolume(int /*index*/, float /*volume*/) {}
    // The one background loop at a volume of its own (0 to 1); the same sound already looping
    // goes on undisturbed.
    virtual void VXSPlayLoopAtVolume(int /*index*/, float /*volume*/) {}
    // Whether sound `index` has been started as a loop (its loaded file holds a loop handle).
    virtual bool VXSLoopRunning(int /*index*/) { return false; }
    // Plays a numbered sound effect at the listener; `variant` (0 or 1, -1 none) picks one of
    // its two wave files. In multiplayer the sound bridge also tells the server.
    virtual void VXSPlayWaveObject(int /*sound*/, int /*variant*/ = -1) {}
    // Set-up and stop for the current system, the search folders, the music and the CD.
    virtual void qvInitializeFX() {}
    virtual void qvDeInitializeFX() {}
    virtual void VXSSetSoundDir(const std::string& /*path*/) {}
    virtual void VXSSetWorldScale(float /*scale*/) {}
    virtual void VXSInitializeSoundEngine() {}
    virtual void modReadMusicFile() {}
    virtual void modPlayCDTrack(int /*track*/) {}
    // The next track due for the party's place (city or dungeon).
    virtual void modPlayPlaceTrack() {}
    virtual void VXSCdSetVolume(int /*volume*/) {}
    virtual bool VXSCdIsPlaying() { return false; }
    virtual void VXSCdStop() {}
    // VXSPlayWaveObject placed at a renderer point (cells).
    virtual void VXSPlayWaveAt(int /*sound*/, const std::array<float, 3>& /*position*/) {}
    // qvQueueWave: plays the sound after the current one.
    virtual void qvQueueWave(int /*sound*/) {}
    // qvPlayMonsterGeneralSounds: the general sound of the group's nearest monster.
    virtual void qvPlayMonsterGeneralSounds(int /*group*/) {}
};

VX_DECLARE_SERVICE(SoundServices);

} // namespace vx
