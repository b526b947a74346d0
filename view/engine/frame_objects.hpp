// Everything that changes with game time derives from FrameObject. An object asks
// to be updated at every pass, every so many seconds, or not at all; the registry
// keeps it in the matching list and the frame clock's tick runs the passes.
#pragma once

#include "view/engine/frame_clock.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxv {

enum class UpdateKind { Regular = 0, Teardown = 1, Forced = 2 };

class FrameObject : public RefCounted {
  public:
    static constexpr std::uint32_t kLiveMask = 0x1FFFFFFF;
    static constexpr std::uint32_t kActive = 0x20000000;
    static constexpr std::uint32_t kFromUpdateTime =
        0x80000000; // reschedule from the update, not the due time
    static constexpr float kEveryPass = -1.0f;
    static constexpr float kDormant = -2.0f;

    FrameObject();
    ~FrameObject() override;

    virtual void ResetTimes();
    // Orders objects due at the same time, lower first.
    virtual int Priority() const { return 0; }
    // Ends the object's updates for good.
    virtual void Retire();
    virtual void Update(float elapsed);

    void Activate();
    void Deactivate();
    void StopUpdates();
    void UpdateEveryPass();
    void SetInterval(float seconds);
    void SetRescheduleFromUpdateTime(bool on);

    bool IsLive() const { return (flags_ & kLiveMask) != 0; }
    bool IsActive() const { return (flags_ & kActive) != 0; }
    float Interval() const { return interval_; }
    float LastUpdateTime() const { return lastUpdate_; }
    float NextDueTime() const { return nextDue_; }

  private:
    friend class FrameObjectRegistry;
    friend void UpdateOne(FrameObject& object, UpdateKind kind, float now);
    void Register();
    void Unplace();

    float lastUpdate_;
    float nextDue_;
    float interval_ = kDormant;
    std::uint32_t flags_ = 0xA0000001;
};

void UpdateOne(FrameObject& object, UpdateKind kind, float now);

class FrameObjectRegistry {
  public:
    // Empties the lists and registers the regular pass as a frame timer.
    void SetUp();
    void UpdatePass(bool regular);
    void RetireAll();
    void TearDown();

    std::size_t TimedCount() const { return timed_.size(); }
    std::size_t EveryPassCount() const { return everyPass_.items.size(); }
    std::size_t ZeroCount() const { return zero_.items.size(); }
    std::size_t InactiveCount() const { return inactive_.size(); }
    std::size_t DormantCount() const { return dormant_; }

  private:
    friend class FrameObject;
    struct PassList {
        std::vector<FrameObject*> items;
        bool sorted = true;
    };
    void RunPassList(PassList& list, UpdateKind kind, float now);
    std::size_t TotalSize() const {
        return timed_.size() + everyPass_.items.size() + zero_.items.size() + inactive_.size();
    }

    std::vector<FrameObject*> timed_; // insertion order
    PassList everyPass_;
    PassList zero_;
    std::vector<FrameObject*> inactive_;
    std::size_t dormant_ = 0;
    RefHandle<FrameTimer> timer_;
};

FrameObjectRegistry& FrameObjects();

} // namespace vxv
