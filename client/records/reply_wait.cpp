/*
 * Polls a condition while pumping the game's events, and judges the age of cached answers by the
 * same clock.
 */
#include "client/records/reply_wait.hpp"

#include "client/foundation/main_loop.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cmath>

namespace vx {

bool WaitForRecordReply(double timeoutSeconds, const std::function<bool()>& answered) {
    const double start = vb::MonotonicSeconds();
    for (;;) {
        // Tested before the clock, so an answer brought by the last pump counts even if the time
        // ran out meanwhile.
        if (answered()) return true;
        if (vb::MonotonicSeconds() - start >= timeoutSeconds) return false;
        DoMPEvents();
    }
}

bool FreshRecordAnswer(double time) {
    return std::fabs(vb::MonotonicSeconds() - time) <= kRecordCacheAge;
}

} // namespace vx
