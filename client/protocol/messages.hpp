// The messages the game server sends, one struct each (or one per code and sub-code where the
// sub-code changes the fields), named as docs/protocol.md names them. Each struct's field list
// (message_fields.hpp) serves its writer and its reader.
#pragma once

#include "client/protocol/chat_kind.hpp"
#include "client/protocol/message_fields.hpp"

namespace vx::msg {

// The server's description: the 874-byte `ServerInfo` record. Its texts may hold the
// separator, so it is taken by its length; a record cut short is kept as far as it came (the
// receiver keeps its own values for the rest), and an answer without one tells nothing. The
// code is read as the client's dispatch reads it: as Val reads a number, so a field 0 without
// digits is this message.
struct ServerInfo {
    static constexpr MessageCode kCode = MessageCode::ServerInfo;
    static constexpr bool kLenientCode = true;
    std::optional<RecordOrField<874>> info;
    static constexpr auto kFields = std::tuple{&ServerInfo::info};
    bool operator==(const ServerInfo&) const = default;
};

// (1, result[, own id]): 1 logged in with the connection's id, 2 full or refused, 3 the name taken, 4 a wrong
// server password.
struct LogInAnswer {
    static constexpr MessageCode kCode = MessageCode::LogIn;
    Lenient<std::int32_t> result;
    std::optional<std::int16_t> id;
    static constexpr auto kFields = std::tuple{&LogInAnswer::result, &LogInAnswer::id};
    bool operator==(const LogInAnswer&) const = default;
};

// (2, 1[, 1]): the version accepted; the second 1 asks for the server's password.
struct VersionAccepted {
    static constexpr MessageCode kCode = MessageCode::Version;
    Lenient<std::int32_t> result{1};
    std::optional<std::string> passwordAsked;
    static constexpr auto kFields = std::tuple{&VersionAccepted::result, &VersionAccepted::passwordAsked};
    bool operator==(const VersionAccepted&) const = default;
};

// (2, 2, code, version, name): refused, with the server's system.
struct VersionRefused {
    static constexpr MessageCode kCode = MessageCode::Version;
    Lenient<std::int32_t> result{2};
    std::string systemCode;
    std::string systemVersion;
    std::string systemName;
    static constexpr auto kFields = std::tuple{&VersionRefused::result, &VersionRefused::systemCode,
                                               &VersionRefused::systemVersion, &VersionRefused::systemName};
    bool operator==(const VersionRefused&) const = default;
};

// (3, count): the accepted connections.
struct UserCount {
    static constexpr MessageCode kCode = MessageCode::UserCount;
    std::int16_t count = 0;
    static constexpr auto kFields = std::tuple{&UserCount::count};
    bool operator==(const UserCount&) const = default;
};

// (4, kind, line): a chat line as the receivers show it (`ChatKind`).
struct Chat {
    static constexpr MessageCode kCode = MessageCode::Chat;
    ChatKind kind = ChatKind::Say;
    std::string line;
    static constexpr auto kFields = std::tuple{&Chat::kind, &Chat::line};
    bool operator==(const Chat&) const = default;
};

// (5, 5, n, n `UserRecord`s back to back).
struct UserRecords {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{5};
    RecordList<460> records;
    static constexpr auto kFields = std::tuple{&UserRecords::records};
    bool operator==(const UserRecords&) const = default;
};

// A user's id in the user messages is its connection's id, which the server's TCP control
// gives out from 1 to 32767 only: the client reads it as 16 bits, the server writes it so.
constexpr std::int16_t UserId(std::int32_t connection) {
    return static_cast<std::int16_t>(connection);
}

// (5, 6, id): the user's figure is gone.
struct UserGone {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{6};
    std::int16_t id = 0;
    static constexpr auto kFields = std::tuple{&UserGone::id};
    bool operator==(const UserGone&) const = default;
};

// (5, 7, mover, move code, position, facing): code and facing as the mover sent them.
struct UserMoved {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{7};
    std::int16_t id = 0;
    AsSent<std::int32_t> moveCode;
    Record<6> position;
    AsSent<std::int32_t> facing;
    static constexpr auto kFields =
        std::tuple{&UserMoved::id, &UserMoved::moveCode, &UserMoved::position, &UserMoved::facing};
    bool operator==(const UserMoved&) const = default;
};

// (5, 8, id): the user's figure removed.
struct FigureRemoved {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{8};
    std::int16_t id = 0;
    static constexpr auto kFields = std::tuple{&FigureRemoved::id};
    bool operator==(const FigureRemoved&) const = default;
};

// (8): the keep-alive ping.
struct Ping {
    static constexpr MessageCode kCode = MessageCode::Ping;
    static constexpr std::tuple<> kFields{};
    bool operator==(const Ping&) const = default;
};

// (10): the server ends the connection.
struct Disconnection {
    static constexpr MessageCode kCode = MessageCode::Disconnection;
    static constexpr std::tuple<> kFields{};
    bool operator==(const Disconnection&) const = default;
};

// (12, sender, amount): a gold offer passed on.
struct GiveGold {
    static constexpr MessageCode kCode = MessageCode::GiveGold;
    std::int32_t from = 0;
    Units amount;
    static constexpr auto kFields = std::tuple{&GiveGold::from, &GiveGold::amount};
    bool operator==(const GiveGold&) const = default;
};

// (13, status, amount, answerer): the answer to a gold offer passed on.
struct GiveGoldAnswer {
    static constexpr MessageCode kCode = MessageCode::GiveGoldAnswer;
    Units status;
    Units amount;
    std::int32_t answerer = 0;
    static constexpr auto kFields =
        std::tuple{&GiveGoldAnswer::status, &GiveGoldAnswer::amount, &GiveGoldAnswer::answerer};
    bool operator==(const GiveGoldAnswer&) const = default;
};

// (14, sender, `InventoryEntry` 62 bytes): an item offer passed on.
struct GiveItem {
    static constexpr MessageCode kCode = MessageCode::GiveItem;
    std::int32_t from = 0;
    Record<62> entry;
    static constexpr auto kFields = std::tuple{&GiveItem::from, &GiveItem::entry};
    bool operator==(const GiveItem&) const = default;
};

// (16, sender, value): a raise passed on.
struct RaiseCharacter {
    static constexpr MessageCode kCode = MessageCode::RaiseCharacter;
    std::int32_t from = 0;
    Units value;
    static constexpr auto kFields = std::tuple{&RaiseCharacter::from, &RaiseCharacter::value};
    bool operator==(const RaiseCharacter&) const = default;
};

// What a pick-up request asks; a drop and a move carry the carrier's place.
enum class PickUpAction : std::int32_t { PickUp = 15, Drop = 16, CarrierMoved = 17 };

// (18, player, the requester's fields): a pick-up, alike both ways but for the player, the
// target as a client sends it (`PickUpRequest` writes it) and the sender as the server passes
// it on; every field after the player travels as it came.
struct PickUpCharacter {
    static constexpr MessageCode kCode = MessageCode::PickUpCharacter;
    std::int32_t player = 0;
    UnitList fields;
    static constexpr auto kFields = std::tuple{&PickUpCharacter::player, &PickUpCharacter::fields};
    bool operator==(const PickUpCharacter&) const = default;
};

// (18, sender, action[, the carrier's place 6 bytes]): a `PickUpRequest` as its target reads
// what the server passed on (`PickUpCharacter` writes it). The action is read as the language's
// Val reads a number, and kept whole for the handler to pick; a place that is not six bytes is
// no place.
struct PickUpPassedOn {
    static constexpr MessageCode kCode = MessageCode::PickUpCharacter;
    std::int32_t sender = 0;
    LenientEnum<PickUpAction> action;
    std::optional<RecordOrField<6>> place;
    static constexpr auto kFields =
        std::tuple{&PickUpPassedOn::sender, &PickUpPassedOn::action, &PickUpPassedOn::place};
    bool operator==(const PickUpPassedOn&) const = default;
};

// (24, sender, spell, value) and a closing separator: a spell passed on.
struct CastSpell {
    static constexpr MessageCode kCode = MessageCode::CastSpell;
    std::int32_t from = 0;
    Units spell;
    Units value;
    static constexpr auto kFields = std::tuple{&CastSpell::from, &CastSpell::spell, &CastSpell::value};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const CastSpell&) const = default;
};

