// A sound library that plays nothing: every call is taken and answered as done, no sound is
// ever loaded. Tests derive from it to keep the calls they look at.
#pragma once

#include "client/presentation/sound_library.hpp"

namespace vxtest {

class SilentSoundLibrary : public vx::SoundLibrary {
  public:
    std::int32_t VXSSetSoundDir(const std::string&) override { return 1; }
    std::int32_t VXSSetWorldScale(float) override { return 1; }
    std::int32_t VXSInit(std::uint32_t) override { return 1; }
    void VXSDone() override {}
    std::int32_t VXSLoadWAVFile(const std::string&) override { return 0; }
    std::int32_t VXSPlay(std::int32_t, float, const vx::SoundVector&, const vx::SoundVector&) override {
        return 1;
    }
    std::int32_t VXSLoop(std::int32_t, float, const vx::SoundVector&) override { return 1; }
    std::int32_t VXSLoopFade(std::int32_t, float, float, float, float) override { return 1; }
    std::int32_t VXSStop(std::int32_t) override { return 1; }
    std::int32_t VXSUnload(std::int32_t) override { return 1; }
    std::int32_t VXSListener(float, const vx::SoundVector&, const vx::SoundVector&) override { return 1; }
    std::int32_t VXSListenerFromVXV(float) override { return 1; }
    std::int32_t VXSCdSetFolder(const std::string&) override { return 1; }
    std::int32_t VXSCdPlayTrack(std::int32_t) override { return 1; }
    void VXSCdStop() override {}
    std::int32_t VXSCdIsPlaying() override { return 0; }
    void VXSCdSetVolume(std::int32_t) override {}
    void VXSSetCameraReader(float* (*)(float*)) override {}
};

} // namespace vxtest
