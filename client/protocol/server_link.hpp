// The one way a message reaches the game server: the multiplayer client's link. Every caller
// sends a message struct (client_messages.hpp); the link gets its code and its fields apart
// (texts apart from raw bytes) and writes them. A message that did not go out is reported as
// an error ("not available" without a connection), never passed off as sent. Tests install
// tests/support's RecordingServerLink.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/protocol/message_code.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// One field of a message to the game server: a text (Windows-1252, converted by the
// message layer) or raw bytes that travel two to a code unit, never transcoded.
struct MessageField {
    std::string text;
    std::vector<std::uint8_t> bytes;
    bool raw = false;

    static MessageField Text(std::string value) { return MessageField{std::move(value), {}, false}; }
    static MessageField Raw(std::vector<std::uint8_t> value) {
        return MessageField{{}, std::move(value), true};
    }
    bool operator==(const MessageField&) const = default;
};

// Fields that are all texts, in order.
std::vector<MessageField> TextFields(const std::vector<std::string>& texts);

// The message text as it travels: the code in decimal, then each field, joined by "~!:".
std::u16string ServerMessageText(int code, const std::vector<MessageField>& fields);

namespace msg {
// message_fields.hpp: a message's code and its fields after the code.
template <class Message> constexpr MessageCode CodeOf(const Message& message);
template <class Message> std::vector<MessageField> Fields(const Message& message);
} // namespace msg

class ServerLink {
  public:
    virtual ~ServerLink() = default;
    // Writes the message to the server's connection. Raises a runtime error when it was not
    // written: "The game server connection is not available" while there is no connection.
    virtual void Send(MessageCode code, const std::vector<MessageField>& fields);
    // Sends a message struct through its field list.
    template <class Message> void Send(const Message& message) {
        Send(msg::CodeOf(message), msg::Fields(message));
    }
};
VX_DECLARE_SERVICE(ServerLink);

inline ServerLink& LinkToServer() {
    return Service<ServerLink>();
}

// Sends where the caller goes on without the server: false (and nothing raised) when the
// message did not go out.
bool TrySendToServer(MessageCode code, const std::vector<MessageField>& fields);
template <class Message> bool TrySendToServer(const Message& message) {
    return TrySendToServer(msg::CodeOf(message), msg::Fields(message));
}

} // namespace vx
