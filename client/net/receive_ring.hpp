// The client's receive ring: what the TCP control hands in, one complete wire unit per slot,
// taken out one at a time by the idle pass. A unit enters only when its last chunk came, so
// the reader never sees half a message. Nothing is overwritten: a unit past the size limit or
// a unit with every slot still unread is refused, and the connection ends on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class ReceiveRing {
  public:
    static constexpr std::size_t kSlots = 10001;
    // The longest unit taken, in bytes on the wire (its end mark not counted).
    static constexpr std::size_t kMostUnitBytes = 1u << 20;

    enum class Queued { Stored, TooLong, Full };

    // mpQueueMessage: one chunk; `open` when its unit goes on in the next chunk. A refused
    // unit is dropped whole (its chunks so far too) and the ring is left as it was.
    Queued Queue(std::u16string_view chunk, bool open);
    // Takes the oldest complete unit into `unit`; false when none waits.
    bool Take(std::u16string& unit);

    std::size_t Pending() const { return pending_; }
    std::size_t ReadIndex() const { return read_; }
    std::size_t WriteIndex() const { return write_; }
    // Units of a chunk still open (0 when none).
    std::size_t OpenUnits() const { return partial_.size(); }
    // Empty again, as after a disconnection.
    void Reset();

  private:
    std::vector<std::u16string> slots_ = std::vector<std::u16string>(kSlots);
    std::size_t read_ = 0;
    std::size_t write_ = 0;
    std::size_t pending_ = 0;
    std::u16string partial_;
};

} // namespace vx
