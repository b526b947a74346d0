// ServerMessageQueue: the ring of received messages that the loop takes one at a time. It has
// exactly 10001 slots and never overwrites a waiting message: when every slot waits, the newest
// is refused. It counts what each connection has waiting, so a connection can be held to its
// share, and forgets the waiting messages of a connection that ended, so an id given out again
// never receives an old connection's messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vx::server {

// One received message as the connection's data-in event queued it: the wire's bytes of the
// line without its end mark, still scrambled.
struct QueuedMessage {
    std::int32_t connectionId = 0;
    std::vector<std::uint8_t> bytes;
};

class ServerMessageRing {
  public:
    static constexpr std::size_t kSlots = 10001;

    enum class Queued { Stored, Full };
    // mpServerQueueMessage: the first message goes to slot 0, each next one to the slot after,
    // slot 10000 followed by slot 0.
    Queued Queue(std::int32_t connectionId, std::vector<std::uint8_t> bytes);
    // The oldest waiting message; false when none waits. A forgotten message comes out with
    // the connection id 0, which names no connection.
    bool Take(QueuedMessage& message);
    // The connection of the oldest waiting message; 0 when none waits.
    std::int32_t NextConnectionId() const { return count_ == 0 ? 0 : slots_[read_].connectionId; }
    // Every waiting message of the connection is forgotten.
    void Forget(std::int32_t connectionId);

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Messages of one connection still waiting.
    std::size_t Waiting(std::int32_t connectionId) const;
    // The slot last written and the next slot to take.
    std::size_t WriteIndex() const { return write_; }
    std::size_t ReadIndex() const { return read_; }

  private:
    std::vector<QueuedMessage> slots_ = std::vector<QueuedMessage>(kSlots);
    std::size_t write_ = 0;
    std::size_t read_ = 0;
    std::size_t count_ = 0;
    bool started_ = false;
    std::map<std::int32_t, std::size_t> waiting_;
};

} // namespace vx::server
