/*
 * Builds particle definitions from the client's plain numbers and manages how long their handles
 * live. Each install function checks its input first, then creates a definition, fills it and
 * passes it to Enter, which issues the handle and stores the owning reference in ParticleDefList.
 * Birth, middle and death values become polynomial coefficients here, so a particle's look at any
 * age is a cheap evaluation. Removal and ReleaseParticleDefs revoke handles and drop the list's
 * references, while other holders of a reference keep their definition alive.
 */
#include "view/effects/particle_defs.hpp"

#include "view/engine/asset_registry.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"

#include <algorithm>
#include <cmath>

namespace vxv {
namespace {

// Scales alpha along with the colour and does not clamp, as curve coefficients may be negative or
// above 1.
Colour Scale(const Colour& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

Colour Add(const Colour& a, const Colour& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Rounds to the nearest byte and saturates: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and so
// 255. The negated test also sends NaN to 0, which matters because converting NaN to an integer is
// undefined.
std::uint8_t PackComponent(float v) {
    const float scaled = std::round(v * 255.0f);
    if (!(scaled > 0)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

// The list's reference keeps the definition; the client gets its handle.
std::uint32_t Enter(RefHandle<ParticleDef> def) {
    // Without a handle the client could never name the definition, so it is not listed; the
    // reference held by the parameter then goes away on return.
    const std::uint32_t handle = Handles().Issue(*def, HandleKind::ParticleDef);
    if (handle == 0) return 0;
    ParticleDefList().push_back(std::move(def));
    return handle;
}

bool SizesUsable(float a, float b, float c) {
    // Written so that a NaN fails too.
    if (a > 0 && b > 0 && c > 0) return true;
    ErrorBox("particles are infinitessimal!");
    return false;
}

// A colour crosses the library's boundary as four Singles: red, green, blue, alpha.
Colour ColourFromBlock(const float* block) {
    return {block[0], block[1], block[2], block[3]};
}

// Has to run before ColourFromBlock, which reads through the pointers unchecked. It stops at the
// first null, so one bad call raises a single message.
bool ColoursGiven(std::initializer_list<const float*> colours) {
    for (const float* c : colours)
        if (!c) {
            ErrorBox("particle colour missing!");
            return false;
        }
    return true;
}

// The sizes and curves shared by the radial and target kinds.
void SetLook(ParticleDef& def, float s0, float s1, float s2, float sizeJitter, float j0, float j1, float j2,
             const float* c0, const float* c1, const float* c2, const float* d0, const float* d1,
             const float* d2) {
    // Sizes come in as full widths and are kept as half sizes. Widths 0.2, 0.4, 0.2 become 0.1,
    // 0.2, 0.1, and the collision radius is half the largest width, 0.2, whatever the particle's
    // age.
    def.size = MakeScalarCurve(s0 / 2, s1 / 2, s2 / 2);
    def.collisionRadius = std::max({s0, s1, s2}) / 2;
    def.sizeJitter = sizeJitter;
    def.positionJitter = MakeScalarCurve(j0, j1, j2);
    def.colour = MakeColourCurve(ColourFromBlock(c0), ColourFromBlock(c1), ColourFromBlock(c2));
    def.colourSpread = MakeColourCurve(ColourFromBlock(d0), ColourFromBlock(d1), ColourFromBlock(d2));
}

} // namespace

// Evaluates each channel in nested form, as ScalarCurve::At does. The result is not clamped and
// can leave 0 to 1 between the given points; PackColour clamps when it packs.
Colour ColourCurve::At(float t) const {
    return {c0.r + t * (c1.r + t * c2.r), c0.g + t * (c1.g + t * c2.g), c0.b + t * (c1.b + t * c2.b),
            c0.a + t * (c1.a + t * c2.a)};
}

// Solves c0 = b, c0 + c1/2 + c2/4 = m and c0 + c1 + c2 = d. For 1, 2, 1 this gives 1, 4, -4, and
// at t = 0.5 the curve yields 1 + 0.5 * (4 - 2) = 2. Three equal values give c1 = c2 = 0, a
// constant.
ScalarCurve MakeScalarCurve(float b, float m, float d) {
    return {b, -3 * b + 4 * m - d, 2 * b - 4 * m + 2 * d};
}

// The same solution as MakeScalarCurve, applied to all four channels; the two must stay in step.
ColourCurve MakeColourCurve(const Colour& b, const Colour& m, const Colour& d) {
    return {b, Add(Add(Scale(b, -3), Scale(m, 4)), Scale(d, -1)),
            Add(Add(Scale(b, 2), Scale(m, -4)), Scale(d, 2))};
}

// Each byte is widened to 32 bits before its shift, so the alpha byte does not run into a sign
// bit. Opaque red packs to 0xFFFF0000.
std::uint32_t PackColour(const Colour& c) {
    return std::uint32_t{PackComponent(c.a)} << 24 | std::uint32_t{PackComponent(c.r)} << 16 |
           std::uint32_t{PackComponent(c.g)} << 8 | PackComponent(c.b);
}

ParticleDef::ParticleDef(ParticleKind kind) : kind_(kind) {
    const Colour one{1, 1, 1, 1}, spread{0, 0, 0, 1};
    colour = ColourCurve{one, one, one};
    colourSpread = ColourCurve{spread, spread, spread};
}

// Never destroyed, so no definition or texture reference is dropped by static destruction at exit;
// ReleaseParticleDefs is what empties it.
std::vector<RefHandle<ParticleDef>>& ParticleDefList() {
    static std::vector<RefHandle<ParticleDef>>& list = *new std::vector<RefHandle<ParticleDef>>;
    return list;
}

// The pointer carries no reference of its own. Whoever keeps it beyond the current call should
// take a RefHandle, since removal can destroy the definition.
ParticleDef* ResolveParticleDef(std::uint32_t handle) {
    return handle ? Handles().Resolve<ParticleDef>(handle, HandleKind::ParticleDef) : nullptr;
}

void ReleaseParticleDefs() {
    // The list is emptied before any handle is revoked or definition let go, so code reached from
    // there finds no half-released entries. The references themselves drop when the local list
    // goes out of scope, after the loop has finished with each definition.
    auto list = std::move(ParticleDefList());
    ParticleDefList().clear();
    // The client's handles end with the list, also for definitions a system still uses.
    for (const auto& def : list)
        if (def->BoundaryHandle()) Handles().Revoke(def->BoundaryHandle());
}

// Hooks the release function into the scene's table, so the view can empty the list through that
// pointer.
void InstallParticleDefScene() {
    Scene().releaseParticleDefs = &ReleaseParticleDefs;
}

} // namespace vxv

using namespace vxv;

extern "C" {

// Every check comes before the definition is created, so a rejected call leaves neither a handle
// nor a list entry behind. The handle passes through GuardExport as an int and is cast back, which
// keeps its bits even when the top one is set.
std::uint32_t VXVInstallRadialParticleDef(float spawnRadius, float fall, float attraction, float swirl,
                                          float speedMin, float speedMax, float lifeMin, float lifeMax,
                                          float spinMin, float spinMax, float bounce, float s0, float s1,
                                          float s2, float sizeJitter, float j0, float j1, float j2, float t0,
                                          float t1, float t2, int textureIndex, const float* c0,
                                          const float* c1, const float* c2, const float* d0, const float* d1,
                                          const float* d2) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        // The view is tested first, so a call without one returns 0 without raising the size
        // message.
        if (!CurrentView() || !SizesUsable(s0, s1, s2)) return 0;
        GraphRef<GraphMaterial> texture = GetTableTexture(textureIndex);
        if (!texture) return int(ErrorBox(FormatString("particle texture %d not found!", textureIndex)));
        if (!ColoursGiven({c0, c1, c2, d0, d1, d2})) return 0;
        RefHandle<ParticleDef> def(new ParticleDef(ParticleKind::Radial));
        def->spawnRadius = spawnRadius;
        def->fall = fall;
        def->attraction = attraction;
        def->swirl = swirl;
        def->speedMin = speedMin;
        def->speedMax = speedMax;
        def->lifeMin = lifeMin;
        def->lifeMax = lifeMax;
        def->spinMin = spinMin;
        def->spinMax = spinMax;
        def->bounce = bounce;
        def->turbulence = MakeScalarCurve(t0, t1, t2);
        def->texture = std::move(texture);
        SetLook(*def, s0, s1, s2, sizeJitter, j0, j1, j2, c0, c1, c2, d0, d1, d2);
        return static_cast<int>(Enter(std::move(def)));
    }));
}

// Takes no speeds, fall or bounce, so those fields keep the defaults of the class.
std::uint32_t VXVInstallTargetParticleDef(float startSpread, float middleSpread, float endSpread, float swirl,
                                          float lifeMin, float lifeMax, float spinMin, float spinMax,
                                          float s0, float s1, float s2, float sizeJitter, float j0, float j1,
                                          float j2, int textureIndex, const float* c0, const float* c1,
                                          const float* c2, const float* d0, const float* d1,
                                          const float* d2) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        if (!CurrentView() || !SizesUsable(s0, s1, s2)) return 0;
        GraphRef<GraphMaterial> texture = GetTableTexture(textureIndex);
        if (!texture) return int(ErrorBox(FormatString("particle texture %d not found!", textureIndex)));
        if (!ColoursGiven({c0, c1, c2, d0, d1, d2})) return 0;
        RefHandle<ParticleDef> def(new ParticleDef(ParticleKind::Target));
        // The start spread shares the spawnRadius field with the other kinds; just the middle and
        // end spreads have fields of their own.
        def->spawnRadius = startSpread;
        def->middleSpread = middleSpread;
        def->endSpread = endSpread;
        def->swirl = swirl;
        def->lifeMin = lifeMin;
        def->lifeMax = lifeMax;
        def->spinMin = spinMin;
        def->spinMax = spinMax;
        def->texture = std::move(texture);
        SetLook(*def, s0, s1, s2, sizeJitter, j0, j1, j2, c0, c1, c2, d0, d1, d2);
        return static_cast<int>(Enter(std::move(def)));
    }));
}

