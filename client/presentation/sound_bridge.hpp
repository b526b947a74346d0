// The game's sounds as the client asks for them, answered by the sound code: the effects and
// the queue here, the listener and the CD through the sound library, the set-up for the
// current system with the main window's handle.
#pragma once

#include "client/foundation/sound_services.hpp"

namespace vx {

class GameSoundServices : public SoundServices {
  public:
    void VXSListenerFromVXV(float scale) override;
    void VXSListener(float scale, const std::array<float, 3>& ahead,
                     const std::array<float, 3>& position) override;
    void VXSPlayWave(int index, bool stop = false) override;
    void VXSPlayWaveAtVolume(int index, float volume) override;
    void VXSPlayLoopAtVolume(int index, float volume) override;
    bool VXSLoopRunning(int index) override;
    void VXSPlayVoiceWave(int index, int variant) override;
    void VXSPlayWaveObject(int wave, int variant = -1) override;
    void VXSPlayWaveAt(int wave, const std::array<float, 3>& position) override;
    void qvQueueWave(int wave) override;
    void qvInitializeFX() override;
    void qvDeInitializeFX() override;
    void VXSSetSoundDir(const std::string& path) override;
    void VXSSetWorldScale(float scale) override;
    void VXSInitializeSoundEngine() override;
    void modReadMusicFile() override;
    void modPlayCDTrack(int track) override;
    void modPlayPlaceTrack() override;
    void VXSCdSetVolume(int volume) override;
    bool VXSCdIsPlaying() override;
    void VXSCdStop() override;
    // The sound tick: the general sounds of a nearby group's monsters.
    void qvPlayMonsterGeneralSounds(int group) override;
};

} // namespace vx
