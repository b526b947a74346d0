// The multiplayer client's transport as the rest of the client reaches it: the one sender to
// the server (ServerLink), what the connection's events need of the receive side and the
// users link. All go through the socket of the connection that lives (client_connection.hpp).
#pragma once

#include "client/net/client_connection.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/users_link.hpp"

#include <string>

namespace vx {

// SendMessageToServer: while connected (or during the master-server query) the message is
// framed and handed to the control; otherwise "The game server connection is not available"
// is raised and nothing goes out.
class NetServerLink : public ServerLink {
  public:
    void Send(MessageCode code, const std::vector<MessageField>& fields) override;
};

// Whether the socket of the connection that lives is open.
bool ConnectionOpen();

// mpQueueMessage: received text into the receive ring, `partial` when the line goes on in the
// next chunk. Raises a runtime error that names why when the ring refuses the chunk (a message
// past 1 MiB, or every slot unread); the caller ends the connection on it.
void QueueReceived(const std::u16string& text, bool partial);

// The users link: the multiplayer client's answers to the rules.
class NetUsersLink : public UsersLink {
  public:
    // Flags().Connected.
    bool MultiplayerMode() override;
    // Flags().Connected: the main window's watch ends the internet game without it.
    bool ClientConnected() override;
    // mpOwnConnectionID while connected (-1 until the log-in's answer); 0 without a connection.
    std::int16_t OwnConnectionId() override;
    std::string PlayerUserName() override;
    // MPCharacterMode: the party plays an internet character.
    bool MultiplayerGame() override;
    void SetMultiplayerGame(bool on) override;

    // The party and the requests between players (player_commands.cpp); without a connection
    // a request is carried out within the local party.
    void CheckSingleParty() override;
    void LeaveParty() override;
    void ProcessPartyMove() override;
    std::vector<std::int32_t> PartyMemberConnectionIds() override;
    bool QVInterfaceGive() override;
    bool QVInterfacePickup() override;
    bool QVInterfaceRaise(int character, int spell) override;
    // The users of an internet game and their figures (net_users_link.cpp).
    void SendUserInfo() override;
    void SendUserRecord() override;
    void SendPlayerMovement(int index, int move) override;
    void CreatePlayerObject(const std::string& key) override;
    void DeletePlayerObject(const std::string& key) override;
    void CreatePlayerCompanions(const std::string& key, bool keep, int onlyIndex) override;
    void DeleteCompanionFigure(const std::string& key, int slot) override;
    void MoveUserFigure(const std::string& key, const std::array<float, 3>& point, bool walk) override;
    // The main window's user list (server_lists.cpp).
    bool UpdatePlayerList() override;
};

// ProcessClientQueue's one take: the oldest complete unit from the receive ring (still
// scrambled, without its end mark); false when none waits. Called once per idle pass.
bool TakeQueuedMessage(std::u16string& unit);

// What ProcessMessageFromServer does first with a unit: notes the time of the last data and
// unscrambles it; the payload, or false after the framing reported why.
bool ReceivedPayload(std::u16string& unit);

// The transport's part of ProcessDisconnection: the control closed with its network switch
// off, the ring emptied,
// Flags().Connected cleared, the state 0 and mpDisconnected set.
void CloseServerConnection();

} // namespace vx
