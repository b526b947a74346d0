/*
 * Keeps received messages in arrival order in a fixed circle of slots, beside a count for each
 * connection id that has to change with each store, take and forget. A forgotten message stays in
 * its slot under id 0, so the order and the total hold.
 */
#include "server/shell/server_ring.hpp"

namespace vx::server {

ServerMessageRing::Queued ServerMessageRing::Queue(std::int32_t connectionId,
                                                   std::vector<std::uint8_t> bytes) {
    if (count_ == kSlots) return Queued::Full;
    // write_ names the slot last written, so the very first message skips this step and lands in
    // slot 0, where read_ starts.
    if (started_) write_ = (write_ + 1) % kSlots;
    started_ = true;
    slots_[write_] = QueuedMessage{connectionId, std::move(bytes)};
    ++count_;
    ++waiting_[connectionId];
    return Queued::Stored;
}

bool ServerMessageRing::Take(QueuedMessage& message) {
    if (count_ == 0) return false;
    message = std::move(slots_[read_]);
    slots_[read_].bytes.clear();
    read_ = (read_ + 1) % kSlots;
    --count_;
    const auto it = waiting_.find(message.connectionId);
    if (it != waiting_.end() && --it->second == 0) waiting_.erase(it);
    return true;
}

void ServerMessageRing::Forget(std::int32_t connectionId) {
    if (waiting_.erase(connectionId) == 0) return;
    for (std::size_t n = 0, slot = read_; n < count_; ++n, slot = (slot + 1) % kSlots) {
        if (slots_[slot].connectionId != connectionId) continue;
        slots_[slot].connectionId = 0;
        slots_[slot].bytes.clear();
        // Counted under id 0, because Take lowers the count of whichever id it takes out.
        ++waiting_[0];
    }
}

std::size_t ServerMessageRing::Waiting(std::int32_t connectionId) const {
    const auto it = waiting_.find(connectionId);
    return it == waiting_.end() ? 0 : it->second;
}

} // namespace vx::server
