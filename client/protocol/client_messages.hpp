// The messages the client sends, one struct each (or one per code and sub-code where the
// sub-code changes the fields), named as docs/protocol.md names them; where the server's
// message of that name is another struct (messages.hpp), the client's is named by what it
// asks (`...Request`), answers (`...Reply`) or reports (`...Report`). A message that travels
// alike both ways (`Ping`, `Echo`, `ChestUnlocked`, `LeaderTeleported`) has one struct, in
// messages.hpp. Send one with `LinkToServer().Send(message)`.
//
// A *target* is a user key: the connection id in decimal, as the server gave it. Truth flags
// travel in the form each message has always used: `bool` as "True"/"False", `Truth` as -1/0.
#pragma once

#include "client/protocol/chat_kind.hpp"
#include "client/protocol/messages.hpp"

#include <limits>

namespace vx::msg {

// --- Log-in and what is served before it ---

// (0): asks for the server's description.
struct ServerInfoRequest {
    static constexpr MessageCode kCode = MessageCode::ServerInfo;
    static constexpr std::tuple<> kFields{};
    bool operator==(const ServerInfoRequest&) const = default;
};

// (1, user name, installation id, user password, server password).
struct LogIn {
    static constexpr MessageCode kCode = MessageCode::LogIn;
    std::string userName;
    std::string installationId;
    std::string userPassword;
    LastText serverPassword;
    static constexpr auto kFields =
        std::tuple{&LogIn::userName, &LogIn::installationId, &LogIn::userPassword, &LogIn::serverPassword};
    bool operator==(const LogIn&) const = default;
};

// (2, system code, system version, system name): the version check.
struct VersionCheck {
    static constexpr MessageCode kCode = MessageCode::Version;
    std::string systemCode;
    LastText systemVersion;
    LastText systemName;
    static constexpr auto kFields =
        std::tuple{&VersionCheck::systemCode, &VersionCheck::systemVersion, &VersionCheck::systemName};
    bool operator==(const VersionCheck&) const = default;
};

// (6): asks for the user list.
struct UserListRequest {
    static constexpr MessageCode kCode = MessageCode::UserList;
    static constexpr std::tuple<> kFields{};
    bool operator==(const UserListRequest&) const = default;
};

// (20, installation id): the answer to the server's question.
struct InstallationId {
    static constexpr MessageCode kCode = MessageCode::InstallationId;
    std::string id;
    static constexpr auto kFields = std::tuple{&InstallationId::id};
    bool operator==(const InstallationId&) const = default;
};

// (21, installation id): the ban check.
struct BanCheck {
    static constexpr MessageCode kCode = MessageCode::BanCheck;
    std::string installationId;
    static constexpr auto kFields = std::tuple{&BanCheck::installationId};
    bool operator==(const BanCheck&) const = default;
};

// (35, 35): asks a master server for its list.
struct MasterListRequest {
    static constexpr MessageCode kCode = MessageCode::MasterList;
    static constexpr std::array<std::int32_t, 1> kSubCodes{CodeNumber(MessageCode::MasterList)};
    static constexpr std::tuple<> kFields{};
    bool operator==(const MasterListRequest&) const = default;
};

// (41, 0): asks for the guild spell table.
struct GuildSpellTableRequest {
    static constexpr MessageCode kCode = MessageCode::GuildSpells;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    static constexpr std::tuple<> kFields{};
    bool operator==(const GuildSpellTableRequest&) const = default;
};

// --- Chat and the own player's state ---

// (4, target, kind[, text]): a chat line for the server to pass on; the client always writes
// the text, an ignore toggle needs none.
struct ChatRequest {
    static constexpr MessageCode kCode = MessageCode::Chat;
    std::string target;
    LenientEnum<ChatKind> kind{ChatKind::Say};
    LastText text;
    static constexpr auto kFields = std::tuple{&ChatRequest::target, &ChatRequest::kind, &ChatRequest::text};
    bool operator==(const ChatRequest&) const = default;
};

// (32, kind, group[, note]): kind 45 joined / 46 left a tavern group, told to that group's
// players; the note (a leave's new group) travels only as the last field. Texts of at most
// 512 characters. The server takes kind and group as the sender wrote them: only the kinds
// "45" and "46" (another is ignored before its group is looked for, so the group may be
// missing then), the group read as the language's Val reads a number. No client sends it today.
struct TavernNoticeReport {
    static constexpr MessageCode kCode = MessageCode::TavernNotice;
    PassedOn kind;
    std::optional<PassedOn> group;
    std::optional<std::string> note;
    static constexpr auto kFields =
        std::tuple{&TavernNoticeReport::kind, &TavernNoticeReport::group, &TavernNoticeReport::note};
    bool operator==(const TavernNoticeReport&) const = default;
};

// (5, 5, `UserRecord` 460 bytes): the own user record whole.
struct OwnUserRecord {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{5};
    Record<460> record;
    static constexpr auto kFields = std::tuple{&OwnUserRecord::record};
    bool operator==(const OwnUserRecord&) const = default;
};

// (5, 48, change list): the own record's changes since the last sent.
struct OwnUserChanges {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{48};
    std::string changes;
    static constexpr auto kFields = std::tuple{&OwnUserChanges::changes};
    bool operator==(const OwnUserChanges&) const = default;
};

// (5, 7, move code, position, facing): the own figure moved.
struct OwnMove {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{7};
    PassedOn moveCode;
    Record<6> position;
    PassedOn facing;
    static constexpr auto kFields = std::tuple{&OwnMove::moveCode, &OwnMove::position, &OwnMove::facing};
    bool operator==(const OwnMove&) const = default;
};

// (5, 8): the own figure leaves the others' views.
struct RemoveOwnFigure {
    static constexpr MessageCode kCode = MessageCode::UserInfo;
    static constexpr std::array<std::int32_t, 1> kSubCodes{8};
    static constexpr std::tuple<> kFields{};
    bool operator==(const RemoveOwnFigure&) const = default;
};

// (49, the 8768-byte character record): the answer to the server's request.
struct CharacterData {
    static constexpr MessageCode kCode = MessageCode::CharacterData;
    Record<8768> record;
    static constexpr auto kFields = std::tuple{&CharacterData::record};
    bool operator==(const CharacterData&) const = default;
};

// (50, status): 1 entering the dungeon, 2 the dungeon ready.
struct ActionStatus {
    static constexpr MessageCode kCode = MessageCode::ActionStatus;
    Ranged<1, 2> status;
    static constexpr auto kFields = std::tuple{&ActionStatus::status};
    bool operator==(const ActionStatus&) const = default;
};

// --- Requests to another player and their replies (the server relays them) ---
//
// The server reads each of them through its struct and passes the fields after the target on
// as they arrived: a field it checks is `AsSent` of the kind it checks, one it does not read is
// `PassedOn`.

// The most gold one offer or answer names.
inline constexpr std::int32_t kMostGold = std::numeric_limits<std::int32_t>::max();

// (12, target, amount): at least 1 gold.
struct GiveGoldRequest {
    static constexpr MessageCode kCode = MessageCode::GiveGold;
    std::string target;
    AsSent<Ranged<1, kMostGold>> amount;
    static constexpr auto kFields = std::tuple{&GiveGoldRequest::target, &GiveGoldRequest::amount};
    bool operator==(const GiveGoldRequest&) const = default;
};

// (13, target, status[, amount]): the amount as the offer gave it, left out when it had none
// (the server passes on only an answer that names one).
struct GiveGoldReply {
    static constexpr MessageCode kCode = MessageCode::GiveGoldAnswer;
    std::string target;
    PassedOn status;
    std::optional<AsSent<Ranged<0, kMostGold>>> amount;
    static constexpr auto kFields =
        std::tuple{&GiveGoldReply::target, &GiveGoldReply::status, &GiveGoldReply::amount};
    bool operator==(const GiveGoldReply&) const = default;
};

// (14, target, `InventoryEntry` 62 bytes).
struct GiveItemRequest {
    static constexpr MessageCode kCode = MessageCode::GiveItem;
    std::string target;
    Record<62> entry;
    static constexpr auto kFields = std::tuple{&GiveItemRequest::target, &GiveItemRequest::entry};
    bool operator==(const GiveItemRequest&) const = default;
};

// (15, target, status).
struct GiveItemReply {
    static constexpr MessageCode kCode = MessageCode::GiveItemAnswer;
    std::string target;
    PassedOn status;
    static constexpr auto kFields = std::tuple{&GiveItemReply::target, &GiveItemReply::status};
    bool operator==(const GiveItemReply&) const = default;
};

// (16, target, value): the spell number, or -1 for a raise paid at the morgue.
struct RaiseRequest {
    static constexpr MessageCode kCode = MessageCode::RaiseCharacter;
    std::string target;
    PassedOn value;
    static constexpr auto kFields = std::tuple{&RaiseRequest::target, &RaiseRequest::value};
    bool operator==(const RaiseRequest&) const = default;
};

// (17, target, status).
struct RaiseReply {
    static constexpr MessageCode kCode = MessageCode::RaiseAnswer;
    std::string target;
    PassedOn status;
    static constexpr auto kFields = std::tuple{&RaiseReply::target, &RaiseReply::status};
    bool operator==(const RaiseReply&) const = default;
};

// (18, target, action[, the carrier's place 6 bytes]). The server passes on whatever fields
// follow the target, as they came: it reads this message as `PickUpCharacter` (a list of
// fields, where the place may have been cut at a separator its bytes hold; this struct reads
// the place back by its length), and the target reads what arrives as `PickUpPassedOn`.
struct PickUpRequest {
    static constexpr MessageCode kCode = MessageCode::PickUpCharacter;
    std::string target;
    PickUpAction action = PickUpAction::PickUp;
    std::optional<Record<6>> place;
    static constexpr auto kFields =
        std::tuple{&PickUpRequest::target, &PickUpRequest::action, &PickUpRequest::place};
    bool operator==(const PickUpRequest&) const = default;
};

// (19, target, result).
struct PickUpReply {
    static constexpr MessageCode kCode = MessageCode::PickUpAnswer;
    std::string target;
    PassedOn result;
    static constexpr auto kFields = std::tuple{&PickUpReply::target, &PickUpReply::result};
    bool operator==(const PickUpReply&) const = default;
};

// (24, target, spell, value[, whole party "True"/"False"]): the value is the spell level, or
// -1 for a rescue or a raise that another player's client carries out. The server passes on
// spell and value only.
struct CastSpellRequest {
    static constexpr MessageCode kCode = MessageCode::CastSpell;
    std::string target;
    PassedOn spell;
    PassedOn value;
    std::optional<PassedOn> wholeParty;
    static constexpr auto kFields = std::tuple{&CastSpellRequest::target, &CastSpellRequest::spell,
                                               &CastSpellRequest::value, &CastSpellRequest::wholeParty};
    bool operator==(const CastSpellRequest&) const = default;
};

// (25, target, result).
struct SpellReply {
    static constexpr MessageCode kCode = MessageCode::SpellAnswer;
    std::string target;
    PassedOn result;
    static constexpr auto kFields = std::tuple{&SpellReply::target, &SpellReply::result};
    bool operator==(const SpellReply&) const = default;
};

// --- Billboard (27) ---

// (27, 21): asks for the bounties.
struct BountiesRequest {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{21};
    static constexpr std::tuple<> kFields{};
    bool operator==(const BountiesRequest&) const = default;
};

// (27, 23, wanted kind, wanted value, offered kind, offered value, comment[, contact]): kinds
// 0 an item (the value its number), 1 gold; the client always writes the contact.
struct PostBounty {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{23};
    ValNumber wantedKind;
    ValNumber wanted;
    ValNumber offeredKind;
    ValNumber offered;
    std::string comment;
    LastText contact;
    static constexpr auto kFields =
        std::tuple{&PostBounty::wantedKind, &PostBounty::wanted,  &PostBounty::offeredKind,
                   &PostBounty::offered,    &PostBounty::comment, &PostBounty::contact};
    bool operator==(const PostBounty&) const = default;
};

// (27, 24): asks for the personal messages.
struct PersonalMessagesRequest {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{24};
    static constexpr std::tuple<> kFields{};
    bool operator==(const PersonalMessagesRequest&) const = default;
};

// (27, 26, character name, user name, installation id, text): a personal message; the
// installation id is left empty.
struct PostPersonalMessage {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{26};
    std::string characterName;
    std::string userName;
    std::string installationId;
    std::string text;
    static constexpr auto kFields =
        std::tuple{&PostPersonalMessage::characterName, &PostPersonalMessage::userName,
                   &PostPersonalMessage::installationId, &PostPersonalMessage::text};
    bool operator==(const PostPersonalMessage&) const = default;
};

// (27, 27, text): a message to the administrator.
struct MessageToAdministrator {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{27};
    std::string text;
    static constexpr auto kFields = std::tuple{&MessageToAdministrator::text};
    bool operator==(const MessageToAdministrator&) const = default;
};

// (27, 28, bounty id).
struct DeleteBounty {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{28};
    AsSent<std::int32_t> id;
    static constexpr auto kFields = std::tuple{&DeleteBounty::id};
    bool operator==(const DeleteBounty&) const = default;
};

// (27, 29, message id).
struct DeletePersonalMessage {
    static constexpr MessageCode kCode = MessageCode::Billboard;
    static constexpr std::array<std::int32_t, 1> kSubCodes{29};
    AsSent<std::int32_t> id;
    static constexpr auto kFields = std::tuple{&DeletePersonalMessage::id};
    bool operator==(const DeletePersonalMessage&) const = default;
};

// --- Stores, guilds and records ---

// (29, 30): asks for the item store's stock.
struct ItemStockRequest {
    static constexpr MessageCode kCode = MessageCode::Store;
    static constexpr std::array<std::int32_t, 1> kSubCodes{30};
    static constexpr std::tuple<> kFields{};
    bool operator==(const ItemStockRequest&) const = default;
};

// (29, 33): asks for the companion store's stock.
struct CompanionStockRequest {
    static constexpr MessageCode kCode = MessageCode::Store;
    static constexpr std::array<std::int32_t, 1> kSubCodes{33};
    static constexpr std::tuple<> kFields{};
    bool operator==(const CompanionStockRequest&) const = default;
};

// (29, 32 items / 35 companions, stock index, direction, variant, quantity): a trade; a
// direction above 0 sells to the store.
struct StoreTrade {
    static constexpr MessageCode kCode = MessageCode::Store;
    std::int32_t store = 0;
    std::int32_t index = 0;
    std::int32_t direction = 0;
    std::int32_t variant = 0;
    std::int32_t quantity = 1;
    static constexpr auto kFields = std::tuple{&StoreTrade::store, &StoreTrade::index, &StoreTrade::direction,
                                               &StoreTrade::variant, &StoreTrade::quantity};
    bool operator==(const StoreTrade&) const = default;
};

// (30, 38, guild): asks for a guild's log.
struct GuildLogRequest {
    static constexpr MessageCode kCode = MessageCode::GuildLog;
    static constexpr std::array<std::int32_t, 1> kSubCodes{38};
    ValNumber guild;
    static constexpr auto kFields = std::tuple{&GuildLogRequest::guild};
    bool operator==(const GuildLogRequest&) const = default;
};

// (30, 40, character name, guild, text) and a closing separator: records a guild log entry.
struct GuildLogRecord {
    static constexpr MessageCode kCode = MessageCode::GuildLog;
    static constexpr std::array<std::int32_t, 1> kSubCodes{40};
    std::string characterName;
    std::int32_t guild = 0;
    std::string text;
    static constexpr auto kFields =
        std::tuple{&GuildLogRecord::characterName, &GuildLogRecord::guild, &GuildLogRecord::text};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const GuildLogRecord&) const = default;
};

