// Object instances through the exports on the recording driver: placement, cell
// lists, orientation, lifetime, overrides, drawing, stale handles and animation.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/objects/object_instance.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vxv;
using vxvtest::MazeView;

namespace {

// Builds a one-storey maze of 4 by 5 unit cells and one object definition before each test, then
// adds instances and keeps them by handle. Results are checked in three places: what the exports
// return, what the resolved instance and the cell and room lists hold, and what the driver log
// recorded. The scene hooks only bump these two counters, which outlive a fixture and so are
// zeroed in SetUp. Animation reuses the same maze and moves game time on by drawing frames.
int g_invalidations = 0;
int g_fullRedraws = 0;

class Instances : public MazeView {
  protected:
    void SetUp() override {
        MazeView::SetUp();
        g_invalidations = g_fullRedraws = 0;
        // The hooks capture nothing, so their counts have to sit at file scope.
        Scene().invalidateAutomapPoint = [](DungeonView&, const Vec3&) { ++g_invalidations; };
        Scene().invalidateAutomapAll = [](DungeonView&) { ++g_fullRedraws; };
        StartMazeView();
        Box(4, 1, 5);
        // RoomHolds uses a cell's room number as an index, so the rooms have to exist before a
        // test looks into them.
        Frame();
        chest = VXVInstallObjectDefFile(0, 0, 0, 0.2f, kRestsOnFloor, -1, "Chest");
        ASSERT_NE(chest, 0u);
    }
    void TearDown() override {
        // Unhooked before the base class takes the maze down, so the teardown cannot reach the
        // counters.
        Scene().invalidateAutomapPoint = nullptr;
        Scene().invalidateAutomapAll = nullptr;
        MazeView::TearDown();
    }
    // Returns 0 when the export refuses the object. A def of 0 means the chest, so a test of an
    // invalid definition has to call VXVAddObject itself.
    std::uint32_t Add(float x, float z, float yaw = 0, float lifetime = 0, std::uint32_t def = 0) {
        const Location at{x, 0, z, 0, yaw, 0};
        return VXVAddObject(&at, def ? def : chest, lifetime);
    }
    // Compares addresses, since the cell owns its objects through smart pointers. The cell must
    // lie in the grid, because the result of At is dereferenced unchecked.
    bool Holds(int x, int z, std::uint32_t handle) {
        const MazeCell& cell = *M().grid.At(x, 0, z);
        ObjectInstance* instance = ResolveObjectInstance(handle);
        return std::any_of(cell.objects.begin(), cell.objects.end(),
                           [&](const auto& o) { return o.get() == instance; });
    }
    // The cell must already belong to a room: a room number of -1 would index far outside the
    // vector.
    bool RoomHolds(int x, int z, std::uint32_t handle) {
        const Room& room = M().rooms[static_cast<std::size_t>(M().grid.At(x, 0, z)->room)];
        ObjectInstance* instance = ResolveObjectInstance(handle);
        return std::any_of(room.objects.begin(), room.objects.end(),
                           [&](const auto& o) { return o.get() == instance; });
    }
    std::uint32_t chest = 0;
};

TEST_F(Instances, AnObjectEntersTheCellOfItsPositionAndReadsBackItsYaw) {
    // Cells are centred on whole numbers, so this maze spans -0.5 to 3.5 in x and -0.5 to 4.5 in
    // z. Both positions lie outside and are refused, not clamped.
    EXPECT_EQ(Add(-0.6f, 0), 0u);
    EXPECT_EQ(Add(1, 5.5f), 0u);
    const Location unknown{1, 0, 1, 0, 0, 0};
    EXPECT_EQ(VXVAddObject(&unknown, 0, 0), 0u);
    EXPECT_EQ(VXVAddObject(&unknown, chest + 1, 0), 0u);

    const std::uint32_t h = Add(2.4f, 3.6f, 0.75f);
    ASSERT_NE(h, 0u);
    // The nearest whole numbers give the cell: 2.4 falls in 2 and 3.6 in 4.
    EXPECT_TRUE(Holds(2, 4, h));
    EXPECT_TRUE(RoomHolds(2, 4, h));
    Location back;
    ASSERT_EQ(VXVGetObjectLocation(h, &back), 1);
    EXPECT_FLOAT_EQ(back.x, 2.4f);
    EXPECT_FLOAT_EQ(back.z, 3.6f);
    // Yaw counts in whole turns and reads back within half a turn of zero, so 0.75 returns as 0.75
    // - 1 = -0.25.
    EXPECT_NEAR(back.yaw, -0.25f, 1e-6f);
    EXPECT_EQ(back.pitch, 0);
    EXPECT_EQ(back.roll, 0);
}

TEST_F(Instances, BothOrientationOrdersAgreeForYawAndDifferOtherwise) {
    // These yaws stay within half a turn, so YawOf can return them without wrapping.
    for (float yaw : {0.0f, 0.1f, 0.25f, -0.4f, 0.45f}) {
        const Quaternion a = CreationOrientation(yaw, 0, 0), b = PlacementOrientation(yaw, 0, 0);
        EXPECT_NEAR(a.x, b.x, 1e-6f);
        EXPECT_NEAR(a.y, b.y, 1e-6f);
        EXPECT_NEAR(a.w, b.w, 1e-6f);
        EXPECT_NEAR(YawOf(a), yaw, 1e-5f);
    }
    const Quaternion a = CreationOrientation(0.1f, 0.2f, 0.05f), b = PlacementOrientation(0.1f, 0.2f, 0.05f);
    // With pitch or roll present the order of rotation matters, so the two functions cannot be
    // swapped for each other.
    EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z), 1e-3f);
}