// (15, 17, 19 or 25, status, answerer): the answer to an item, raise, pick-up or spell passed on.
struct RelayAnswer {
    MessageCode code = MessageCode::GiveItemAnswer;
    Units status;
    std::int32_t answerer = 0;
    static constexpr auto kFields = std::tuple{&RelayAnswer::status, &RelayAnswer::answerer};
    bool operator==(const RelayAnswer&) const = default;
};

// (21, result): 1 not banned, 2 banned.
struct BanCheckAnswer {
    static constexpr MessageCode kCode = MessageCode::BanCheck;
    Lenient<std::int32_t> result;
    static constexpr auto kFields = std::tuple{&BanCheckAnswer::result};
    bool operator==(const BanCheckAnswer&) const = default;
};

// (22, reason): the installation is banned.
struct Banned {
    static constexpr MessageCode kCode = MessageCode::Banned;
    std::optional<std::string> reason;
    static constexpr auto kFields = std::tuple{&Banned::reason};
    bool operator==(const Banned&) const = default;
};

// (23, text): the server's welcome.
struct Welcome {
    static constexpr MessageCode kCode = MessageCode::Welcome;
    std::string text;
    static constexpr auto kFields = std::tuple{&Welcome::text};
    bool operator==(const Welcome&) const = default;
};