// (31, 42, guild): asks for a guild's master.
struct GuildMasterRequest {
    static constexpr MessageCode kCode = MessageCode::GuildMaster;
    static constexpr std::array<std::int32_t, 1> kSubCodes{42};
    AsSent<std::int32_t> guild;
    static constexpr auto kFields = std::tuple{&GuildMasterRequest::guild};
    bool operator==(const GuildMasterRequest&) const = default;
};

// (31, 43, guild, level, experience): a level made; the experience in whole points.
struct GuildLevelReport {
    static constexpr MessageCode kCode = MessageCode::GuildMaster;
    static constexpr std::array<std::int32_t, 1> kSubCodes{43};
    std::int32_t guild = 0;
    ValNumber level;
    std::int64_t experience = 0;
    static constexpr auto kFields =
        std::tuple{&GuildLevelReport::guild, &GuildLevelReport::level, &GuildLevelReport::experience};
    bool operator==(const GuildLevelReport&) const = default;
};

// (38, 0, index, current): asks whether a story index is done, or (current) for the current one.
struct StoryIndexQuery {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    AsSent<std::int32_t> index;
    bool current = false;
    static constexpr auto kFields = std::tuple{&StoryIndexQuery::index, &StoryIndexQuery::current};
    bool operator==(const StoryIndexQuery&) const = default;
};

