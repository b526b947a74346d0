#include "view/engine/library_frame.hpp"

#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_objects.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/imaging/picture_loading.hpp"
#include "view/resources/resource_folder.hpp"

#include "platform/winapi/path_lookup.hpp"

#include <cstdlib>

namespace vxv {
namespace {

std::uint32_t& RandomState() {
    static std::uint32_t state = 1;
    return state;
}

void FillModuleNames(LibraryState& lib) {
    if (!lib.moduleFolder.empty()) return;
    const std::string exe = winapi::ProgramPath();
    if (exe.empty()) return; // error boxes then use the caption "Error"
    const auto slash = exe.find_last_of('/');
    lib.moduleFolder = exe.substr(0, slash + 1);
    std::string title = exe.substr(slash + 1);
    if (const auto dot = title.find_last_of('.'); dot != std::string::npos && dot > 0) title.resize(dot);
    lib.caption = title;
}

void ReleaseFolderChains() {
    ResourceState& r = Resources();
    r.objectFolders.reset();
    r.textureFolders.reset();
    r.bitmapFolders.reset();
}

// The library is loaded into the process: the start of its frame.
[[gnu::constructor]] void OnLibraryLoad() {
    LibraryInit();
}

// Unload or process exit: the view still held and the chains go now (archives and
// packed files write their directories), then the frame ends.
[[gnu::destructor]] void OnLibraryUnload() {
    LibraryState& lib = Library();
    lib.view.reset();
    ReleaseFolderChains();
    ClearImageFileKinds();
    if (lib.releaseAtExit) {
        lib.releaseAtExit = false;
        LibraryRelease();
    }
    LibraryRelease();
}

} // namespace

LibraryState& Library() {
    static LibraryState& state = *new LibraryState;
    return state;
}

void LibraryInit() {
    LibraryState& lib = Library();
    if (lib.initCount++ > 0) return;
    FillModuleNames(lib);
    Clock().SetUp();
    FrameObjects().SetUp();
    SeedLibraryRandom(SteadyMillisecondClock().now());
    lib.releaseAtExit = true;
}

void LibraryRelease() {
    LibraryState& lib = Library();
    if (--lib.initCount != 0) return;
    FrameObjects().TearDown();
    Clock().End();
}

const std::string& ModuleFolder() {
    return Library().moduleFolder;
}

const std::string& LibraryCaption() {
    return Library().caption;
}

void PostQuitEvent() {
    Library().quit = true;
}

void SeedLibraryRandom(std::uint32_t seed) {
    RandomState() = seed;
}

static std::function<int()>& RandomScript() {
    static std::function<int()>& script = *new std::function<int()>;
    return script;
}

void ScriptLibraryRandom(std::function<int()> script) {
    RandomScript() = std::move(script);
}

int LibraryRandom() {
    if (const auto& script = RandomScript()) return script() & 0x7FFF;
    std::uint32_t& s = RandomState();
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

void ResetLibraryState() {
    LibraryState& lib = Library();
    lib.view.reset();
    ReleaseFolderChains();
    ClearImageFileKinds();
    lib.quit = false;
    lib.preInitialised = false;
    lib.fullScreen = false;
    lib.driverName = "GraphOGL";
}

} // namespace vxv

using namespace vxv;

namespace {
template <class Callback> int SetViewCallback(Callback ViewCallbacks::*slot, Callback callback) {
    DungeonView* view = Library().view.get();
    if (!view) return 0;
    view->callbacks.*slot = callback;
    return 1;
}
} // namespace

extern "C" {

void VXVSetErrorBoxSink(VXVErrorBoxSinkCallback sink) {
    if (!sink) {
        SetErrorBoxSink({});
        return;
    }
    SetErrorBoxSink(
        [sink](const std::string& text, const std::string& caption) { sink(text.c_str(), caption.c_str()); });
}

int VXVPreInit() {
    return GuardExport([] {
        LibraryInit();
        // Read by graph driver libraries; harmless for the others.
        ::setenv("__GL_OVERRIDE_DISPATCH", "1", 1);
        ::setenv("FX_GLIDE_NO_SPLASH", "1", 1);
        ::setenv("FX_GLIDE_SHAMELESS_PLUG", "", 1);
        ::setenv("MESA_WGL_FX", "window", 1);
        LibraryState& lib = Library();
        lib.caption = "VexmorView";
        if (lib.preInitialised || lib.view) return 0;
        lib.preInitialised = true;
        RegisterStandardPictureKinds();
        ResourceState& r = Resources();
        r.objectFolders = MakeRef<FolderChain>();
        r.textureFolders = MakeRef<FolderChain>();
        r.bitmapFolders = MakeRef<FolderChain>();
        lib.fullScreen = false;
        return 1;
    });
}

int VXVSetErrorCallback(const void*) {
    return 0;
}

int VXVSetViewportSize(int) {
    return 0;
}

int VXVSetDoorCallback(VXVDoorCallback callback) {
    return SetViewCallback(&ViewCallbacks::door, callback);
}

int VXVSetSoundObjectCallback(VXVSoundObjectCallback callback) {
    return SetViewCallback(&ViewCallbacks::soundObject, callback);
}

int VXVSetGroupIDCallback(VXVGroupIdCallback callback) {
    return SetViewCallback(&ViewCallbacks::groupId, callback);
}

int VXVSetAutomapMouseCallback(VXVAutomapMouseCallback callback) {
    return SetViewCallback(&ViewCallbacks::automapMouse, callback);
}

int VXVSetDungeonMouseCallback(VXVDungeonMouseCallback callback) {
    return SetViewCallback(&ViewCallbacks::dungeonMouse, callback);
}

} // extern "C"
