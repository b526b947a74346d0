/*
 * Keeps a queue of timed animation segments on its own clock and answers which animation and phase
 * to show now. Each queueing call wakes the object, sets the clock to game time, starts the new
 * segment where the queue ends, and moves that end by the duration. Update then advances the clock
 * once a frame and drops the front segment when its time is over, or goes to sleep when nothing
 * follows. The front segment is the one shown; the back one is what Hold freezes.
 */
#include "view/objects/animation_player.hpp"

#include "view/engine/frame_loop.hpp"

#include <algorithm>
#include <cmath>

namespace vxv {
namespace {

constexpr float kNoDuration = 1e-18f;

float GameNow() {
    return static_cast<float>(Clock().GameTime());
}

} // namespace

float AnimationSegment::PhaseAt(float time) const {
    const float t = time < start ? start : time > end ? end : time;
    return offset + rate * (t - start);
}

AnimationPlayer::AnimationPlayer()
    : clock_(GameNow()), queueEnd_(clock_), frameStamp_(FrameLoop().frameNumber - 1) {
    // It asks for a pass every frame but starts asleep, since an empty queue has nothing to
    // advance; queueing wakes it.
    UpdateEveryPass();
    Deactivate();
}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::ResetTimes() {
    FrameObject::ResetTimes();
    clock_ = GameNow();
    if (clock_ > queueEnd_) queueEnd_ = clock_;
}

void AnimationPlayer::Update(float dt) {
    const std::uint32_t frame = FrameLoop().frameNumber;
    // A second call within one frame must not add dt again. The constructor stamps the previous
    // frame, so the first call still counts.
    if (frameStamp_ == frame) return;
    frameStamp_ = frame;
    clock_ += dt;
    if (clock_ > queueEnd_) queueEnd_ = clock_;
    if (queue_.empty() || clock_ <= queue_.front().end) return;
    if (loop_) {
        // The finished segment goes to the back with its length kept. That leaves at least two in
        // the queue, so a looping player never reaches the Deactivate below.
        AnimationSegment again = queue_.front();
        const float length = again.end - again.start;
        again.start = std::max(clock_, queueEnd_);
        again.end = again.start + length;
        queue_.push_back(std::move(again));
        queueEnd_ += length;
    }
    if (queue_.size() < 2)
        Deactivate(); // the finished segment keeps showing its last phase
    else
        queue_.pop_front();
}

float AnimationPlayer::StartTime() const {
    return !queue_.empty() && queueEnd_ > clock_ ? queueEnd_ : clock_;
}

void AnimationPlayer::Append(AnimationSegment segment, float duration) {
    queue_.push_back(std::move(segment));
    queueEnd_ += duration;
}

void AnimationPlayer::Queue(GraphRef<GraphAnimation> animation, float d) {
    Activate();
    ResetTimes();
    const float start = StartTime();
    const float rate = std::fabs(d) < kNoDuration ? 0.0f : 1.0f / d;
    Append(AnimationSegment{std::move(animation), start, start + d, rate, 0.0f}, d);
}

void AnimationPlayer::QueueWhole(GraphRef<GraphAnimation> animation) {
    if (!animation) return;
    const float length = animation->GetLength();
    Queue(std::move(animation), length);
}

void AnimationPlayer::QueueToPhase(GraphRef<GraphAnimation> animation, float d, float target) {
    Activate();
    ResetTimes();
    // Not a number becomes 0, as a target below 0 does.
    const float p = !(target >= 0) ? 0.0f : target > 1 ? 1.0f : target;
    // The run starts from the end farther from the target: a target of 0.25 over 2 seconds starts
    // at phase 1 with rate -0.375.
    const float first = p < 0.5f ? 1.0f : 0.0f;
    const float start = StartTime();
    AnimationSegment segment{std::move(animation), start, start + d, 0.0f, p};
    // Without a usable duration the rate stays 0 and the offset stays the target, so the pose is
    // reached at once.
    if (std::fabs(d) >= kNoDuration) {
        segment.rate = (p - first) / d;
        segment.offset = first;
    }
    Append(std::move(segment), d);
}

void AnimationPlayer::Hold(float d) {
    Activate();
    ResetTimes();
    float h = 0;
    GraphRef<GraphAnimation> animation;
    if (!queue_.empty()) {
        const AnimationSegment& last = queue_.back();
        h = std::clamp(last.PhaseAt(last.end), 0.0f, 1.0f);
        animation = last.animation;
    }
    const float start = StartTime();
    Append(AnimationSegment{std::move(animation), start, start + d, 0.0f, h}, d);
}

void AnimationPlayer::Clear() {
    while (!queue_.empty())
        queue_.pop_front();
    Deactivate();
}

GraphRef<GraphAnimation> AnimationPlayer::CurrentAnimation() const {
    return queue_.empty() ? GraphRef<GraphAnimation>() : queue_.front().animation;
}

float AnimationPlayer::CurrentPhase() const {
    return queue_.empty() ? 0.0f : queue_.front().PhaseAt(clock_);
}

GraphRef<GraphAnimation> AnimationPlayer::LastAnimation() const {
    return queue_.empty() ? GraphRef<GraphAnimation>() : queue_.back().animation;
}

bool AnimationPlayer::IsFinished(bool stillTest) const {
    if (queue_.empty()) return true;
    if (queue_.size() > 1) return false;
    const AnimationSegment& only = queue_.front();
    if (stillTest && (!only.animation || only.animation->GetFrameCount() < 4)) return true;
    return clock_ >= only.end;
}

} // namespace vxv