// (27, result): 1 recorded or deleted, 2 not deleted.
struct BillboardAnswer {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    std::int32_t result = 0;
    static constexpr auto kFields = std::tuple{&BillboardAnswer::result};
    bool operator==(const BillboardAnswer&) const = default;
};

// (27, 22, ...) and a closing separator: one bounty; the installation id only to its poster.
struct Bounty {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{22};
    Lenient<std::int32_t> bountyId;
    std::string eMail;
    std::string installationId;
    std::int32_t offered = 0;
    std::int32_t offeredValue = 0;
    std::string sourceCharacter;
    std::string text;
    std::string sourceUser;
    std::string time;
    std::int32_t wanted = 0;
    std::int32_t wantedValue = 0;
    static constexpr auto kFields = std::tuple{
        &Bounty::bountyId,     &Bounty::eMail,           &Bounty::installationId, &Bounty::offered,
        &Bounty::offeredValue, &Bounty::sourceCharacter, &Bounty::text,           &Bounty::sourceUser,
        &Bounty::time,         &Bounty::wanted,          &Bounty::wantedValue};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const Bounty&) const = default;
};

// (27, 25, ...) and a closing separator: one personal message; the installation id only to its sender.
struct PersonalMessage {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{25};
    std::string character;
    std::string installationId;
    std::string text;
    std::string time;
    std::string user;
    std::int32_t messageId = 0;
    static constexpr auto kFields = std::tuple{&PersonalMessage::character, &PersonalMessage::installationId,
                                               &PersonalMessage::text,      &PersonalMessage::time,
                                               &PersonalMessage::user,      &PersonalMessage::messageId};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const PersonalMessage&) const = default;
};

// (27, 26, result): a personal message 1 recorded, 2 refused.
struct PersonalMessageAnswer {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{26};
    Lenient<std::int32_t> result;
    static constexpr auto kFields = std::tuple{&PersonalMessageAnswer::result};
    bool operator==(const PersonalMessageAnswer&) const = default;
};

// (29, 30 or 33, n, n 14-byte entries back to back): a store's stock.
struct StockList {
    static constexpr MessageCode kCode = MessageCode::Store;
    Lenient<std::int32_t> sub;
    RecordList<14, Lenient<std::int32_t>> entries;
    static constexpr auto kFields = std::tuple{&StockList::sub, &StockList::entries};
    bool operator==(const StockList&) const = default;
};

// (29, 2): the trade refused.
struct TradeRefused {
    static constexpr MessageCode kCode = MessageCode::Store;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    static constexpr std::tuple<> kFields{};
    bool operator==(const TradeRefused&) const = default;
};

