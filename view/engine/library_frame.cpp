/*
 * Starts and ends the library's shared state and holds its random sources and some of its C
 * exports. Loading the library and VXVPreInit each take a count through LibraryInit; the first
 * sets up the frame clock and object registry, and the LibraryRelease that brings the count to
 * zero takes them down. Random numbers come from a scripted queue, a seeded generator or a fixed
 * bit stream. The callback exports store into the current view, so one must exist first.
 */
#include "view/engine/library_frame.hpp"

#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_objects.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/imaging/picture_loading.hpp"
#include "view/resources/resource_folder.hpp"

#include "platform/winapi/path_lookup.hpp"

#include <cstdlib>
#include <deque>

namespace vxv {
namespace {

std::uint32_t& RandomState() {
    static std::uint32_t state = 1;
    return state;
}

std::deque<int>& RandomScript() {
    static std::deque<int>& script = *new std::deque<int>;
    return script;
}

// Random bytes for the bit stream: fixed, so blood marks come out the same every run.
constexpr std::uint8_t kRandomBitBytes[256] = {
    0x3a, 0xc5, 0x71, 0x0e, 0x9b, 0x24, 0xe8, 0x57, 0xb2, 0x6d, 0x13, 0xfa, 0x48, 0x8f, 0xd6, 0x21,
    0x7c, 0x05, 0xbe, 0x93, 0x2a, 0x61, 0xf4, 0x4d, 0x18, 0xcb, 0x86, 0x3f, 0xe1, 0x5a, 0x97, 0x0c,
    0xa5, 0x72, 0x39, 0xde, 0x64, 0x1b, 0xc0, 0x8d, 0x56, 0xf9, 0x2e, 0xb7, 0x03, 0x6a, 0xd1, 0x98,
    0x4f, 0xe6, 0x15, 0xac, 0x7b, 0x30, 0xc9, 0x82, 0x5d, 0x0a, 0xf3, 0x26, 0xbd, 0x68, 0x91, 0x44,
    0xeb, 0x1e, 0x87, 0x52, 0x3b, 0xd4, 0x69, 0xa0, 0x0f, 0xce, 0x75, 0x2c, 0x93, 0x58, 0xe3, 0xbc,
    0x17, 0x6e, 0xa9, 0x40, 0xd7, 0x8a, 0x35, 0xf2, 0x4b, 0x96, 0x29, 0xc4, 0x7f, 0x02, 0xdd, 0x60,
    0xb9, 0x34, 0x8b, 0xe0, 0x5f, 0x12, 0xa7, 0x7a, 0xcf, 0x46, 0x99, 0x1d, 0xf0, 0x63, 0xb4, 0x2b,
    0x86, 0xdb, 0x50, 0x09, 0xae, 0x77, 0x3c, 0xe5, 0x92, 0x4e, 0xfd, 0x28, 0xc1, 0x6b, 0x14, 0xbb,
    0x5e, 0xa3, 0x38, 0xf7, 0x62, 0x8e, 0x07, 0xd2, 0x9d, 0x4a, 0xed, 0x31, 0xb6, 0x7d, 0x20, 0xc8,
    0x95, 0x1c, 0x6f, 0xea, 0x43, 0xb0, 0x2d, 0xd8, 0x81, 0x54, 0xfb, 0x0d, 0xa6, 0x79, 0xc2, 0x3e,
    0xd5, 0x66, 0x19, 0xbf, 0x8c, 0x47, 0xf8, 0x23, 0x9a, 0x51, 0xe4, 0x0b, 0x74, 0xc7, 0x3d, 0xaa,
    0x10, 0xdf, 0x5b, 0x84, 0x27, 0xf1, 0x6c, 0xb3, 0x4c, 0x97, 0x0a, 0xe9, 0x36, 0xa1, 0x7e, 0xc3,
    0x59, 0x2f, 0xd0, 0x85, 0x1a, 0xfc, 0x67, 0xb8, 0x42, 0x9f, 0x06, 0xcd, 0x73, 0x2a, 0xe7, 0x9c,
    0x45, 0xba, 0x11, 0x6d, 0xd9, 0x80, 0x37, 0xf6, 0x5c, 0xa4, 0x1f, 0xc6, 0x89, 0x32, 0xef, 0x70,
    0xab, 0x04, 0xcc, 0x53, 0x9e, 0x25, 0xe2, 0x78, 0x41, 0xbd, 0x16, 0xd3, 0x8f, 0x4a, 0xf5, 0x2e,
    0x65, 0xc8, 0x33, 0xa8, 0x5e, 0x01, 0xdc, 0x94, 0x49, 0xb1, 0x0e, 0xe8, 0x76, 0x3a, 0xc1, 0x88,
};

// Bits not yet handed out sit at the low end of the reservoir, and bits counts them. The 8-bit
// index wraps from 255 to 0, so the table repeats without a bounds check.
struct RandomBitStream {
    std::uint32_t reservoir = 0;
    int bits = 0;
    std::uint8_t index = 0;
};

RandomBitStream& BitStream() {
    static RandomBitStream stream;
    return stream;
}

void FillModuleNames(LibraryState& lib) {
    if (!lib.moduleFolder.empty()) return;
    const std::string exe = winapi::ProgramPath();
    if (exe.empty()) return; // error boxes then use the caption "Error"
    const auto slash = exe.find_last_of('/');
    // With no slash, npos + 1 is 0: the folder stays empty and the whole path serves as the title.
    // /opt/app/run.bin gives folder /opt/app/ and caption run; the dot > 0 test leaves a name like
    // .run whole.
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

// The library is loaded into the process: the scene's passes from their one list, then the
// start of its frame.
[[gnu::constructor]] void OnLibraryLoad() {
    InstallScenePasses();
    LibraryInit();
}

// Unload or process exit: the view still held and the chains go now (archives and
// packed files write their directories), then the frame ends.
[[gnu::destructor]] void OnLibraryUnload() {
    LibraryState& lib = Library();
    lib.view.reset();
    ReleaseFolderChains();
    ClearImageFileKinds();
    // Load takes one count and a single VXVPreInit a second, so two releases bring 2 down to 0.
    // From a count of 1 the first release already ends the frame, and the second moves past zero
    // and returns early.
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
    // The registry adds its regular pass as a frame timer, so the clock is set up first;
    // LibraryRelease goes the other way round.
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

void ScriptLibraryRandom(std::initializer_list<int> values) {
    RandomScript().assign(values.begin(), values.end());
}

void ClearLibraryRandomScript() {
    RandomScript().clear();
}

std::size_t ScriptedRandomLeft() {
    return RandomScript().size();
}

std::uint32_t RandomBits(int n) {
    RandomBitStream& s = BitStream();
    if (n <= 0) return 0;
    // With this cap at most 24 bits are held when a byte is added, so it still fits the 32-bit
    // reservoir. For n = 10 on an empty stream two bytes go in, 10 bits go out and 6 stay for the
    // next call.
    if (n > 25) n = 25;
    while (s.bits < n) {
        s.reservoir |= static_cast<std::uint32_t>(kRandomBitBytes[s.index++]) << s.bits;
        s.bits += 8;
    }
    const std::uint32_t value = s.reservoir & ((1u << n) - 1u);
    s.reservoir >>= n;
    s.bits -= n;
    return value;
}

void ResetRandomBits() {
    BitStream() = RandomBitStream{};
}

int LibraryRandom() {
    std::deque<int>& script = RandomScript();
    if (!script.empty()) {
        const int value = script.front();
        script.pop_front();
        return value;
    }
    std::uint32_t& s = RandomState();
    // The state advances only when the script is empty. The result is bits 16 to 30, from 0 to
    // 32767: state 1 becomes 2745024 and gives 41.
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

// Drops the view and the pre-init mark so that VXVPreInit can run in full again; the init count,
// the caption and the random seed stay as they are.
void ResetLibraryState() {
    LibraryState& lib = Library();
    lib.view.reset();
    ReleaseFolderChains();
    ClearImageFileKinds();
    lib.quit = false;
    lib.preInitialised = false;
    lib.fullScreen = false;
    lib.driverName = "GraphOGL";
    ClearLibraryRandomScript();
    ResetRandomBits();
}

} // namespace vxv

using namespace vxv;

namespace {
// Callbacks live in the view, so one set before a view exists is not remembered and the call
// returns 0. A null callback is stored like any other.
template <class Callback> int SetViewCallback(Callback ViewCallbacks::*slot, Callback callback) {
    DungeonView* view = Library().view.get();
    if (!view) return 0;
    view->callbacks.*slot = callback;
    return 1;
}
} // namespace

extern "C" {

void VXVSetErrorBoxSink(VXVErrorBoxSinkCallback sink) {
    // A null sink is passed on as an empty one, since the lambda would otherwise call a null
    // pointer. The two strings are only lent for the call: a sink that keeps them must copy them.
    if (!sink) {
        SetErrorBoxSink({});
        return;
    }
    SetErrorBoxSink(
        [sink](const std::string& text, const std::string& caption) { sink(text.c_str(), caption.c_str()); });
}

void VXVSeedRandom(std::uint32_t seed) {
    // A leftover script would be served before the new seed's numbers, and the bit stream would go
    // on from its old position.
    ClearLibraryRandomScript();
    ResetRandomBits();
    SeedLibraryRandom(seed);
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
        // A call refused here has still raised the init count and set the caption.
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
