// The kinds of a chat line (code Chat): the client sends one with each line, the server
// passes it on with the line, and the receiver colours the line by it.
#pragma once

#include <cstdint>

namespace vx {

enum class ChatKind : std::int16_t {
    Say = 0,     // to every user
    Whisper = 1, // to the target only
    Area = 2,    // to the sender's group
    Action = 3,  // shown without quotation marks
    Party = 4,   // to the sender's party
    Ignore = 5,  // the target's ignore toggle; no text
};

} // namespace vx
