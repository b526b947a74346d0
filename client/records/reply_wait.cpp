#include "client/records/reply_wait.hpp"

#include "client/foundation/main_loop.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cmath>

namespace vx {

void SendRecordRequest(const std::vector<std::string>& fields) {
    std::vector<MessageField> message;
    message.reserve(fields.size());
    for (const auto& field : fields)
        message.push_back(MessageField::Text(field));
    SendMessageToServer(message);
}

bool WaitForRecordReply(double timeoutSeconds, const std::function<bool()>& answered) {
    const double start = vb::MonotonicSeconds();
    for (;;) {
        if (answered()) return true;
        if (vb::MonotonicSeconds() - start >= timeoutSeconds) return false;
        DoMPEvents();
    }
}

bool FreshRecordAnswer(double time) {
    return std::fabs(vb::MonotonicSeconds() - time) <= kRecordCacheAge;
}

} // namespace vx