// (38, 1, index, current -1/0): records a story index.
struct StoryIndexRecord {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    std::int32_t index = 0;
    Truth current;
    static constexpr auto kFields = std::tuple{&StoryIndexRecord::index, &StoryIndexRecord::current};
    bool operator==(const StoryIndexRecord&) const = default;
};

// (38, 2): asks for the number of news entries.
struct NewsCountRequest {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    static constexpr std::tuple<> kFields{};
    bool operator==(const NewsCountRequest&) const = default;
};

// (38, 2) and a closing separator: the billboard's form of the same request, as it has always
// been sent; the server reads both alike.
struct BillboardNewsCountRequest {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    static constexpr std::tuple<> kFields{};
    static constexpr bool kClosingSeparator = true;
    bool operator==(const BillboardNewsCountRequest&) const = default;
};

// (38, 3, number): asks for one news entry.
struct NewsEntryRequest {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{3};
    AsSent<std::int32_t> number;
    static constexpr auto kFields = std::tuple{&NewsEntryRequest::number};
    bool operator==(const NewsEntryRequest&) const = default;
};

// (38, 4, text): adds a news entry.
struct AddNewsEntry {
    static constexpr MessageCode kCode = MessageCode::StoryAndNews;
    static constexpr std::array<std::int32_t, 1> kSubCodes{4};
    std::string text;
    static constexpr auto kFields = std::tuple{&AddNewsEntry::text};
    bool operator==(const AddNewsEntry&) const = default;
};

