// Particle systems in a box of cells on the recording driver: the kinds the Add
// exports make, emission counts over time, motion and bounces with scripted random
// numbers, blood drips and splats, the mesh of a frame, and handles that end.
#include "tests/view/effects/particle_fixture.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/objects/object_instance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vxv;
using vxvtest::ParticleView;

namespace {

// Drives particle systems through the Add exports and then steps them by hand with chosen time
// steps, so that counts and positions can be worked out in advance. An export returns a handle,
// System resolves it, and Update emits and moves the records held in the system's vectors.
// StepParticle and StepDroplet are also called directly on single records, with scripted draws
// where chance matters. Cells are centred on whole coordinates and reach 0.5 to each side, and y
// grows downward, so a floor lies at +0.5. Later tests go through Frame and the driver log, and
// the last ones end or move systems and check handles and cells.
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Opens the box before each test, so a test body can install and add at once.
class Particles : public ParticleView {
  protected:
    void SetUp() override {
        ParticleView::SetUp();
        StartBox();
    }
    // With cone -1 and no axis this makes the plain radial kind. The position is taken by value so
    // that its address can be handed to the export.
    std::uint32_t AddRadial(std::uint32_t def, float rate, float duration, Vec3 at = {1, 0, 2}) {
        return VXVAddRadialParticles(def, rate, duration, -1, &at, nullptr);
    }
};

TEST_F(Particles, TheAddExportsStoreRateAndDurationAndRefuseWhatTheyCannotPlace) {
    const std::uint32_t def = Radial();
    // Cell 0 begins at x = -0.5, so -0.6 lies just outside the box.
    const Vec3 outside{-0.6f, 0, 1}, inside{1, 0, 1};
    EXPECT_EQ(VXVAddRadialParticles(0, 20, 1, -1, &inside, nullptr), 0u);
    EXPECT_EQ(VXVAddRadialParticles(def, 20, 1, -1, &outside, nullptr), 0u);
    EXPECT_EQ(VXVAddTargetParticles(def, 20, 1, &outside, nullptr), 0u);
    EXPECT_EQ(VXVAddBloodParticles(def, 20, 1, -1, &inside), 0u); // not a blood definition
    const struct {
        float rate, duration, storedRate, storedDuration;
    } cases[] = {{20, 1, 20, 1}, {0, 0, 0.01f, 0.01f}, {-3, -5, 0.01f, -1}, {0.5f, 0.005f, 0.5f, 0.01f}};
    // A rate below 0.01 is raised to 0.01, and so is a duration from 0 up to 0.01. A negative
    // duration means for ever and is stored as -1, whatever its size.
    for (const auto& c : cases) {
        const std::uint32_t h = VXVAddRadialParticles(def, c.rate, c.duration, -1, &inside, nullptr);
        ASSERT_NE(h, 0u);
        EXPECT_FLOAT_EQ(System(h).rate, c.storedRate);
        EXPECT_FLOAT_EQ(System(h).duration, c.storedDuration);
        EXPECT_TRUE(CellHolds(1, 1, h));
    }
    // A null position is the maze's first cell.
    const std::uint32_t origin = VXVAddRadialParticles(def, 1, 1, -1, nullptr, nullptr);
    ASSERT_NE(origin, 0u);
    EXPECT_TRUE(CellHolds(0, 0, origin));
    VXVDone();
    EXPECT_EQ(VXVAddRadialParticles(def, 20, 1, -1, &inside, nullptr), 0u);
}

TEST_F(Particles, TheRadialExportPicksItsKindByAxisAndCone) {
    const std::uint32_t def = Radial();
    // The axis has length 2 to show that it is stored as a unit vector, and the zero vector has no
    // direction and counts as no axis.
    const Vec3 at{1, 0, 1}, axis{0, 0, 2}, none{0, 0, 0};
    const std::uint32_t plain = VXVAddRadialParticles(def, 1, 1, -1, &at, nullptr);
    const std::uint32_t zeroAxis = VXVAddRadialParticles(def, 1, 1, -1, &at, &none);
    const std::uint32_t given = VXVAddRadialParticles(def, 1, 1, -1, &at, &axis);
    // A cone other than -1 without an axis still makes a cone system, which draws a random unit
    // axis for itself.
    const std::uint32_t random = VXVAddRadialParticles(def, 1, 1, -0.5f, &at, nullptr);
    EXPECT_EQ(System(plain).SystemType(), SystemKind::Radial);
    EXPECT_EQ(System(zeroAxis).SystemType(), SystemKind::Radial);
    EXPECT_EQ(System(given).SystemType(), SystemKind::Cone);
    EXPECT_FLOAT_EQ(System(given).axis.z, 1);
    EXPECT_EQ(System(random).SystemType(), SystemKind::Cone);
    EXPECT_NEAR(Dot(System(random).axis, System(random).axis), 1, 1e-5f);
    EXPECT_FLOAT_EQ(System(random).cone, -0.5f);
}

TEST_F(Particles, ConeParticlesLeaveWithinSixtyDegreesOfTheAxis) {
    const std::uint32_t def = Radial();
    const Vec3 at{1, 0, 2}, axis{1, 0, 1};
    ParticleSystem& s = System(VXVAddRadialParticles(def, 2000, 1, -1, &at, &axis));
    // The count is int(2000 * 0.05 + 1) = 101, the 1 being the particle due at time zero.
    s.Update(0.05f); // emits 101, the first of them without a step
    ASSERT_EQ(s.particles.size(), 101u);
    const Particle& first = s.particles.front();
    // The dot product with the unit axis is the speed times the cosine of the angle, and the
    // cosine of 60 degrees is 0.5. The speed is 0.1 because the fixture gives 0.1 for both speed
    // limits.
    EXPECT_GT(Dot(first.velocity, s.axis), 0.5f * std::sqrt(Dot(first.velocity, first.velocity)));
    EXPECT_NEAR(std::sqrt(Dot(first.velocity, first.velocity)), 0.1f, 1e-5f);
    for (const Particle& p : s.particles)
        EXPECT_GT(Dot(p.velocity, s.axis), 0) << "within the cone, before any bounce";
}

TEST_F(Particles, ABoundedRadialSystemEmitsItsCountThenWaitsForItsParticles) {
    ParticleSystem& s = System(AddRadial(Radial(0, 0.5f, 1.5f), 20, 1));
    s.Update(0.02f);
    EXPECT_EQ(s.emitted, 1);
    EXPECT_EQ(s.particles.size(), 1u);
    // Together with the first step this makes 1.22 s, past the duration of 1 s. Emission has
    // stopped at int(20 * 1 + 1) = 21, but the particles live 1.5 s, so the system may not finish
    // yet.
    for (int i = 0; i < 60; ++i)
        s.Update(0.02f);
    EXPECT_EQ(s.emitted, 21);
    EXPECT_FALSE(s.IsFinished());
    const std::uint32_t handle = s.BoundaryHandle();
    // Finishing takes the system out of its cell, which could destroy it. This reference keeps the
    // object readable for the checks below, though its handle no longer resolves.
    const RefHandle<ParticleSystem> hold(&s);
    // The last particle is born at about 1 s and dies at about 2.5 s, and these steps reach 3.22
    // s, so the loop ends well within its limit.
    for (int i = 0; i < 100 && s.IsLive(); ++i)
        s.Update(0.02f);
    EXPECT_TRUE(s.IsFinished());
    EXPECT_FALSE(s.IsLive());
    EXPECT_EQ(ResolveParticleSystem(handle), nullptr);
    EXPECT_TRUE(M().grid.At(1, 0, 2)->objects.empty());
}

// Whatever is taken off the clock has to be matched in the emission count, or each winding would
// show as a gap or a burst. The particles live 1000 s, so the vector's size is the number emitted:
// 1 + 20 * 25 = 501.
TEST_F(Particles, AForEverSystemWindsItsClockBackAndKeepsTheRate) {
    ParticleSystem& s = System(AddRadial(Radial(), 20, -1));
    std::size_t total = 0;
    for (int second = 1; second <= 25; ++second) {
        s.Update(1.0f);
        total = s.particles.size();
        EXPECT_LE(s.clock, 10.0f);
    }
    // One at the start, then 20 a second.
    EXPECT_EQ(total, 501u);
}

TEST_F(Particles, ALongGapResetsAForEverRadialSystemButNotABloodOne) {
    ParticleSystem& radial = System(AddRadial(Radial(), 20, -1));
    radial.Update(1);
    ASSERT_EQ(radial.particles.size(), 21u);
    // A gap of 6 s emits nothing. It keeps the 21 particles already there and sets clock and count
    // to zero, which avoids a burst of 120 after a long pause.
    radial.Update(6);
    EXPECT_EQ(radial.particles.size(), 21u);
    EXPECT_EQ(radial.clock, 0);
    EXPECT_EQ(radial.emitted, 0);
    radial.Update(0.5f);
    EXPECT_EQ(radial.particles.size(), 32u); // the count starts over: int(20 * 0.5 + 1) more

    const Vec3 at{1, 0, 2};
    ParticleSystem& blood = System(VXVAddBloodParticles(Blood(), 20, -1, -1, &at));
    blood.Update(6);
    // Blood catches up on the whole gap instead: int(20 * 6 + 1) = 121.
    EXPECT_EQ(blood.droplets.size(), 121u);
}

TEST_F(Particles, ATargetSystemStartsEmittingInItsSecondUpdate) {
    const Vec3 from{1, 0, 1}, to{2, 0, 3};
    ParticleSystem& bounded = System(VXVAddTargetParticles(Target(), 20, 1, &from, &to));
    bounded.Update(0.1f);
    EXPECT_TRUE(bounded.targets.empty());
    // The first update does not count towards emission. Had its 0.1 s been counted, there would be
    // int(20 * 0.2 + 1) = 5 here.
    bounded.Update(0.1f);
    EXPECT_EQ(bounded.targets.size(), 3u); // int(20 * 0.1 + 1)
    // For ever: emitted like the radial kind, from the first update on.
    ParticleSystem& forever = System(VXVAddTargetParticles(Target(), 20, -1, &from, &to));
    forever.Update(0.1f);
    EXPECT_EQ(forever.targets.size(), 3u);
    for (int i = 0; i < 200; ++i)
        forever.Update(0.1f);
    // The tolerance of 1 allows for rounding, since 201 steps of 0.1 do not add up to exactly
    // 20.1.
    EXPECT_NEAR(static_cast<double>(forever.targets.size()), 403, 1); // 20 a second over 20.1 s
}

TEST_F(Particles, TargetParticlesFollowTheirPathToTheTarget) {
    const Vec3 from{1, 0, 1}, to{1, 0, 3};
    ParticleSystem& s = System(VXVAddTargetParticles(Target(2), 20, 1, &from, &to));
    // Two updates are needed, because a bounded target system emits nothing in the first.
    s.Update(0.1f);
    s.Update(0.1f);
    ASSERT_FALSE(s.targets.empty());
    EXPECT_FLOAT_EQ(s.targets.front().axis.z, 1);
    // The front particle was born in the second update and has not aged yet, so 1 s of its 2 s
    // life puts it halfway between z = 1 and z = 3. The fixture's spreads are 0, so the path does
    // not stray from x = 1.
    s.Update(1.0f); // half its life: the middle of the path
    EXPECT_NEAR(s.targets.front().position.z, 2, 1e-4f);
    EXPECT_NEAR(s.targets.front().position.x, 1, 1e-4f);
}

// A particle just inside the +x wall of cell (3, 0, 2), moving across it.
struct BounceCase {
    const char* name;
    // In this table a positive value reflects, values from 0 down to -0.5 slide along the wall,
    // and -2 stops the particle.
    float bounce;
    float random; // the draw of the sliding kinds
    Vec3 velocity;
    // The expected return value of StepParticle, which is true when the particle is to be removed.
    bool dies;
};

TEST_F(Particles, AParticleMeetingAWallBouncesSlidesStopsOrDies) {
    const BounceCase cases[] = {
        {"reflected and damped", 0.5f, 0, {-0.5f, 0, 0.5f}, false},
        // Scaled by B + 1, then by (B + 1) / 2 when the draw plus B is not above 0.
        {"slides, halved, then quartered", -0.5f, 0.4f, {0, 0, 0.125f}, false},
        {"slides, halved once", -0.5f, 0.6f, {0, 0, 0.5f}, false},
        {"slides at full speed", 0, 0.5f, {0, 0, 1}, false},
        {"slides, halved by a draw of 0", 0, 0, {0, 0, 0.5f}, false},
        {"stops", -2, 0, {0, 0, 0}, false},
    };
    // With bounce -0.5 the sliding speed is first scaled by 0.5. A draw of 0.4 gives -0.1, so a
    // further 0.25 leaves 0.125, while a draw of 0.6 gives 0.1 and leaves 0.5. With bounce 0 a
    // draw of exactly 0 is not above 0, so the speed is halved.
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bounce belongs to the definition, so each case installs its own definition and
        // system.
        ParticleSystem& s = System(AddRadial(Radial(0, c.bounce), 1, 1, {3, 0, 2}));
        Particle p;
        p.position = Vec3{3.45f, 0, 2};
        p.velocity = Vec3{1, 0, 1};
        p.lifeLeft = p.lifeTotal = 10;
        // The script has to be in place just before the step and is cleared straight after it, so
        // that no scripted draw reaches the next case.
        ScriptLibraryRandom({R(c.random)});
        EXPECT_EQ(s.StepParticle(p, 0.1f, s.position), c.dies);
        ClearLibraryRandomScript();
        EXPECT_NEAR(p.velocity.x, c.velocity.x, 1e-6f);
        EXPECT_NEAR(p.velocity.z, c.velocity.z, 1e-6f);
        // A free step would end at 3.45 + 0.1 = 3.55, beyond the wall at 3.5. The particle has to
        // stay its radius of 0.01 inside, which is half the fixture's size of 0.02.
        EXPECT_LE(p.position.x, 3.5f - 0.01f + 1e-6f);
    }
    // A door wall gives no normal: the particle dies.
    Wall(3, 0, 2, kSidePlusX, kDoor);
    // The bounce is 0.5 here, which an ordinary wall answers with a reflection, so the death comes
    // from the door.
    ParticleSystem& s = System(AddRadial(Radial(), 1, 1, {3, 0, 2}));
    Particle p;
    p.position = Vec3{3.45f, 0, 2};
    p.velocity = Vec3{1, 0, 0};
    p.lifeLeft = p.lifeTotal = 10;
    EXPECT_TRUE(s.StepParticle(p, 0.1f, s.position));
}