// (29, 31 or 34, index, entry[, 1]): a trade done; the item store's notice ends in 1.
struct StockChanged {
    static constexpr MessageCode kCode = MessageCode::Store;
    Lenient<std::int32_t> sub;
    std::int32_t index = 0;
    Record<14> entry;
    std::optional<Truth> item;
    static constexpr auto kFields =
        std::tuple{&StockChanged::sub, &StockChanged::index, &StockChanged::entry, &StockChanged::item};
    bool operator==(const StockChanged&) const = default;
};

// (30, 39, id, character, text, time, user): one guild log entry.
struct GuildLogEntry {
    static constexpr MessageCode kCode = MessageCode::GuildLog;
    static constexpr std::array<std::int32_t, 1> kSubCodes{39};
    std::int32_t entryId = 0;
    std::string character;
    std::string text;
    std::string time;
    std::string user;
    static constexpr auto kFields =
        std::tuple{&GuildLogEntry::entryId, &GuildLogEntry::character, &GuildLogEntry::text,
                   &GuildLogEntry::time, &GuildLogEntry::user};
    bool operator==(const GuildLogEntry&) const = default;
};

// (31, 42, ...) and a closing separator: a guild's master; the installation id only to the master's own.
struct GuildMasterEntry {
    static constexpr MessageCode kCode = MessageCode::GuildMaster;
    static constexpr std::array<std::int32_t, 1> kSubCodes{42};
    std::string character;
    Lenient<std::int32_t> experience;
    Lenient<std::int16_t> guild;
    Lenient<std::int16_t> level;
    std::string installationId;
    std::string time;
    std::string user;
    static constexpr auto kFields =
        std::tuple{&GuildMasterEntry::character, &GuildMasterEntry::experience,     &GuildMasterEntry::guild,
                   &GuildMasterEntry::level,     &GuildMasterEntry::installationId, &GuildMasterEntry::time,
                   &GuildMasterEntry::user};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const GuildMasterEntry&) const = default;
};

// (31, result) and a closing separator: 1 the sender is the master, 2 the level is not higher.
struct GuildLevelAnswer {
    static constexpr MessageCode kCode = MessageCode::GuildMaster;
    std::int32_t result = 0;
    static constexpr auto kFields = std::tuple{&GuildLevelAnswer::result};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const GuildLevelAnswer&) const = default;
};

// (32, kind, group, player[, note]): a tavern notice passed on as the sender gave kind and group.
struct TavernNotice {
    static constexpr MessageCode kCode = MessageCode::TavernNotice;
    std::string kind;
    NumberText<Lenient<std::int16_t>> group;
    std::int32_t player = 0;
    std::optional<NumberText<Lenient<std::int16_t>>> note;
    static constexpr auto kFields =
        std::tuple{&TavernNotice::kind, &TavernNotice::group, &TavernNotice::player, &TavernNotice::note};
    bool operator==(const TavernNotice&) const = default;
};

// (36, 0, cell, direction): a door opened.
struct DoorOpened {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    Record<12> cell;
    Units direction;
    static constexpr auto kFields = std::tuple{&DoorOpened::cell, &DoorOpened::direction};
    bool operator==(const DoorOpened&) const = default;
};

// (36, 1, 0, g, four `MonsInfo`, seed, creation id): a group's contents.
struct GroupContents {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 0};
    std::int32_t group = 0;
    Record<176> monsters; // four 44-byte `MonsInfo`, read by their length
    std::string seed;
    std::string createdId;
    static constexpr auto kFields = std::tuple{&GroupContents::group, &GroupContents::monsters,
                                               &GroupContents::seed, &GroupContents::createdId};
    bool operator==(const GroupContents&) const = default;
};

// (36, 1, 1, g): the group's copy is out of date.
struct GroupOutdated {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 1};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&GroupOutdated::group};
    bool operator==(const GroupOutdated&) const = default;
};

// (36, 1, 2, g, `TreasureInfo`): a group's chest.
struct ChestContents {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 2};
    AsSent<std::int32_t> group;
    Record<28> treasure;
    static constexpr auto kFields = std::tuple{&ChestContents::group, &ChestContents::treasure};
    bool operator==(const ChestContents&) const = default;
};