// (39, monster kind id): asks the seer where a monster kind is.
struct SeerRequest {
    static constexpr MessageCode kCode = MessageCode::Seer;
    std::int16_t kind = 0;
    static constexpr auto kFields = std::tuple{&SeerRequest::kind};
    bool operator==(const SeerRequest&) const = default;
};

// (40, sound, alternative, place: three Singles): a sound the players near it hear.
struct SoundReport {
    static constexpr MessageCode kCode = MessageCode::Sound;
    AsSent<std::int16_t> sound;
    AsSent<std::int16_t> alternative;
    Record<12> place;
    static constexpr auto kFields =
        std::tuple{&SoundReport::sound, &SoundReport::alternative, &SoundReport::place};
    bool operator==(const SoundReport&) const = default;
};

// (41, 1, spell, guild): a guild taught a spell.
struct SpellTaughtReport {
    static constexpr MessageCode kCode = MessageCode::GuildSpells;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    AsSent<std::int32_t> spell;
    AsSent<std::int32_t> guild;
    static constexpr auto kFields = std::tuple{&SpellTaughtReport::spell, &SpellTaughtReport::guild};
    bool operator==(const SpellTaughtReport&) const = default;
};

// (42, 0, category): asks for an entry of the hall of records.
struct HallEntryRequest {
    static constexpr MessageCode kCode = MessageCode::HallOfRecords;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    AsSent<std::int32_t> category;
    static constexpr auto kFields = std::tuple{&HallEntryRequest::category};
    bool operator==(const HallEntryRequest&) const = default;
};

