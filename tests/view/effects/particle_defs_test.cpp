// Particle definitions: the curves through birth, mid-life and death, colour packing,
// the three install exports with their refusals and messages, and removal.
#include "tests/view/effects/particle_fixture.hpp"
#include "view/engine/handle_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vxv;
using vxvtest::ParticleView;

namespace {

// Checks how particle definitions are built, refused, listed and dropped. Two plain tests work on
// curves and packed colours alone, and the others use ParticleView, where an install export
// returns a handle that ResolveParticleDef turns back into an entry of ParticleDefList. A test
// calls StartBox before it installs, because without a view an install returns 0. Refusals also
// leave text in errors.texts, which the table loops clear before each call so that exactly one
// message is compared.
TEST(ParticleCurves, PassThroughTheirThreeValues) {
    const float cases[][3] = {
        {0.1f, 0.2f, 0.1f}, {1, 0, 1}, {0, 0.5f, 1}, {-2, 3, 7}, {0.005f, 0.005f, 0.005f}};
    for (const auto& c : cases) {
        const ScalarCurve curve = MakeScalarCurve(c[0], c[1], c[2]);
        EXPECT_NEAR(curve.At(0), c[0], 1e-6f);
        EXPECT_NEAR(curve.At(0.5f), c[1], 1e-6f);
        EXPECT_NEAR(curve.At(1), c[2], 1e-6f);
    }
    // The curve is c0 + c1 t + c2 t², so values b, m and d give c0 = b, c1 = 4m - 3b - d and c2 =
    // 2b + 2d - 4m. Here c1 = 0.8 - 0.3 - 0.1 = 0.4 and c2 = 0.2 + 0.2 - 0.8 = -0.4.
    const ScalarCurve half = MakeScalarCurve(0.1f, 0.2f, 0.1f);
    EXPECT_NEAR(half.c0, 0.1f, 1e-7f);
    EXPECT_NEAR(half.c1, 0.4f, 1e-7f);
    EXPECT_NEAR(half.c2, -0.4f, 1e-7f);

    // Each component runs on its own curve, so green can peak at mid-life while alpha falls evenly
    // through 1, 0.5 and 0.
    const ColourCurve colour = MakeColourCurve({1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0});
    const Colour mid = colour.At(0.5f), end = colour.At(1);
    EXPECT_NEAR(mid.g, 1, 1e-6f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-6f);
    EXPECT_NEAR(end.b, 1, 1e-6f);
    EXPECT_NEAR(end.r, 0, 1e-6f);
}

// The packed order from the top byte down is alpha, red, green, blue. 0.5 scales to 127.5 and
// rounds to 0x80, 0.25 to 63.75 and 0x40, and 0.002 to 0.51 and 1, where cutting off would give 0.
// Components outside 0 to 1 are clamped, and a NaN component packs as 0.
TEST(ParticleCurves, PackedColoursRoundAndClampEachComponent) {
    const struct {
        Colour colour;
        std::uint32_t packed;
    } cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFF},
        {{0, 0, 0, 0}, 0x00000000},
        {{1, 0.5f, 0.25f, 0.5f}, 0x80FF8040},
        {{2, -1, 0.002f, 1.5f}, 0xFFFF0001},
        {{std::nanf(""), 0, 0, 1}, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackColour(c.colour), c.packed);
}