TEST_F(Particles, GravityTurbulenceAttractionAndSwirlMoveAParticle) {
    const float white[4]{1, 1, 1, 1};
    const std::uint32_t def =
        VXVInstallRadialParticleDef(0, 1, 2, 0.25f, 0.1f, 0.1f, 10, 10, 1, 1, 0.5f, 0.02f, 0.02f, 0.02f, 0, 0,
                                    0, 0, 1, 1, 1, 1, white, white, white, white, white, white);
    ParticleSystem& s = System(AddRadial(def, 1, 1, {1, 0, 2}));
    Particle p;
    p.position = Vec3{1.1f, 0, 2};
    p.lifeLeft = p.lifeTotal = 10;
    p.spinRate = 3;
    // Turbulence 0.1 a step: draws of 1, 0.5 and 0 give +0.1, 0 and -0.1.
    ScriptLibraryRandom({R(1), R(0.5f), R(0)});
    EXPECT_FALSE(s.StepParticle(p, 0.1f, Vec3{1, 0, 2}));
    EXPECT_FLOAT_EQ(p.lifeLeft, 9.9f);
    // The age runs from 0 at birth to 1 at death: 1 - 9.9 / 10 = 0.01.
    EXPECT_NEAR(p.t, 0.01f, 1e-6f);
    EXPECT_NEAR(p.spin, 0.3f, 1e-6f);
    // vx: +0.1 turbulence, -0.34 towards the centre; vy: +0.17 of fall; vz: -0.1.
    // Then 0.1 s of a quarter turn a second: 9 degrees about the centre.
    const float theta = 0.1f * 0.25f * 6.2831855f;
    // The pull is attraction 2 and the fall is 1, each times 1.7 and the step of 0.1 s, which
    // gives 0.34 and 0.17.
    const float vx = 0.1f - 0.34f, vz = -0.1f;
    EXPECT_NEAR(p.velocity.x, vx * std::cos(theta) + vz * std::sin(theta), 1e-5f);
    EXPECT_NEAR(p.velocity.z, vz * std::cos(theta) - vx * std::sin(theta), 1e-5f);
    EXPECT_NEAR(p.velocity.y, 0.17f, 1e-5f);
    // The offset from the centre moves by the new velocity before it is turned, so x = 0.1 - 0.024
    // = 0.076 and z = -0.01. The swirl then turns offset and velocity by the same angle.
    const float x = 0.1f + 0.1f * vx, z = 0.1f * vz;
    EXPECT_NEAR(p.position.x, 1 + x * std::cos(theta) + z * std::sin(theta), 1e-5f);
    EXPECT_NEAR(p.position.z, 2 + z * std::cos(theta) - x * std::sin(theta), 1e-5f);
}

