// Builders and readers of every message of docs/protocol.md, section 7 and 7a: a builder makes
// the payload a client (or a game server talking to its master) sends, a reader takes a
// received Message apart into its fields and records. Records travel as raw units; a reader
// that expects one of a known length rejoins it across separators its bytes happen to hold.
#pragma once

#include "tests/support/protocol_client/protocol_client.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxproto {

// ---- Records (section 6) ----

inline constexpr std::size_t kUserRecordBytes = 460;
inline constexpr std::size_t kInventoryEntryBytes = 62;
inline constexpr std::size_t kPositionBytes = 6;
inline constexpr std::size_t kCellBytes = 12;
inline constexpr std::size_t kPlaceBytes = 12;
inline constexpr std::size_t kMonsInfoBytes = 44;
inline constexpr std::size_t kTreasureInfoBytes = 28;
inline constexpr std::size_t kHallRecordBytes = 72;
inline constexpr std::size_t kLibraryRecordBytes = 100;
inline constexpr std::size_t kCharacterRecordBytes = 8768;
inline constexpr std::size_t kStockEntryBytes = 14;
inline constexpr std::size_t kCompanionImageBytes = 6;
inline constexpr std::size_t kGuildSpellEntryBytes = 6;

// Little-endian pieces of a record.
void PutInt16(Bytes& bytes, std::size_t at, std::int16_t value);
void PutInt32(Bytes& bytes, std::size_t at, std::int32_t value);
void PutSingle(Bytes& bytes, std::size_t at, float value);
// A fixed text of `characters` UTF-16LE units, blank-padded (or cut).
void PutFixedText(Bytes& bytes, std::size_t at, std::size_t characters, std::string_view text);
std::int16_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t at);
std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t at);
float GetSingle(std::span<const std::uint8_t> bytes, std::size_t at);
std::string GetFixedText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t characters);

struct UserRecord {
    std::int16_t inGame = 0;
    std::string name, charName, address;
    std::int16_t connectionId = 0, guild = 0, hits = 0, maxHits = 0, level = 0;
    std::int16_t locationX = 0, locationY = 0, locationZ = 0, group = -1;
    std::int16_t alignment = 0, dead = 0, sex = 0, race = 0, sketch = 0, spellPoints = 0, maxSpellPoints = 0;
    std::array<float, 10> special{};
    std::int16_t carried = -1;
    std::array<std::int16_t, 3> automap{};
};
Bytes EncodeUserRecord(const UserRecord& record);
std::optional<UserRecord> DecodeUserRecord(std::span<const std::uint8_t> bytes);

// The record's 874 bytes; each text cut or padded with blanks to its width.
Bytes EncodeServerInfo(const ServerInfoRecord& record);

struct Position {
    std::int16_t x = 0, z = 0, level = 0;
};
Bytes EncodePosition(Position p);
std::optional<Position> DecodePosition(std::span<const std::uint8_t> bytes);
Bytes EncodeCell(std::int32_t x, std::int32_t y, std::int32_t z);
Bytes EncodePlace(float x, float y, float z);
// An inventory entry with its item number at bytes 6 and 7, the rest zero.
Bytes EncodeInventoryEntry(std::int16_t itemNumber);
// A companion image: type, hits, max hits.
Bytes EncodeCompanionImage(std::int16_t type, std::int16_t hits, std::int16_t maxHits);

// ---- Fields ----

// Decimal text of a number.
std::u16string Num(long long value);
// A field as a number (strictly decimal); none when it is not one.
std::optional<long long> FieldNumber(const Message& message, std::size_t field);
// The raw bytes of a record of `length` bytes that begins at field `field`, rejoined across
// separators its units held; none when the payload is too short.
std::optional<Bytes> RecordAt(const Message& message, std::size_t field, std::size_t length);
// The fields that follow a record of `length` bytes starting at field `field`.
std::vector<std::u16string> FieldsAfterRecord(const Message& message, std::size_t field, std::size_t length);