TEST_F(ParticleView, ARadialDefinitionKeepsHalfItsSizesAndTheLargestAsItsRadius) {
    StartBox();
    const float white[4]{1, 1, 1, 1}, grey[4]{0.5f, 0.5f, 0.5f, 1}, spread[4]{0.1f, 0, 0, 0};
    const std::uint32_t h = VXVInstallRadialParticleDef(0.3f, 2, 0.7f, 0.25f, 0.1f, 0.4f, 2, 3, -1, 1, -0.5f,
                                                        0.2f, 0.4f, 0.2f, 0.01f, 0, 0.1f, 0, 1, 2, 3, 2,
                                                        white, grey, white, spread, spread, spread);
    ASSERT_NE(h, 0u);
    const ParticleDef* def = ResolveParticleDef(h);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Kind(), ParticleKind::Radial);
    // The export takes full sizes 0.2, 0.4, 0.2 and the curve is made from their halves 0.1, 0.2,
    // 0.1, which gives these coefficients.
    EXPECT_NEAR(def->size.c0, 0.1f, 1e-7f);
    EXPECT_NEAR(def->size.c1, 0.4f, 1e-7f);
    EXPECT_NEAR(def->size.c2, -0.4f, 1e-7f);
    // The largest half size, reached at mid-life, so the radius covers the particle at its widest.
    EXPECT_FLOAT_EQ(def->collisionRadius, 0.2f);
    EXPECT_FLOAT_EQ(def->spawnRadius, 0.3f);
    EXPECT_FLOAT_EQ(def->fall, 2);
    EXPECT_FLOAT_EQ(def->attraction, 0.7f);
    EXPECT_FLOAT_EQ(def->swirl, 0.25f);
    EXPECT_FLOAT_EQ(def->bounce, -0.5f);
    EXPECT_NEAR(def->turbulence.At(0.5f), 2, 1e-6f);
    EXPECT_NEAR(def->colour.At(0.5f).r, 0.5f, 1e-6f);
    EXPECT_NEAR(def->colourSpread.At(1).r, 0.1f, 1e-6f);
    EXPECT_TRUE(def->texture);
    EXPECT_EQ(ParticleDefList().size(), 1u);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ParticleView, TargetAndBloodDefinitionsKeepTheirOwnFields) {
    StartBox();
    const float white[4]{1, 1, 1, 1}, red[4]{0.8f, 0, 0, 1};
    const std::uint32_t target =
        VXVInstallTargetParticleDef(0.05f, 0.3f, 0.4f, 1, 1, 2, 0, 0, 0.1f, 0.1f, 0.1f, 0, 0, 0, 0, 1, white,
                                    white, white, white, white, white);
    ASSERT_NE(target, 0u);
    const ParticleDef& t = *ResolveParticleDef(target);
    EXPECT_EQ(t.Kind(), ParticleKind::Target);
    EXPECT_FLOAT_EQ(t.spawnRadius, 0.05f);
    EXPECT_FLOAT_EQ(t.middleSpread, 0.3f);
    EXPECT_FLOAT_EQ(t.endSpread, 0.4f);
    EXPECT_FLOAT_EQ(t.fall, 1.0f); // defaults it does not use
    EXPECT_FLOAT_EQ(t.bounce, 0.5f);

    const std::uint32_t blood = VXVInstallBloodParticleDef(0.1f, 0.2f, 0.3f, 0.02f, 4, 5, 1, 2, 3, 3, 2, red);
    ASSERT_NE(blood, 0u);
    const ParticleDef& b = *ResolveParticleDef(blood);
    EXPECT_EQ(b.Kind(), ParticleKind::Blood);
    EXPECT_FLOAT_EQ(b.fall, 0.8f);
    // Blood has one size for its whole life, so the curve is flat and any time gives the same
    // value.
    EXPECT_FLOAT_EQ(b.size.At(0.7f), 0.02f); // not halved
    EXPECT_FLOAT_EQ(b.collisionRadius, 0.02f);
    // Alpha holds at 1 until mid-life and reaches 0 at death while red stays at 0.8, so blood
    // fades out without changing its hue.
    EXPECT_NEAR(b.colour.At(0.5f).a, 1, 1e-6f);
    EXPECT_NEAR(b.colour.At(1).a, 0, 1e-6f);
    EXPECT_NEAR(b.colour.At(1).r, 0.8f, 1e-6f);
    EXPECT_TRUE(b.splat[0] && b.splat[1] && b.drip[0] && b.drip[1]);
    EXPECT_EQ(ParticleDefList().size(), 2u);
}

TEST_F(ParticleView, InstallsAreRefusedWithTheirMessages) {
    StartBox();
    const float c[4]{1, 1, 1, 1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float sizes[3];
        int texture;
        bool colours;
        const char* message;
    } cases[] = {
        {{0, 0.1f, 0.1f}, 1, true, "particles are infinitessimal!"},
        {{0.1f, -0.1f, 0.1f}, 1, true, "particles are infinitessimal!"},
        {{0.1f, 0.1f, nan}, 1, true, "particles are infinitessimal!"},
        {{0, 0.1f, 0.1f}, 9, true, "particles are infinitessimal!"}, // the texture is not looked up
        {{0.1f, 0.1f, 0.1f}, 0, true, "particle texture 0 not found!"},
        {{0.1f, 0.1f, 0.1f}, 9, true, "particle texture 9 not found!"},
        {{0.1f, 0.1f, 0.1f}, 1, false, "particle colour missing!"},
    };
    // Both exports run through the same table, since they share the checks and the texts. A size
    // must be above 0, which also turns away NaN, and one bad size of the three is enough.
    for (const auto& k : cases) {
        // The null goes to a different colour argument in each call, the third for radial and the
        // fourth for target, while the other colours stay valid.
        const float* p = k.colours ? c : nullptr;
        errors.texts.clear();
        EXPECT_EQ(VXVInstallRadialParticleDef(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, k.sizes[0], k.sizes[1],
                                              k.sizes[2], 0, 0, 0, 0, 0, 0, 0, k.texture, c, c, p, c, c, c),
                  0u);
        EXPECT_EQ(errors.texts, std::vector<std::string>{k.message});
        errors.texts.clear();
        EXPECT_EQ(VXVInstallTargetParticleDef(0, 0, 0, 0, 1, 1, 0, 0, k.sizes[0], k.sizes[1], k.sizes[2], 0,
                                              0, 0, 0, k.texture, c, c, c, p, c, c),
                  0u);
        EXPECT_EQ(errors.texts, std::vector<std::string>{k.message});
    }
    EXPECT_TRUE(ParticleDefList().empty());
}

