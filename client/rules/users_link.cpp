#include "client/rules/users_link.hpp"

#include "client/data/game_tables.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

void UsersLink::ClearCarryLinkKey() {
    GameUsersData().CarryLinkKey.clear();
}

void UsersLink::RebuildGameUsers() {
    Service<GameUsersBuilder>().BuildGameUsers();
}

std::vector<std::string> UsersLink::UserKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, user] : GameUsersData().users)
        keys.push_back(key);
    return keys;
}

bool UsersLink::HasUser(const std::string& key) {
    return HasGameUser(key);
}
std::string UsersLink::UserName(const std::string& key) {
    return GameUser(key).Name;
}
std::string UsersLink::UserCharName(const std::string& key) {
    return GameUser(key).CharName;
}
void UsersLink::SetUserCharName(const std::string& key, const std::string& name) {
    GameUser(key).CharName = name;
}
int UsersLink::UserCIIndex(const std::string& key) {
    return GameUser(key).CIIndex;
}
void UsersLink::SetUserCIIndex(const std::string& key, int index) {
    GameUser(key).CIIndex = static_cast<std::int16_t>(index);
}
void UsersLink::SetUserQVUID(const std::string& key, const std::string& id) {
    GameUser(key).QVUID = id;
}
void UsersLink::SetUserInGame(const std::string& key, bool inGame) {
    GameUser(key).InGame = inGame;
}
void UsersLink::SetUserSaveIndex(const std::string& key, int slot) {
    GameUser(key).SaveIndex = static_cast<std::int16_t>(slot);
}
std::int32_t UsersLink::UserPlayerObjectID(const std::string& key) {
    return GameUser(key).PlayerObjectID;
}

void UsersLink::AddCompanionObject(const std::string& key, const CompanionEntry& entry, int slot) {
    CompanionEntry copy = entry;
    vx::AddCompanionObject(GameUser(key), copy, slot, false);
}

void UsersLink::SendUserInfo() {
    vb::Raise(vb::ErrObjectRequired, "The game server connection is not available");
}

void UsersLink::SendUserRecord() {
    vb::Raise(vb::ErrObjectRequired, "The game server connection is not available");
}

bool UsersLink::SendCastSpell(int connectionId, int spell, int spellLevel, bool wholeParty) {
    const std::string key = std::to_string(connectionId);
    if (!HasUser(key)) return false;
    const auto& spells = Tables().spells;
    if (spell < 0 || spell >= spells.SpellCount ||
        static_cast<std::size_t>(spell) >= spells.SpellTable.size())
        vb::Raise(vb::ErrSubscript);
    const std::string name = TrimmedName(spells.SpellTable[static_cast<std::size_t>(spell)].Name);
    LogMessage("Casting '" + name + "' on \"" + UserCharName(key) + "\"...", 11);
    LinkToServer().Send(MessageCode::CastSpell,
                        {MessageField::Text(key), MessageField::Text(std::to_string(spell)),
                         MessageField::Text(std::to_string(spellLevel)),
                         MessageField::Text(wholeParty ? "True" : "False")});
    return true;
}

std::int32_t UsersLink::UserConnectionID(const std::string& key) {
    return GameUser(key).ConnectionID;
}

// Without a connection the dead character is one of this client's own.
bool UsersLink::QVInterfaceRaise(int caster, int spell) {
    if (MultiplayerMode())
        vb::Raise(vb::ErrObjectRequired, "Raising another player's character is not available");
    return RaiseByChoice(caster, spell);
}

bool QVCheckForLocalCharacer(const std::string& answer) {
    if (vb::Val(answer) < -1) return true;
    UsersLink& users = Users();
    return users.HasUser(answer) && users.UserCIIndex(answer) >= 0;
}

VX_DEFINE_SERVICE(UsersLink, UsersLink)

bool InMultiplayerMode() {
    return Users().MultiplayerMode();
}

void UsersLink::SendPlayerMovement(int, int) {
    vb::Raise(vb::ErrObjectRequired, "The game server connection is not available");
}

} // namespace vx
