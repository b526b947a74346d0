// Monster modes and exports on the recording driver: the mode table and refusals,
// stale handles, actions, dying to retirement, masters, the nearby count, the overlap
// push, and each mode's decision with scripted random numbers.
#include "tests/view/objects/monster_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vxv;

namespace {

using Monsters = vxvtest::MonsterView;

TEST_F(Monsters, ClientModesMapOntoTheModeTableAndOthersAreRefused) {
    ASSERT_EQ(VXVSetObjectDefMonsterSpeed(ogre, 2.0f), 1);
    struct Case {
        int client, result, mode;
        float factor;
        bool active;
    };
    const Case cases[] = {{0, 1, 0, 1.0f, false}, {1, 1, 1, 0.75f, false}, {2, 1, 2, 1.5f, true},
                          {3, 1, 3, 2.0f, true},  {4, 1, 4, 2.1f, true},   {5, 1, 5, 2.25f, true},
                          {6, 1, 2, 1.5f, true},  {7, 1, 6, 1.0f, false},  {8, 0, 4, 2.1f, true},
                          {-1, 0, 4, 2.1f, true}, {100, 0, 4, 2.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        const std::uint32_t h = Add(2, 2);
        ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
        EXPECT_EQ(VXVSetMonsterMode(h, c.client), c.result);
        ObjectInstance& o = O(h);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_FLOAT_EQ(o.speed, c.factor * 2.0f);
        EXPECT_EQ(o.IsActive(), c.active);
        EXPECT_TRUE(o.IsSolid());
        EXPECT_EQ(o.Interval(), c.mode == 0 ? FrameObject::kDormant : FrameObject::kEveryPass);
        ASSERT_EQ(VXVRemoveObject(h), 1);
    }
    EXPECT_EQ(VXVSetMonsterMode(0, 1), 0);
}

TEST_F(Monsters, EveryMonsterExportRefusesNullAndStaleHandles) {
    const std::uint32_t h = Add(2, 2);
    const std::uint32_t master = Add(3, 3);
    ASSERT_EQ(VXVRemoveObject(h), 1);
    const Location to{1, 0, 1, 0, 0, 0};
    const std::function<int(std::uint32_t)> calls[] = {
        [](std::uint32_t x) { return VXVSetMonsterGroup(x, 1); },
        [](std::uint32_t x) { return VXVSetMonsterMode(x, 1); },
        [&](std::uint32_t x) { return VXVMonsterSetMaster(x, master); },
        [&](std::uint32_t x) { return VXVMonsterSetPermanentMaster(x, master); },
        [&](std::uint32_t x) { return VXVMonsterWalk(x, &to); },
        [](std::uint32_t x) { return VXVMonsterSetFlying(x, 1); },
        [](std::uint32_t x) { return VXVMonsterAction(x, 1); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](0), 0);
        EXPECT_EQ(calls[i](h), 0);
        EXPECT_EQ(calls[i](ogre), 0); // a definition is no instance
        EXPECT_EQ(calls[i](master), 1);
    }
    EXPECT_EQ(VXVMonsterWalk(master, nullptr), 0);
    // A stale master is refused and the old one stays.
    const std::uint32_t monster = Add(1, 1);
    ASSERT_EQ(VXVMonsterSetMaster(monster, master), 1);
    EXPECT_EQ(VXVMonsterSetMaster(monster, h), 0);
    EXPECT_EQ(O(monster).master.get(), &O(master));
    EXPECT_EQ(VXVMonsterSetMaster(monster, 0), 1);
    EXPECT_EQ(O(monster).master.get(), nullptr);
}

TEST_F(Monsters, GroupKeepsTheLowSixteenBitsAndFlyingMakesAWalkerFly) {
    const std::uint32_t h = Add(2, 2);
    ASSERT_EQ(VXVSetMonsterGroup(h, 0x12345), 1);
    EXPECT_EQ(O(h).group, 0x2345);
    ASSERT_EQ(VXVSetMonsterGroup(h, -1), 1);
    EXPECT_EQ(O(h).group, -1);
    EXPECT_FALSE(O(h).CanFly());
    ASSERT_EQ(VXVMonsterSetFlying(h, 5), 1);
    EXPECT_TRUE(O(h).CanFly());
    ASSERT_EQ(VXVMonsterSetFlying(h, 0), 1);
    EXPECT_FALSE(O(h).CanFly());
}

TEST_F(Monsters, ActionsPlayTheirAnimationsAndTheLastOnesChangeTheMode) {
    const std::uint32_t h = Add(2, 2);
    ASSERT_EQ(VXVSetMonsterMode(h, 1), 1);
    for (int action = 1; action <= 6; ++action) {
        ASSERT_EQ(VXVMonsterAction(h, action), 1);
        EXPECT_TRUE(Plays(h, action + 8)) << action;
        EXPECT_EQ(O(h).mode, 1);
    }
    EXPECT_EQ(VXVMonsterAction(h, 0), 0);
    EXPECT_EQ(VXVMonsterAction(h, 10), 0);
    ASSERT_EQ(VXVMonsterAction(h, 9), 1);
    EXPECT_TRUE(Plays(h, 15));
    EXPECT_EQ(O(h).mode, 0);
    EXPECT_EQ(O(h).player.Segments().size(), 1u);

    Log().calls.clear();
    const std::uint32_t fresh = Add(3, 3);
    ASSERT_EQ(VXVMonsterAction(fresh, 8), 1);
    EXPECT_TRUE(Plays(fresh, 16));
    ObjectInstance& o = O(fresh);
    EXPECT_EQ(o.mode, 7);
    EXPECT_FALSE(o.IsSolid());
    EXPECT_FLOAT_EQ(o.Interval(), 1.0f);
    EXPECT_TRUE(o.IsActive());
    // Death, the held pose, then the slow animation 17.
    ASSERT_EQ(o.player.Segments().size(), 3u);
    EXPECT_NEAR(o.player.Segments()[2].end - o.player.Segments()[0].start, 90.5f, 1e-3f);
    EXPECT_EQ(Log().calls.back().substr(Log().calls.back().find('.') + 1), "SetCollidable 0");
    // Any later mode makes it solid again.
    ASSERT_EQ(VXVSetMonsterMode(fresh, 1), 1);
    EXPECT_TRUE(o.IsSolid());
}

// Frames of a quarter second, the longest step: dying takes about 90 s.
class Dying : public Monsters {
  protected:
    void SlowFrames(int n) {
        for (int i = 0; i < n; ++i) {
            VXVSetFpsOverride(4);
            ASSERT_EQ(VXVIdle(), 1);
        }
    }
};

// The standing loop ends with the life: a monster that stood looping retires as the other does.
TEST_F(Dying, ADyingMonsterRetiresOnceItsAnimationsEndEvenOneThatLoopedStanding) {
    const std::uint32_t h = Add(2, 2);
    ASSERT_EQ(VXVSetObjectDefAnimation(ogre, 0.2f, 0), 1);
    const std::uint32_t looping = Add(3, 3);
    ASSERT_EQ(VXVMonsterAction(h, 7), 1);
    ASSERT_EQ(VXVMonsterAction(looping, 7), 1);
    SlowFrames(352); // 88 s
    ASSERT_NE(ResolveObjectInstance(h), nullptr);
    SlowFrames(20); // 93 s: past 90.5 s and the next one-second check
    EXPECT_EQ(ResolveObjectInstance(h), nullptr);
    EXPECT_TRUE(M().grid.At(2, 0, 2)->objects.empty());
    EXPECT_EQ(ResolveObjectInstance(looping), nullptr);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Monsters, ARetiredMasterFallsBackToThePermanentOneWhichIsDroppedInTurn) {
    const std::uint32_t h = Add(2, 2), master = Add(3, 3), permanent = Add(4, 4);
    ASSERT_EQ(VXVMonsterSetMaster(h, master), 1);
    ASSERT_EQ(VXVMonsterSetPermanentMaster(h, permanent), 1);
    ObjectInstance& o = O(h);
    ObjectInstance* p = &O(permanent);
    ASSERT_EQ(VXVRemoveObject(master), 1);
    EXPECT_NE(o.master.get(), nullptr); // kept until the next update
    Decide(h, {});
    EXPECT_EQ(o.master.get(), p);
    ASSERT_EQ(VXVRemoveObject(permanent), 1);
    Decide(h, {});
    EXPECT_EQ(o.permanentMaster.get(), nullptr);
    EXPECT_EQ(o.master.get(), nullptr);

    // A dying master is left as well.
    const std::uint32_t other = Add(1, 1);
    ASSERT_EQ(VXVMonsterSetMaster(h, other), 1);
    ASSERT_EQ(VXVMonsterAction(other, 7), 1);
    Decide(h, {});
    EXPECT_EQ(o.master.get(), nullptr);
}

TEST_F(Monsters, TheNearbyCountTakesLiveModesInRoomsLinkedToTheCamera) {
    for (int x = 0; x < 6; ++x)
        Wall(x, 0, 3, kSideMinusZ, kStone);
    CameraAt(1, 1);
    struct Placed {
        float x, z;
        int mode; // client mode; -1: dying
    };
    for (const Placed& p : {Placed{2, 2, 1}, Placed{1, 2, 5}, Placed{2, 1, 0}, Placed{1, 0, -1},
                            Placed{2, 4, 1}, Placed{5, 2, 2}}) {
        const std::uint32_t h = Add(p.x, p.z);
        if (p.mode >= 0)
            ASSERT_EQ(VXVSetMonsterMode(h, p.mode), 1);
        else
            ASSERT_EQ(VXVMonsterAction(h, 7), 1);
    }
    EXPECT_EQ(VXVMonsterNearbyCount(2.0f), 2);
    EXPECT_EQ(VXVMonsterNearbyCount(4.2f), 3);
    EXPECT_EQ(VXVMonsterNearbyCount(0.5f), 0);
    VXVDone();
    EXPECT_EQ(VXVMonsterNearbyCount(10), 0);
}

TEST_F(Monsters, TheOverlapPushLeavesWallsOthersAndTheViewer) {
    const std::uint32_t h = Add(2, 2), other = Add(4, 4);
    const std::uint32_t dying = Add(4, 1);
    ASSERT_EQ(VXVMonsterAction(dying, 7), 1);
    const ObjectInstance& o = O(h);
    struct Case {
        const char* name;
        Vec3 c, viewer;
        bool others, moved;
        Vec3 expected;
    };
    const Vec3 away{0, 0, 5};
    const Case cases[] = {
        {"free", {2.1f, 0, 2.1f}, away, true, false, {2.1f, 0, 2.1f}},
        {"outer wall", {-0.4f, 0, 2}, away, true, true, {-0.3f, 0, 2}},
        {"outer wall far side", {5.45f, 0, 5.4f}, away, true, true, {5.3f, 0, 5.3f}},
        {"another solid one", {4.1f, 0, 4}, away, true, true, {4.451f, 0.5f, 4}}, // radii 0.2 + 0.25
        {"another, not asked", {4.1f, 0, 4}, away, false, false, {4.1f, 0, 4}},
        {"a dying one", {4.1f, 0, 1}, away, true, false, {4.1f, 0, 1}},
        {"the viewer", {2.1f, 0, 2}, {2, 0.2f, 2}, true, true, {1.65f, 0, 2}},
        {"the viewer, not asked", {2.1f, 0, 2}, {2, 0.2f, 2}, false, false, {2.1f, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 p = c.c;
        EXPECT_EQ(o.ResolveOverlap(p, c.viewer, 0.2f, c.others), c.moved);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    }
    Vec3 outside{-3, 0, 2};
    EXPECT_FALSE(o.ResolveOverlap(outside, away, 0.2f, true));
    EXPECT_TRUE(o.IsClearOfOthers(Vec3{4.5f, 0, 4}, 0.1f));
    EXPECT_FALSE(o.IsClearOfOthers(Vec3{4.3f, 0, 4}, 0.1f));
    EXPECT_TRUE(o.IsClearOfOthers(Vec3{4, 0, 1}, 0.1f)); // dying: not solid
    EXPECT_FALSE(o.IsClearOfOthers(Vec3{-2, 0, 4}, 0.1f));
    (void)other;
}

// Decisions, one update each with game time standing still. U(a, b) is a at 0, b at
// 32767 and the middle at 16384 (within 1e-4 of the range).
constexpr int kLow = 0, kMid = 16384, kHigh = 32767;

TEST_F(Monsters, HeelPlacesTheMonsterAThirdOfACellFromItsTarget) {
    CameraAt(1, 1);
    const std::uint32_t h = Add(3, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 7), 1);
    Decide(h, {kMid, kLow}); // heading jitter, next decision
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.position.x, 1.33f, 1e-5f);
    EXPECT_NEAR(o.position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(Distance2(Target(o), o.position), 0, 1e-10f);
    EXPECT_NEAR(o.walkTarget.yaw, -0.25f, 1e-4f);
    // Close enough now: the next decision only sets its time.
    Decide(h, {});
    Decide(h, {});
    EXPECT_NEAR(o.position.x, 1.33f, 1e-5f);
}

// The party's escort keeps within reach before its eyes: 0.6 ahead of the party the way it faces,
// within 0.4 of that point.
TEST_F(Monsters, AnEscortBeforeThePartyThatCanWalkThereOnlyTurnsTowardIt) {
    CameraAt(3, 3); // facing +z: the escort's point is (3, 3.6)
    const std::uint32_t h = Add(3, 3.8f);
    ASSERT_EQ(VXVSetMonsterMode(h, 2), 1);
    Decide(h, {kLow, 1, kLow}); // sight check, no random walk (1 % 13), next decision
    ObjectInstance& o = O(h);
    EXPECT_EQ(o.walking, 1);
    EXPECT_NEAR(Distance2(Target(o), Vec3{3, 0, 3.8f}), 0, 1e-10f);
    EXPECT_NEAR(std::abs(o.walkTarget.yaw), 0.5f, 1e-6f) << "facing the party, not the point before it";
    Frames(60); // half a turn at 0.75 turns a second
    EXPECT_NEAR(o.position.x, 3, 1e-5f);
    EXPECT_NEAR(o.position.z, 3.8f, 1e-5f);
    EXPECT_NEAR(std::abs(o.Heading()), 0.5f, 1e-3f);
}

TEST_F(Monsters, AnEscortBehindThePartyWalksToASpotBeforeIt) {
    CameraAt(3, 3);
    const std::uint32_t h = Add(3, 2.2f); // beside the party, but behind its back
    ASSERT_EQ(VXVSetMonsterMode(h, 2), 1);
    // Sight check; a spot 0.4 short of the point, which the push from the eye (radius 0.25 +
    // 0.15) would carry behind the party, so it is refused; then a spot short of the point and
    // aside; the next decision.
    Decide(h, {kLow, kMid, kLow, kHigh, kLow, kLow});
    ObjectInstance& o = O(h);
    EXPECT_GT(o.walkTarget.z, 3.0f) << "before the party";
    EXPECT_NEAR(o.walkTarget.x, 3 + 0.4f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(o.walkTarget.z, 3.6f - 0.4f / std::sqrt(2.0f), 1e-3f);
    EXPECT_TRUE(o.IsActive());
}

TEST_F(Monsters, AFarEscortWalksToARandomSpotBeforeTheParty) {
    CameraAt(3, 3);
    const std::uint32_t h = Add(3, 5);
    ASSERT_EQ(VXVSetMonsterMode(h, 2), 1);
    Decide(h, {kLow, kHigh, kMid, kLow}); // sight check, the spot, next decision
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.walkTarget.x, 3.4f, 1e-4f);
    EXPECT_NEAR(o.walkTarget.z, 3.6f, 1e-4f);
    EXPECT_TRUE(o.IsActive());
    EXPECT_EQ(o.moving, 1);
    EXPECT_TRUE(Plays(h, 4));
}

TEST_F(Monsters, AWandererPicksASpotOnItsSideOfTheParty) {
    CameraAt(1, 1);
    const std::uint32_t h = Add(3, 3);
    ASSERT_EQ(VXVSetMonsterMode(h, 1), 1);
    // Sight check; d = (0.75, 0) with its heading jitter; next decision.
    Decide(h, {kLow, kHigh, kMid, kMid, kLow});
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.walkTarget.x, 3.75f, 1e-4f); // radius 0.25 + 0.5
    EXPECT_NEAR(o.walkTarget.z, 3, 1e-4f);
    EXPECT_NEAR(o.walkTarget.yaw, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(o.thinkDelay, 0);
}

TEST_F(Monsters, AWandererThatFindsNoSpotBacksOff) {
    CameraAt(1, 1);
    const std::uint32_t h = Add(3, 3);
    ASSERT_EQ(VXVSetMonsterMode(h, 1), 1);
    ASSERT_EQ(VXVSetMonsterGroup(h, 5), 1); // no cell of the group: every spot fails
    Decide(h, {kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow,
               kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow, kLow});
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.thinkDelay, 0.1f, 1e-6f);
    EXPECT_NEAR(o.walkTarget.x, 3, 1e-6f);
    EXPECT_NEAR(o.walkTarget.z, 3, 1e-6f);
}

TEST_F(Monsters, AFollowerFarAwayIsPlacedBehindItsTargetAtOnce) {
    Box(12, 1, 3);
    Frame();
    CameraAt(0, 1);
    const std::uint32_t h = Add(10, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 5), 1);
    Decide(h, {kLow, kMid, kMid, kMid, kLow}); // sight check, the spot, heading, next decision
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.position.x, 0.7075f, 1e-4f);
    EXPECT_NEAR(o.position.z, 1, 1e-4f);
    EXPECT_NEAR(Distance2(Target(o), o.position), 0, 1e-10f);
    EXPECT_NEAR(Distance2(o.waypoint, o.position), 0, 1e-10f);
}