std::uint32_t VXVInstallBloodParticleDef(float spawnRadius, float speedMin, float speedMax, float dropletSize,
                                         float lifeMin, float lifeMax, int spurt, int splat1, int splat2,
                                         int drip1, int drip2, const float* colour) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        if (!CurrentView()) return 0;
        struct Wanted {
            int index;
            const char* message;
        };
        // The order matters: textures[] is filled by the same index and handed out by position
        // further down, 0 to the droplets, 1 and 2 to the splats, 3 and 4 to the drips.
        const Wanted wanted[5] = {{spurt, "particle spurt texture %d not found!"},
                                  {splat1, "particle splat texture %d not found!"},
                                  {splat2, "particle splat texture %d not found!"},
                                  {drip1, "particle drip texture %d not found!"},
                                  {drip2, "particle drip texture %d not found!"}};
        GraphRef<GraphMaterial> textures[5];
        // All five must be found. On a miss the references already taken are released as the array
        // goes out of scope.
        for (int i = 0; i < 5; ++i) {
            textures[i] = GetTableTexture(wanted[i].index);
            if (!textures[i]) return int(ErrorBox(FormatString(wanted[i].message, wanted[i].index)));
        }
        if (!ColoursGiven({colour})) return 0;
        RefHandle<ParticleDef> def(new ParticleDef(ParticleKind::Blood));
        def->spawnRadius = spawnRadius;
        def->speedMin = speedMin;
        def->speedMax = speedMax;
        // Coefficients are written directly: c1 and c2 of 0 give a constant size. The droplet size
        // is used as it comes, not halved as in SetLook.
        def->size = ScalarCurve{dropletSize, 0, 0};
        def->collisionRadius = dropletSize;
        def->lifeMin = lifeMin;
        def->lifeMax = lifeMax;
        def->fall = 0.8f;
        def->texture = std::move(textures[0]);
        def->splat[0] = std::move(textures[1]);
        def->splat[1] = std::move(textures[2]);
        def->drip[0] = std::move(textures[3]);
        def->drip[1] = std::move(textures[4]);
        Colour dead = ColourFromBlock(colour);
        dead.a = 0;
        // Colour stays put while alpha falls to 0 at death. For alpha 1 the coefficients are 1, 1,
        // -2: it is 1.125 at t = 0.25, which packs as 255, back to 1 at 0.5, 0.625 at 0.75 and 0
        // at the end.
        def->colour = MakeColourCurve(ColourFromBlock(colour), ColourFromBlock(colour), dead);
        const Colour spread{0, 0, 0, 1};
        // These are coefficients, not birth, middle and death values; the two empty colours make
        // the spread constant over the whole life.
        def->colourSpread = ColourCurve{spread, Colour{}, Colour{}};
        return static_cast<int>(Enter(std::move(def)));
    }));
}

// Returns 1 when the definition was removed and 0 when the handle is zero, does not resolve or its
// definition is no longer in the list.
int VXVRemoveParticleDef(std::uint32_t definition) {
    return GuardExport([&] {
        ParticleDef* def = ResolveParticleDef(definition);
        if (!def) return 0;
        auto& list = ParticleDefList();
        auto it = std::find_if(list.begin(), list.end(), [def](const auto& d) { return d.get() == def; });
        if (it == list.end()) return 0;
        // The client gave the definition up: its handle ends here, while systems that
        // use it keep running on their own reference.
        Handles().Revoke(definition);
        // Comes last because it may drop the final reference and destroy the definition; def must
        // not be used after it.
        list.erase(it);
        return 1;
    });
}

} // extern "C"
