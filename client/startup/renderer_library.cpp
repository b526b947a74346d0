/*
 * Binds the renderer's shared library at run time and turns typed method calls into calls through
 * plain C function pointers. One macro list yields both the positions and the names of the
 * exports, so the two always match. The first wrapper that needs an export reaches Bound(), which
 * loads the library, looks up the whole list and reports what is missing; later calls only index
 * the stored addresses. Call casts an address to the C shape its wrapper spells out, or hands back
 * a fallback when there is no address. Apart from ViewStarted, the wrappers do not ask whether the
 * renderer has started, so the right order of calls is the caller's task.
 */
#include "client/startup/renderer_library.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "platform/winapi/modules.hpp"

#include <bit>

namespace vx {
namespace {

// Every export the client calls, bound once when the library loads.
#define VX_RENDERER_EXPORTS(X)                                                                               \
    X(VXVPreInit)                                                                                            \
    X(VXVSetBitmapDir)                                                                                       \
    X(VXVSetTextureDir)                                                                                      \
    X(VXVSetObjectDir)                                                                                       \
    X(VXVUnpackVXI)                                                                                          \
    X(VXVRenderPriority)                                                                                     \
    X(VXVSetBorderTexture)                                                                                   \
    X(VXVGetHWNDMap)                                                                                         \
    X(VXVDone)                                                                                               \
    X(VXVIdle)                                                                                               \
    X(VXVSetFullScreen)                                                                                      \
    X(VXVGetObjectLocation)                                                                                  \
    X(VXVLoadBitmap)                                                                                         \
    X(VXVSetObjectTextureOverride)                                                                           \
    X(VXVSetObjectIconOverride)                                                                              \
    X(VXVRenderObject)                                                                                       \
    X(VXVSetGraphicsDriver)                                                                                  \
    X(VXVInitHWNDContainerMap)                                                                               \
    X(VXVEnumGraphicsDrivers)                                                                                \
    X(VXVSetAutomapEdges)                                                                                    \
    X(VXVSetDetailLevel)                                                                                     \
    X(VXVSetLightFlares)                                                                                     \
    X(VXVGetGraphicsDriverInfo)                                                                              \
    X(VXVGetVideoDriverInfo)                                                                                 \
    X(VXVSetSoundObjectCallback)                                                                             \
    X(VXVSetGroupIDCallback)                                                                                 \
    X(VXVSetAutomapMouseCallback)                                                                            \
    X(VXVSetDungeonMouseCallback)                                                                            \
    X(VXVRemoveTexture)                                                                                      \
    X(VXVInstallTextureFile)                                                                                 \
    X(VXVSetTextureSlide)                                                                                    \
    X(VXVSetTextureEffects)                                                                                  \
    X(VXVSetTextureSky)                                                                                      \
    X(VXVSetTextureBlend)                                                                                    \
    X(VXVRemoveWallKind)                                                                                     \
    X(VXVInstallWallKind)                                                                                    \
    X(VXVSetWallEffects)                                                                                     \
    X(VXVInstallObjectDefFile)                                                                               \
    X(VXVSetObjectDefScale)                                                                                  \
    X(VXVSetObjectDefAnimation)                                                                              \
    X(VXVSetObjectDefMonsterSpeed)                                                                           \
    X(VXVInstallRadialParticleDef)                                                                           \
    X(VXVInstallTargetParticleDef)                                                                           \
    X(VXVInstallBloodParticleDef)                                                                            \
    X(VXVSetMazeDimensions)                                                                                  \
    X(VXVSetCellWalls)                                                                                       \
    X(VXVSetCellWallsFast)                                                                                   \
    X(VXVGetCellWalls)                                                                                       \
    X(VXVSetCellMisc)                                                                                        \
    X(VXVGetCellMisc)                                                                                        \
    X(VXVAddObject)                                                                                          \
    X(VXVRemoveObject)                                                                                       \
    X(VXVGetObjectCenterLocation)                                                                            \
    X(VXVSetObjectScale)                                                                                     \
    X(VXVSetMonsterGroup)                                                                                    \
    X(VXVSetObjectDefRadius)                                                                                 \
    X(VXVSetObjectLocation)                                                                                  \
    X(VXVMonsterWalk)                                                                                        \
    X(VXVMonsterSetPermanentMaster)                                                                          \
    X(VXVImageAreaInit)                                                                                      \
    X(VXVImageAreaDone)                                                                                      \
    X(VXVBlendArea)                                                                                          \
    X(VXVTextAreaInit)                                                                                       \
    X(VXVTextAreaSetColor)                                                                                   \
    X(VXVTextAreaClear)                                                                                      \
    X(VXVTextAreaPrint)                                                                                      \
    X(VXVTextAreaDone)                                                                                       \
    X(VXVGetHWND)                                                                                            \
    X(VXVPause)                                                                                              \
    X(VXVGetFps)                                                                                             \
    X(VXVAnimate)                                                                                            \
    X(VXVMonsterAction)                                                                                      \
    X(VXVSetMonsterMode)                                                                                     \
    X(VXVCheckLineOfSight)                                                                                   \
    X(VXVCheckObjectInView)                                                                                  \
    X(VXVSetCameraPos)                                                                                       \
    X(VXVGetCameraPos)                                                                                       \
    X(VXVMonsterSetMaster)                                                                                   \
    X(VXVAddRadialParticles)                                                                                 \
    X(VXVAddTargetParticles)                                                                                 \
    X(VXVAddBloodParticles)                                                                                  \
    X(VXVSetParticleSourceObj)                                                                               \
    X(VXVSetParticleTargetObj)                                                                               \
    X(VXVRemoveParticlesCell)                                                                                \
    X(VXVSetAutomapCursor)                                                                                   \
    X(VXVSetAutomapPos)                                                                                      \
    X(VXVAdjustAutomapPosPixels)                                                                             \
    X(VXVMovePlayer)                                                                                         \
    X(VXVInstantaneous)                                                                                      \
    X(VXVPrepareFirstFrame)                                                                                  \
    X(VXVSetCameraSpeed)                                                                                     \
    X(VXVSetCameraHeightOverride)                                                                            \
    X(VXVAction)                                                                                             \
    X(VXVSetTorchRange)                                                                                      \
    X(VXVSetTorchColor)                                                                                      \
    X(VXVSetLightSensitivity)                                                                                \
    X(VXVAmbientLightEffect)                                                                                 \
    X(VXVOpenDoor)                                                                                           \
    X(VXVCloseDoor)

// The value of an entry is the place of its name in ExportNames(): VXVPreInit is 0,
// VXVSetBitmapDir 1, VXVSetTextureDir 2. Both come from the same list, so an export is added,
// moved or removed there and nowhere else. The enum is scoped, which lets the wrapper methods
// carry the same names without a clash.
enum class Export {
#define VX_EXPORT_ID(name) name,
    VX_RENDERER_EXPORTS(VX_EXPORT_ID)
#undef VX_EXPORT_ID
};

// The # operator turns each list entry into text, so the name looked up in the library is exactly
// the identifier in the list. A name the library does not have still compiles and shows up only
// when the library is loaded.
const std::vector<std::string>& ExportNames() {
#define VX_EXPORT_NAME(name) #name,
    static const std::vector<std::string> names{VX_RENDERER_EXPORTS(VX_EXPORT_NAME)};
#undef VX_EXPORT_NAME
    return names;
}

// The client's one binding: the library loaded from the program folder and every export
// looked up, once. What is missing is reported then; a call to a missing export answers as
// the renderer does without a view (0, nothing done).
const BoundLibrary& Bound() {
    // The outer static ties the report to the load, so both happen once, and C++ makes threads
    // that arrive meanwhile wait. Should ReportError throw, the outer static stays unset while the
    // inner library is already built: the next call then reports again but does not load again.
    static const BoundLibrary& bound = []() -> const BoundLibrary& {
        static const BoundLibrary library(RendererLibraryPath(), ExportNames());
        if (!library.Problem().empty()) ReportError(library.Problem());
        return library;
    }();
    return bound;
}

using U32 = std::uint32_t;
using vxv::Location;
using vxv::Point3i;
using vxv::Vec3;

// Calls the bound export with the given C shape; `fallback` when the library or export is missing.
template <class R, class... Params, class... Args> R Call(Export id, R fallback, Args&&... args) {
    // Params is the C signature as the wrapper spells it out. Nothing compares it with the
    // library, so a wrong type compiles and the export reads wrong values. Floats and integers
    // commonly travel in different registers, which is why a float parameter cannot stand in for a
    // four-byte word with the same bits.
    const auto f = reinterpret_cast<R (*)(Params...)>(Bound().At(static_cast<std::size_t>(id)));
    // Each argument is converted to the parameter in the same place, and unequal numbers of the
    // two do not compile. Call<int, int>(Export::VXVPause, 0, 1) calls an int(int) with 1, or
    // answers 0 when the address is null.
    return f ? f(static_cast<Params>(args)...) : fallback;
}

// The export gets a pointer into the caller's string, not a copy, and sees the text up to its
// first zero byte.
int CallPath(Export id, const std::string& path) {
    return Call<int, const char*>(id, 0, path.c_str());
}

// Keeps the four bytes of the float, not its number: 1.0f becomes 0x3F800000, where a static_cast
// would give 1. It serves the exports that take a float inside an unsigned word.
U32 Bits(float value) {
    return std::bit_cast<U32>(value);
}

} // namespace

// Looks beside the running program and not in the current folder: a program at /games/vx/client
// gives /games/vx/libVexmorView.so.
std::string RendererLibraryPath() {
    char buffer[4096] = {};
    // n is the length of the name without its closing zero. A name that could not be read has
    // length 0, which makes the path empty and leads to the ./ case.
    const DWORD n = GetModuleFileNameA(0, buffer, sizeof buffer);
    std::string path(buffer, n);
    const auto slash = path.find_last_of('/');
    // slash + 1 keeps the separator. When none is found, ./ still puts a slash into the name, so
    // the loader treats it as a path, here relative to the current folder.
    return (slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1)) + "libVexmorView.so";
}