TEST_F(Particles, BloodDropletsBecomeSplatsOnFloorsAndCeilingsAndDripsOnWalls) {
    const Vec3 at{1, 0, 2};
    ParticleSystem& s = System(VXVAddBloodParticles(Blood(), 1, 1, -1, &at));
    const struct {
        Vec3 from, velocity;
        DropletResult result;
        Vec3 hit;
    } cases[] = {
        {{1, 0.45f, 2}, {0, 1, 0}, kDropletFloor, {1, 0.4975f, 2}},
        {{1, -0.45f, 2}, {0, -2, 0}, kDropletCeiling, {1, -0.4975f, 2}},
        {{3.45f, 0, 2}, {1, 0, 0}, kDropletWall, {3.4975f, 0, 2}},
        {{1, 0, 2}, {0.1f, 0, 0}, kDropletFlying, {}},
    };
    // Each of the first three droplets would cross its surface in this step, the floor one going
    // from 0.45 to 0.55. The reported hit lies 0.0025 in front of the surface, at 0.4975. For a
    // flying droplet hit and normal are not checked.
    for (const auto& c : cases) {
        BloodDroplet d;
        d.position = c.from;
        d.velocity = c.velocity;
        d.lifeLeft = d.lifeTotal = 5;
        Vec3 hit, normal;
        EXPECT_EQ(s.StepDroplet(d, 0.1f, hit, normal), c.result);
        if (c.result == kDropletFlying) continue;
        EXPECT_NEAR(hit.x, c.hit.x, 1e-5f);
        EXPECT_NEAR(hit.y, c.hit.y, 1e-5f);
        EXPECT_NEAR(hit.z, c.hit.z, 1e-5f);
    }
    BloodDroplet d;
    // A step of no time leaves the droplet flying. The droplet's own fields are passed as the
    // outputs here, so they may alias it.
    EXPECT_EQ(s.StepDroplet(d, 0, d.position, d.velocity), kDropletFlying);

    // Through the update: a floor hit makes a splat, a wall hit a drip, in the array
    // that the first bit picks.
    ResetRandomBits();
    // Reads the first bit ahead and then rewinds, so that the update below draws the same bit. A 1
    // picks array 0 and a 0 picks array 1.
    const std::uint32_t first = RandomBits(1);
    ResetRandomBits();
    const int array = first == 1 ? 0 : 1;
    // Replaces the droplets so that the one placed just above the floor is the first to land and
    // takes the first bit.
    s.droplets.assign(1, BloodDroplet{{1, 0.45f, 2}, {0, 1, 0}, 5, 5, 0});
    s.Update(0.1f);
    // The update also emits droplets of its own. Clearing them keeps them from leaving marks that
    // would upset the counts.
    s.droplets.clear();
    ASSERT_EQ(s.splats[array].size(), 1u);
    const BloodSplat splat = s.splats[array].front();
    // The splat is 3.5 to 7.5 times the blood size of 0.01, and its normal points up, which is -y.
    EXPECT_GE(splat.size, 3.5f * 0.01f);
    EXPECT_LE(splat.size, 7.5f * 0.01f + 1e-4f);
    EXPECT_FLOAT_EQ(splat.normal.y, -1);

    // Rewinds again, so the wall hit draws the same first bit and its drip lands in the array of
    // the same index.
    ResetRandomBits();
    s.droplets.assign(1, BloodDroplet{{3.45f, 0, 2}, {1, 0, 0}, 5, 5, 0});
    s.Update(0.1f);
    s.droplets.clear();
    ASSERT_EQ(s.drips[array].size(), 1u);
    BloodDrip& drip = s.drips[array].front();
    // Downward is +y, so the head is already below the start after one update.
    EXPECT_GT(drip.head.y, drip.start.y);
    EXPECT_GE(drip.width, 2 * 0.01f);
    // The drip runs down and stops 0.2 below its cell's floor line.
    for (int i = 0; i < 2000; ++i)
        s.Update(0.1f);
    ASSERT_FALSE(s.drips[array].empty());
    // The cell's floor is at 0.5, so the stop is at 0.7, and 0.05 is allowed for the last step
    // running past it.
    EXPECT_LE(s.drips[array].front().head.y, 0.7f + 0.05f);
}