// (42, 1, category, value): a record broken; the value a Currency in text.
struct HallRecordBroken {
    static constexpr MessageCode kCode = MessageCode::HallOfRecords;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    AsSent<std::int32_t> category;
    std::string value;
    static constexpr auto kFields = std::tuple{&HallRecordBroken::category, &HallRecordBroken::value};
    bool operator==(const HallRecordBroken&) const = default;
};

// (43, 5, slot, type/hits/max hits as 6 bytes): an own companion appeared.
struct CompanionAppearedReport {
    static constexpr MessageCode kCode = MessageCode::Companion;
    static constexpr std::array<std::int32_t, 1> kSubCodes{5};
    std::int32_t slot = 0;
    Record<6> image;
    static constexpr auto kFields =
        std::tuple{&CompanionAppearedReport::slot, &CompanionAppearedReport::image};
    bool operator==(const CompanionAppearedReport&) const = default;
};

// (43, 6, slot): an own companion went away.
struct CompanionGoneReport {
    static constexpr MessageCode kCode = MessageCode::Companion;
    static constexpr std::array<std::int32_t, 1> kSubCodes{6};
    std::int32_t slot = 0;
    static constexpr auto kFields = std::tuple{&CompanionGoneReport::slot};
    bool operator==(const CompanionGoneReport&) const = default;
};

