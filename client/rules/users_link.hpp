// The multiplayer client as the rules reach it: whether a server connection is up, the player's
// identity, the party of players, the 3D figures of players and companions, and the messages to
// the server that carry the player's state. Only the multiplayer client answers these (client/net,
// installed by the wiring); the default is a client with no connection and no view: figure calls
// do nothing and what needs the multiplayer client raises "not available". The users of the game
// themselves are the rules' (game_users.hpp) and are read and changed there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"

namespace vx {

class UsersLink {
  public:
    virtual ~UsersLink() = default;

    // The connection and the player.
    virtual bool MultiplayerMode() { return false; }
    virtual std::int16_t OwnConnectionId() { return 0; }
    virtual std::string PlayerUserName() { return {}; }
    virtual void SetMultiplayerGame(bool /*on*/) {}
    // MultiplayerGame: set once a character was loaded in a multiplayer game.
    virtual bool MultiplayerGame() { return false; }
    virtual bool GameDataSaved() { return false; }
    // ClientConnected: a connection to a game server is up.
    virtual bool ClientConnected() { return false; }

    // The party of players.
    virtual void CheckSingleParty() {}
    // Leaves a multiplayer party of more than one (message 47); nothing while not connected.
    virtual void LeaveParty() {}
    // ProcessPartyMove: the fellow players of a multiplayer party follow the leader.
    virtual void ProcessPartyMove() {}
    // The connection ids of the multiplayer party's members; none without a connection.
    virtual std::vector<std::int32_t> PartyMemberConnectionIds() { return {}; }

    // The player's state to the server: SendUserInfo, the player's whole record (a character
    // was loaded), and a movement code of the player's figure.
    virtual void SendUserInfo();
    virtual void SendUserRecord();
    virtual void SendPlayerMovement(int index, int move);

    // The requests that may reach another player's character; the multiplayer client decides
    // whether the character is another player's or one of this client's (local_give_and_carry.hpp,
    // raising.hpp). True when carried out.
    // QVInterfaceRaise: asks for the dead character to raise and raises it.
    virtual bool QVInterfaceRaise(int character, int spell);
    // QVInterfaceGive: asks for a receiver, gold and an inventory slot and gives them.
    virtual bool QVInterfaceGive();
    // QVInterfacePickup: the active character picks up a dead character lying on its square.
    virtual bool QVInterfacePickup();

    // 3D figures: nothing to do while there is no view.
    virtual void DeletePlayerObject(const std::string& /*key*/) {}
    virtual void CreatePlayerObject(const std::string& /*key*/) {}
    virtual void DeleteCompanionFigure(const std::string& /*key*/, int /*slot*/) {}
    // CreatePlayerCompanions: figures for the user's living companions that have none
    // (only slot `onlyIndex` when it is 0 or more); the others first removed unless `keep`.
    virtual void CreatePlayerCompanions(const std::string& /*key*/, bool /*keep*/, int /*onlyIndex*/) {}
    // Moves the user's 3D figure to a renderer point, walking or at once.
    virtual void MoveUserFigure(const std::string& /*key*/, const std::array<float, 3>& /*point*/,
                                bool /*walk*/) {}

    // UpdatePlayerList: the main window's user list filled with the server's users; false
    // when it was not filled here.
    virtual bool UpdatePlayerList() { return false; }
};

VX_DECLARE_SERVICE(UsersLink);
inline UsersLink& Users() {
    return Service<UsersLink>();
}

// Whether the users link reports multiplayer mode (a connection is up).
bool InMultiplayerMode();

// RebuildGameUsers (QVmazGetChars): without a connection the maze's builder lists the local
// characters; connected, the users are the server's, and once the player plays its internet
// character its own user is marked as this client's character.
void RebuildGameUsers();

// The connection id of the user under the key. Connected, a user's key is its connection id's
// decimal text, which the server's messages name it by even before its record filled
// ConnectionID in.
std::int32_t UserConnectionID(const std::string& key);

// SendCastSpell: when the connection id is a user's key, tells the player that the spell
// goes to that user's character and sends message 24 (connection id, spell, level and
// "True"/"False" for the whole party); false when there is no such user.
bool SendCastSpell(int connectionId, int spell, int spellLevel, bool wholeParty);

// QVCheckForLocalCharacer: whether a choice dialog's answer names a companion (a value
// below -1) or a user whose character is in the local party.
bool QVCheckForLocalCharacer(const std::string& answer);

} // namespace vx
