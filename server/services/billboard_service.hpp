// The billboard's messages (code 27): players post, fetch and withdraw bounties and personal
// messages and write to the administrator. Answers go to the sender alone. An installation id
// travels only to its own installation: a bounty's or a message's id field is empty for anyone
// else. A personal message is withdrawn by its addressee or its sender only; an id that is not
// held is answered (27, 2).
#pragma once

#include "server/net/client_dispatch.hpp"

#include "client/protocol/client_messages.hpp"
#include "client/records/record_classes.hpp"

#include <cstdint>

namespace vx::server {

// The posts, true when recorded. An empty text posts nothing.
bool RecordBounty(std::int32_t connectionId, const msg::PostBounty& post);
bool RecordServerMessage(std::int32_t connectionId, const msg::MessageToAdministrator& post);
bool RecordPersonalMessage(std::int32_t connectionId, const msg::PostPersonalMessage& post);
// (27, 22, ...) and (27, 25, ...) to the connection, each field followed by the separator.
bool SendBounty(std::int32_t connectionId, const clsBounty& bounty);
bool SendPersonalMessage(std::int32_t connectionId, const clsPrivateMessage& personal);

void ProcessBillboardMessage(ClientMessage& message);
void InstallBillboardHandler();

} // namespace vx::server