// (36, 1, 0 or 2, g, 2): a group's contents or chest refused. A client tells it from
// `GroupContents` and `ChestContents` by the field after the group, which it reads first.
struct GroupRefused {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    std::int32_t notice = 0;
    std::int32_t group = 0;
    Units answer;
    static constexpr auto kFields =
        std::tuple{&GroupRefused::notice, &GroupRefused::group, &GroupRefused::answer};
    bool operator==(const GroupRefused&) const = default;
    bool Refused() const { return answer == u"2"; }
};

// (36, 1, 4, g, s, n, sender, charmed, ran away): monsters gone from a sub-group.
struct MonstersRemoved {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 4};
    AsSent<std::int32_t> group;
    AsSent<std::int32_t> subGroup;
    AsSent<std::int32_t> count;
    std::int32_t from = 0;
    AsSent<Truth> charmed;
    AsSent<Truth> ranAway;
    static constexpr auto kFields =
        std::tuple{&MonstersRemoved::group, &MonstersRemoved::subGroup, &MonstersRemoved::count,
                   &MonstersRemoved::from,  &MonstersRemoved::charmed,  &MonstersRemoved::ranAway};
    bool operator==(const MonstersRemoved&) const = default;
};

// (36, 1, 6, g, kind): a chest's trap went off; the receiver needs only the group.
struct TrapWentOff {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 6};
    AsSent<std::int32_t> group;
    std::optional<Units> kind;
    static constexpr auto kFields = std::tuple{&TrapWentOff::group, &TrapWentOff::kind};
    bool operator==(const TrapWentOff&) const = default;
};

// (36, 1, 7, g, opener's character, `TreasureInfo` with the share, item keeper): a gold share.
struct GoldShare {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 7};
    std::int32_t group = 0;
    std::string opener;
    Record<28> treasure;
    std::int32_t itemKeeper = 0;
    static constexpr auto kFields =
        std::tuple{&GoldShare::group, &GoldShare::opener, &GoldShare::treasure, &GoldShare::itemKeeper};
    bool operator==(const GoldShare&) const = default;
};

// (36, 1, 9, g): a chest unlocked.
struct ChestUnlocked {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 9};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&ChestUnlocked::group};
    bool operator==(const ChestUnlocked&) const = default;
};

// (36, 2, 0, g): the combat turn is the receiver's; always answered, even when the group is
// missing or no number.
struct CombatTurn {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{2, 0};
    NumberOrNone group;
    static constexpr auto kFields = std::tuple{&CombatTurn::group};
    bool operator==(const CombatTurn&) const = default;
};

// (36, 3, g): a chest opened.
struct ChestOpened {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 1> kSubCodes{3};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&ChestOpened::group};
    bool operator==(const ChestOpened&) const = default;
};

// (36, 4, g): a group's chest renewed.
struct ChestRenewed {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 1> kSubCodes{4};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&ChestRenewed::group};
    bool operator==(const ChestRenewed&) const = default;
};

// (36, fields 1 to 12) and a closing separator: an effect passed on as it came, each field as
// the sender wrote it (`DungeonEffectReport`'s, the sub-code 5 first). A receiver reads the
// ends' keys and numbers as none where they are no numbers, and needs no last values.
struct DungeonEffect {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    AsSent<std::int16_t> sub;
    AsSent<std::int16_t> effect;
    Record<12> position;
    AsSent<std::int32_t> sourceKind;
    AsSent<NumberOrNone> sourceKey;
    AsSent<NumberOrNone> sourceNumber;
    AsSent<std::int32_t> targetKind;
    AsSent<NumberOrNone> targetKey;
    AsSent<NumberOrNone> targetNumber;
    AsSent<Truth> skipSelfAimed;
    std::optional<Units> lastFirst;
    std::optional<Units> lastSecond;
    static constexpr auto kFields =
        std::tuple{&DungeonEffect::sub,           &DungeonEffect::effect,    &DungeonEffect::position,
                   &DungeonEffect::sourceKind,    &DungeonEffect::sourceKey, &DungeonEffect::sourceNumber,
                   &DungeonEffect::targetKind,    &DungeonEffect::targetKey, &DungeonEffect::targetNumber,
                   &DungeonEffect::skipSelfAimed, &DungeonEffect::lastFirst, &DungeonEffect::lastSecond};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const DungeonEffect&) const = default;
};