// Fills exports_ with one entry for each name, in the order given, because At is called with
// positions from that order. A missing library or export is not thrown but described in problem_;
// an empty problem_ means that everything was found.
BoundLibrary::BoundLibrary(const std::string& path, const std::vector<std::string>& names) {
    // Always the full path: the loader then never searches the system's library path.
    module_ = LoadLibraryA(path.c_str());
    if (!module_) {
        // The loader's text is fetched right after the failed load, before another module call can
        // replace it.
        problem_ = "The renderer library could not be loaded: " + winapi::LastModuleError();
        // Gives the table its full length even without a library, so it has one entry per name in
        // both cases.
        exports_.assign(names.size(), nullptr);
        return;
    }
    std::string missing;
    for (const auto& name : names) {
        // A name that is not found still takes its place as a null. Leaving it out would shift the
        // later addresses by one and send their calls to the wrong functions.
        exports_.push_back(GetProcAddress(module_, name.c_str()));
        // The brackets around the choice are needed. Without them the name would be joined to the
        // comma only, the first missing name would add nothing, and the list would stay empty for
        // good. Two missing names A and B give "A, B".
        if (!exports_.back()) missing += (missing.empty() ? "" : ", ") + name;
    }
    // This is a report, not a refusal: the exports that were found stay bound and usable, and only
    // the missing ones fall back.
    if (!missing.empty()) problem_ = "The renderer library " + path + " lacks the exports " + missing;
}

