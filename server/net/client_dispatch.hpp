// ProcessMessageFromClient: each queued message read in stages, then handed by its code to one
// entry of a table.
//   header:  the check value (a wrong one, or none, drops the connection) and the code, a
//            strict decimal number (anything else drops the connection);
//   meaning: before log-in only the log-in codes are served; a code without an entry is
//            reported once and refused;
//   fields:  each entry reads its fields through the shared reader and refuses what it cannot
//            read or must not do, before it changes anything.
// The frame (whole 16-bit units, not empty, not over the longest) was checked as the line came.
// A refusal is reported with the code and the length, never with what the message held.
#pragma once

#include "server/shell/server_loop.hpp"

#include "client/protocol/message_code.hpp"
#include "client/protocol/message_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::server {

// A message that passed its header; `fields` holds the code as field 0.
struct ClientMessage {
    std::int32_t sender = 0;
    std::int32_t code = 0; // as it came; Code() names it
    std::size_t units = 0;
    MessageReader& fields;

    MessageCode Code() const { return static_cast<MessageCode>(code); }
};

// Raised by an entry that refuses what a message asks; the reason names no text of it.
class MessageRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using MessageHandler = std::function<void(ClientMessage&)>;

// Codes served to a connection that has not logged in: description, log-in, version, user
// count, ping answer, ban check and echo.
bool ServedBeforeLogin(std::int32_t code);

// The entry of a code (0 to 50); the previous entry is returned. An empty handler removes it.
MessageHandler InstallMessageHandler(MessageCode code, MessageHandler handler);
bool HasMessageHandler(std::int32_t code);
// Every entry removed: between tests.
void ResetMessageHandlers();
// The transport's own entries: description (0), log-in (1), version check (2), user count (3),
// user info (5), user list (6), ping answer (8), ban check (21), group change (37), echo (45)
// and the relays.
void InstallTransportHandlers();

enum class MessageOutcome { Served, Refused, Dropped, Gone };
MessageOutcome ReadClientMessage(std::int32_t sender, std::span<const std::uint8_t> bytes);

class ClientMessageDispatcher : public MessageDispatcher {
  public:
    void ProcessMessageFromClient(std::int32_t connectionId, const std::vector<std::uint8_t>& bytes) override;
};

} // namespace vx::server