TEST_F(Instances, MovingKeepsTheObjectInsideTheMazeAndInTheRightLists) {
    const std::uint32_t h = Add(1, 1);
    // Both coordinates are outside the maze. Adding an object there would fail, but a move
    // succeeds and clamps it.
    const Location far{-3, 0, 9, 0, 0.25f, 0};
    ASSERT_EQ(VXVSetObjectLocation(h, &far), 1);
    Location back;
    ASSERT_EQ(VXVGetObjectLocation(h, &back), 1);
    // The clamp stops 0.015626 inside the outer face: -0.5 + 0.015626 = -0.484374 here, and 4.5 -
    // 0.015626 = 4.484374 in z.
    EXPECT_FLOAT_EQ(back.x, -0.484374f);
    EXPECT_FLOAT_EQ(back.z, 5 - 0.515626f);
    EXPECT_NEAR(back.yaw, 0.25f, 1e-6f);
    EXPECT_FALSE(Holds(1, 1, h));
    EXPECT_TRUE(Holds(0, 4, h));
    EXPECT_TRUE(RoomHolds(0, 4, h));
    // The old and new cells may share one room, which then rightly still holds the object. Its
    // presence is an error only if the rooms differ.
    EXPECT_FALSE(RoomHolds(1, 1, h) && M().grid.At(1, 0, 1)->room != M().grid.At(0, 0, 4)->room);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Instances, ARaisedFloorLiftsANewObjectButNotAMovedOne) {
    ASSERT_EQ(VXVInstallWallKind(6, 2, nullptr, 0, 0, 0, 0, 0.3f, 64, 64, -2, -2, -2), 1);
    SetSide(2, 0, 2, kSideFloor, 6);
    Frame();
    const std::uint32_t h = Add(2, 2);
    Location back;
    ASSERT_EQ(VXVGetObjectLocation(h, &back), 1);
    // The y axis points down, so a floor raised by 0.3 puts the object at -0.3.
    EXPECT_FLOAT_EQ(back.y, -0.3f);
    // The same spot with y = 0, to show that a move takes the height as given and adds no floor
    // offset.
    const Location same{2, 0, 2, 0, 0, 0};
    ASSERT_EQ(VXVSetObjectLocation(h, &same), 1);
    ASSERT_EQ(VXVGetObjectLocation(h, &back), 1);
    EXPECT_FLOAT_EQ(back.y, 0);
}

TEST_F(Instances, ScaleIsRefusedAtOrBelowTheSmallestSize) {
    const std::uint32_t h = Add(1, 1);
    struct Case {
        float scale;
        int result;
    };
    // The limit itself, 0.00001, is refused and the value just above it is accepted.
    for (const Case c : {Case{0.00001f, 0}, Case{0.0000101f, 1}, Case{0, 0}, Case{-2, 0}, Case{1.5f, 1}})
        EXPECT_EQ(VXVSetObjectScale(h, c.scale), c.result) << c.scale;
}

TEST_F(Instances, TheIconOverrideDecidesWhetherTheAutomapShowsTheObject) {
    const std::uint32_t h = Add(1, 1);
    ObjectInstance* instance = ResolveObjectInstance(h);
    EXPECT_FALSE(instance->ShowsOnAutomap());
    EXPECT_EQ(g_invalidations, 0);
    ASSERT_EQ(VXVSetObjectIconOverride(h, 3), 1);
    EXPECT_FALSE(instance->ShowsOnAutomap());
    ASSERT_EQ(VXVSetObjectIconOverride(h, 4), 1);
    EXPECT_TRUE(instance->ShowsOnAutomap());
    // Both changes asked for a redraw, including the one to 3, which left the object hidden.
    EXPECT_EQ(g_invalidations, 2);
    ASSERT_EQ(VXVSetObjectIconOverride(h, 4), 1); // unchanged: nothing redrawn
    EXPECT_EQ(g_invalidations, 2);
}