TEST_F(Monsters, AFleeingMonsterRunsToTheNearestDoorAndDiesThere) {
    for (int x = 0; x < 6; ++x)
        Wall(x, 0, 3, kSideMinusZ, x == 2 ? kOpenDoor : kStone);
    Frame();
    CameraAt(0, 0);
    const std::uint32_t h = Add(4, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 3), 1);
    Decide(h, {kMid, kLow}); // heading jitter, next decision
    ObjectInstance& o = O(h);
    EXPECT_NEAR(o.walkTarget.x, 2, 1e-5f);
    EXPECT_NEAR(o.walkTarget.z, 2.45f, 1e-5f);
    EXPECT_EQ(o.walking, 1);
    // The dying monster is retired once its animation ends, so look at it through its
    // handle the frame it reaches the door, never through a kept reference.
    for (int frame = 0; frame < 150 && vxv::ResolveObjectInstance(h) && O(h).mode != 7; ++frame)
        Frame();
    ASSERT_NE(vxv::ResolveObjectInstance(h), nullptr) << "retired before it reached the door";
    const ObjectInstance& dying = O(h);
    EXPECT_NEAR(dying.position.x, 2, 0.03f);
    EXPECT_NEAR(dying.position.z, 2.45f, 0.03f);
    EXPECT_EQ(dying.mode, 7);
    EXPECT_FALSE(dying.IsSolid());
    Frames(150);
    EXPECT_EQ(vxv::ResolveObjectInstance(h), nullptr) << "the dead monster stays in the scene";
}

} // namespace