// (38, 0, index, answer): a story index 1 done / 0 not, or the current index and -1.
struct StoryIndex {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    NumberText<std::int16_t> index;
    std::int16_t answer = 0;
    static constexpr auto kFields = std::tuple{&StoryIndex::index, &StoryIndex::answer};
    bool operator==(const StoryIndex&) const = default;
};

// (38, 2, count): the news entries.
struct NewsCount {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    std::int16_t count = 0;
    static constexpr auto kFields = std::tuple{&NewsCount::count};
    bool operator==(const NewsCount&) const = default;
};

// (38, 3, number, text): one news entry.
struct NewsEntry {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{3};
    NumberText<std::int16_t> number;
    std::string text;
    static constexpr auto kFields = std::tuple{&NewsEntry::number, &NewsEntry::text};
    bool operator==(const NewsEntry&) const = default;
};

// (39, found[, position]): the seer's answer, -1 with the place found.
struct SeerAnswer {
    static constexpr MessageCode kCode = MessageCode::Seer;
    Truth found;
    std::optional<Record<6>> position;
    static constexpr auto kFields = std::tuple{&SeerAnswer::found, &SeerAnswer::position};
    bool operator==(const SeerAnswer&) const = default;
};

// (40, sound, alternative, place): a sound passed on.
struct Sound {
    static constexpr MessageCode kCode = MessageCode::Sound;
    NumberText<std::int16_t> sound;
    NumberText<std::int16_t> alternative;
    Record<12> place;
    static constexpr auto kFields = std::tuple{&Sound::sound, &Sound::alternative, &Sound::place};
    bool operator==(const Sound&) const = default;
};

// (41, 0, six-byte entries): the guild spell table.
struct GuildSpellTable {
    static constexpr MessageCode kCode = MessageCode::GuildSpells;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    std::optional<Bytes> table;
    static constexpr auto kFields = std::tuple{&GuildSpellTable::table};
    bool operator==(const GuildSpellTable&) const = default;
};

// (41, sub-code, spell, guild): one spell taught, passed on as it came.
struct SpellTaught {
    static constexpr MessageCode kCode = MessageCode::GuildSpells;
    NumberText<std::int16_t> sub;
    NumberText<std::int16_t> spell;
    NumberText<std::int16_t> guild;
    static constexpr auto kFields = std::tuple{&SpellTaught::sub, &SpellTaught::spell, &SpellTaught::guild};
    bool operator==(const SpellTaught&) const = default;
};

// (42, sub-code, category, `HallRecord`): an entry of the hall of records.
struct HallEntry {
    static constexpr MessageCode kCode = MessageCode::HallOfRecords;
    NumberText<std::int16_t> sub;
    NumberText<std::int16_t> category;
    Record<72> record;
    static constexpr auto kFields = std::tuple{&HallEntry::sub, &HallEntry::category, &HallEntry::record};
    bool operator==(const HallEntry&) const = default;
};

// (43, 5, owner, key, type/hits/max hits): a companion appeared.
struct CompanionAppeared {
    static constexpr MessageCode kCode = MessageCode::Companion;
    static constexpr std::array<std::int32_t, 1> kSubCodes{5};
    std::int32_t owner = 0;
    std::int32_t key = 0;
    Record<6> image;
    static constexpr auto kFields =
        std::tuple{&CompanionAppeared::owner, &CompanionAppeared::key, &CompanionAppeared::image};
    bool operator==(const CompanionAppeared&) const = default;
};

// (43, 6, owner, key): a companion went away.
struct CompanionGone {
    static constexpr MessageCode kCode = MessageCode::Companion;
    static constexpr std::array<std::int32_t, 1> kSubCodes{6};
    std::int32_t owner = 0;
    std::int32_t key = 0;
    static constexpr auto kFields = std::tuple{&CompanionGone::owner, &CompanionGone::key};
    bool operator==(const CompanionGone&) const = default;
};

