// The requests this client has sent to other players' clients and that wait for their
// answers: gold held back for gifts, the item give, raises (with the morgue's fee held). Each
// answer closes only a request to the player who answers; a player who leaves, the end of the
// connection and a raise left unanswered too long give back what was held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/rules/party_state.hpp"

namespace vx {

// How long a raise waits for its answer before its fee comes back.
inline constexpr double kRaiseAnswerSeconds = 60;

// Notes a raise sent to the player `target`; `gold` and `bank` (Currency) are the fee as it
// came off the member `payer`'s gold and bank (0 for a spell).
void RecordRaiseRequest(const std::string& target, int payer, std::int64_t gold, std::int64_t bank);
// Takes the oldest raise sent to `responder` off the open ones; none when there is none.
std::optional<PartyState::RaiseRequest> TakeRaiseRequest(const std::string& responder);
// Gives a raise's fee back to its payer, with a line when there was one.
void ReturnRaiseFee(const PartyState::RaiseRequest& raise);
// Raises older than kRaiseAnswerSeconds at monotonic time `now` close, their fees returned.
void ExpireRaiseRequests(double now);

// Everything open with the player `key` ends: held gold and fees come back, an item give to it
// ends with the item kept. Never raises.
void ForgetGiftsAndRaisesTo(const std::string& key);
// The same for every player (the connection ended).
void ForgetAllGiftsAndRaises();

} // namespace vx