TEST_F(Instances, ALifetimeEndsTheObjectAndItsHandle) {
    const std::uint32_t h = Add(1, 1, 0, 0.05f);
    const std::uint32_t forever = Add(1, 2, 0, -1);
    // Five steps of 0.02 s make 0.1 s, twice the first object's lifetime. A negative lifetime
    // never runs out.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(ResolveObjectInstance(h), nullptr);
    EXPECT_FALSE(Holds(1, 1, h));
    EXPECT_NE(ResolveObjectInstance(forever), nullptr);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Instances, EveryExportRefusesARemovedObject) {
    const std::uint32_t h = Add(1, 1);
    ASSERT_EQ(VXVRemoveObject(h), 1);
    EXPECT_FALSE(Holds(1, 1, h));
    Location out{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(VXVGetObjectLocation(h, &out), 0);
    // This export clears its output on failure, unlike the centre query below, so the struct is
    // refilled before that call.
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.yaw, 0);
    out = Location{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(VXVGetObjectCenterLocation(h, &out), 0);
    EXPECT_EQ(out.x, 1); // untouched
    EXPECT_EQ(VXVSetObjectLocation(h, &out), 0);
    EXPECT_EQ(VXVSetObjectScale(h, 1), 0);
    EXPECT_EQ(VXVSetObjectTextureOverride(h, 1), 0);
    EXPECT_EQ(VXVSetObjectIconOverride(h, 4), 0);
    EXPECT_EQ(VXVAnimate(h, 1), 0);
    EXPECT_EQ(VXVAnimateID(h, 1, 0), 0);
    EXPECT_EQ(VXVAnimateToFrame(h, 50, 1), 0);
    EXPECT_EQ(VXVRemoveObject(h), 0);
    // A definition handle is no object handle.
    EXPECT_EQ(VXVSetObjectScale(chest, 1), 0);
}

TEST_F(Instances, RemovingAllEmptiesEveryCellAndAsksForRebuilds) {
    std::vector<std::uint32_t> handles;
    for (int i = 0; i < 4; ++i)
        handles.push_back(Add(static_cast<float>(i), static_cast<float>(i)));
    // Handle 0 stands for all objects.
    ASSERT_EQ(VXVRemoveObject(0), 1);
    for (std::uint32_t h : handles)
        EXPECT_EQ(ResolveObjectInstance(h), nullptr);
    for (const MazeCell& cell : M().grid.cells)
        EXPECT_TRUE(cell.objects.empty());
    // One full redraw covers the whole removal, not one for each object.
    EXPECT_EQ(g_fullRedraws, 1);
    // The room lists are checked after a frame has had the chance to rebuild them, while the cells
    // had to be empty at once.
    Frame();
    for (const Room& room : M().rooms)
        EXPECT_TRUE(room.objects.empty());
}

TEST_F(Instances, AnObjectDrawsOncePerFrameWithItsPose) {
    // With an empty log, the first entry starting with "Instance" belongs to the object added
    // next. The text before its dot is the name to count by.
    Log().calls.clear();
    const std::uint32_t h = Add(1, 1);
    const auto created = std::find_if(Log().calls.begin(), Log().calls.end(),
                                      [](const std::string& c) { return c.rfind("Instance", 0) == 0; });
    ASSERT_NE(created, Log().calls.end());
    const std::string name = created->substr(0, created->find('.'));
    Log().calls.clear();
    Frame();
    int solid = 0, blended = 0, poses = 0;
    for (const std::string& call : Log().calls) {
        // The space after Draw matters: without it, DrawBlended calls would count as solid ones
        // too.
        solid += call.rfind(name + ".Draw ", 0) == 0;
        blended += call == name + ".DrawBlended";
        poses += call.rfind(name + ".SetPose", 0) == 0;
    }
    EXPECT_EQ(solid, 1);
    EXPECT_EQ(blended, 0);
    EXPECT_EQ(poses, 1);
    (void)h;
}

// Animation: phases over game time at a fixed step of 0.02 s.
class Animation : public Instances {
  protected:
    // The handle must still resolve, as the pointer is not checked.
    float Phase(std::uint32_t h) { return ResolveObjectInstance(h)->player.CurrentPhase(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
};

TEST_F(Animation, AnimateRunsPhaseZeroToOneThenHoldsAndQueuesBehind) {
    const std::uint32_t h = Add(1, 1);
    ASSERT_EQ(VXVAnimate(h, 1.0f), 1);
    ASSERT_EQ(VXVAnimate(h, 1.0f), 1);
    AnimationPlayer& p = ResolveObjectInstance(h)->player;
    ASSERT_EQ(p.Segments().size(), 2u);
    // The second animation waits for the first, so together they last 2 s.
    EXPECT_FLOAT_EQ(p.Segments()[1].start, p.Segments()[0].end);
    Frames(25);
    // 25 steps of 0.02 s are 0.5 s, half of the first segment; the tolerance allows for one frame
    // of drift.
    EXPECT_NEAR(Phase(h), 0.5f, 0.03f);
    Frames(60);
    // At 1.7 s the first segment has ended and been dropped. The last one stays after its end,
    // which is what holds the pose at 2.7 s.
    EXPECT_EQ(p.Segments().size(), 1u);
    Frames(50);
    EXPECT_FLOAT_EQ(Phase(h), 1.0f);
    EXPECT_TRUE(p.IsFinished(false));
    EXPECT_FALSE(p.IsActive());
}

TEST_F(Animation, ToFramePicksItsDirectionFromTheTarget) {
    struct Case {
        float percent, duration, first, last;
    };
    // The percentage is clamped to 0 to 100 and the run starts from the end farther from the
    // target: 30 runs down from 1, 70 runs up from 0. A zero duration jumps straight to the
    // target.
    const Case cases[] = {{100, 0.5f, 0, 1}, {0, 0.5f, 1, 0},   {30, 0.5f, 1, 0.3f}, {70, 0.5f, 0, 0.7f},
                          {150, 0.5f, 0, 1}, {-20, 0.5f, 1, 0}, {40, 0, 0.4f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // A new object for each case, so no earlier segment is queued ahead of the one under test.
        const std::uint32_t h = Add(1, 1);
        ASSERT_EQ(VXVAnimateToFrame(h, c.percent, c.duration), 1);
        EXPECT_NEAR(Phase(h), c.first, 1e-5f);
        // 30 frames are 0.6 s, past the longest duration of 0.5 s.
        Frames(30);
        EXPECT_NEAR(Phase(h), c.last, 1e-5f);
        ASSERT_EQ(VXVRemoveObject(h), 1);
    }
}

TEST_F(Animation, AnimateIdIsFinishedAtOnceAndPlayActionReplacesTheQueue) {
    const std::uint32_t h = Add(1, 1);
    ASSERT_EQ(VXVAnimateID(h, 5, 12345), 1);
    ObjectInstance& o = *ResolveObjectInstance(h);
    EXPECT_EQ(Phase(h), 0);
    Frame();
    EXPECT_TRUE(o.IsFinished());
    o.Animate(0, 1.0f);
    o.HoldPose(0.5f);
    // The finished segment from VXVAnimateID is still queued and counts along with the two added
    // here.
    EXPECT_EQ(o.player.Segments().size(), 3u);
    // The model has no animation 9: the action only clears the queue.
    o.PlayAction(9);
    EXPECT_TRUE(o.player.Segments().empty());
}

TEST_F(Animation, ADefinitionWithAnAnimationBaseLoopsForEver) {
    // Set before the object is added, so that the new instance starts with the loop.
    ASSERT_EQ(VXVSetObjectDefAnimation(chest, 0.2f, 0), 1);
    const std::uint32_t h = Add(1, 1);
    AnimationPlayer& p = ResolveObjectInstance(h)->player;
    ASSERT_EQ(p.Segments().size(), 1u);
    const float first = p.Segments()[0].start;
    EXPECT_NEAR(p.Segments()[0].end - first, 0.2f, 1e-5f);
    // Each round starts at the frame that saw the last one end: 0.22 s, 0.44 s.
    Frames(25);
    ASSERT_EQ(p.Segments().size(), 1u);
    EXPECT_TRUE(p.IsActive());
    // After 25 frames, 0.5 s, the third round is running: 0.5 - 0.44 = 0.06 s into a round of 0.2
    // s gives the phase 0.3 below.
    EXPECT_NEAR(p.Segments()[0].start - first, 0.44f, 0.005f);
    EXPECT_NEAR(Phase(h), 0.3f, 0.03f);
}

} // namespace
