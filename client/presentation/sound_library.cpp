#include "client/presentation/sound_library.hpp"

#include "platform/sound/vexmor_sound.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/modules.hpp"

namespace vx {
namespace {

// The loaded library, one for the program (it stays loaded to the end), and the file it
// is loaded from ("" the one beside the program).
struct Binding {
    HMODULE module = 0;
    std::string file;
};

Binding& Bound() {
    // not game state: the loaded library
    static Binding binding;
    return binding;
}

// The library's functions, looked up by name at the first call of each.
class BoundSoundLibrary : public SoundLibrary {
  public:
    std::int32_t VXSSetSoundDir(const std::string& path) override {
        return Fn<VXSSetSoundDirFn>("VXSSetSoundDir")(path.c_str());
    }
    std::int32_t VXSSetWorldScale(float scale) override {
        return Fn<VXSSetWorldScaleFn>("VXSSetWorldScale")(scale);
    }
    std::int32_t VXSInit(std::uint32_t window) override { return Fn<VXSInitFn>("VXSInit")(window); }
    void VXSDone() override { Fn<VXSDoneFn>("VXSDone")(); }
    std::int32_t VXSLoadWAVFile(const std::string& name) override {
        return Fn<VXSLoadWAVFileFn>("VXSLoadWAVFile")(name.c_str());
    }
    std::int32_t VXSPlay(std::int32_t handle, float volume, const SoundVector& position,
                         const SoundVector& velocity) override {
        return Fn<VXSPlayFn>("VXSPlay")(handle, volume, position.data(), velocity.data());
    }
    std::int32_t VXSLoop(std::int32_t handle, float volume, const SoundVector& position) override {
        return Fn<VXSLoopFn>("VXSLoop")(handle, volume, position.data());
    }
    std::int32_t VXSLoopFade(std::int32_t handle, float volume, float startVolume, float fadeIn,
                             float fadeOut) override {
        return Fn<VXSLoopFadeFn>("VXSLoopFade")(handle, volume, startVolume, fadeIn, fadeOut);
    }
    std::int32_t VXSStop(std::int32_t handle) override { return Fn<VXSStopFn>("VXSStop")(handle); }
    std::int32_t VXSUnload(std::int32_t handle) override { return Fn<VXSUnloadFn>("VXSUnload")(handle); }
    std::int32_t VXSListener(float scale, const SoundVector& ahead, const SoundVector& position) override {
        return Fn<VXSListenerFn>("VXSListener")(scale, ahead.data(), position.data());
    }
    std::int32_t VXSListenerFromVXV(float scale) override {
        return Fn<VXSListenerFromVXVFn>("VXSListenerFromVXV")(scale);
    }
    std::int32_t VXSCdSetFolder(const std::string& path) override {
        return Fn<VXSCdSetFolderFn>("VXSCdSetFolder")(path.c_str());
    }
    std::int32_t VXSCdPlayTrack(std::int32_t track) override {
        return Fn<VXSCdPlayTrackFn>("VXSCdPlayTrack")(track);
    }
    void VXSCdStop() override { Fn<VXSCdStopFn>("VXSCdStop")(); }
    std::int32_t VXSCdIsPlaying() override { return Fn<VXSCdIsPlayingFn>("VXSCdIsPlaying")(); }
    void VXSCdSetVolume(std::int32_t volume) override { Fn<VXSCdSetVolumeFn>("VXSCdSetVolume")(volume); }

    void VXSSetCameraReader(VxsCameraReader reader) override {
        Fn<VXSSetCameraReaderFn>("VXSSetCameraReader")(reader);
    }

  private:
    template <class F> F Fn(const char* name) {
        Binding& binding = Bound();
        if (binding.module == 0) {
            binding.module = LoadLibraryA(binding.file.empty() ? "VEXMORSOUND" : binding.file.c_str());
            if (binding.module == 0) vb::Raise(vb::ErrDllNotFound);
        }
        auto fn = reinterpret_cast<F>(GetProcAddress(binding.module, name));
        if (!fn) vb::Raise(vb::ErrEntryNotFound);
        return fn;
    }
};

} // namespace

VX_DEFINE_SERVICE(SoundLibrary, BoundSoundLibrary)

void SetSoundLibraryFile(std::string path) {
    Binding& binding = Bound();
    if (binding.module != 0) FreeLibrary(binding.module);
    binding.module = 0;
    binding.file = std::move(path);
}

} // namespace vx