// ---- Builders: what a client sends (section 5, 7, 7a) ----
namespace send {
std::u16string ServerInfo(); // (0)
std::u16string Login(std::string_view user, std::string_view installation, std::string_view password,
                     std::optional<std::string_view> serverPassword = std::nullopt);            // (1, ...)
std::u16string Version(std::string_view code, std::string_view version, std::string_view name); // (2, ...)
std::u16string UserCount();                                                                     // (3)
std::u16string Chat(int target, int kind, std::string_view text); // (4, target, kind, text)
std::u16string IgnoreToggle(int target);                          // (4, target, 5)
std::u16string UserWhole(const UserRecord& record);               // (5, 5, record)
std::u16string UserChanges(const std::vector<std::pair<int, std::string>>& changes); // (5, 48, list)
std::u16string Movement(int moveCode, Position p, int facing);                       // (5, 7, ...)
std::u16string RemoveFigure();                                                       // (5, 8)
std::u16string UserList();                                                           // (6)
std::u16string Ping();                                                               // (8)
std::u16string GiveGold(int target, long long amount);                               // (12, ...)
std::u16string GiveGoldAnswer(int target, int status, long long amount);             // (13, ...)
std::u16string GiveItem(int target, const Bytes& entry);                             // (14, ...)
std::u16string GiveItemAnswer(int target, int status);                               // (15, ...)
std::u16string Raise(int target, int value);                                         // (16, ...)
std::u16string RaiseAnswer(int target, int status);                                  // (17, ...)
std::u16string Pickup(int target, const std::vector<std::u16string>& fields);        // (18, ...)
std::u16string PickupAnswer(int target, int result);                                 // (19, ...)
std::u16string InstallationId(std::string_view id);                                  // (20, id)
std::u16string BanCheck(std::string_view installation);                              // (21, id)
std::u16string CastSpell(int target, int spell, int value);                          // (24, ...)
std::u16string SpellAnswer(int target, int result);                                  // (25, ...)
// Billboard (27).
std::u16string Bounties(); // (27, 21)
std::u16string PostBounty(int wantedKind, long long wantedValue, int offeredKind, long long offeredValue,
                          std::string_view comment, std::string_view contact); // (27, 23, ...)
std::u16string PersonalMessages();                                             // (27, 24)
std::u16string PrivateMessage(std::string_view charName, std::string_view userName,
                              std::string_view text); // (27, 26, ...)
std::u16string AdminMessage(std::string_view text);   // (27, 27, text)
std::u16string DeleteBounty(std::string_view id);     // (27, 28, id)
std::u16string DeleteMessage(std::string_view id);    // (27, 29, id)
// Store (29).
std::u16string ItemStock();                                                                // (29, 30)
std::u16string CompanionStock();                                                           // (29, 33)
std::u16string Trade(bool companion, int index, int direction, int variant, int quantity); // (29, 32|35, ...)
// Guild log (30) and guild master (31).
std::u16string GuildLog(int guild);                                                        // (30, 38, guild)
std::u16string GuildLogEntry(std::string_view charName, int guild, std::string_view text); // (30, 40, ...)
std::u16string GuildMaster(int guild);                                                     // (31, 42, guild)
std::u16string LevelMade(int guild, int level, long long experience);                      // (31, 43, ...)
// Tavern notice (32).
std::u16string TavernJoined(int group);                      // (32, 45, group)
std::u16string TavernLeft(int group, std::string_view note); // (32, 46, group, note)
// Master server (33, 34, 35).
std::u16string ListAtMaster(const ServerInfoRecord& info);     // (33, info)
std::u16string RemoveFromMaster(const ServerInfoRecord& info); // (34, info)
std::u16string MasterList();                                   // (35)
// Shared dungeon (36).
std::u16string DoorOpened(const Bytes& cell, int direction);                // (36, 0, cell, direction)
std::u16string GroupQuery(int group);                                       // (36, 1, 0, g)
std::u16string SubGroupReplaced(int group, int sub, const Bytes& monsInfo); // (36, 1, 1, ...)
std::u16string ChestQuery(int group);                                       // (36, 1, 2, g)
std::u16string MonstersRemoved(int group, int sub, int count, int flagA, int flagB); // (36, 1, 4, ...)
std::u16string ChestOpened(int group);                                               // (36, 1, 5, g)
std::u16string TrapWentOff(int group, int kind);                                     // (36, 1, 6, g, kind)
std::u16string TrapRemoved(int group);                                               // (36, 1, 8, g)
std::u16string ChestUnlocked(int group);                                             // (36, 1, 9, g)
std::u16string CombatStarted(int group);                                             // (36, 2, 0, group)
std::u16string RoundComplete(int groupKey);                                          // (36, 2, 1, key)
std::u16string DungeonEffect(const std::vector<std::u16string>& fields2to12);        // (36, 5, ...)
std::u16string GroupChange(int group);                                               // (37, g)
// Story and news (38).
std::u16string StoryIndex(int index, bool current);                    // (38, 0, index, flag)
std::u16string StoryRecord(int index, bool current);                   // (38, 1, index, flag)
std::u16string NewsCount();                                            // (38, 2)
std::u16string NewsEntry(int number);                                  // (38, 3, number)
std::u16string AddNews(std::string_view text);                         // (38, 4, text)
std::u16string Seer(int monsterKindId);                                // (39, id)
std::u16string Sound(int number, int alternative, const Bytes& place); // (40, ...)
std::u16string GuildSpellTable();                                      // (41, 0)
std::u16string SpellTaught(int spell, int guild);                      // (41, 1, spell, guild)
std::u16string HallEntry(int category);                                // (42, 0, category)
std::u16string HallBroken(int category, std::string_view value);       // (42, 1, category, value)
std::u16string CompanionAppeared(int key, const Bytes& image);         // (43, 5, key, image)
std::u16string CompanionGone(int key);                                 // (43, 6, key)
std::u16string LibraryItem(int item, int findCode, int sourceMonster, bool count,
                           bool hidden); // (44, 0, ...)
std::u16string LibraryMonster(const Bytes& monsInfo, int a, int b, int c, bool hidden,
                              int number); // (44, 1, ...)
std::u16string Library(int kind);          // (44, 2, kind)
std::u16string Echo();                     // (45)
// Party (47).
std::u16string PartyJoin(int member);               // (47, 0, id)
std::u16string PartyLeave();                        // (47, 1)
std::u16string PartyKick(int member);               // (47, 6, id)
std::u16string PartyLeaveBehind(int member);        // (47, 8, id)
std::u16string LeaderMoved(Position p, int number); // (47, 9, position, number)
std::u16string LeaderTeleported(Position p);        // (47, 10, destination)
std::u16string CharacterData(const Bytes& record);  // (49, record)
std::u16string ActionStatus(int status);            // (50, status)
} // namespace send

