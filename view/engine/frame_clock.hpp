// The library's one clock: measures the frame rate, keeps frames at least 5 ms
// apart, turns wall time (or a fixed rate) into the frame step, accumulates the
// game time every timed thing of the library runs on, and fires frame timers.
#pragma once

#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace vxv {

// The millisecond timer and the sleep the clock paces with; tests install their own.
struct MillisecondClock {
    std::function<std::uint32_t()> now;
    std::function<void(std::uint32_t ms)> sleep;
};
MillisecondClock SteadyMillisecondClock();

class FrameClock;
using TimerCallback = void (*)(std::uintptr_t user);

// A timer of game time. Period above 0 repeats, 0 fires at every tick, below 0 once.
class FrameTimer : public RefCounted {
  public:
    virtual void Restart(float period);
    virtual void ChangePeriod(float period);
    virtual void Stop();
    virtual void Fire();

    float Delay() const { return delay_; }
    float Period() const { return period_; }

  private:
    friend class FrameClock;
    FrameTimer(FrameClock& clock, TimerCallback callback, float period, std::uintptr_t user);

    FrameClock* clock_;
    float delay_; // seconds after the timer before it in the list
    float period_;
    TimerCallback callback_;
    std::uintptr_t user_;
    bool stopped_ = false;
};

class FrameClock {
  public:
    static constexpr float kMinStep = 0.0001f;
    static constexpr float kMaxStep = 0.25f;
    static constexpr std::uint32_t kMinFrameGapMs = 5;

    void SetUp();
    // An empty clock restores the steady clock.
    void SetMillisecondClock(MillisecondClock clock);
    // rate < 0: the step is the wall time since the last frame; else the rate itself.
    void Tick(float rate);
    float Step() const { return step_; }
    double GameTime() const { return gameTime_; }
    float FrameRate() const { return frameRate_; }

    RefHandle<FrameTimer> AddTimer(TimerCallback callback, float period, std::uintptr_t user);
    // Takes the timer out of the list and drops the caller's reference.
    void RemoveTimer(RefHandle<FrameTimer>& timer);
    void AdvanceTimers(float seconds);
    std::size_t TimerCount() const { return timers_.size(); }
    void End();
    // As at load: no timers, no frames, game time 0. The installed clock stays.
    void Reset();

  private:
    friend class FrameTimer;
    std::uint32_t Now() const { return clock_.now(); }
    void Enter(RefHandle<FrameTimer> timer);
    bool TakeOut(FrameTimer& timer);
    bool Contains(const FrameTimer& timer) const;

    MillisecondClock clock_ = SteadyMillisecondClock();
    bool started_ = false;
    std::uint32_t windowStart_ = 0;
    std::uint32_t windowFrames_ = 0;
    float frameRate_ = 0;
    float previousRaw_ = 0;
    std::uint32_t lastFrame_ = 0;
    float step_ = 0;
    double gameTime_ = 0;
    std::vector<RefHandle<FrameTimer>> timers_; // due order, each delay relative to the one before
};

FrameClock& Clock();

} // namespace vxv
