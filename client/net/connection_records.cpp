/*
 * Adds up byte counts and publishes the sum for the connection records to read.
 */
#include "client/net/connection_records.hpp"

#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>
#include <limits>

namespace vx {

void ByteRate::Add(std::int32_t bytes) {
    const double now = vb::MonotonicSeconds();
    if (!started_) {
        started_ = true;
        stamp_ = now;
        return;
    }
    // Summed in 64 bits so that the range check sees the true total; on overflow the raise leaves
    // running_ unchanged.
    const std::int64_t sum = std::int64_t{running_} + bytes;
    if (sum > std::numeric_limits<std::int32_t>::max() || sum < std::numeric_limits<std::int32_t>::min())
        vb::Raise(vb::ErrOverflow);
    running_ = static_cast<std::int32_t>(sum);
    if (std::abs(now - stamp_) >= 1.0) {
        published_ = running_;
        running_ = 0;
    }
}

} // namespace vx