// (44, 2, kind, count, count 100-byte records): the library.
struct LibraryList {
    static constexpr MessageCode kCode = MessageCode::Library;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    NumberText<std::int16_t> kind;
    RecordList<100> records;
    static constexpr auto kFields = std::tuple{&LibraryList::kind, &LibraryList::records};
    bool operator==(const LibraryList&) const = default;
};

// (45): the echo.
struct Echo {
    static constexpr MessageCode kCode = MessageCode::Echo;
    static constexpr std::tuple<> kFields{};
    bool operator==(const Echo&) const = default;
};

// (46, 0 box / 1 log, text[, title]): a game message.
struct GameMessage {
    static constexpr MessageCode kCode = MessageCode::GameMessage;
    std::int32_t kind = 0;
    std::string text;
    std::optional<std::string> title;
    static constexpr auto kFields = std::tuple{&GameMessage::kind, &GameMessage::text, &GameMessage::title};
    bool operator==(const GameMessage&) const = default;
};

// (47, status): 2 not joined, 3 the party full, 4 alignment, 7 the party ended.
struct PartyAnswer {
    static constexpr MessageCode kCode = MessageCode::Party;
    std::int32_t status = 0;
    static constexpr auto kFields = std::tuple{&PartyAnswer::status};
    bool operator==(const PartyAnswer&) const = default;
};

// The client picks a party message's sub-code leniently, as the language's Val reads a number.

// (47, 0, joiner, place, leader key): a member joined.
struct PartyJoined {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    static constexpr bool kLenientSubCodes = true;
    std::int32_t member = 0;
    std::int16_t place = 0;
    NumberText<std::int32_t> leaderKey;
    static constexpr auto kFields =
        std::tuple{&PartyJoined::member, &PartyJoined::place, &PartyJoined::leaderKey};
    bool operator==(const PartyJoined&) const = default;
};

// (47, 2, member, place): a member's place.
struct PartyPlace {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    static constexpr bool kLenientSubCodes = true;
    std::int32_t member = 0;
    std::int16_t place = 0;
    static constexpr auto kFields = std::tuple{&PartyPlace::member, &PartyPlace::place};
    bool operator==(const PartyPlace&) const = default;
};

// (47, 1 left / 6 kicked / 8 left behind, member).
struct PartyMemberGone {
    static constexpr MessageCode kCode = MessageCode::Party;
    Lenient<std::int32_t> how;
    std::int32_t member = 0;
    static constexpr auto kFields = std::tuple{&PartyMemberGone::how, &PartyMemberGone::member};
    bool operator==(const PartyMemberGone&) const = default;
};

// (47, 9, place, facing): the leader moved.
struct LeaderMoved {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{9};
    static constexpr bool kLenientSubCodes = true;
    Record<6> place;
    AsSent<std::int32_t> facing;
    static constexpr auto kFields = std::tuple{&LeaderMoved::place, &LeaderMoved::facing};
    bool operator==(const LeaderMoved&) const = default;
};

// (47, 10, destination): the leader teleported.
struct LeaderTeleported {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{10};
    static constexpr bool kLenientSubCodes = true;
    Record<6> destination;
    static constexpr auto kFields = std::tuple{&LeaderTeleported::destination};
    bool operator==(const LeaderTeleported&) const = default;
};

// (48, id[, change list]): a user's changes since the last tick; an empty list may end the
// message at the id.
struct RemoteUserInfo {
    static constexpr MessageCode kCode = MessageCode::RemoteUserInfo;
    std::int16_t id = 0;
    std::optional<std::string> changes;
    static constexpr auto kFields = std::tuple{&RemoteUserInfo::id, &RemoteUserInfo::changes};
    bool operator==(const RemoteUserInfo&) const = default;
};

// (35, n, n `ServerInfo` records back to back): a master server's list of game servers.
struct MasterList {
    static constexpr MessageCode kCode = MessageCode::MasterList;
    RecordList<874> servers;
    static constexpr auto kFields = std::tuple{&MasterList::servers};
    bool operator==(const MasterList&) const = default;
};

// (49): the server asks for the character.
struct CharacterRequest {
    static constexpr MessageCode kCode = MessageCode::CharacterData;
    static constexpr std::tuple<> kFields{};
    bool operator==(const CharacterRequest&) const = default;
};
} // namespace vx::msg
