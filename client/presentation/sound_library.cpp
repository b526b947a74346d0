#include "client/presentation/sound_library.hpp"

#include "platform/sound/vexmor_sound.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/modules.hpp"

namespace vx {
namespace {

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

    void SetCameraReader(VxsCameraReader reader) { Fn<VXSSetCameraReaderFn>("VXSSetCameraReader")(reader); }

    void SetFile(std::string path) {
        Unbind();
        file_ = std::move(path);
    }
    ~BoundSoundLibrary() override = default; // the library stays loaded to the end of the program

  private:
    template <class F> F Fn(const char* name) {
        if (module_ == 0) {
            module_ = LoadLibraryA(file_.empty() ? "VEXMORSOUND" : file_.c_str());
            if (module_ == 0) vb::Raise(vb::ErrDllNotFound);
        }
        auto fn = reinterpret_cast<F>(GetProcAddress(module_, name));
        if (!fn) vb::Raise(vb::ErrEntryNotFound);
        return fn;
    }
    void Unbind() {
        if (module_ != 0) FreeLibrary(module_);
        module_ = 0;
    }

    HMODULE module_ = 0;
    std::string file_;
};

BoundSoundLibrary& Bound() {
    static BoundSoundLibrary library;
    return library;
}

SoundLibrary*& Installed() {
    static SoundLibrary* library = nullptr;
    return library;
}

} // namespace

SoundLibrary& Sound() {
    return Installed() ? *Installed() : Bound();
}

void SetSoundLibrary(SoundLibrary* library) {
    Installed() = library;
}

void SetSoundLibraryFile(std::string path) {
    Bound().SetFile(std::move(path));
}

void SetSoundCameraReader(float* (*reader)(float* location)) {
    Bound().SetCameraReader(reader);
}

} // namespace vx
