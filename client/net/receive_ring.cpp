/*
 * Chunks gather in partial_ until the last one closes the unit, which then moves to the slot at
 * write_; Take empties the slot at read_. Those indexes are equal in a full ring and an empty one,
 * so pending_ tells them apart.
 */
#include "client/net/receive_ring.hpp"

namespace vx {

ReceiveRing::Queued ReceiveRing::Queue(std::u16string_view chunk, bool open) {
    // Counted in bytes, two a character: 524288 characters pass, one more is refused.
    if ((partial_.size() + chunk.size()) * 2 > kMostUnitBytes) {
        partial_.clear();
        return Queued::TooLong;
    }
    if (open) {
        partial_ += chunk;
        return Queued::Stored;
    }
    if (pending_ == kSlots) {
        partial_.clear();
        return Queued::Full;
    }
    std::u16string& slot = slots_[write_];
    slot.swap(partial_);
    slot += chunk;
    partial_.clear();
    write_ = (write_ + 1) % kSlots;
    ++pending_;
    return Queued::Stored;
}

bool ReceiveRing::Take(std::u16string& unit) {
    if (pending_ == 0) return false;
    unit.clear();
    unit.swap(slots_[read_]);
    read_ = (read_ + 1) % kSlots;
    --pending_;
    return true;
}

void ReceiveRing::Reset() {
    for (auto& slot : slots_)
        std::u16string().swap(slot);
    read_ = write_ = pending_ = 0;
    std::u16string().swap(partial_);
}

} // namespace vx
