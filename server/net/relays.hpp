// The relays between two players' clients. A request (12 gold, 14 an item, 16 a raise, 18 a
// pick-up, 24 a spell) goes to the logged-in connection named by its decimal id in field 1,
// never the sender, with the sender's id put first; it stays open for its answer. An answer
// (13, 15, 17, 19, 25) passes only against an open request of the matching kind from the
// connection it names to the one answering, uses that request up, and reaches the requester
// with the answering id last. Open requests expire and one requester holds only so many.
#pragma once

#include <cstdint>

namespace vx::server {

void InstallRelayHandlers();
// The open requests by or to the connection go with it.
void ForgetRequests(std::int32_t id);

} // namespace vx::server