// An index past the end gives null just as a missing export does, so Call needs a single test for
// both.
void* BoundLibrary::At(std::size_t index) const {
    return index < exports_.size() ? exports_[index] : nullptr;
}

// Asks the library anew at each call, so it also reaches exports outside the bound list. A name
// not found gives null and is not added to problem_.
void* BoundLibrary::Lookup(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
}

// Hands out the bare address, or null when it is absent. Whoever calls through it has to use the
// shape that VXVGetCameraPos uses below: a Location pointer in, a Location pointer back.
void* RendererCameraExport() {
    return Bound().At(static_cast<std::size_t>(Export::VXVGetCameraPos));
}

// Going through Bound() means that the library is loaded and its problems are reported even when
// this is the first use. The caller tests for null and has to know the signature.
void* RendererExport(const char* name) {
    return Bound().Lookup(name);
}

// With no parameter types given, the shape is int(). A 0 can be the renderer's own answer or stand
// for a missing export; the caller cannot tell the two apart, here or in the other wrappers with a
// fallback of 0.
int LibraryViewExports::VXVPreInit() {
    return Call<int>(Export::VXVPreInit, 0);
}
// The folder goes over as it stands: no separator is added and nothing checks that it exists. The
// same holds for the texture and object folders below.
int LibraryViewExports::VXVSetBitmapDir(const std::string& path) {
    return CallPath(Export::VXVSetBitmapDir, path);
}
int LibraryViewExports::VXVSetTextureDir(const std::string& path) {
    return CallPath(Export::VXVSetTextureDir, path);
}
int LibraryViewExports::VXVSetObjectDir(const std::string& path) {
    return CallPath(Export::VXVSetObjectDir, path);
}
// No extension is added on the way, so the export receives exactly the text the caller gave.
int LibraryViewExports::VXVUnpackVXI(const std::string& pathWithoutExtension) {
    return CallPath(Export::VXVUnpackVXI, pathWithoutExtension);
}
// Takes more than on and off, whatever the parameter's name suggests: the end of the program
// passes 0 and entering play passes 3. The number goes through unchanged and the export's answer
// is dropped.
void LibraryViewExports::VXVRenderPriority(int on) {
    Call<int, int>(Export::VXVRenderPriority, 0, on);
}
int LibraryViewExports::VXVSetBorderTexture(int texture) {
    return Call<int, int>(Export::VXVSetBorderTexture, 0, texture);
}
// A missing export gives a null window handle, so the result needs a test before use.
HWND LibraryWindowExports::VXVGetHWNDMap() {
    return Call<HWND>(Export::VXVGetHWNDMap, HWND{});
}
// Neither looks at RendererStarted nor clears it. qvEndProgram and ReleaseEndedStart test the flag
// before this call and reset it afterwards; another caller has to do the same to keep the flag
// true to the view.
void LibraryViewExports::VXVDone() {
    Call<int>(Export::VXVDone, 0);
}
void LibraryViewExports::VXVIdle() {
    Call<int>(Export::VXVIdle, 0);
}
void LibraryViewExports::VXVSetFullScreen(int on) {
    Call<int, int>(Export::VXVSetFullScreen, 0, on);
}
int LibraryObjectExports::VXVGetObjectLocation(int object, std::array<float, 6>& location) {
    Location at;
    const int result =
        Call<int, U32, Location*>(Export::VXVGetObjectLocation, 0, static_cast<U32>(object), &at);
    // Lays the record out flat: x, y, z in places 0 to 2, then pitch, yaw, roll in 3 to 5. The
    // array is overwritten whatever the result is, so a caller that wants to keep its old values
    // needs a copy.
    location = {at.x, at.y, at.z, at.pitch, at.yaw, at.roll};
    return result;
}
HBITMAP LibraryViewExports::VXVLoadBitmap(const std::string& name) {
    return Call<HBITMAP, const char*>(Export::VXVLoadBitmap, HBITMAP{}, name.c_str());
}
int LibraryObjectExports::VXVSetObjectTextureOverride(std::int32_t object, int textureIndex) {
    return Call<int, U32, int>(Export::VXVSetObjectTextureOverride, 0, static_cast<U32>(object),
                               textureIndex);
}
int LibraryObjectExports::VXVSetObjectIconOverride(std::int32_t object, int icon) {
    return Call<int, U32, int>(Export::VXVSetObjectIconOverride, 0, static_cast<U32>(object), icon);
}
// Both numbers are floats here, but the export takes the scale as a four-byte word and the light
// as a true float. A scale of 0.5f is therefore sent as 0x3F000000; converted as a number it would
// arrive as 0.
HBITMAP LibraryObjectExports::VXVRenderObject(std::int32_t object, float scale, float light) {
    return Call<HBITMAP, U32, U32, float>(Export::VXVRenderObject, HBITMAP{}, static_cast<U32>(object),
                                          Bits(scale), light);
}

