// The client's side of libVexmorSound: every call the game makes of the sound library goes
// through the installed SoundLibrary. The wiring installs BoundSoundLibrary, which binds the
// library by name at its first call; a missing library raises run-time error 48 and a missing
// function 453 in the calling routine, whose own handler applies. Tests install a recording
// fake.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

using SoundVector = std::array<float, 3>;

class SoundLibrary {
  public:
    virtual ~SoundLibrary() = default;
    virtual std::int32_t VXSSetSoundDir(const std::string& path) = 0;
    virtual std::int32_t VXSSetWorldScale(float scale) = 0;
    virtual std::int32_t VXSInit(std::uint32_t window) = 0;
    virtual void VXSDone() = 0;
    virtual std::int32_t VXSLoadWAVFile(const std::string& name) = 0;
    virtual std::int32_t VXSPlay(std::int32_t handle, float volume, const SoundVector& position,
                                 const SoundVector& velocity) = 0;
    virtual std::int32_t VXSLoop(std::int32_t handle, float volume, const SoundVector& position) = 0;
    virtual std::int32_t VXSLoopFade(std::int32_t handle, float volume, float startVolume, float fadeIn,
                                     float fadeOut) = 0;
    virtual std::int32_t VXSStop(std::int32_t handle) = 0;
    virtual std::int32_t VXSUnload(std::int32_t handle) = 0;
    virtual std::int32_t VXSListener(float scale, const SoundVector& ahead, const SoundVector& position) = 0;
    virtual std::int32_t VXSListenerFromVXV(float scale) = 0;
    virtual std::int32_t VXSCdSetFolder(const std::string& path) = 0;
    virtual std::int32_t VXSCdPlayTrack(std::int32_t track) = 0;
    virtual void VXSCdStop() = 0;
    virtual std::int32_t VXSCdIsPlaying() = 0;
    virtual void VXSCdSetVolume(std::int32_t volume) = 0;
    // Hands the library the function that reads the renderer's camera (the wiring passes
    // VXVGetCameraPos) for VXSListenerFromVXV.
    virtual void VXSSetCameraReader(float* (*reader)(float* location)) = 0;
};

// Until the wiring installs the bound library every call raises "not available" in the
// caller.
VX_DECLARE_SERVICE(SoundLibrary);

// libVexmorSound bound by name: each function is looked up at its first call, so a missing
// library or function raises in the caller.
class BoundSoundLibrary : public SoundLibrary {
  public:
    std::int32_t VXSSetSoundDir(const std::string& path) override;
    std::int32_t VXSSetWorldScale(float scale) override;
    std::int32_t VXSInit(std::uint32_t window) override;
    void VXSDone() override;
    std::int32_t VXSLoadWAVFile(const std::string& name) override;
    std::int32_t VXSPlay(std::int32_t handle, float volume, const SoundVector& position,
                         const SoundVector& velocity) override;
    std::int32_t VXSLoop(std::int32_t handle, float volume, const SoundVector& position) override;
    std::int32_t VXSLoopFade(std::int32_t handle, float volume, float startVolume, float fadeIn,
                             float fadeOut) override;
    std::int32_t VXSStop(std::int32_t handle) override;
    std::int32_t VXSUnload(std::int32_t handle) override;
    std::int32_t VXSListener(float scale, const SoundVector& ahead, const SoundVector& position) override;
    std::int32_t VXSListenerFromVXV(float scale) override;
    std::int32_t VXSCdSetFolder(const std::string& path) override;
    std::int32_t VXSCdPlayTrack(std::int32_t track) override;
    void VXSCdStop() override;
    std::int32_t VXSCdIsPlaying() override;
    void VXSCdSetVolume(std::int32_t volume) override;
    void VXSSetCameraReader(float* (*reader)(float* location)) override;
};

// The installed library (the bound libVexmorSound once wired, unless a test installed another).
inline SoundLibrary& Sound() {
    return Service<SoundLibrary>();
}
// Tests: binds libVexmorSound from `path` from now on ("" = beside the program). Unbinds it.
void SetSoundLibraryFile(std::string path);

} // namespace vx
