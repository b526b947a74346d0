/*
 * Holds the link's default answers for a client without multiplayer, and the helpers that choose
 * between local and connected play. The defaults here raise "not available", so the bool ones need
 * no return value. The helpers find users by text key, which for a connected user is its
 * connection id in decimal.
 */
#include "client/rules/users_link.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
void UsersLink::SendUserInfo() {
    RaiseNotAvailable("The game server connection");
}

void UsersLink::SendUserRecord() {
    RaiseNotAvailable("The game server connection");
}

void UsersLink::SendPlayerMovement(int, int) {
    RaiseNotAvailable("The game server connection");
}

bool UsersLink::QVInterfaceRaise(int, int) {
    RaiseNotAvailable("The multiplayer client");
}

bool UsersLink::QVInterfaceGive() {
    RaiseNotAvailable("The multiplayer client");
}

bool UsersLink::QVInterfacePickup() {
    RaiseNotAvailable("The multiplayer client");
}

VX_DEFINE_SERVICE(UsersLink, UsersLink)

bool InMultiplayerMode() {
    return Users().MultiplayerMode();
}

// Connected, the list is not rebuilt; only the player's own entry changes, its CIIndex becoming 0.
void RebuildGameUsers() {
    UsersLink& users = Users();
    if (!users.MultiplayerMode()) return Service<GameUsersBuilder>().BuildGameUsers();
    const std::string own = std::to_string(users.OwnConnectionId());
    if (users.MultiplayerGame() && HasGameUser(own)) GameUser(own).CIIndex = 0;
}

// The user is looked up first in either mode, as its ConnectionID is also the fallback when the
// key is not a number.
std::int32_t UserConnectionID(const std::string& key) {
    const clsUserInfo& user = GameUser(key);
    if (!InMultiplayerMode()) return user.ConnectionID;
    return StrictNumber(vb::Cp1252ToUtf16(key)).value_or(user.ConnectionID);
}

// The user is checked before the spell, so an unknown connection id gives false even with a bad
// spell row.
bool SendCastSpell(int connectionId, int spell, int spellLevel, bool wholeParty) {
    const std::string key = std::to_string(connectionId);
    if (!HasGameUser(key)) return false;
    const auto& spells = Tables().spells;
    if (spell < 0 || spell >= spells.SpellCount ||
        static_cast<std::size_t>(spell) >= spells.SpellTable.size())
        vb::Raise(vb::ErrSubscript);
    const std::string name = TrimmedName(spells.SpellTable[static_cast<std::size_t>(spell)].Name);
    LogMessage("Casting '" + name + "' on \"" + GameUser(key).CharName + "\"...", 11);
    LinkToServer().Send(msg::CastSpellRequest{key, spell, spellLevel, wholeParty});
    return true;
}

// For example "-2" is accepted at once, while "-1" must be the key of a user with CIIndex 0 or
// more.
bool QVCheckForLocalCharacer(const std::string& answer) {
    if (vb::Val(answer) < -1) return true;
    return HasGameUser(answer) && GameUser(answer).CIIndex >= 0;
}

} // namespace vx