int LibraryViewExports::VXVSetGraphicsDriver(const std::string& name) {
    return CallPath(Export::VXVSetGraphicsDriver, name);
}
// Both windows have the same type, so the compiler cannot notice a swap: the view comes first and
// the automap second.
int LibraryViewExports::VXVInitHWNDContainerMap(HWND view, HWND automap) {
    return Call<int, HWND, HWND>(Export::VXVInitHWNDContainerMap, 0, view, automap);
}
// The function pointer reaches the library unwrapped, so the callback type has to match what the
// library calls, down to the order and size of its parameters.
int LibraryDriverExports::VXVEnumGraphicsDrivers(ViewDriverEnumCallback callback) {
    return Call<int, ViewDriverEnumCallback>(Export::VXVEnumGraphicsDrivers, 0, callback);
}
void LibraryWindowExports::VXVSetAutomapEdges(int on) {
    Call<int, int>(Export::VXVSetAutomapEdges, 0, on);
}
void LibraryViewExports::VXVSetDetailLevel(int level) {
    Call<int, int>(Export::VXVSetDetailLevel, 0, level);
}
void LibraryViewExports::VXVSetLightFlares(int on) {
    Call<int, int>(Export::VXVSetLightFlares, 0, on);
}
int LibraryDriverExports::VXVGetGraphicsDriverInfo(const std::string& driverFile,
                                                   std::array<char, 128>& info) {
    // Cleared first, so a missing export leaves an empty text and not what the caller had before.
    // The export is told no size: the 128 bytes are an agreement with the library, and changing
    // the array means changing both sides.
    info = {};
    return Call<int, const char*, char*>(Export::VXVGetGraphicsDriverInfo, 0, driverFile.c_str(),
                                         info.data());
}
// The record travels as a bare address, so the compiler cannot compare its layout with the
// library's; the order and size of its fields must not change on one side alone. It is not cleared
// here, and without the export it keeps what it held.
int LibraryDriverExports::VXVGetVideoDriverInfo(VideoDriverInfo& info) {
    return Call<int, void*>(Export::VXVGetVideoDriverInfo, 0, static_cast<void*>(&info));
}
// Nothing comes back to say whether the callback was taken. As with the three setters that follow,
// a missing export shows only in the report made when the library is loaded.
void LibraryCallbackExports::VXVSetSoundObjectCallback(ViewSoundObjectCallback callback) {
    Call<int, ViewSoundObjectCallback>(Export::VXVSetSoundObjectCallback, 0, callback);
}
void LibraryCallbackExports::VXVSetGroupIDCallback(ViewGroupIdCallback callback) {
    Call<int, ViewGroupIdCallback>(Export::VXVSetGroupIDCallback, 0, callback);
}
void LibraryCallbackExports::VXVSetAutomapMouseCallback(ViewAutomapMouseCallback callback) {
    Call<int, ViewAutomapMouseCallback>(Export::VXVSetAutomapMouseCallback, 0, callback);
}
void LibraryCallbackExports::VXVSetDungeonMouseCallback(ViewDungeonMouseCallback callback) {
    Call<int, ViewDungeonMouseCallback>(Export::VXVSetDungeonMouseCallback, 0, callback);
}
int LibraryResourceExports::VXVRemoveTexture(int index) {
    return Call<int, int>(Export::VXVRemoveTexture, 0, index);
}
// value1 and value2 keep their bits when they become unsigned, and value3 is sent as the word that
// holds its float bits, so the last three parameters are all words to the export. The file comes
// before the name; since both are text, a swap would compile.
int LibraryResourceExports::VXVInstallTextureFile(const std::string& file, const std::string& name, int index,
                                                  std::int32_t value1, std::int32_t value2, float value3) {
    return Call<int, const char*, const char*, int, U32, U32, U32>(
        Export::VXVInstallTextureFile, 0, file.c_str(), name.c_str(), index, static_cast<U32>(value1),
        static_cast<U32>(value2), Bits(value3));
}
// These two are true float parameters and not words as in VXVInstallTextureFile. Putting them
// through Bits would send huge whole numbers in their place.
void LibraryResourceExports::VXVSetTextureSlide(int index, float x, float y) {
    Call<int, int, float, float>(Export::VXVSetTextureSlide, 0, index, x, y);
}
// Only the last of the four effects is unsigned in the export's shape. A negative e4 keeps its
// bits: -1 is sent as 0xFFFFFFFF.
void LibraryResourceExports::VXVSetTextureEffects(int index, int e1, int e2, int e3, int e4) {
    Call<int, int, int, int, int, U32>(Export::VXVSetTextureEffects, 0, index, e1, e2, e3,
                                       static_cast<U32>(e4));
}
void LibraryResourceExports::VXVSetTextureSky(int index, float value1, float value2) {
    Call<int, int, float, float>(Export::VXVSetTextureSky, 0, index, value1, value2);
}
void LibraryResourceExports::VXVSetTextureBlend(int index, int mode) {
    Call<int, int, int>(Export::VXVSetTextureBlend, 0, index, mode);
}
int LibraryResourceExports::VXVRemoveWallKind(int index) {
    return Call<int, int>(Export::VXVRemoveWallKind, 0, index);
}
// After kind, texture and second, the ten numbers fill places 4 to 13, so a[4] lands in place 8.
// It is converted by value, 2 becoming 2.0f, and not by its bits. second is passed on as given, a
// null included.
int LibraryResourceExports::VXVInstallWallKind(int kind, int texture, const char* second,
                                               const std::array<std::int32_t, 10>& a) {
    // The eighth value is the renderer's floor height, a Single.
    return Call<int, int, int, const char*, int, int, int, int, float, int, int, int, int, int>(
        Export::VXVInstallWallKind, 0, kind, texture, second, a[0], a[1], a[2], a[3],
        static_cast<float>(a[4]), a[5], a[6], a[7], a[8], a[9]);
}
int LibraryResourceExports::VXVSetWallEffects(int kind, int effects) {
    return Call<int, int, int>(Export::VXVSetWallEffects, 0, kind, effects);
}
// value1 is a whole number that becomes the same number as a float, 3 giving 3.0f. The particle
// definitions differ: their words already hold float bits. The result is 0 when the export is
// missing.
std::uint32_t LibraryResourceExports::VXVInstallObjectDefFile(int soundId, int flag1, int flag2,
                                                              std::int32_t value1, std::int32_t value2,
                                                              std::int32_t value3, const std::string& file) {
    // The first value is the renderer's stand height, a Single.
    return Call<U32, int, int, int, float, int, int, const char*>(
        Export::VXVInstallObjectDefFile, 0u, soundId, flag1, flag2, static_cast<float>(value1), value2,
        value3, file.c_str());
}
// def names a definition and not a placed object. Both are std::uint32_t, so a mix-up compiles;
// VXVSetObjectScale is the call for a single object.
int LibraryResourceExports::VXVSetObjectDefScale(std::uint32_t def, float scale) {
    return Call<int, U32, float>(Export::VXVSetObjectDefScale, 0, def, scale);
}
int LibraryResourceExports::VXVSetObjectDefAnimation(std::uint32_t def, float speed, float phase) {
    return Call<int, U32, float, float>(Export::VXVSetObjectDefAnimation, 0, def, speed, phase);
}
int LibraryResourceExports::VXVSetObjectDefMonsterSpeed(std::uint32_t def, float speed) {
    return Call<int, U32, float>(Export::VXVSetObjectDefMonsterSpeed, 0, def, speed);
}

