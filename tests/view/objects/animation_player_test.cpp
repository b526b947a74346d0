// The animation player: segments queued one after another, phases toward a target,
// holds, loops, the end of a queue, and the still test.
#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/objects/animation_player.hpp"

#include <gtest/gtest.h>

using namespace vxv;

namespace {

// An animation that only tells its frame count and length.
class CountedAnimation final : public GraphAnimation {
  public:
    explicit CountedAnimation(int frames) : frames_(frames) {}
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void SetName(const char*) override {}
    void SetValue(std::uint32_t) override {}
    int GetFrameCount() override { return frames_; }
    float GetLength() override { return 2.0f; }
    int refs = 1;

  private:
    int frames_;
};

class Player : public ::testing::Test {
  protected:
    void SetUp() override {
        Clock().Reset();
        FrameLoop() = FrameLoopState{};
    }
    // One frame of dt seconds.
    void Step(AnimationPlayer& p, float dt) {
        ++FrameLoop().frameNumber;
        p.Update(dt);
    }
};

TEST_F(Player, AQueuedSegmentRunsFromFirstToLastPoseAndKeepsIt) {
    AnimationPlayer p;
    EXPECT_FALSE(p.IsActive());
    p.Queue(nullptr, 1.0f);
    EXPECT_TRUE(p.IsActive());
    EXPECT_FLOAT_EQ(p.CurrentPhase(), 0);
    Step(p, 0.25f);
    EXPECT_FLOAT_EQ(p.CurrentPhase(), 0.25f);
    EXPECT_FALSE(p.IsFinished(false));
    Step(p, 1.0f);
    EXPECT_FLOAT_EQ(p.CurrentPhase(), 1);
    EXPECT_TRUE(p.IsFinished(false));
    EXPECT_FALSE(p.IsActive()); // the last segment ended
    EXPECT_EQ(p.Segments().size(), 1u);
}

TEST_F(Player, TheSecondSegmentStartsWhenTheFirstEnds) {
    AnimationPlayer p;
    p.Queue(nullptr, 1.0f);
    p.Queue(nullptr, 0.5f);
    ASSERT_EQ(p.Segments().size(), 2u);
    EXPECT_FLOAT_EQ(p.Segments()[1].start, p.Segments()[0].end);
    EXPECT_FALSE(p.IsFinished(true)); // two segments are never finished
    Step(p, 1.1f);
    ASSERT_EQ(p.Segments().size(), 1u);
    EXPECT_NEAR(p.CurrentPhase(), 0.2f, 1e-5f);
    // At most one finished segment leaves the queue in a frame.
    p.Update(5.0f);
    EXPECT_EQ(p.Segments().size(), 1u);
}

TEST_F(Player, QueueToPhaseRunsFromTheFarEndTowardTheTarget) {
    struct Case {
        float target, duration, first, last;
    };
    const Case cases[] = {{1.0f, 0.5f, 0, 1},      {0.0f, 0.5f, 1, 0}, {0.3f, 0.5f, 1, 0.3f},
                          {0.7f, 0.5f, 0, 0.7f},   {1.7f, 0.5f, 0, 1}, {-0.4f, 0.5f, 1, 0},
                          {0.3f, 0.0f, 0.3f, 0.3f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        AnimationPlayer p;
        p.QueueToPhase(nullptr, k.duration, k.target);
        EXPECT_NEAR(p.CurrentPhase(), k.first, 1e-6f);
        Step(p, k.duration / 2);
        EXPECT_NEAR(p.CurrentPhase(), (k.first + k.last) / 2, 1e-5f);
        Step(p, k.duration);
        EXPECT_NEAR(p.CurrentPhase(), k.last, 1e-5f);
    }
}

TEST_F(Player, AHoldKeepsTheLastPoseAndALoopStartsAgain) {
    AnimationPlayer p;
    p.QueueToPhase(nullptr, 0.5f, 0.7f);
    p.Hold(1.0f);
    ASSERT_EQ(p.Segments().size(), 2u);
    EXPECT_FLOAT_EQ(p.Segments()[1].offset, 0.7f);
    EXPECT_FLOAT_EQ(p.Segments()[1].rate, 0);
    AnimationPlayer looping;
    looping.SetLoop(true);
    looping.Queue(nullptr, 1.0f);
    Step(looping, 1.5f);
    // The copy starts at the clock, not where the finished one ended.
    ASSERT_EQ(looping.Segments().size(), 1u);
    EXPECT_TRUE(looping.IsActive());
    EXPECT_NEAR(looping.CurrentPhase(), 0, 1e-5f);
    Step(looping, 0.25f);
    EXPECT_NEAR(looping.CurrentPhase(), 0.25f, 1e-5f);
}

TEST_F(Player, TheStillTestCountsShortAnimationsAsFinishedAtOnce) {
    CountedAnimation three(3), five(5);
    AnimationPlayer p;
    p.Queue(GraphRef<GraphAnimation>(&three), 1.0f);
    EXPECT_TRUE(p.IsFinished(true));
    EXPECT_FALSE(p.IsFinished(false));
    AnimationPlayer q;
    q.Queue(GraphRef<GraphAnimation>(&five), 1.0f);
    EXPECT_FALSE(q.IsFinished(true));
    EXPECT_EQ(q.CurrentAnimation().get(), &five);
    q.Clear();
    EXPECT_TRUE(q.IsFinished(false));
    EXPECT_FALSE(q.IsActive());
    EXPECT_EQ(five.refs, 1); // every segment's reference dropped
    // QueueWhole takes the animation's length; without an animation it queues nothing.
    q.QueueWhole(GraphRef<GraphAnimation>(&five));
    ASSERT_EQ(q.Segments().size(), 1u);
    EXPECT_FLOAT_EQ(q.Segments()[0].end - q.Segments()[0].start, 2.0f);
    q.Clear();
    q.QueueWhole(nullptr);
    EXPECT_TRUE(q.Segments().empty());
}

} // namespace