// (44, 0, item, find code, source monster, counted -1/0, hidden): records an item found.
struct LibraryItem {
    static constexpr MessageCode kCode = MessageCode::Library;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    std::int32_t item = 0;
    std::int32_t findCode = 0;
    std::int32_t sourceMonster = 0;
    Truth counted;
    TruthText hidden;
    static constexpr auto kFields =
        std::tuple{&LibraryItem::item, &LibraryItem::findCode, &LibraryItem::sourceMonster,
                   &LibraryItem::counted, &LibraryItem::hidden};
    bool operator==(const LibraryItem&) const = default;
};

// (44, 1, `MonsInfo` 44 bytes, killed, indirect, counted (each -1/0), hidden, identified
// level): records a monster met.
struct LibraryMonster {
    static constexpr MessageCode kCode = MessageCode::Library;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    Record<44> image;
    Truth killed;
    Truth indirect;
    Truth counted;
    TruthText hidden;
    std::int32_t idLevel = 0;
    static constexpr auto kFields =
        std::tuple{&LibraryMonster::image,   &LibraryMonster::killed, &LibraryMonster::indirect,
                   &LibraryMonster::counted, &LibraryMonster::hidden, &LibraryMonster::idLevel};
    bool operator==(const LibraryMonster&) const = default;
};

// (44, 2, kind): asks for the library, 0 monsters / 1 items.
struct LibraryRequest {
    static constexpr MessageCode kCode = MessageCode::Library;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    AsSent<std::int32_t> kind;
    static constexpr auto kFields = std::tuple{&LibraryRequest::kind};
    bool operator==(const LibraryRequest&) const = default;
};

// --- The shared dungeon (36) and the group (37) ---

// (36, 0, cell 12 bytes, direction): a door opened.
struct DoorOpenedReport {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    Record<12> cell;
    PassedOn direction;
    static constexpr auto kFields = std::tuple{&DoorOpenedReport::cell, &DoorOpenedReport::direction};
    bool operator==(const DoorOpenedReport&) const = default;
};

// (36, 1, 0, g): asks for a group's contents.
struct GroupQuery {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 0};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&GroupQuery::group};
    bool operator==(const GroupQuery&) const = default;
};

// (36, 1, 1, g, s, `MonsInfo` 44 bytes): a sub-group replaced.
struct SubGroupReplaced {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 1};
    std::int32_t group = 0;
    std::int32_t sub = 0;
    Record<44> image;
    static constexpr auto kFields =
        std::tuple{&SubGroupReplaced::group, &SubGroupReplaced::sub, &SubGroupReplaced::image};
    bool operator==(const SubGroupReplaced&) const = default;
};

// (36, 1, 2, g): asks for a group's chest.
struct ChestQuery {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 2};
    AsSent<std::int32_t> group;
    static constexpr auto kFields = std::tuple{&ChestQuery::group};
    bool operator==(const ChestQuery&) const = default;
};

// (36, 1, 4, g, s, n, charmed, ran away (each -1/0)): monsters gone from a sub-group.
struct MonstersRemovedReport {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 4};
    AsSent<std::int32_t> group;
    AsSent<std::int32_t> sub;
    AsSent<std::int32_t> count;
    AsSent<Truth> charmed;
    AsSent<Truth> ranAway;
    static constexpr auto kFields =
        std::tuple{&MonstersRemovedReport::group, &MonstersRemovedReport::sub, &MonstersRemovedReport::count,
                   &MonstersRemovedReport::charmed, &MonstersRemovedReport::ranAway};
    bool operator==(const MonstersRemovedReport&) const = default;
};

// (36, 1, 5, g): a chest opened.
struct ChestOpenedReport {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 5};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&ChestOpenedReport::group};
    bool operator==(const ChestOpenedReport&) const = default;
};

// (36, 1, 6, g, kind): a chest's trap went off.
struct TrapWentOffReport {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 6};
    AsSent<std::int32_t> group;
    AsSent<std::int32_t> kind;
    static constexpr auto kFields = std::tuple{&TrapWentOffReport::group, &TrapWentOffReport::kind};
    bool operator==(const TrapWentOffReport&) const = default;
};

// (36, 1, 8, g): a chest's trap removed.
struct TrapRemoved {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{1, 8};
    AsSent<std::int32_t> group;
    static constexpr auto kFields = std::tuple{&TrapRemoved::group};
    bool operator==(const TrapRemoved&) const = default;
};