// The definitions' values arrive as the record's four-byte words; the exports take them as
// Singles and Longs, so each word is passed as the type its parameter has.
namespace {
// The reverse of Bits: the word 0x40000000 is 2.0f. A plain conversion would turn it into
// 1073741824.0.
float Single(std::uint32_t word) {
    return std::bit_cast<float>(word);
}
// Keeps the bits as well, so the word 0xFFFFFFFF becomes -1.
std::int32_t Long(std::uint32_t word) {
    return static_cast<std::int32_t>(word);
}
} // namespace

std::uint32_t LibraryResourceExports::VXVInstallRadialParticleDef(const ParticleDefArgs& p) {
    // Exactly 22 words are needed, since places 0 to 21 are read below. Another count gives 0
    // before a value is read or the library is touched, so a caller sees the same answer as for a
    // missing export.
    if (p.values.size() != 22) return 0;
    const auto& v = p.values;
    const auto& b = p.blocks;
    using F = const float*;
    using S = float;
    // 28 parameters in all: 21 floats, one integer and six pointers. The list of types and the
    // list of values have to change together: a word that turns from float to integer needs a new
    // type in its place here and Long instead of Single around its value.
    return Call<U32, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, std::int32_t, F, F, F, F,
                F, F>(Export::VXVInstallRadialParticleDef, 0u, Single(v[0]), Single(v[1]), Single(v[2]),
                      Single(v[3]), Single(v[4]), Single(v[5]), Single(v[6]), Single(v[7]), Single(v[8]),
                      Single(v[9]), Single(v[10]), Single(v[11]), Single(v[12]), Single(v[13]), Single(v[14]),
                      Single(v[15]), Single(v[16]), Single(v[17]), Single(v[18]), Single(v[19]),
                      Single(v[20]), Long(v[21]), b[0], b[1], b[2], b[3], b[4], b[5]);
}
std::uint32_t LibraryResourceExports::VXVInstallTargetParticleDef(const ParticleDefArgs& p) {
    // 16 words: v[0] to v[14] are floats and v[15] is the integer. With the six block pointers the
    // export takes 22 parameters, six fewer than the radial one.
    if (p.values.size() != 16) return 0;
    const auto& v = p.values;
    const auto& b = p.blocks;
    using F = const float*;
    using S = float;
    return Call<U32, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, std::int32_t, F, F, F, F, F, F>(
        Export::VXVInstallTargetParticleDef, 0u, Single(v[0]), Single(v[1]), Single(v[2]), Single(v[3]),
        Single(v[4]), Single(v[5]), Single(v[6]), Single(v[7]), Single(v[8]), Single(v[9]), Single(v[10]),
        Single(v[11]), Single(v[12]), Single(v[13]), Single(v[14]), Long(v[15]), b[0], b[1], b[2], b[3], b[4],
        b[5]);
}
std::uint32_t LibraryResourceExports::VXVInstallBloodParticleDef(const ParticleDefArgs& p) {
    // 11 words: v[0] to v[5] are floats and v[6] to v[10] integers. Only the first block goes
    // along, which makes 12 parameters.
    if (p.values.size() != 11) return 0;
    const auto& v = p.values;
    using S = float;
    using L = std::int32_t;
    // The border between floats and integers lies after v[5]. An integer word read through Single
    // would arrive as almost nothing: 5 would become about 7e-45.
    return Call<U32, S, S, S, S, S, S, L, L, L, L, L, const float*>(
        Export::VXVInstallBloodParticleDef, 0u, Single(v[0]), Single(v[1]), Single(v[2]), Single(v[3]),
        Single(v[4]), Single(v[5]), Long(v[6]), Long(v[7]), Long(v[8]), Long(v[9]), Long(v[10]), p.blocks[0]);
}