TEST_F(Particles, TheMeshHasOneTrianglePerParticleInFrontOfTheCamera) {
    ParticleSystem& s = System(AddRadial(Radial(0, 0.5f, 1000, 0.1f), 1, 1, {1, 0, 2}));
    s.particles.assign(3, Particle{});
    s.particles[0].position = Vec3{0, 0, 2};  // drawn last
    s.particles[1].position = Vec3{0, 0, -1}; // behind the camera
    s.particles[2].position = Vec3{1, 0, 3};
    for (Particle& p : s.particles)
        p.lifeLeft = p.lifeTotal = 10;
    ParticleCamera camera; // at the origin, looking along +z
    std::vector<WorldVertex> vertices;
    std::vector<std::uint16_t> indices;
    // The particle behind the camera is skipped. The other two are written from far to near, so
    // the one at z = 3 supplies vertices 0 to 2 and the one at z = 2 supplies vertices 3 to 5.
    EXPECT_EQ(BuildParticleTriangles(s, camera, vertices, indices), 2);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    // Size 0.05, so the corners lie 0.1 from the particle: down, then a third of a
    // turn either way.
    EXPECT_FLOAT_EQ(vertices[0].x, 1);
    EXPECT_FLOAT_EQ(vertices[0].y, 0.1f);
    EXPECT_FLOAT_EQ(vertices[0].z, 3);
    EXPECT_FLOAT_EQ(vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(vertices[0].v, 1);
    EXPECT_NEAR(vertices[1].x, 1 + 0.1f * std::sin(6.2831855f / 3), 1e-6f);
    EXPECT_NEAR(vertices[1].y, 0.1f * std::cos(6.2831855f / 3), 1e-6f);
    EXPECT_NEAR(vertices[2].x, 1 - 0.1f * std::sin(6.2831855f / 3), 1e-6f);
    EXPECT_FLOAT_EQ(vertices[3].x, 0);
    EXPECT_EQ(vertices[0].colour, 0xFFFFFFFFu);
    // The normal points back at the camera, which looks along +z.
    EXPECT_FLOAT_EQ(vertices[0].nz, -1);
}

TEST_F(Particles, AFrameDrawsTheSystemsOfTheCameraRoomAndUpdatesThem) {
    const Location eye{1, 0, 0, 0, 0, 0};
    VXVSetCameraPos(&eye);
    VXVInstantaneous();
    ParticleSystem& s = System(AddRadial(Radial(), 50, -1, {1, 0, 2}));
    // Drops the calls of earlier frames, so only the frame below is searched.
    Log().calls.clear();
    Frame();
    ASSERT_GE(s.particles.size(), 1u); // updated by the room pass: int(50 * dt + 1)
    // The list is built after the frame, because the count depends on the frame's time step. One
    // particle gives "0,1,2". A match shows that the mesh was made after the update, from the new
    // particles.
    std::string indices;
    for (std::size_t i = 0; i < 3 * s.particles.size(); ++i)
        indices += (i ? "," : "") + std::to_string(i);
    const auto commits = Log().CallsStartingWith("WorldMesh");
    ASSERT_FALSE(commits.empty());
    EXPECT_NE(commits.back().find("Commit [" + indices + "]"), std::string::npos) << commits.back();
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();

    // Blood draws one buffer per array that holds records: droplets, splats 2, drips 1.
    const Vec3 at{1, 0, 2};
    ParticleSystem& blood = System(VXVAddBloodParticles(Blood(), 1, 1, -1, &at));
    // Records are placed in one splat array and one drip array only, so the two empty arrays must
    // not cause a commit.
    blood.splats[1].assign(2, BloodSplat{{1, 0.49f, 2}, {0, -1, 0}, 0.05f, 0, 5, 5, 0, 0});
    blood.drips[0].assign(
        1, BloodDrip{{1.4f, 0, 2}, {1.4f, 0.2f, 2}, {-1, 0, 0}, {0, 0.01f, 0}, 0.02f, 5, 5, 0, 1});
    Log().calls.clear();
    Frame();
    EXPECT_EQ(blood.droplets.size(), 1u);
    const auto calls = Log().CallsStartingWith("WorldMesh");
    // Three commits come from the blood and the fourth from the radial system, which runs for ever
    // and is still in the room.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.find(".Commit") != std::string::npos; }),
              4);
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();
}

