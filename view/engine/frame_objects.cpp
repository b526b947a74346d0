/*
 * Keeps every live frame object in the one place that fits its state and updates those that are
 * due. Register and Unplace choose the place by the same tests of activity and interval, so these
 * may change only between the two calls. The clock drives UpdatePass, which runs the zero-interval
 * and every-pass lists first and then the timed objects. The lists hold plain pointers and keep
 * nothing alive, so an object must leave its list before it is deleted, and passes walk copies
 * made of counted handles.
 */
#include "view/engine/frame_objects.hpp"

#include <algorithm>

namespace vxv {
namespace {

float GameNow() {
    return static_cast<float>(Clock().GameTime());
}

bool Erase(std::vector<FrameObject*>& list, FrameObject* object) {
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void RegularPassTimer(std::uintptr_t) {
    FrameObjects().UpdatePass(true);
}

} // namespace

FrameObjectRegistry& FrameObjects() {
    // Not deleted, so objects destroyed at program exit can still take themselves out.
    static FrameObjectRegistry& registry = *new FrameObjectRegistry;
    return registry;
}

FrameObject::FrameObject() : lastUpdate_(GameNow()), nextDue_(lastUpdate_) {
    Register();
}

FrameObject::~FrameObject() {
    // Named with its class because a virtual call in a destructor no longer reaches derived
    // classes; it takes an object that was never retired out of its list.
    if (IsLive()) FrameObject::Retire();
}

void FrameObject::ResetTimes() {
    lastUpdate_ = nextDue_ = GameNow();
}

void FrameObject::Update(float) {}

void FrameObject::Retire() {
    if (!IsLive()) return;
    flags_ &= ~kLiveMask;
    Unplace();
}

void FrameObject::Register() {
    FrameObjectRegistry& r = FrameObjects();
    if (!IsActive()) {
        r.inactive_.push_back(this);
    } else if (interval_ > 0) {
        r.timed_.push_back(this);
    } else if (interval_ == kEveryPass) {
        r.everyPass_.items.push_back(this);
        r.everyPass_.sorted = false;
    } else if (interval_ == 0) {
        r.zero_.items.push_back(this);
        r.zero_.sorted = false;
    } else {
        // Dormant objects are in no list and are only counted.
        ++r.dormant_;
    }
}

void FrameObject::Unplace() {
    FrameObjectRegistry& r = FrameObjects();
    if (!IsActive())
        Erase(r.inactive_, this);
    else if (interval_ > 0)
        Erase(r.timed_, this);
    else if (interval_ == kEveryPass)
        Erase(r.everyPass_.items, this);
    else if (interval_ == 0)
        Erase(r.zero_.items, this);
    else if (r.dormant_ > 0)
        --r.dormant_;
}

// A retired object is in no list and stays there: registering it again would
// leave the registry pointing at it after its deletion.
void FrameObject::Activate() {
    if (!IsLive() || IsActive()) return;
    Erase(FrameObjects().inactive_, this);
    flags_ |= kActive;
    Register();
}

void FrameObject::Deactivate() {
    if (!IsLive() || !IsActive()) return;
    Unplace();
    flags_ &= ~kActive;
    Register();
}

void FrameObject::StopUpdates() {
    if (!IsLive() || interval_ == kDormant) return;
    Unplace();
    interval_ = kDormant;
    Register();
}

void FrameObject::UpdateEveryPass() {
    if (!IsLive() || interval_ == kEveryPass) return;
    Unplace();
    interval_ = kEveryPass;
    // Restarting both times keeps the dormant or timed period before this from arriving as elapsed
    // time in the first update.
    lastUpdate_ = nextDue_ = GameNow();
    Register();
}

void FrameObject::SetInterval(float seconds) {
    // An inactive object stays in its list whatever its interval is, so it only takes the new
    // times; Activate places it later.
    const bool placed = IsLive() && IsActive();
    if (placed) Unplace();
    const float now = GameNow();
    lastUpdate_ = now;
    interval_ = seconds;
    nextDue_ = now + seconds;
    if (placed) Register();
}

void FrameObject::SetRescheduleFromUpdateTime(bool on) {
    if (on)
        flags_ |= kFromUpdateTime;
    else
        flags_ &= ~kFromUpdateTime;
}

// Updates the object when it is due and plans the next time. Due at 10.0 with interval 1 and
// updated at 10.3, it is next due at 11.0, which keeps the rhythm, or at 11.3 with
// kFromUpdateTime. A teardown pass leaves out every-pass objects.
void UpdateOne(FrameObject& o, UpdateKind kind, float now) {
    float newDue;
    if (o.interval_ > 0) {
        if (kind != UpdateKind::Forced && o.nextDue_ > now) return;
        if (o.flags_ & FrameObject::kFromUpdateTime) {
            o.nextDue_ = now;
            newDue = now + o.interval_;
        } else {
            newDue = o.nextDue_ + o.interval_;
        }
    } else {
        if (o.interval_ != 0 && o.interval_ != FrameObject::kEveryPass) return;
        if (o.interval_ == FrameObject::kEveryPass && kind == UpdateKind::Teardown) return;
        o.nextDue_ = now;
        newDue = now;
    }
    // An object whose last update lies ahead of now, as after a reset of the clock, is not
    // updated.
    if (now - o.lastUpdate_ >= 0) {
        const float elapsed = now - o.lastUpdate_;
        o.lastUpdate_ = o.nextDue_;
        // Times are written before Update, so an object that changes its own interval there is not
        // overwritten.
        o.nextDue_ = newDue;
        o.Update(elapsed);
    }
}

void FrameObjectRegistry::SetUp() {
    timed_.clear();
    everyPass_ = {};
    zero_ = {};
    inactive_.clear();
    dormant_ = 0;
    if (timer_) Clock().RemoveTimer(timer_);
    // A period of 0 fires at every tick. The handle must be kept, because the clock drops a fired
    // timer that nobody else holds.
    timer_ = Clock().AddTimer(&RegularPassTimer, 0.0f, 0);
}

void FrameObjectRegistry::RunPassList(PassList& list, UpdateKind kind, float now) {
    if (!list.sorted) {
        std::stable_sort(list.items.begin(), list.items.end(), [](FrameObject* a, FrameObject* b) {
            if (a->IsLive() != b->IsLive()) return a->IsLive();
            return a->Priority() < b->Priority();
        });
        list.sorted = true;
    }
    // Updates may make, kill or move objects: walk a held copy, last to first.
    std::vector<RefHandle<FrameObject>> held(list.items.rbegin(), list.items.rend());
    for (auto& o : held)
        if (o->IsLive()) UpdateOne(*o, kind, now);
}

void FrameObjectRegistry::UpdatePass(bool regular) {
    const float now = GameNow();
    const UpdateKind kind = regular ? UpdateKind::Regular : UpdateKind::Teardown;
    RunPassList(zero_, kind, now);
    if (regular) RunPassList(everyPass_, UpdateKind::Regular, now);

    std::vector<RefHandle<FrameObject>> due;
    due.reserve(timed_.size() / 2 + 1);
    // Collected after the two lists above have run, so timed objects made or moved by their
    // updates are seen.
    for (FrameObject* o : timed_)
        if (o->NextDueTime() <= now) due.emplace_back(o);
    std::stable_sort(due.begin(), due.end(), [now](const auto& a, const auto& b) {
        if (a->IsLive() != b->IsLive()) return a->IsLive();
        const bool aDue = a->NextDueTime() <= now, bDue = b->NextDueTime() <= now;
        if (aDue != bDue) return aDue;
        // Earliest due goes first, then the lower priority. An object several intervals behind
        // gets one update in a pass and catches up over the next ones.
        if (a->NextDueTime() != b->NextDueTime()) return a->NextDueTime() < b->NextDueTime();
        return a->Priority() < b->Priority();
    });
    for (auto& o : due) {
        if (o->IsLive()) UpdateOne(*o, kind, now);
        o.reset(); // the object goes now when that was its last reference
    }
}

void FrameObjectRegistry::RetireAll() {
    for (auto* list : {&zero_.items, &everyPass_.items, &timed_, &inactive_}) {
        // Copied because Retire erases from the list being walked. Dormant objects are in no list
        // and are not reached.
        const std::vector<RefHandle<FrameObject>> held(list->rbegin(), list->rend());
        for (const auto& o : held)
            o->Retire();
    }
}

void FrameObjectRegistry::TearDown() {
    RetireAll();
    std::size_t before;
    // Updates may still make or release objects, so passes repeat until one leaves the total
    // unchanged.
    do {
        before = TotalSize();
        UpdatePass(false);
    } while (TotalSize() != before);
    Clock().RemoveTimer(timer_);
}

} // namespace vxv