// Answers from the program's flag without reaching Bound(), so asking does not load the library.
// The calls below do not consult it themselves.
bool LibraryMazeExports::ViewStarted() {
    return Flags().RendererStarted;
}
// The size goes over by address, so Point3i has to keep the member order and sizes the library
// reads. The same holds for the cell in the calls that follow.
int LibraryMazeExports::VXVSetMazeDimensions(const Point3i& size) {
    return Call<int, const Point3i*>(Export::VXVSetMazeDimensions, 0, &size);
}
// The export takes six separate ints and not an array, so w is spread out in index order, w[0]
// first.
int LibraryMazeExports::VXVSetCellWalls(const Point3i& cell, const std::array<int, 6>& w) {
    return Call<int, const Point3i*, int, int, int, int, int, int>(Export::VXVSetCellWalls, 0, &cell, w[0],
                                                                   w[1], w[2], w[3], w[4], w[5]);
}
// Takes the same arguments in the same order as VXVSetCellWalls; only the export behind it
// differs.
int LibraryMazeExports::VXVSetCellWallsFast(const Point3i& cell, const std::array<int, 6>& w) {
    return Call<int, const Point3i*, int, int, int, int, int, int>(Export::VXVSetCellWallsFast, 0, &cell,
                                                                   w[0], w[1], w[2], w[3], w[4], w[5]);
}
// The results come back through six pointers, one to each element. Because w is zeroed first, a
// missing export gives six zeros and not the walls of the cell the caller asked about before.
int LibraryMazeExports::VXVGetCellWalls(const Point3i& cell, std::array<int, 6>& w) {
    w = {};
    return Call<int, const Point3i*, int*, int*, int*, int*, int*, int*>(
        Export::VXVGetCellWalls, 0, &cell, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
}
int LibraryMazeExports::VXVSetCellMisc(const Point3i& cell, int value, int type) {
    return Call<int, const Point3i*, int, int>(Export::VXVSetCellMisc, 0, &cell, value, type);
}
// Both outputs start at 0 for the same reason. Two zeros can therefore be real values of the cell
// or the mark of a missing export.
int LibraryMazeExports::VXVGetCellMisc(const Point3i& cell, int& value, int& type) {
    value = 0;
    type = 0;
    return Call<int, const Point3i*, int*, int*>(Export::VXVGetCellMisc, 0, &cell, &value, &type);
}
// The location goes first and by address, then the definition, then the value. 0 is also the
// answer without an export, so it cannot be relied on as the number of a placed object.
std::uint32_t LibraryObjectExports::VXVAddObject(const Location& location, std::uint32_t def, float value) {
    return Call<U32, const Location*, U32, float>(Export::VXVAddObject, 0u, &location, def, value);
}
int LibraryObjectExports::VXVRemoveObject(std::uint32_t object) {
    return Call<int, U32>(Export::VXVRemoveObject, 0, object);
}
// Writes straight into the caller's Location, where VXVGetObjectLocation copies into six floats.
// Nothing is cleared first: without the export the old values stay and the result is 0.
int LibraryObjectExports::VXVGetObjectCenterLocation(std::uint32_t object, Location& location) {
    return Call<int, U32, Location*>(Export::VXVGetObjectCenterLocation, 0, object, &location);
}
int LibraryObjectExports::VXVSetObjectScale(std::uint32_t object, float scale) {
    return Call<int, U32, float>(Export::VXVSetObjectScale, 0, object, scale);
}
int LibraryObjectExports::VXVSetMonsterGroup(std::uint32_t object, int group) {
    return Call<int, U32, int>(Export::VXVSetMonsterGroup, 0, object, group);
}
// Takes a definition, although it stands among the calls that take a placed object.
int LibraryObjectExports::VXVSetObjectDefRadius(std::uint32_t definition, float radius) {
    return Call<int, U32, float>(Export::VXVSetObjectDefRadius, 0, definition, radius);
}
int LibraryObjectExports::VXVSetObjectLocation(std::uint32_t object, const Location& location) {
    return Call<int, U32, const Location*>(Export::VXVSetObjectLocation, 0, object, &location);
}
// Shares its arguments with VXVSetObjectLocation, so mistaking one for the other compiles.
int LibraryObjectExports::VXVMonsterWalk(std::uint32_t object, const Location& location) {
    return Call<int, U32, const Location*>(Export::VXVMonsterWalk, 0, object, &location);
}
// The monster comes first and its master second, as in VXVMonsterSetMaster. Both are plain
// numbers, so the order is all that tells them apart.
int LibraryObjectExports::VXVMonsterSetPermanentMaster(std::uint32_t object, std::uint32_t master) {
    return Call<int, U32, U32>(Export::VXVMonsterSetPermanentMaster, 0, object, master);
}
// The number returned stands for the area and is what VXVImageAreaDone takes, so the caller has to
// keep it. 0 comes back when the export is missing.
std::uint32_t LibraryWindowExports::VXVImageAreaInit(float left, float top, float right, float bottom,
                                                     int texture) {
    return Call<U32, float, float, float, float, int>(Export::VXVImageAreaInit, 0u, left, top, right, bottom,
                                                      texture);
}
int LibraryWindowExports::VXVImageAreaDone(std::uint32_t area) {
    return Call<int, U32>(Export::VXVImageAreaDone, 0, area);
}
// The edges are whole numbers here and floats in VXVImageAreaInit, so values meant for one cannot
// go to the other without a conversion. The amount alone is a float.
int LibraryWindowExports::VXVBlendArea(HDC hdc, int left, int top, int right, int bottom, int flag,
                                       float amount) {
    return Call<int, HDC, int, int, int, int, int, float>(Export::VXVBlendArea, 0, hdc, left, top, right,
                                                          bottom, flag, amount);
}
// The opacity goes before the colour, as in VXVTextAreaSetColor. The colour is passed as the
// address of three floats in a row, so the array's length of 3 is part of the export's shape.
std::uint32_t LibraryWindowExports::VXVTextAreaInit(float left, float top, float right, float bottom,
                                                    float backdropOpacity,
                                                    const std::array<float, 3>& backdrop,
                                                    const std::string& font) {
    return Call<U32, float, float, float, float, float, const float*, const char*>(
        Export::VXVTextAreaInit, 0u, left, top, right, bottom, backdropOpacity, backdrop.data(),
        font.c_str());
}
int LibraryWindowExports::VXVTextAreaSetColor(std::uint32_t area, float backdropOpacity,
                                              const std::array<float, 3>& backdrop) {
    return Call<int, U32, float, const float*>(Export::VXVTextAreaSetColor, 0, area, backdropOpacity,
                                               backdrop.data());
}
// The export answers with an unsigned word, while those for setting the colour, printing and
// closing answer with an int. The return type in the shape has to follow that.
std::uint32_t LibraryWindowExports::VXVTextAreaClear(std::uint32_t area) {
    return Call<U32, U32>(Export::VXVTextAreaClear, 0u, area);
}
// The area number is the one VXVTextAreaInit gave. Text after a zero byte inside the string is not
// seen by the export.
int LibraryWindowExports::VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                                           const std::string& text) {
    return Call<int, U32, const float*, const char*>(Export::VXVTextAreaPrint, 0, area, colour.data(),
                                                     text.c_str());
}
int LibraryWindowExports::VXVTextAreaDone(std::uint32_t area) {
    return Call<int, U32>(Export::VXVTextAreaDone, 0, area);
}
HWND LibraryViewExports::VXVGetHWND() {
    return Call<HWND>(Export::VXVGetHWND, HWND{});
}
int LibraryViewExports::VXVPause(int on) {
    return Call<int, int>(Export::VXVPause, 0, on);
}
// Gives 0.0f when the export is missing, so a caller that divides by the rate has to test it
// first.
float LibraryViewExports::VXVGetFps() {
    return Call<float>(Export::VXVGetFps, 0.0f);
}
int LibraryObjectExports::VXVAnimate(std::uint32_t object, float value) {
    return Call<int, U32, float>(Export::VXVAnimate, 0, object, value);
}
int LibraryObjectExports::VXVMonsterAction(std::uint32_t object, int action) {
    return Call<int, U32, int>(Export::VXVMonsterAction, 0, object, action);
}
int LibraryObjectExports::VXVSetMonsterMode(std::uint32_t object, int mode) {
    return Call<int, U32, int>(Export::VXVSetMonsterMode, 0, object, mode);
}
// The address of x stands for a whole point, so x, y and z have to stay next to each other and in
// this order in Vec3. A member put between them would be read as a coordinate.
int LibraryMazeExports::VXVCheckLineOfSight(const Vec3& from, const Vec3& to) {
    return Call<int, const float*, const float*>(Export::VXVCheckLineOfSight, 0, &from.x, &to.x);
}
int LibraryMazeExports::VXVCheckObjectInView(std::uint32_t object) {
    return Call<int, U32>(Export::VXVCheckObjectInView, 0, object);
}
void LibraryMazeExports::VXVSetCameraPos(const Location& location) {
    Call<int, const Location*>(Export::VXVSetCameraPos, 0, &location);
}
// The export writes into out and also returns a pointer, which is ignored. Returning out by value
// gives the caller a copy of its own and no address inside the library.
Location LibraryMazeExports::VXVGetCameraPos() {
    Location out;
    Call<Location*, Location*>(Export::VXVGetCameraPos, static_cast<Location*>(nullptr), &out);
    return out;
}
int LibraryObjectExports::VXVMonsterSetMaster(std::uint32_t object, std::uint32_t master) {
    return Call<int, U32, U32>(Export::VXVMonsterSetMaster, 0, object, master);
}
// The position and direction pointers are handed on as given, a null included; nothing is put in
// their place here.
std::uint32_t LibraryEffectExports::VXVAddRadialParticles(std::uint32_t def, float v1, float v2, float v3,
                                                          const Vec3* position, const Vec3* direction) {
    return Call<U32, U32, float, float, float, const Vec3*, const Vec3*>(
        Export::VXVAddRadialParticles, 0u, def, v1, v2, v3, position, direction);
}
// Differs from the radial call in shape: two values instead of three, and a target point where the
// other has a direction.
std::uint32_t LibraryEffectExports::VXVAddTargetParticles(std::uint32_t def, float v1, float v2,
                                                          const Vec3* position, const Vec3* target) {
    return Call<U32, U32, float, float, const Vec3*, const Vec3*>(Export::VXVAddTargetParticles, 0u, def, v1,
                                                                  v2, position, target);
}
std::uint32_t LibraryEffectExports::VXVAddBloodParticles(std::uint32_t def, float v1, float v2, float v3,
                                                         const Vec3* position) {
    return Call<U32, U32, float, float, float, const Vec3*>(Export::VXVAddBloodParticles, 0u, def, v1, v2, v3,
                                                            position);
}
// The particle system comes first and the object second, and the same goes for the target call
// below. Nothing but the order tells the two numbers apart.
int LibraryEffectExports::VXVSetParticleSourceObj(std::uint32_t system, std::uint32_t object) {
    return Call<int, U32, U32>(Export::VXVSetParticleSourceObj, 0, system, object);
}
int LibraryEffectExports::VXVSetParticleTargetObj(std::uint32_t system, std::uint32_t object) {
    return Call<int, U32, U32>(Export::VXVSetParticleTargetObj, 0, system, object);
}
int LibraryEffectExports::VXVRemoveParticlesCell(const Point3i& cell) {
    return Call<int, const Point3i*>(Export::VXVRemoveParticlesCell, 0, &cell);
}
void LibraryWindowExports::VXVSetAutomapCursor(int on) {
    Call<int, int>(Export::VXVSetAutomapCursor, 0, on);
}
// Takes a pointer where the maze calls take a reference, so a null cell can be given and reaches
// the export as null.
void LibraryWindowExports::VXVSetAutomapPos(const Point3i* cell) {
    Call<int, const Point3i*>(Export::VXVSetAutomapPos, 0, cell);
}
void LibraryWindowExports::VXVAdjustAutomapPosPixels(int dx, int dy) {
    Call<int, int, int>(Export::VXVAdjustAutomapPosPixels, 0, dx, dy);
}