TEST_F(Particles, EndedSystemsAnswerEveryExportWithFailure) {
    const std::uint32_t def = Radial();
    const Location place{1, 0, 1, 0, 0, 0};
    const std::uint32_t chest = VXVInstallObjectDefFile(0, 0, 0, 0, 0, -1, "Chest");
    const std::uint32_t object = VXVAddObject(&place, chest, 0);
    ASSERT_NE(object, 0u);

    // Both systems are added to cell (1, 0, 2), one to be ended by its handle and the other
    // through its cell.
    const std::uint32_t removed = AddRadial(def, 20, -1);
    const std::uint32_t inCell = AddRadial(def, 20, -1);
    ASSERT_EQ(VXVSetParticleSourceObj(removed, object), 1);
    ASSERT_EQ(VXVSetParticleTargetObj(removed, object), 1);
    EXPECT_EQ(VXVSetParticleSourceObj(removed, 0x7FFFFFF), 0); // no such object
    EXPECT_EQ(VXVRemoveParticles(removed), 1);
    // Only the second system is left in the cell by now, so a repeat finds nothing and returns 0.
    // A cell outside the box and a null cell also return 0.
    EXPECT_EQ(VXVRemoveParticlesCell(Cell(1, 0, 2)), 1);
    EXPECT_EQ(VXVRemoveParticlesCell(Cell(1, 0, 2)), 0);
    EXPECT_EQ(VXVRemoveParticlesCell(Cell(9, 0, 9)), 0);
    EXPECT_EQ(VXVRemoveParticlesCell(nullptr), 0);
    // Two ended handles and the zero handle have to behave alike, with each export returning 0 and
    // the lookup giving null.
    for (std::uint32_t h : {removed, inCell, 0u}) {
        EXPECT_EQ(VXVSetParticleSourceObj(h, object), 0);
        EXPECT_EQ(VXVSetParticleTargetObj(h, 0), 0);
        EXPECT_EQ(VXVRemoveParticles(h), 0);
        EXPECT_EQ(ResolveParticleSystem(h), nullptr);
    }
    EXPECT_TRUE(M().grid.At(1, 0, 2)->objects.empty());
    // The object instance in its cell is not a particle system and stays.
    EXPECT_EQ(VXVRemoveParticlesCell(Cell(1, 0, 1)), 0);
    EXPECT_NE(ResolveObjectInstance(object), nullptr);
}

