// One case of a message table: the struct's payload as written, the text the peers expect, and
// whether reading that text through the same field list gives the struct back.
#pragma once

#include "client/protocol/message_fields.hpp"

#include <functional>
#include <string>

namespace vxtest {

struct MessageCase {
    std::string name;
    std::function<std::u16string()> write;
    std::u16string expected;
    // Reads `payload` back and compares with the written struct.
    std::function<bool(const std::u16string& payload)> readsBack;
};

template <class Message> MessageCase Case(std::string name, Message message, std::u16string expected) {
    return MessageCase{std::move(name), [message] { return vx::msg::Payload(message); }, std::move(expected),
                       [message](const std::u16string& payload) {
                           vx::MessageReader reader(payload);
                           return vx::msg::Read<Message>(reader) == message;
                       }};
}

} // namespace vxtest
