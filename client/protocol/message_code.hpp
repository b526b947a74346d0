// The codes of the network messages between the client, the game server and a master server,
// named as docs/protocol.md names them; a message's first field is its code in decimal.
#pragma once

#include <cstdint>

namespace vx {

enum class MessageCode : std::int32_t {
    ServerInfo = 0,
    LogIn = 1,
    Version = 2,
    UserCount = 3,
    Chat = 4,
    UserInfo = 5,
    UserList = 6,
    Ping = 8,
    Disconnection = 10,
    GiveGold = 12,
    GiveGoldAnswer = 13,
    GiveItem = 14,
    GiveItemAnswer = 15,
    RaiseCharacter = 16,
    RaiseAnswer = 17,
    PickUpCharacter = 18,
    PickUpAnswer = 19,
    InstallationId = 20,
    BanCheck = 21,
    Banned = 22,
    Welcome = 23,
    CastSpell = 24,
    SpellAnswer = 25,
    Billboard = 27,
    Store = 29,
    GuildLog = 30,
    GuildMaster = 31,
    TavernNotice = 32,
    ListAtMaster = 33,
    RemoveFromMaster = 34,
    MasterList = 35,
    SharedDungeon = 36,
    GroupChange = 37,
    StoryAndNews = 38,
    Seer = 39,
    Sound = 40,
    GuildSpells = 41,
    HallOfRecords = 42,
    Companion = 43,
    Library = 44,
    Echo = 45,
    GameMessage = 46,
    Party = 47,
    RemoteUserInfo = 48,
    CharacterData = 49,
    ActionStatus = 50,
};

// The code's number as it travels.
constexpr std::int32_t CodeNumber(MessageCode code) {
    return static_cast<std::int32_t>(code);
}

// The highest code number in use.
inline constexpr std::int32_t kLastMessageCode = CodeNumber(MessageCode::ActionStatus);

} // namespace vx
