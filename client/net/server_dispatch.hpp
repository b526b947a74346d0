// What the client does with each message the game server sends: one table over the codes -1
// to 51, one entry a code. An entry names its handler or says the code is ignored (codes the
// server sends for others, echoes, codes out of the protocol). Codes outside the table are
// ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <string_view>

#include "client/protocol/message_reader.hpp"

namespace vx {

enum class DispatchKind : std::uint8_t { Ignored, Handled };

using ServerHandler = void (*)(MessageReader&);

struct DispatchEntry {
    DispatchKind kind = DispatchKind::Ignored;
    const char* procedure = ""; // the handler's name in its error reports
    ServerHandler handler = nullptr;
};

inline constexpr int kFirstDispatchCode = -1;
inline constexpr int kLastDispatchCode = 51;
using DispatchTable = std::array<DispatchEntry, kLastDispatchCode - kFirstDispatchCode + 1>;

// The client's table.
const DispatchTable& ServerDispatchTable();
// The entry of `code`; codes outside the table read as ignored.
const DispatchEntry& DispatchEntryFor(const DispatchTable& table, int code);

enum class DispatchResult {
    Handled, // the handler ran to its end
    Ignored, // nothing to do for the code
    Refused, // a field could not be read: nothing changed
    Failed,  // the handler raised an error, reported
};

// Hands an unscrambled payload to the entry of its code (the leading number of field 0). A
// refused message and a failing handler are reported once, naming code and length, never the
// text; an error the filter calls ignorable runs the handler again.
DispatchResult DispatchServerMessage(std::u16string_view payload,
                                     const DispatchTable& table = ServerDispatchTable());

// ProcessMessageFromServer: a unit taken from the receive ring (without its end mark) notes
// the time, is checked and unscrambled, and goes to its entry: -1 when dispatched, 0 when
// empty or when it failed its check ("Error!  Invalid Message received!", dropped).
int ProcessMessageFromServer(std::u16string message, const DispatchTable& table = ServerDispatchTable());

} // namespace vx
