/*
 * Turns millisecond readings into frame steps and game time, and fires timers on that time. Tick
 * updates the frame rate, sleeps off a gap that is too short, clamps the step and adds it to the
 * game time, then runs the timers and after them the frame objects. Waiting timers share one list
 * in which a delay counts from the timer before it, so Enter and TakeOut must correct the
 * neighbour behind. Timers keep a plain pointer to their clock, which has to outlive them.
 */
#include "view/engine/frame_clock.hpp"

#include "view/engine/frame_objects.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace vxv {

MillisecondClock SteadyMillisecondClock() {
    return {[] {
                using namespace std::chrono;
                return static_cast<std::uint32_t>(
                    duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            },
            [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

FrameClock& Clock() {
    // Allocated and not deleted, so timers and objects destroyed at program exit can still reach
    // the clock.
    static FrameClock& clock = *new FrameClock;
    return clock;
}

FrameTimer::FrameTimer(FrameClock& clock, TimerCallback callback, float period, std::uintptr_t user)
    : clock_(&clock), delay_(std::fabs(period)), period_(period), callback_(callback), user_(user) {}

void FrameTimer::Restart(float period) {
    // TakeOut drops the list's reference, which may be the last one; this handle keeps the timer
    // alive until it is entered again.
    RefHandle<FrameTimer> self(this);
    clock_->TakeOut(*this);
    stopped_ = false;
    period_ = period;
    delay_ = std::fabs(period);
    clock_->Enter(self);
}

void FrameTimer::ChangePeriod(float period) {
    period_ = period; // takes effect from the next firing
}

void FrameTimer::Stop() {
    RefHandle<FrameTimer> self(this);
    clock_->TakeOut(*this);
    period_ = 0;
    // Period 0 alone would mean firing at every tick, so this flag keeps AdvanceTimers from
    // entering the timer again after a Stop in its own callback.
    stopped_ = true;
}

void FrameTimer::Fire() {
    if (callback_) callback_(user_);
}

void FrameClock::SetUp() {
    // The platform's timer is already fine-grained; there is no period to set.
    if (!clock_.now || !clock_.sleep) clock_ = SteadyMillisecondClock();
}

void FrameClock::SetMillisecondClock(MillisecondClock clock) {
    clock_ = clock.now && clock.sleep ? std::move(clock) : SteadyMillisecondClock();
}

void FrameClock::End() {}

void FrameClock::Reset() {
    started_ = false;
    windowStart_ = windowFrames_ = lastFrame_ = 0;
    frameRate_ = previousRaw_ = step_ = 0;
    gameTime_ = 0;
    timers_.clear();
}

void FrameClock::Tick(float rate) {
    if (!started_) {
        windowStart_ = lastFrame_ = Now();
        started_ = true;
    }
    ++windowFrames_;
    std::uint32_t now = Now();

    // Unsigned subtraction stays right when the counter wraps. 30 frames in 500 ms make raw 60:
    // after a previous raw of 40 the shown rate is 50, after 0 it is 60 unaveraged.
    const std::uint32_t elapsed = now - windowStart_;
    if (elapsed >= 500) {
        const float raw = static_cast<float>(windowFrames_) * 1000.0f / static_cast<float>(elapsed);
        // A short window that is not ten times faster than the last one is averaged with it.
        if (elapsed <= 2000 && !(raw * 0.1f > previousRaw_))
            frameRate_ = (previousRaw_ + raw) * 0.5f;
        else
            frameRate_ = raw;
        previousRaw_ = raw;
        windowStart_ = now;
        windowFrames_ = 0;
    }

    // Signed, so a late frame comes out negative: with the last frame at 100, now 102 sleeps 3 ms
    // and now 110 gives -5, no sleep.
    const auto wait = static_cast<std::int32_t>(lastFrame_ - now + kMinFrameGapMs);
    if (wait > 0) {
        clock_.sleep(static_cast<std::uint32_t>(wait));
        now = Now();
    }

    float step = rate < 0 ? static_cast<float>(now - lastFrame_) * 0.001f : rate;
    lastFrame_ = now;
    step = std::clamp(step, kMinStep, kMaxStep);
    step_ = step;
    gameTime_ += step;

    AdvanceTimers(step);
    FrameObjects().UpdatePass(true);
}

RefHandle<FrameTimer> FrameClock::AddTimer(TimerCallback callback, float period, std::uintptr_t user) {
    RefHandle<FrameTimer> timer(new FrameTimer(*this, callback, period, user));
    Enter(timer);
    return timer;
}

void FrameClock::RemoveTimer(RefHandle<FrameTimer>& timer) {
    if (!timer) return;
    TakeOut(*timer);
    timer.reset();
}

// Delays 1 and 2 (due at 1 and 3) with a new timer of delay 2 become 1, 1, 1. Timers due at the
// same time keep their order of entry.
void FrameClock::Enter(RefHandle<FrameTimer> timer) {
    float delay = timer->delay_;
    auto it = timers_.begin();
    while (it != timers_.end() && (*it)->delay_ <= delay) {
        delay -= (*it)->delay_;
        ++it;
    }
    if (it != timers_.end()) (*it)->delay_ -= delay;
    timer->delay_ = delay;
    timers_.insert(it, std::move(timer));
}

bool FrameClock::Contains(const FrameTimer& timer) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == &timer; });
}

bool FrameClock::TakeOut(FrameTimer& timer) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == &timer; });
    if (it == timers_.end()) return false;
    if (std::next(it) != timers_.end()) (*std::next(it))->delay_ += timer.delay_;
    timers_.erase(it);
    return true;
}

void FrameClock::AdvanceTimers(float seconds) {
    std::vector<RefHandle<FrameTimer>> again;
    float s = seconds;
    while (s > 0 && !timers_.empty()) {
        FrameTimer& head = *timers_.front();
        if (head.delay_ >= s) {
            head.delay_ -= s;
            break;
        }
        RefHandle<FrameTimer> t = std::move(timers_.front());
        timers_.erase(timers_.begin());
        s -= t->delay_;
        t->Fire();
        // Repeated firings use their own remainder: the timers behind t stay
        // relative to t's due time, not to its later firings.
        const auto owned = [&] { return t->RefCount() > 1; }; // someone besides this walk holds it
        if (t->period_ > 0) {
            float r = s;
            while (r >= t->period_ && owned()) {
                r -= t->period_;
                t->Fire();
            }
            // A timer of period 0.1 due at 0.1 fires twice in a step of 0.25, leaving r at 0.05
            // and the next firing 0.05 away.
            t->delay_ = t->period_ - r;
        } else {
            t->delay_ = 0;
        }
        // A callback may have stopped or re-entered the timer itself.
        if (owned() && t->period_ >= 0 && !t->stopped_ && !Contains(*t)) again.push_back(std::move(t));
    }
    // Entered only after the walk, so a period 0 timer fires once per call instead of holding the
    // loop forever.
    for (auto& t : again)
        Enter(std::move(t));
}

} // namespace vxv
