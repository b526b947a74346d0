// The multiplayer client as the game rules see it: whether a server connection is up,
// the player's identity, the users of the game (GameUsers), the 3D figures of players and
// companions, and the messages to the server that carry its state. The default (the
// slot's) is a client with no connection and no view: the users live in GameUsers, figure
// calls do nothing, and what needs the server raises "not available". The multiplayer
// client's own is installed by the wiring; tests install recorders.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"
#include "client/rules/character_record.hpp"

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
    virtual void ClearCarryLinkKey();

    // GameUsers (a missing key raises "Invalid procedure call or argument").
    virtual void RebuildGameUsers(); // QVmazGetChars
    virtual std::vector<std::string> UserKeys();
    virtual bool HasUser(const std::string& key);
    virtual std::string UserName(const std::string& key);
    virtual std::string UserCharName(const std::string& key);
    virtual void SetUserCharName(const std::string& key, const std::string& name);
    virtual int UserCIIndex(const std::string& key);
    virtual void SetUserCIIndex(const std::string& key, int index);
    virtual void SetUserQVUID(const std::string& key, const std::string& id);
    virtual void SetUserInGame(const std::string& key, bool inGame);
    virtual void SetUserSaveIndex(const std::string& key, int slot);
    virtual std::int32_t UserPlayerObjectID(const std::string& key);
    // A companion object for the user's slot (AddCompanionObject without a redraw).
    virtual void AddCompanionObject(const std::string& key, const CompanionEntry& entry, int slot);
    virtual void CheckSingleParty() {}
    // Leaves a multiplayer party of more than one (message 47); nothing while not connected.
    virtual void LeaveParty() {}
    // SendUserInfo: only meaningful with a connection; not available without one.
    virtual void SendUserInfo();
    // The player's whole record to the server (a character was loaded); not available without
    // a connection.
    virtual void SendUserRecord();

    // 3D figures: nothing to do while there is no view.
    virtual void DeletePlayerObject(const std::string& /*key*/) {}
    virtual void CreatePlayerObject(const std::string& /*key*/) {}
    virtual void DeleteCompanionFigure(const std::string& /*key*/, int /*slot*/) {}
    // CreatePlayerCompanions: figures for the user's living companions that have none
    // (only slot `onlyIndex` when it is 0 or more); the others first removed unless `keep`.
    virtual void CreatePlayerCompanions(const std::string& /*key*/, bool /*keep*/, int /*onlyIndex*/) {}

    // A movement code of the player's figure; not available without a connection.
    virtual void SendPlayerMovement(int index, int move);
    // SendCastSpell: when the connection id is a user's key, tells the player that the spell
    // goes to that user's character and sends message 24 (connection id, spell, level and
    // "True"/"False" for the whole party); false when there is no such user.
    virtual bool SendCastSpell(int connectionId, int spell, int spellLevel, bool wholeParty);
    // The connection id of the user under the key.
    virtual std::int32_t UserConnectionID(const std::string& key);
    // The connection ids of the multiplayer party's members; none without a connection.
    virtual std::vector<std::int32_t> PartyMemberConnectionIds() { return {}; }
    // QVInterfaceRaise: asks for the dead character to raise and raises it (another
    // player's through the server); true when the raise was carried out. Without a
    // connection the raise of a local character; another player's is the multiplayer
    // client's to carry out, and this default raises "not available" for it.
    virtual bool QVInterfaceRaise(int character, int spell);
    // QVInterfaceGive: asks for a receiver, gold and an inventory slot and gives them; false
    // when refused or declined. Without a connection the receiver is a member of the local
    // party; another player's is the multiplayer client's, and this default raises "not
    // available" for it.
    virtual bool QVInterfaceGive();
    // QVInterfacePickup: the active character picks up a dead character lying on its square;
    // false when refused or declined. Without a connection a stored character of this client;
    // another player's is the multiplayer client's ("not available" by default).
    virtual bool QVInterfacePickup();

    // ClientConnected: a connection to a game server is up.
    virtual bool ClientConnected() { return false; }
    // ProcessPartyMove: the fellow players of a multiplayer party follow the leader;
    // nothing without a connection.
    virtual void ProcessPartyMove() {}
    // UpdatePlayerList: the main window's user list filled with the server's users; false
    // when it was not filled here.
    virtual bool UpdatePlayerList() { return false; }
    // Moves the user's 3D figure to a renderer point, walking or at once; nothing without a view.
    virtual void MoveUserFigure(const std::string& /*key*/, const std::array<float, 3>& /*point*/,
                                bool /*walk*/) {}
};

VX_DECLARE_SERVICE(UsersLink);
inline UsersLink& Users() {
    return Service<UsersLink>();
}

// Whether the users link reports multiplayer mode (a connection is up).
bool InMultiplayerMode();

// QVCheckForLocalCharacer: whether a choice dialog's answer names a companion (a value
// below -1) or a user whose character is in the local party.
bool QVCheckForLocalCharacer(const std::string& answer);

} // namespace vx