// One object, built at the first use and shared from then on. The renderer library itself is
// loaded later or earlier than this, whenever a call first reaches Bound().
RendererLibraryExports& RendererLibrary() {
    // not game state: the library's exports
    static RendererLibraryExports library;
    return library;
}

int LibraryMazeExports::VXVMovePlayer(int code) {
    return Call<int, int>(Export::VXVMovePlayer, 0, code);
}
int LibraryMazeExports::VXVInstantaneous() {
    return Call<int>(Export::VXVInstantaneous, 0);
}
int LibraryMazeExports::VXVPrepareFirstFrame(const Location& at) {
    return Call<int, const Location*>(Export::VXVPrepareFirstFrame, 0, &at);
}
// The turn rate comes before the move rate. Both are floats, so the compiler accepts them in the
// wrong order.
int LibraryMazeExports::VXVSetCameraSpeed(float turnRate, float moveRate) {
    return Call<int, float, float>(Export::VXVSetCameraSpeed, 0, turnRate, moveRate);
}
int LibraryMazeExports::VXVSetCameraHeightOverride(float height, float sway) {
    return Call<int, float, float>(Export::VXVSetCameraHeightOverride, 0, height, sway);
}
int LibraryMazeExports::VXVAction(int type, int flag) {
    return Call<int, int, int>(Export::VXVAction, 0, type, flag);
}
int LibraryMazeExports::VXVSetTorchRange(int cells) {
    return Call<int, int>(Export::VXVSetTorchRange, 0, cells);
}
// The export gets only the address of the first of three floats, with no length, so the array must
// not become shorter.
int LibraryMazeExports::VXVSetTorchColor(const std::array<float, 3>& colour) {
    return Call<int, const float*>(Export::VXVSetTorchColor, 0, colour.data());
}
int LibraryMazeExports::VXVSetLightSensitivity(float value) {
    return Call<int, float>(Export::VXVSetLightSensitivity, 0, value);
}
// The colour goes by address and the two times by value, fading in before fading out.
int LibraryMazeExports::VXVAmbientLightEffect(const std::array<float, 3>& colour, float fadeIn,
                                              float fadeOut) {
    return Call<int, const float*, float, float>(Export::VXVAmbientLightEffect, 0, colour.data(), fadeIn,
                                                 fadeOut);
}
// The side is a whole number and the duration a true float; a duration given as 1 is converted to
// 1.0f before the call.
int LibraryMazeExports::VXVOpenDoor(const Point3i& cell, int side, float duration) {
    return Call<int, const Point3i*, int, float>(Export::VXVOpenDoor, 0, &cell, side, duration);
}
// Has the same shape as VXVOpenDoor, so a change to the arguments of one shows what the other
// would need.
int LibraryMazeExports::VXVCloseDoor(const Point3i& cell, int side, float duration) {
    return Call<int, const Point3i*, int, float>(Export::VXVCloseDoor, 0, &cell, side, duration);
}

} // namespace vx
