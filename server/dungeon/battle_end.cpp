/*
 * Turns a victory text from Windows-1252 bytes into UTF-16 and passes it to the group's clients.
 */
#include "server/dungeon/battle_end.hpp"

#include "server/net/server_connections.hpp"

#include "platform/vbrt/text_codec.hpp"

namespace vx::server {

void ServerVictoryHooks::SendToGroupClients(int group, const std::string& payload) {
    SendMessageToGroupClients(group, std::u16string_view(vb::Cp1252ToUtf16(payload)));
}

} // namespace vx::server
