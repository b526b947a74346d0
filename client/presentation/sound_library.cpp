/*
 * Forwards the client's sound calls to a library that is loaded by name while the program runs. A
 * call enters a BoundSoundLibrary method, which has Fn find the function of the same name, and
 * goes on in C form: strings as character pointers, vectors as pointers to their floats. The
 * loaded module and its file name are one shared Binding, which SetSoundLibraryFile can empty so
 * that the next call loads again. Until the wiring installs that class, the service slot holds one
 * whose methods raise instead.
 */
#include "client/presentation/sound_library.hpp"

#include "client/foundation/error_report.hpp"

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

// The binding is built at the first call, so it is ready however early that comes. Callers get a
// reference and change the one shared copy.
Binding& Bound() {
    // not game state: the loaded library
    static Binding binding;
    return binding;
}

// The library's function `name`, looked up at each call's first need.
template <class F> F Fn(const char* name) {
    Binding& binding = Bound();
    if (binding.module == 0) {
        // An empty file name leaves the search for the bare name to the system loader. After a
        // failed load the module stays 0, so the next call tries again.
        binding.module = LoadLibraryA(binding.file.empty() ? "VEXMORSOUND" : binding.file.c_str());
        if (binding.module == 0) vb::Raise(vb::ErrDllNotFound);
    }
    // Only the module is kept; the address is asked for at each call, so no pointer into a freed
    // library is left over here. The cast checks nothing: F has to match the exported function's
    // parameters and calling convention.
    auto fn = reinterpret_cast<F>(GetProcAddress(binding.module, name));
    if (!fn) vb::Raise(vb::ErrEntryNotFound);
    return fn;
}

constexpr const char* kUnbound = "The sound library";

// The slot's default before the wiring: no library is bound, so every call fails in its caller.
class UnavailableSoundLibrary : public SoundLibrary {
  public:
    // These bodies have no return statement, which holds only because RaiseNotAvailable ends by
    // raising.
    std::int32_t VXSSetSoundDir(const std::string&) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSSetWorldScale(float) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSInit(std::uint32_t) override { RaiseNotAvailable(kUnbound); }
    void VXSDone() override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSLoadWAVFile(const std::string&) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSPlay(std::int32_t, float, const SoundVector&, const SoundVector&) override {
        RaiseNotAvailable(kUnbound);
    }
    std::int32_t VXSLoop(std::int32_t, float, const SoundVector&) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSLoopFade(std::int32_t, float, float, float, float) override {
        RaiseNotAvailable(kUnbound);
    }
    std::int32_t VXSStop(std::int32_t) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSUnload(std::int32_t) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSListener(float, const SoundVector&, const SoundVector&) override {
        RaiseNotAvailable(kUnbound);
    }
    std::int32_t VXSListenerFromVXV(float) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSCdSetFolder(const std::string&) override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSCdPlayTrack(std::int32_t) override { RaiseNotAvailable(kUnbound); }
    void VXSCdStop() override { RaiseNotAvailable(kUnbound); }
    std::int32_t VXSCdIsPlaying() override { RaiseNotAvailable(kUnbound); }
    void VXSCdSetVolume(std::int32_t) override { RaiseNotAvailable(kUnbound); }
    void VXSSetCameraReader(VxsCameraReader) override { RaiseNotAvailable(kUnbound); }
};

} // namespace

std::int32_t BoundSoundLibrary::VXSSetSoundDir(const std::string& path) {
    return Fn<VXSSetSoundDirFn>("VXSSetSoundDir")(path.c_str());
}
std::int32_t BoundSoundLibrary::VXSSetWorldScale(float scale) {
    return Fn<VXSSetWorldScaleFn>("VXSSetWorldScale")(scale);
}
std::int32_t BoundSoundLibrary::VXSInit(std::uint32_t window) {
    return Fn<VXSInitFn>("VXSInit")(window);
}
void BoundSoundLibrary::VXSDone() {
    Fn<VXSDoneFn>("VXSDone")();
}
std::int32_t BoundSoundLibrary::VXSLoadWAVFile(const std::string& name) {
    return Fn<VXSLoadWAVFileFn>("VXSLoadWAVFile")(name.c_str());
}
std::int32_t BoundSoundLibrary::VXSPlay(std::int32_t handle, float volume, const SoundVector& position,
                                        const SoundVector& velocity) {
    // No length goes with the two pointers: the library may read at most three floats from each,
    // and they are good only as long as the caller's arrays live.
    return Fn<VXSPlayFn>("VXSPlay")(handle, volume, position.data(), velocity.data());
}
std::int32_t BoundSoundLibrary::VXSLoop(std::int32_t handle, float volume, const SoundVector& position) {
    return Fn<VXSLoopFn>("VXSLoop")(handle, volume, position.data());
}
std::int32_t BoundSoundLibrary::VXSLoopFade(std::int32_t handle, float volume, float startVolume,
                                            float fadeIn, float fadeOut) {
    // The four floats go by position, so two swapped ones would still compile.
    return Fn<VXSLoopFadeFn>("VXSLoopFade")(handle, volume, startVolume, fadeIn, fadeOut);
}
std::int32_t BoundSoundLibrary::VXSStop(std::int32_t handle) {
    return Fn<VXSStopFn>("VXSStop")(handle);
}
std::int32_t BoundSoundLibrary::VXSUnload(std::int32_t handle) {
    return Fn<VXSUnloadFn>("VXSUnload")(handle);
}
std::int32_t BoundSoundLibrary::VXSListener(float scale, const SoundVector& ahead,
                                            const SoundVector& position) {
    return Fn<VXSListenerFn>("VXSListener")(scale, ahead.data(), position.data());
}
std::int32_t BoundSoundLibrary::VXSListenerFromVXV(float scale) {
    return Fn<VXSListenerFromVXVFn>("VXSListenerFromVXV")(scale);
}
std::int32_t BoundSoundLibrary::VXSCdSetFolder(const std::string& path) {
    return Fn<VXSCdSetFolderFn>("VXSCdSetFolder")(path.c_str());
}
std::int32_t BoundSoundLibrary::VXSCdPlayTrack(std::int32_t track) {
    return Fn<VXSCdPlayTrackFn>("VXSCdPlayTrack")(track);
}
void BoundSoundLibrary::VXSCdStop() {
    Fn<VXSCdStopFn>("VXSCdStop")();
}
std::int32_t BoundSoundLibrary::VXSCdIsPlaying() {
    return Fn<VXSCdIsPlayingFn>("VXSCdIsPlaying")();
}
void BoundSoundLibrary::VXSCdSetVolume(std::int32_t volume) {
    Fn<VXSCdSetVolumeFn>("VXSCdSetVolume")(volume);
}
void BoundSoundLibrary::VXSSetCameraReader(VxsCameraReader reader) {
    Fn<VXSSetCameraReaderFn>("VXSSetCameraReader")(reader);
}

VX_DEFINE_SERVICE(SoundLibrary, UnavailableSoundLibrary)

void SetSoundLibraryFile(std::string path) {
    Binding& binding = Bound();
    // The old module is let go first, and the 0 below makes the next call load from the new path,
    // even if it is the same one. Whatever the former library was told, such as its folders or
    // camera reader, has to be taken as lost.
    if (binding.module != 0) FreeLibrary(binding.module);
    binding.module = 0;
    binding.file = std::move(path);
}

} // namespace vx
