// Gold and gifts: the gold a guild asks for the next level, paying from gold and bank,
// and giving gold and items to another member of the party or, through the game server,
// to another player; with the handlers of the server's give messages on both sides.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace vx {

// The gold needed to make the next level in the member's current guild.
std::int32_t qvcharGetGold(int index);
// Pays `price` for the active character: from its gold, the rest from its bank gold.
// False (nothing changed) when both together fall short.
bool qvcharBuy(std::int32_t price);

// Who receives a give: a member of the local party (its index), or another player (the
// decimal text of its user key).
using GiveTarget = std::variant<int, std::string>;
// Gives `gold` (0 or less: none) and the item of `slot` (-1 none, 0 to 39 inventory,
// -2 - b bank slot b). A gift to another player goes through the server and completes
// when its answer arrives.
void qvcharGiveItemGold(int giver, const GiveTarget& target, const std::string& targetName, int slot,
                        std::int32_t gold);

// The receiving side of a gold gift (message 12): the sender's key and the amount text.
void ProcessGiveGold(const std::string& senderKey, const std::string& amountText);
// The giver's side of the answer (message 13): its status and the answering player's key.
// It closes the oldest gift held for that player (a refused one comes back); an answer from
// a player with no gift pending is ignored and noted in the error log. The echoed amount is
// never used.
void ProcessGiveGoldSub(const std::string& status, const std::string& responder);
// The receiving side of an item gift (message 14): the sender's key and the entry's bytes.
void ProcessGiveItem(const std::string& senderKey, std::span<const std::uint8_t> entryBytes);
// The giver's side of the answer (message 15): acts only when the item give pending went to
// the answering player; anything else is ignored and noted in the error log.
void ProcessGiveItemSub(const std::string& status, const std::string& responder);

} // namespace vx