// Following changes the system's position, but removal still has to clear the cell it was added
// to. Looking only in the cell of the current position could leave an ended system behind in (1,
// 0, 2).
TEST_F(Particles, ASystemFollowingItsSourceLeavesTheCellItWasAddedTo) {
    const std::uint32_t chest = VXVInstallObjectDefFile(0, 0, 0, 0, 0, -1, "Chest");
    const Location place{1, 0, 2, 0, 0, 0};
    const std::uint32_t object = VXVAddObject(&place, chest, 0);
    const std::uint32_t handle = AddRadial(Radial(), 20, -1);
    ASSERT_EQ(VXVSetParticleSourceObj(handle, object), 1);
    const Location moved{3, 0, 4, 0, 0, 0};
    ASSERT_EQ(VXVSetObjectLocation(object, &moved), 1);
    // The position is taken over from the source in Update, so one step is needed after the object
    // has moved.
    System(handle).Update(0.1f);
    const Vec3 followed = System(handle).position;
    // The check asks only that the system has left its starting place, not that it has reached the
    // object's new location.
    EXPECT_FALSE(followed.x == 1 && followed.z == 2);
    EXPECT_EQ(VXVRemoveParticles(handle), 1);
    // Kinds are compared, not the size of the list, because the cell may hold objects that are not
    // particle systems.
    for (const auto& o : M().grid.At(1, 0, 2)->objects)
        EXPECT_NE(o->Kind(), kParticleSystemObject);
}

} // namespace