// (36, 2, 0, g): combat with the group started.
struct CombatStarted {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{2, 0};
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&CombatStarted::group};
    bool operator==(const CombatStarted&) const = default;
};

// (36, 2, 1, g): the group's combat round is complete.
struct CombatRoundComplete {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    static constexpr std::array<std::int32_t, 2> kSubCodes{2, 1};
    AsSent<std::int32_t> group;
    static constexpr auto kFields = std::tuple{&CombatRoundComplete::group};
    bool operator==(const CombatRoundComplete&) const = default;
};

// (36, 5, effect, position 12 bytes, source kind, key and number, target kind, key and
// number, skip self-aimed "True"/"False", last first and second values): an effect the others
// draw. The server passes every field on as the sender wrote it (`DungeonEffect`), the
// sub-code's too, so the sub-code is a member here; only the position is read, by its length.
struct DungeonEffectReport {
    static constexpr MessageCode kCode = MessageCode::SharedDungeon;
    PassedOn sub;
    PassedOn effect;
    Record<12> position;
    PassedOn sourceKind;
    PassedOn sourceKey;
    PassedOn sourceNumber;
    PassedOn targetKind;
    PassedOn targetKey;
    PassedOn targetNumber;
    PassedOn skipSelfAimed;
    PassedOn lastFirst;
    PassedOn lastSecond;
    static constexpr std::int32_t kSubCode = 5;
    DungeonEffectReport() = default;
    DungeonEffectReport(std::int32_t effectIndex, Record<12> at, const std::string& fromKind,
                        const std::string& fromKey, const std::string& fromNumber, const std::string& toKind,
                        const std::string& toKey, const std::string& toNumber, bool skipSelf,
                        const std::string& first, const std::string& second)
        : sub(kSubCode), effect(effectIndex), position(std::move(at)), sourceKind(fromKind),
          sourceKey(fromKey), sourceNumber(fromNumber), targetKind(toKind), targetKey(toKey),
          targetNumber(toNumber), skipSelfAimed(skipSelf), lastFirst(first), lastSecond(second) {}
    static constexpr auto kFields =
        std::tuple{&DungeonEffectReport::sub,          &DungeonEffectReport::effect,
                   &DungeonEffectReport::position,     &DungeonEffectReport::sourceKind,
                   &DungeonEffectReport::sourceKey,    &DungeonEffectReport::sourceNumber,
                   &DungeonEffectReport::targetKind,   &DungeonEffectReport::targetKey,
                   &DungeonEffectReport::targetNumber, &DungeonEffectReport::skipSelfAimed,
                   &DungeonEffectReport::lastFirst,    &DungeonEffectReport::lastSecond};
    bool operator==(const DungeonEffectReport&) const = default;
};

// (37, group): the party stepped into another group, -1 the city.
struct GroupChange {
    static constexpr MessageCode kCode = MessageCode::GroupChange;
    std::int32_t group = 0;
    static constexpr auto kFields = std::tuple{&GroupChange::group};
    bool operator==(const GroupChange&) const = default;
};

// --- Party (47) ---

// (47, 0, target): joins the party of that player.
struct JoinParty {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{0};
    std::string target;
    static constexpr auto kFields = std::tuple{&JoinParty::target};
    bool operator==(const JoinParty&) const = default;
};

// (47, 1): leaves the party.
struct LeaveParty {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{1};
    static constexpr std::tuple<> kFields{};
    bool operator==(const LeaveParty&) const = default;
};

// (47, 6, member): the leader removes a member.
struct KickFromParty {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{6};
    std::string member;
    static constexpr auto kFields = std::tuple{&KickFromParty::member};
    bool operator==(const KickFromParty&) const = default;
};

// (47, 8, member): the leader leaves a member behind (no client sends it today).
struct LeaveMemberBehind {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{8};
    std::string member;
    static constexpr auto kFields = std::tuple{&LeaveMemberBehind::member};
    bool operator==(const LeaveMemberBehind&) const = default;
};

// (47, 9, place 6 bytes, facing): the leader moved.
struct LeaderMovedReport {
    static constexpr MessageCode kCode = MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{9};
    Record<6> place;
    AsSent<std::int32_t> facing;
    static constexpr auto kFields = std::tuple{&LeaderMovedReport::place, &LeaderMovedReport::facing};
    bool operator==(const LeaderMovedReport&) const = default;
};

} // namespace vx::msg
