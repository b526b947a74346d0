/*
 * Checks the scheduler that updates game objects once they are due. An object sits in one list at
 * a time: dormant, every-pass, timed, zero-interval or inactive, and its own methods move it
 * between them. Ticks of the fake clock advance game time and run the passes, while some tests
 * call UpdateOne or UpdatePass directly to choose the exact time. Probes write their names into a
 * log shared by the test, so the order of the log is the order of the updates.
 */
#include "view/engine/frame_objects.hpp"

#include "tests/view/engine/clock_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vxv::FrameObject;
using vxv::FrameObjects;
using vxv::MakeRef;
using vxv::RefHandle;

// Records its updates into a shared log.
class Probe : public FrameObject {
  public:
    Probe(std::string name, std::vector<std::string>& log, int priority = 0)
        : name_(std::move(name)), log_(log), priority_(priority) {}
    int Priority() const override { return priority_; }
    void Update(float elapsed) override {
        log_.push_back(name_);
        elapsed_.push_back(elapsed);
        // Runs after the update is logged, so a test can change other objects in the middle of a
        // pass.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    std::vector<float> elapsed_;

  private:
    std::string name_;
    // Held by reference, so the log must outlive the probe; the fixture's member does, since the
    // tests hold their probes in local handles.
    std::vector<std::string>& log_;
    int priority_;
};

class FrameObjectTest : public vxvtest::FakeClockTest {
  protected:
    // Frames 40 ms apart from 1000 ms on: game time grows by 0.04 s a frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            frameMs_ += 40;
            TickAt(frameMs_);
        }
    }
    // Runs whole frames until the time is reached. The margin of 1e-4 keeps a rounding error in
    // the summed steps from costing one more frame.
    void AdvanceTo(float seconds) {
        while (vxv::Clock().GameTime() < seconds - 1e-4)
            Frames(1);
    }
    std::vector<std::string> log;

  private:
    std::uint32_t frameMs_ = 1000;
};

// A new object is live and active but has no schedule, so frames pass it by until UpdateEveryPass
// moves it out of the dormant list.
TEST_F(FrameObjectTest, NewObjectIsDormantUntilItsOwnerChoosesAnInterval) {
    const std::size_t dormant = FrameObjects().DormantCount();
    auto p = MakeRef<Probe>("p", log);
    EXPECT_EQ(FrameObjects().DormantCount(), dormant + 1);
    EXPECT_TRUE(p->IsLive());
    EXPECT_TRUE(p->IsActive());
    Frames(5);
    EXPECT_TRUE(log.empty());
    p->UpdateEveryPass();
    EXPECT_EQ(FrameObjects().DormantCount(), dormant);
    EXPECT_EQ(FrameObjects().EveryPassCount(), 1u);
    Frames(1);
    // Twice a tick: from the frame timer and directly after it, the second with nothing elapsed.
    ASSERT_EQ(p->elapsed_.size(), 2u);
    EXPECT_NEAR(p->elapsed_[0], 0.04f, 1e-5);
    EXPECT_FLOAT_EQ(p->elapsed_[1], 0.0f);
}

// Both objects are due at 0.5 and updated late, at 0.7. Counting from the update, which is the
// default, the next time is 0.7 + 0.5 = 1.2; counting from the due time it is 0.5 + 0.5 = 1.0, so
// the lateness does not add up.
TEST_F(FrameObjectTest, LateUpdateReschedulesFromUpdateTimeOrFromDueTime) {
    const float start = static_cast<float>(vxv::Clock().GameTime());
    auto fromUpdate = MakeRef<Probe>("u", log);
    auto fromDue = MakeRef<Probe>("d", log);
    fromDue->SetRescheduleFromUpdateTime(false);
    fromUpdate->SetInterval(0.5f);
    fromDue->SetInterval(0.5f);
    vxv::UpdateOne(*fromUpdate, vxv::UpdateKind::Regular, start + 0.7f);
    vxv::UpdateOne(*fromDue, vxv::UpdateKind::Regular, start + 0.7f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NEAR(fromUpdate->NextDueTime() - start, 1.2f, 1e-5);
    EXPECT_NEAR(fromDue->NextDueTime() - start, 1.0f, 1e-5);
    EXPECT_NEAR(fromUpdate->elapsed_.at(0), 0.7f, 1e-5);
}

// The lowest priority number goes first. The objects are made in the order 5, 1, 3, so neither the
// order of creation nor its reverse could give the expected log.
TEST_F(FrameObjectTest, ObjectsDueTogetherAreUpdatedByPriority) {
    auto high = MakeRef<Probe>("high", log, 5);
    auto low = MakeRef<Probe>("low", log, 1);
    auto mid = MakeRef<Probe>("mid", log, 3);
    for (auto* p : {high.get(), low.get(), mid.get()})
        p->SetInterval(0.1f);
    AdvanceTo(static_cast<float>(vxv::Clock().GameTime()) + 0.12f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"low", "mid", "high"}));
}

