// The chat line's parser: one typed line becomes a chat command ("/?", "/G", "/C") or a
// chat message of a kind (say, whisper, area, action, party, ignore) with its target, or a
// refusal. It needs no window: the party's first name, the party's size and the users the
// client knows are handed in.
#pragma once

#include "client/protocol/chat_kind.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

// A user the client knows: its character's name and its connection.
struct ChatUser {
    std::string charName;
    std::int32_t connectionId = 0;
};

struct ChatContext {
    std::string ownName;         // the party's first character
    int partyMembers = 1;        // members of the multiplayer party
    std::vector<ChatUser> users; // in the collection's order
};

struct ChatLine {
    enum class Action { Nothing, Help, GameInfo, Send, Refuse } action = Action::Nothing;
    ChatKind kind = ChatKind::Say;
    std::int32_t target = -1;
    std::string text; // the message, or the refusal, or the game-info command in upper case
};

ChatLine ParseChatLine(const std::string& line, const ChatContext& context);

} // namespace vx::screens
