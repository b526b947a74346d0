/*
 * Turns finds, sightings and identifications into entries of the two tables in Tables(), and gives
 * indexed access to them. A recording call works out the row and whether it is anonymous. A
 * multiplayer client then sends a message; otherwise a copy of the entry is changed and written
 * back as the last step. FirstRecord has to run before RaiseKnowledge, since it takes an entry out
 * of the unrecorded state. With a LibraryUser, names and places come from the connected user
 * instead of the local party.
 */
#include "client/records/library_recording.hpp"

#include <cmath>
#include <cstdlib>

#include "client/data/game_tables.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/program_role.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/connected_users_view.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// Counts are scaled by 10000, so one find adds 10000 and a group of four monsters adds 40000.
constexpr std::int64_t kOne = 10000; // Currency 1
constexpr std::size_t kRecorderWidth = 30, kPlaceWidth = 8;
// Where the library reads a monster sub-group's image.
constexpr std::size_t kTypeAt = 12, kNumberAt = 14, kIdentifiedAt = 20, kCountedAt = 21, kShownTypeAt = 24;
constexpr std::size_t kInvisibleProperty = 1; // monster kind special
constexpr std::size_t kSeeInvisible = 5;      // character condition

// Pads with spaces or cuts to exactly `width` characters: "the city" just fills the 8 of a place.
std::string Fixed(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::vector<LibraryRecord>& Table(int kind) {
    auto& tables = Tables();
    if (kind == kMonsterLibrary) return tables.MonsterLibrary;
    if (kind == kItemLibrary) return tables.ItemLibrary;
    vb::Raise(vb::ErrInvalidCall, "No library of kind " + std::to_string(kind));
}

LibraryRecord& EntryAt(int kind, int index) {
    auto& table = Table(kind);
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// A kind other than kMonsterLibrary lands in slot 1, so callers rule out foreign kinds first.
std::int16_t& RecordedCount(int kind) {
    return Tables().LibraryEntryCounts[kind == kMonsterLibrary ? 0 : 1];
}

// The recording user on the server; a connection without a user cannot record.
const clsUserInfo& RecordingUser(const LibraryUser& user) {
    const clsUserInfo* who = Service<ConnectedUsersView>().UserOf(user.connection);
    if (who == nullptr)
        vb::Raise(vb::ErrInvalidCall, "Connection " + std::to_string(user.connection) + " has no user");
    return *who;
}

bool PartyLost() {
    const auto& leader = Party().Member(0);
    return leader.Disoriented[0] != 0 || leader.Disoriented[1] != 0;
}

std::string Recorder(bool anonymous, int character, const LibraryUser* user) {
    if (anonymous) return std::string(kRecorderWidth, ' ');
    if (user != nullptr) return Fixed(vb::RTrim(RecordingUser(*user).CharName), kRecorderWidth);
    return Fixed(vb::RTrim(Party().Member(character).Name), kRecorderWidth);
}

// Low byte first and signed: 0x34 0x12 gives 0x1234, 0xFF 0xFF gives -1. Nothing checks the range
// here, so the caller must have checked the image's length.
std::int16_t ImageInteger(const std::vector<std::uint8_t>& image, std::size_t at) {
    return static_cast<std::int16_t>(image[at] | (image[at + 1] << 8));
}

void SetImageInteger(std::vector<std::uint8_t>& image, std::size_t at, std::int16_t value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void RaiseKnowledge(LibraryRecord& entry, int target) {
    if (entry.Knowledge < target) entry.Knowledge = static_cast<std::int16_t>(target);
}

// Knowledge -1 marks an entry never recorded. Only such an entry raises the table's count and gets
// a recorder, so a kind counts once and keeps its first recorder. Setting 1 ends that state even
// if the identification adds nothing.
void FirstRecord(LibraryRecord& entry, int kind, bool anonymous, int character, const LibraryUser* user) {
    if (entry.Knowledge != -1) return;
    RecordedCount(kind) = vb::IntAdd(RecordedCount(kind), 1);
    entry.Recorder = Recorder(anonymous, character, user);
    entry.Knowledge = 1;
}

std::string ItemPlace(bool anonymous, const LibraryUser* user) {
    if (anonymous) return "?";
    if (user == nullptr) {
        if (PartyLost()) return "?";
        const int level = Party().Member(0).MazeLevel;
        return level < 1 ? "the city" : std::to_string(level);
    }
    if (user->noPlace) return "?";
    const int level = RecordingUser(*user).LocationY();
    return level > 0 ? std::to_string(level) : "the city";
}

std::string SightingPlace(const LibraryUser* user) {
    int x = 0, z = 0, level = 0;
    if (user != nullptr) {
        const auto& who = RecordingUser(*user);
        x = who.LocationX(), z = who.LocationZ(), level = who.LocationY();
        if (level <= 0) return "the city";
    } else {
        const auto& leader = Party().Member(0);
        x = leader.MazeX, z = leader.MazeZ, level = leader.MazeLevel;
        if (level < 1) return "the city";
    }
    return std::to_string(x) + "," + std::to_string(z) + "," + std::to_string(level);
}

// Knowledge an identification level gives: items 0 -> 4, 1 -> 3, else none; monsters
// 0 or less -> 4, 1 -> 3, 2 -> 2, 3 or more -> 1.
int ItemKnowledgeTarget(int idLevel) {
    // A 0 has no effect in RaiseKnowledge, so a poorly identified item keeps what it had, at least
    // the 1 from FirstRecord.
    return idLevel == 0 ? 4 : idLevel == 1 ? 3 : 0;
}
int MonsterKnowledgeTarget(int idLevel) {
    return idLevel <= 0 ? 4 : idLevel == 1 ? 3 : idLevel == 2 ? 2 : 1;
}

} // namespace

bool qvGetLibraryEntry(int index, int kind, LibraryRecord& entry) {
    return RunAndReport(StandardErrorText("modVEXMORRecords", "qvGetLibraryEntry"), [&] {
        auto& table = Table(kind);
        // Only a negative index raises; one past the end fails the next test quietly and still
        // counts as success.
        if (index < 0) vb::Raise(vb::ErrSubscript);
        if (static_cast<std::size_t>(index) < table.size()) entry = table[static_cast<std::size_t>(index)];
    });
}

bool qvPutLibraryEntry(int index, int kind, const LibraryRecord& entry) {
    return RunAndReport(StandardErrorText("modVEXMORRecords", "qvPutLibraryEntry"),
                        [&] { EntryAt(kind, index) = entry; });
}

int qvGetNumLibraryEntries(int kind) {
    if (kind != kMonsterLibrary && kind != kItemLibrary) return 0;
    return RecordedCount(kind);
}

void SetLibraryCount(int kind, int count) {
    if (kind != kMonsterLibrary && kind != kItemLibrary) return;
    RecordedCount(kind) = vb::CInt(static_cast<double>(count));
}

bool qvhalRecordItemInLibrary(int character, int item, int idLevel, int sourceMonster, bool found,
                              const LibraryUser* user) {
    bool recorded = false;
    RunAndReport(StandardErrorText("modVEXMORRecords", "qvhalRecordItemInLibrary"), [&] {
        // The sign must be read before abs removes it: -5 means row 5, recorded anonymously.
        const bool anonymous = item < 0;
        item = std::abs(item);
        if (user == nullptr && Users().MultiplayerMode() && !IsServer()) {
            recorded = TrySendToServer(msg::LibraryItem{item, idLevel, sourceMonster, found, PartyLost()});
            return;
        }
        // The work is done on a copy, so an error raised further down leaves the table's entry
        // unchanged.
        LibraryRecord entry = EntryAt(kItemLibrary, item);
        // Every look-up that can fail comes before the recorded count grows.
        const std::int16_t id = ItemKind(item).ItemID;
        const std::int16_t source = sourceMonster >= 0 ? MonsterFields(sourceMonster).ID : std::int16_t{0};
        FirstRecord(entry, kItemLibrary, anonymous, character, user);
        RaiseKnowledge(entry, ItemKnowledgeTarget(idLevel));
        // Date moves together with Source: with -1 both stay as they were, even when the item was
        // found.
        if (sourceMonster >= 0) {
            entry.Source = source;
            entry.Date = TodayDayNumber();
        } else if (sourceMonster == -2) {
            entry.Source = -2;
            entry.Date = TodayDayNumber();
        }
        if (found) {
            entry.Place = Fixed(ItemPlace(anonymous, user), kPlaceWidth);
            entry.Count = vb::CurAdd(entry.Count, kOne);
        }
        entry.Id = id;
        EntryAt(kItemLibrary, item) = entry;
        recorded = true;
    });
    return recorded;
}

bool qvhalRecordMonsterInLibrary(std::vector<std::uint8_t>& image, bool killed, bool indirect, bool counted,
                                 int character, const LibraryUser* user) {
    bool recorded = false;
    RunAndReport(StandardErrorText("modVEXMORRecords", "qvhalRecordMonsterInLibrary"), [&] {
        // The last byte read is at 25, the high half of the shown type, so the image needs at
        // least 26 bytes.
        if (image.size() <= kShownTypeAt + 1)
            vb::Raise(vb::ErrSubscript, "The sub-group record is cut short");
        std::int16_t type = ImageInteger(image, kTypeAt);
        const bool anonymous = type < 0;
        // The caller's image is changed here even if nothing is recorded afterwards. An anonymous
        // record also skips the disguise test of the other branch.
        if (anonymous) {
            type = vb::IntSub(0, type);
            SetImageInteger(image, kTypeAt, type);
        } else if (type != ImageInteger(image, kShownTypeAt)) {
            return; // a disguised kind is not recorded
        }
        const MonsterRuleFields kind = MonsterFields(type);
        // The server records what it is told: it has no party whose sight could hide a kind.
        const bool server = IsServer();
        if (!server) {
            const auto& viewer = Party().Member(character);
            // All four must hold to drop the sighting. So an invisible kind is still recorded in
            // the city, at level 0, or when the report is indirect.
            if (kind.Properties[kInvisibleProperty] > 0 && viewer.Conditions[kSeeInvisible] == 0 &&
                !indirect && viewer.MazeLevel > 0)
                return;
        }
        // Lower is better: 0 leads to knowledge 4. The level is settled before the sending below
        // because the message carries it.
        int idLevel = 0;
        if (user != nullptr)
            idLevel = user->idLevel;
        else if (!server)
            idLevel = indirect ? image[kIdentifiedAt]
                               : qvcharMonsterIDLevel(character, kind.Level, kind.IDDifficulty, true);

        if (user == nullptr && Users().MultiplayerMode() && !IsServer()) {
            recorded = TrySendToServer(
                msg::LibraryMonster{{image}, killed, indirect, counted, PartyLost(), idLevel});
            return;
        }

        LibraryRecord entry = EntryAt(kMonsterLibrary, type);
        FirstRecord(entry, kMonsterLibrary, anonymous, character, user);
        RaiseKnowledge(entry, MonsterKnowledgeTarget(idLevel));
        // Counts only an image that shows the true kind, identified at 0 and not yet marked. The
        // type is compared again because an anonymous record got past the disguise test above.
        if (type == ImageInteger(image, kShownTypeAt) && image[kIdentifiedAt] == 0 &&
            image[kCountedAt] == 0 && counted) {
            if (!indirect) entry.Date = TodayDayNumber();
            // A lost party gives no new place, so an earlier one stays, or none if there was none.
            const bool lost = user != nullptr ? user->lost : PartyLost();
            if (!lost) entry.Place = Fixed(SightingPlace(user), kPlaceWidth);
            const int level =
                user != nullptr ? RecordingUser(*user).LocationY() : Party().Member(0).MazeLevel;
            // Runs after the normal place and overrides it: "?" for an anonymous record, "the
            // City" for a kind at level 0 still undated, as an indirect report can leave it.
            if (anonymous)
                entry.Place = Fixed("?", kPlaceWidth);
            else if (entry.Date == 0 && level == 0)
                entry.Place = Fixed("the City", kPlaceWidth);
            entry.Count = vb::CurAdd(entry.Count, vb::Currency(ImageInteger(image, kNumberAt)) * kOne);
            image[kCountedAt] = 1;
        }
        // Final counts the characters this kind has killed, as the description words it; `killed`
        // does not mean the monster died.
        if (killed) entry.Final = vb::IntAdd(entry.Final, 1);
        entry.Id = kind.ID;
        EntryAt(kMonsterLibrary, type) = entry;
        recorded = true;
    });
    return recorded;
}

bool RecordStockedMonster(int monsterRow) {
    // Nobody met it: anonymous, with the least knowledge, and no sighting counted.
    std::vector<std::uint8_t> image(44, 0);
    SetImageInteger(image, kTypeAt, static_cast<std::int16_t>(-monsterRow));
    SetImageInteger(image, kNumberAt, 1);
    SetImageInteger(image, kShownTypeAt, static_cast<std::int16_t>(monsterRow));
    // Outside a server, `indirect` makes the level come from here, and 3 maps to knowledge 1. With
    // `counted` false, count, date and place stay as they were.
    image[kIdentifiedAt] = 3;
    return qvhalRecordMonsterInLibrary(image, false, true, false, 0);
}

bool RecordCompanionKnowledge(int character, int monsterRow, int idLevel) {
    std::vector<std::uint8_t> image(44, 0);
    SetImageInteger(image, kTypeAt, static_cast<std::int16_t>(monsterRow));
    SetImageInteger(image, kNumberAt, 1);
    // Equal types pass the disguise test and `indirect` skips the invisibility test, so a kind the
    // character could not see is still learned.
    SetImageInteger(image, kShownTypeAt, static_cast<std::int16_t>(monsterRow));
    image[kIdentifiedAt] = static_cast<std::uint8_t>(idLevel);
    return qvhalRecordMonsterInLibrary(image, false, true, false, character);
}

} // namespace vx
