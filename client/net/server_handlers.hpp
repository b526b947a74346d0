// The handlers of the server's messages that the dispatch table names, each given the
// message's reader. A handler reads every field it needs before it changes anything, so a
// message it refuses leaves the client as it was.
#pragma once

#include <cstdint>
#include <string>

#include "client/protocol/message_reader.hpp"

namespace vx {

// The client's own answers and boxes.
void AnswerPing(MessageReader& message);              // 8
void AnswerSystemIdentifier(MessageReader& message);  // 20
void AnswerCharacterRecord(MessageReader& message);   // 49
void ShowServerDisconnection(MessageReader& message); // 10
void ShowBannedBox(MessageReader& message);           // 22
void ShowWelcomeBox(MessageReader& message);          // 23

// The server's description and user count.
void ProcessServerInfo(MessageReader& message); // 0
void UpdateUserCount(MessageReader& message);   // 3

// Chat and notices.
void ProcessGameMessage(MessageReader& message); // 4
// Puts one line of internet play in front of the player after the language filter: in the
// message log while play runs (in `rgb`, -1 the default), else in the multiplayer window's
// list; lost when neither is there.
void ShowGameMessage(const std::string& text, std::int32_t rgb = -1);

// Relays between players.
void RelayGiveGold(MessageReader& message);     // 12
void RelayGiveGoldSub(MessageReader& message);  // 13
void RelayGiveItem(MessageReader& message);     // 14
void RelayGiveItemSub(MessageReader& message);  // 15
void RelayCastSpell(MessageReader& message);    // 24
void RelayCastSpellSub(MessageReader& message); // 25

// Raises and carries between players.
void ProcessRaiseChar(MessageReader& message);     // 16
void ProcessRaiseCharSub(MessageReader& message);  // 17
void ProcessPickupChar(MessageReader& message);    // 18
void ProcessPickupCharSub(MessageReader& message); // 19

// The party.
void ProcessPartyMessage(MessageReader& message); // 47

// The services' replies.
void ProcessBillboardMessage(MessageReader& message);   // 27
void ProcessStoreMessage(MessageReader& message);       // 29
void ProcessGuildLogMessage(MessageReader& message);    // 30
void ProcessGuildMasterMessage(MessageReader& message); // 31
void ProcessTavernChatMessage(MessageReader& message);  // 32
void ProcessStoryChatMessage(MessageReader& message);   // 38
void ProcessSeerMessage(MessageReader& message);        // 39
void ProcessSoundMessage(MessageReader& message);       // 40
void ProcessGuildSpellMessage(MessageReader& message);  // 41
void ProcessHallMessage(MessageReader& message);        // 42
void ProcessCompInfoMessage(MessageReader& message);    // 43
void ProcessLibraryMessage(MessageReader& message);     // 44
void ProcessGameCharMessage(MessageReader& message);    // 46
void ProcessRemoteUserInfo(MessageReader& message);     // 48

} // namespace vx
