// The game's message log as the layers below the screens reach it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The game's message log (qvcharMessage).
class MessageLogHooks {
  public:
    virtual ~MessageLogHooks() = default;
    // Adds a line; colour -1 is the default colour.
    virtual void qvcharMessage(const std::string& /*text*/, int /*colour*/) {}
    // The log back to its one empty entry (start-up).
    virtual void ResetMessageLog() {}
};

VX_DECLARE_SERVICE(MessageLogHooks);

inline MessageLogHooks& MessageLog() {
    return Service<MessageLogHooks>();
}

} // namespace vx