TEST_F(ParticleView, ABloodInstallNamesTheFirstMissingTexture) {
    StartBox();
    const float red[4]{1, 0, 0, 1};
    const struct {
        int textures[5];
        const char* message;
    } cases[] = {
        {{7, 2, 3, 2, 3}, "particle spurt texture 7 not found!"},
        {{1, 0, 3, 2, 3}, "particle splat texture 0 not found!"},
        {{1, 2, 8, 2, 9}, "particle splat texture 8 not found!"},
        {{1, 2, 3, 6, 3}, "particle drip texture 6 not found!"},
        {{1, 2, 3, 2, 5}, "particle drip texture 5 not found!"},
    };
    // The textures are looked up in argument order and the first failure ends the install. With 1,
    // 2, 8, 2, 9 the message names 8, and 9 is not reported.
    for (const auto& k : cases) {
        errors.texts.clear();
        const int* t = k.textures;
        EXPECT_EQ(VXVInstallBloodParticleDef(0, 0, 0, 0, 1, 1, t[0], t[1], t[2], t[3], t[4], red), 0u);
        EXPECT_EQ(errors.texts, std::vector<std::string>{k.message});
    }
    // No size check for blood.
    EXPECT_NE(VXVInstallBloodParticleDef(0, 0, 0, 0, 1, 1, 1, 2, 3, 2, 3, red), 0u);
}

// SetUp does not open a view, and StartBox is left out here on purpose. The installs then return 0
// without a message, unlike the refusals above.
TEST_F(ParticleView, WithoutAViewNothingIsInstalledAndNothingShown) {
    EXPECT_EQ(Radial(), 0u);
    EXPECT_EQ(Target(), 0u);
    EXPECT_EQ(Blood(), 0u);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(VXVRemoveParticleDef(0), 0);
}

TEST_F(ParticleView, ARemovedDefinitionIsRefusedWhileItsSystemsRunOn) {
    StartBox();
    const std::uint32_t a = Radial(), b = Radial();
    ASSERT_NE(a, 0u);
    const Vec3 at{1, 0, 1};
    // A duration of -1 runs for ever, so the system is still emitting when its definition is
    // removed.
    const std::uint32_t running = VXVAddRadialParticles(a, 20, -1, -1, &at, nullptr);
    ASSERT_NE(running, 0u);
    EXPECT_EQ(VXVRemoveParticleDef(a), 1);
    // A second removal finds nothing under the handle and returns 0, leaving the list alone.
    EXPECT_EQ(VXVRemoveParticleDef(a), 0);
    EXPECT_EQ(ParticleDefList().size(), 1u);
    EXPECT_EQ(ParticleDefList().front().get(), ResolveParticleDef(b));
    EXPECT_EQ(VXVAddRadialParticles(a, 20, 1, -1, &at, nullptr), 0u);
    ParticleSystem& system = System(running);
    // The removed definition must outlive its list entry for as long as a system uses it. This
    // update emits from it after the removal.
    system.Update(0.1f);
    EXPECT_GT(system.particles.size(), 0u);
    EXPECT_EQ(VXVRemoveParticleDef(0), 0);
}

TEST_F(ParticleView, TheViewsEndDropsTheListAndEndsTheHandles) {
    StartBox();
    const std::uint32_t a = Radial();
    ASSERT_NE(a, 0u);
    VXVDone();
    EXPECT_TRUE(ParticleDefList().empty());
    // Looking up a handle after VXVDone has to give null and not a pointer to a definition that is
    // gone.
    EXPECT_EQ(ResolveParticleDef(a), nullptr);
}

} // namespace