// Walking backwards makes the higher number run first, the opposite of timed objects.
TEST_F(FrameObjectTest, ZeroListRunsLastToFirstAfterSortingByPriority) {
    auto a = MakeRef<Probe>("a", log, 2);
    auto b = MakeRef<Probe>("b", log, 1);
    a->SetInterval(0.0f);
    b->SetInterval(0.0f);
    FrameObjects().UpdatePass(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})); // sorted b, a; walked from the last
}

TEST_F(FrameObjectTest, ObjectKilledDuringThePassGetsNoUpdate) {
    auto first = MakeRef<Probe>("first", log, 1);
    auto second = MakeRef<Probe>("second", log, 2);
    first->SetInterval(0.1f);
    second->SetInterval(0.1f);
    // Both objects are due in the same pass and "first" runs ahead by its priority. The pass must
    // check again that "second" is live before updating it, or it would run an object already
    // retired.
    first->onUpdate = [&] { second->Retire(); };
    AdvanceTo(static_cast<float>(vxv::Clock().GameTime()) + 0.12f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(second->IsLive());
    EXPECT_EQ(FrameObjects().TimedCount(), 1u);
}

// Going from 0.5 to 2.0 must move the object within the timed list and not enter it twice. An
// interval of zero belongs to a list of its own, and StopUpdates leads back to the dormant one.
TEST_F(FrameObjectTest, SetIntervalMovesAnActiveObjectBetweenLists) {
    auto p = MakeRef<Probe>("p", log);
    p->SetInterval(0.5f);
    EXPECT_EQ(FrameObjects().TimedCount(), 1u);
    p->SetInterval(2.0f);
    EXPECT_EQ(FrameObjects().TimedCount(), 1u);
    p->SetInterval(0.0f);
    EXPECT_EQ(FrameObjects().TimedCount(), 0u);
    EXPECT_EQ(FrameObjects().ZeroCount(), 1u);
    p->StopUpdates();
    EXPECT_EQ(FrameObjects().ZeroCount(), 0u);
    EXPECT_EQ(FrameObjects().DormantCount(), 1u);
}

// An interval set while inactive is remembered but does not enter the object in the timed list.
// Five frames carry game time past the 0.1 s, so after Activate the object is overdue and the next
// frame updates it.
TEST_F(FrameObjectTest, InactiveObjectKeepsItsScheduleUntilActivated) {
    auto p = MakeRef<Probe>("p", log);
    p->Deactivate();
    EXPECT_EQ(FrameObjects().InactiveCount(), 1u);
    p->SetInterval(0.1f);
    EXPECT_EQ(FrameObjects().TimedCount(), 0u);
    EXPECT_EQ(FrameObjects().InactiveCount(), 1u);
    Frames(5);
    EXPECT_TRUE(log.empty());
    p->Activate();
    EXPECT_EQ(FrameObjects().InactiveCount(), 0u);
    EXPECT_EQ(FrameObjects().TimedCount(), 1u);
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
}

// Retiring is final: the calls that would schedule a live object again have no effect on the
// lists.
TEST_F(FrameObjectTest, RetiredObjectLeavesEveryListAndStaysOut) {
    auto p = MakeRef<Probe>("p", log);
    p->UpdateEveryPass();
    p->Retire();
    EXPECT_EQ(FrameObjects().EveryPassCount(), 0u);
    p->SetInterval(0.1f);
    p->Activate();
    p->UpdateEveryPass();
    EXPECT_EQ(FrameObjects().EveryPassCount(), 0u);
    EXPECT_EQ(FrameObjects().TimedCount(), 0u);
}

// A regular update checks the due time, 10 s ahead here, and does nothing after 1 s. A forced one
// skips that check.
TEST_F(FrameObjectTest, ForcedUpdateRunsAheadOfSchedule) {
    auto p = MakeRef<Probe>("p", log);
    p->SetInterval(10.0f);
    const float t = static_cast<float>(vxv::Clock().GameTime()) + 1.0f;
    vxv::UpdateOne(*p, vxv::UpdateKind::Regular, t);
    EXPECT_TRUE(log.empty());
    vxv::UpdateOne(*p, vxv::UpdateKind::Forced, t);
    EXPECT_EQ(log.size(), 1u);
}

// Puts one object each in the every-pass, timed and inactive lists, so that TearDown has to go
// through all three. The handles keep the objects in memory, which is why they can still be asked
// whether they are live.
TEST_F(FrameObjectTest, TearDownRetiresEverything) {
    auto a = MakeRef<Probe>("a", log);
    auto b = MakeRef<Probe>("b", log);
    auto c = MakeRef<Probe>("c", log);
    a->UpdateEveryPass();
    b->SetInterval(1.0f);
    c->Deactivate();
    FrameObjects().TearDown();
    for (auto* p : {a.get(), b.get(), c.get()})
        EXPECT_FALSE(p->IsLive());
    EXPECT_EQ(FrameObjects().EveryPassCount() + FrameObjects().TimedCount() + FrameObjects().InactiveCount(),
              0u);
}

} // namespace
