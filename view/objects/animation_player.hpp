// Plays the numbered animations of a model for one drawn thing: a queue of timed
// segments on a clock of game seconds that names, at draw time, the animation and the
// phase (0 first pose, 1 last pose) the driver instance shows.
#pragma once

#include "view/engine/frame_objects.hpp"
#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"

#include <deque>

namespace vxv {

struct AnimationSegment {
    GraphRef<GraphAnimation> animation; // none: the model's rest pose
    float start = 0;
    float end = 0;
    float rate = 0;   // phase per second
    float offset = 0; // phase at the start

    float PhaseAt(float time) const;
};

class AnimationPlayer : public FrameObject {
  public:
    AnimationPlayer();
    ~AnimationPlayer() override;

    void ResetTimes() override;
    void Update(float dt) override;

    void Queue(GraphRef<GraphAnimation> animation, float duration);
    void QueueWhole(GraphRef<GraphAnimation> animation);
    void QueueToPhase(GraphRef<GraphAnimation> animation, float duration, float target);
    void Hold(float duration);
    void Clear();

    GraphRef<GraphAnimation> CurrentAnimation() const;
    float CurrentPhase() const;
    GraphRef<GraphAnimation> LastAnimation() const;
    // With the still test a single segment of an animation of fewer than 4 frames (or
    // none) counts as finished at once.
    bool IsFinished(bool stillTest) const;

    void SetLoop(bool on) { loop_ = on; }
    float ClockTime() const { return clock_; }
    float QueueEnd() const { return queueEnd_; }
    const std::deque<AnimationSegment>& Segments() const { return queue_; }

  private:
    float StartTime() const;
    void Append(AnimationSegment segment, float duration);

    float clock_;
    float queueEnd_;
    std::deque<AnimationSegment> queue_;
    bool loop_ = false;
    std::uint32_t frameStamp_;
};

} // namespace vxv
