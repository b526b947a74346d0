// The lines players pass to each other through the server: chat (4) to everybody, to the
// sender's monster group or to one player, with each user's ignore list; the tavern's join and
// leave notices (32) to the users of one group; and a sound one player's client played (40) to
// the others standing near it. Only logged-in users receive anything.
#pragma once

#include "server/net/client_dispatch.hpp"

#include "client/protocol/chat_kind.hpp"
#include "client/rules/game_users.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx::server {

// The longest text a chat line or a tavern notice may carry. The client's chat box holds 256
// characters, so no player reaches it; it keeps one message from filling every receiver's log.
inline constexpr std::size_t kChatTextLimit = 512;
// The place of a sound: three Singles X, Y, Z.
inline constexpr std::size_t kSoundPlaceBytes = 12;

// The line as the receivers show it: "<speaker> -- \"text\"", or "<speaker> text" for an action.
// The speaker is the character's name, or "<user name>" for a user without a character.
std::string ChatLineText(const clsUserInfo& speaker, ChatKind kind, const std::string& text);

// Whether a sound at (x, y, z) reaches a user standing at `user`'s location. A placeless sound
// (z exactly -1) reaches those in the city; a place that is not finite reaches nobody.
bool SoundReaches(const clsUserInfo& user, float x, float y, float z);

void ProcessChatMessage(ClientMessage& message);       // 4
void ProcessTavernChatMessage(ClientMessage& message); // 32
void ProcessPlaySoundMessage(ClientMessage& message);  // 40

// The three entries in the dispatch table.
void InstallChatHandlers();

} // namespace vx::server