// ---- Readers: what a server sends ----
namespace read {
std::optional<ServerInfoRecord> ServerInfo(const Message& m); // (0 | 33 | 34, info)

struct LoginAnswer {
    int result = 0; // 1 logged in, 2 full/refused, 3 name, 4 server password
    int ownId = 0;
};
std::optional<LoginAnswer> Login(const Message& m);

struct VersionAnswer {
    bool accepted = false;
    bool passwordAsked = false;
    std::string code, version, name; // of the server's system when refused
};
std::optional<VersionAnswer> Version(const Message& m);

std::optional<int> UserCount(const Message& m); // (3, n)
std::optional<int> BanAnswer(const Message& m); // (21, 1 | 2)

struct ChatLine {
    int kind = 0;
    std::string line;
};
std::optional<ChatLine> Chat(const Message& m); // (4, kind, line)

// (5, 5, n, records)
std::optional<std::vector<UserRecord>> UserRecords(const Message& m);
std::optional<int> UserGone(const Message& m);      // (5, 6, id)
std::optional<int> FigureRemoved(const Message& m); // (5, 8, id)
struct MovementNotice {
    int mover = 0, moveCode = 0, facing = 0;
    Position position;
};
std::optional<MovementNotice> Movement(const Message& m); // (5, 7, ...)

// Change lists of (48, id, list) and (5, 48, list): entries |number|value.
struct Changes {
    int id = 0;
    std::vector<std::pair<int, std::string>> entries;
};
std::optional<Changes> RemoteUserChanges(const Message& m);
std::vector<std::pair<int, std::string>> ChangeEntries(std::u16string_view list);

// Relays as the target receives them: requests carry the sender first, answers the answerer last.
struct RelayRequest {
    int code = 0, sender = 0;
    std::vector<std::u16string> rest; // the fields after the sender
};
std::optional<RelayRequest> Request(const Message& m); // 12, 14, 16, 18, 24
struct RelayAnswer {
    int code = 0, answerer = 0;
    std::vector<std::u16string> values; // the fields before the answerer
};
std::optional<RelayAnswer> Answer(const Message& m); // 13, 15, 17, 19, 25
std::optional<Bytes> GivenItem(const Message& m);    // the entry of (14, sender, entry)

bool Disconnection(const Message& m);                                          // (10)
bool InstallationIdAsked(const Message& m);                                    // (20)
std::optional<std::string> Banned(const Message& m);                           // (22[, reason])
std::optional<std::string> Welcome(const Message& m);                          // (23, text)
std::optional<std::string> GameMessage(const Message& m, int* kind = nullptr); // (46, kind, text)
bool CharacterAsked(const Message& m);                                         // (49)
bool Echo(const Message& m);                                                   // (45)
bool PingAsked(const Message& m);                                              // (8)

// Store lists (29, 30 | 33, n, entries) as raw 14-byte entries.
std::optional<std::vector<Bytes>> Stock(const Message& m);
// Guild spell table (41, 0, entries): (spell, guild, level).
std::optional<std::vector<std::array<std::int16_t, 3>>> GuildSpells(const Message& m);
// Seer (39, found, position).
struct SeerAnswer {
    bool found = false;
    Position position;
};
std::optional<SeerAnswer> Seer(const Message& m);
// Sound (40, number, alternative, place).
struct SoundNotice {
    int number = 0, alternative = 0;
    std::array<float, 3> place{};
};
std::optional<SoundNotice> Sound(const Message& m);
// Hall of records (42, sub, category, record).
struct HallAnswer {
    int sub = 0, category = 0;
    Bytes record;
};
std::optional<HallAnswer> Hall(const Message& m);
// Library (44, 2, kind, count, entries).
struct LibraryAnswer {
    int kind = 0;
    std::vector<Bytes> entries;
};
std::optional<LibraryAnswer> Library(const Message& m);
// Companion (43, 5, owner, key, image) and (43, 6, owner, key).
struct CompanionNotice {
    int sub = 0, owner = 0, key = 0;
    Bytes image;
};
std::optional<CompanionNotice> Companion(const Message& m);
// Group answer (36, 1, 0, g, four MonsInfo, seed, id) and chest (36, 1, 2, g, treasure).
struct GroupAnswer {
    int group = 0;
    Bytes monsters; // 176 bytes
    std::string seed, id;
};
std::optional<GroupAnswer> Group(const Message& m);
struct ChestAnswer {
    int group = 0;
    Bytes treasure; // 28 bytes
};
std::optional<ChestAnswer> Chest(const Message& m);
// Any other service answer (27, 29 trades, 30, 31, 32, 36 notices, 38, 47): the sub-code and
// the fields after it, with the text of a service's list entries.
struct ServiceAnswer {
    int code = 0, sub = 0;
    std::vector<std::string> fields;
};
std::optional<ServiceAnswer> Service(const Message& m);
// A server's own list of servers (35, ...): the descriptions it holds.
std::vector<ServerInfoRecord> MasterList(const Message& m);
} // namespace read

} // namespace vxproto
