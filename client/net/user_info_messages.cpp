// Message 5 from the server: the users of the game, their departures, moves and figures.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "client/data/system_identity.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_lists.hpp"
#include "client/net/user_info.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/messages.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// Index into the user's ten states. ApplyRecord compares this one state before and after the rest
// are set, to tell whether the figure's visibility must be shown anew.
constexpr int kInvisibleState = 4;

// A record read whole before any user changes: its states already as the users keep them.
struct ListedUser {
    UserRecord record;
    // The record's Special floats after SpecialInteger has rounded them. Converting while the
    // message is read puts a bad value's error ahead of the first change to a user.
    std::array<std::int16_t, 10> states{};
};

// UserRecordFromBytes accepts exactly kUserRecordSize bytes, so the message must cut its list into
// records of that same size. A mismatch stops the build.
static_assert(std::is_same_v<decltype(msg::UserRecords::records), msg::RecordList<kUserRecordSize>>);

// Decodes the whole list before UsersListed touches a user, so a bad record late in the list
// cannot leave the earlier ones half applied.
std::vector<ListedUser> ReadListedUsers(MessageReader& message) {
    const auto list = msg::Read<msg::UserRecords>(message);
    const auto& records = list.records.records;
    // A list of exactly kMostListedUsers records is still accepted.
    if (records.size() > kMostListedUsers)
        message.Fail(2, "count " + std::to_string(records.size()) + " beyond its limit of " +
                            std::to_string(kMostListedUsers));
    std::vector<ListedUser> listed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ListedUser user;
        // Two things raise DataError here: an image of the wrong size, and a state that is NaN or
        // beyond 16 bits. The failure names the record by its zero-based place in the list.
        try {
            user.record = UserRecordFromBytes(records[i].bytes);
            // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
            for (std::size_t s = 0; s < user.states.size(); ++s)
                user.states[s] = SpecialInteger(user.record.Special[s]);
        } catch (const DataError& error) {
            message.Fail(3, "record " + std::to_string(i) + ": " + error.what());
        }
        listed.push_back(user);
    }
    return listed;
}

// The record's fields in the order the figure needs: every place and the group re-apply it.
void ApplyRecord(clsUserInfo& user, const ListedUser& listed) {
    const UserRecord& r = listed.record;
    user.Address = vb::Trim(r.Address);
    user.SetName(r.Name);
    user.CharName = vb::Trim(r.CharName);
    user.ConnectionID = r.ConnectionID;
    user.Hits = r.Hits;
    user.Guild = r.Guild;
    user.Level = r.Level;
    user.SetLocationX(r.LocationX);
    user.SetLocationY(r.LocationY);
    user.SetLocationZ(r.LocationZ);
    user.MaxHits = r.MaxHits;
    user.InGame = r.InGame != 0;
    user.SetDead(r.Dead);
    user.Sex = r.Sex;
    // The same decimal text UsersListed uses as the map key, so the user and its entry agree.
    user.Key = std::to_string(r.ConnectionID);
    // Follows the three coordinates, so the group is set when the new place is already in the
    // user.
    user.SetGroup(r.Group);
    user.Alignment = r.Alignment;
    user.Race = r.Race;
    user.SpellPoints = r.SpellPoints;
    user.MaxSpellPoints = r.MaxSpellPoints;
    user.Sketch = r.Sketch;
    user.Carried = r.Carried;
    // Both the player name and the first party member's name must match before this client's own
    // id is given to the user.
    if (user.Name == NetState().mpPlayerName && user.CharName == TrimmedName(Party().Member(0).Name))
        user.QVUID = GetQVGUID();
    // Taken before the loop overwrites the states; read later, it would equal the new value and no
    // change would be noticed.
    const std::int16_t wasInvisible = user.SpecialValue(kInvisibleState);
    for (std::size_t s = 0; s < listed.states.size(); ++s)
        user.SetSpecial(static_cast<int>(s), listed.states[s]);
    // Any nonzero flag from the message is stored as -1, so the user holds just -1 or 0.
    for (std::size_t i = 0; i < user.Automap.size(); ++i)
        user.Automap[i] = r.Automap[i] != 0 ? -1 : 0;
    // Runs on a change of value: 0 to 3 calls it, 3 to 3 does not.
    if (user.SpecialValue(kInvisibleState) != wasInvisible) ShowFigureVisibility(user);
}

// Updates known users in place and adds new ones. Users the message leaves out stay as they were.
// If a new id comes twice in one message, the second record finds the entry the first one made and
// updates it.
void UsersListed(MessageReader& message) {
    const std::vector<ListedUser> listed = ReadListedUsers(message);
    auto& users = GameUsersData().users;
    for (const ListedUser& entry : listed) {
        const std::string key = std::to_string(entry.record.ConnectionID);
        const bool known = users.count(key) != 0;
        clsUserInfo fresh;
        // The lookup by [] would create an empty entry for an unknown key, so it is used here for
        // known users alone.
        clsUserInfo& user = known ? users[key] : fresh;
        ApplyRecord(user, entry);
        if (!known) {
            // A new user's setters ran before it was listed: its figure is made now.
            users.emplace(key, std::move(fresh));
            // Looks the user up again because the reference above still names the local object,
            // which has been moved from.
            CreatePlayerObject(users[key]);
        }
    }
    if (Flags().InGame) Users().UpdatePlayerList();
    ShowUsersInWindow();
}

// A departure ends what this client had open with that user before it is forgotten.
void UserGone(MessageReader& message) {
    const std::string key = std::to_string(msg::Read<msg::UserGone>(message).id);
    PartyState& party = Party();
    // Read before ForgetUserRequests, so the answer cannot depend on what that call does to the
    // open trade.
    const bool givingToIt = party.TradeTarget == key;
    ForgetUserRequests(key);
    if (givingToIt) LogMessage("The character you were giving an item to disappeared!");
    auto& users = GameUsersData().users;
    if (const auto found = users.find(key); found != users.end()) {
        // The figure goes first, while the entry it is reached through still exists.
        DeletePlayerObject(found->second);
        users.erase(found);
    }
    // Stands outside the lookup above, so a party member is removed even when the user list has no
    // entry for it.
    if (party.PartyInfo.HasMember(key)) {
        party.PartyInfo.RemoveMember(key);
        Users().CheckSingleParty(); // lists the party again
    }
    if (Flags().InGame) Users().UpdatePlayerList();
    ShowUsersInWindow();
}

// A place the maze holds: a level of the dungeon and a cell on it; the city (level 0 or
// below) needs no cell.
bool PlaceOnTheMaze(std::int16_t x, std::int16_t z, std::int16_t level) {
    // The level test comes first, so a city place is accepted without asking for a maze position.
    return level <= 0 || QVCurrentDataPosition(x, z, level) != 0;
}

void UserMoved(MessageReader& message) {
    if (!RendererDataInstalled()) return;
    const auto moved = msg::Read<msg::UserMoved>(message);
    const std::string key = std::to_string(moved.id);
    const std::int32_t moveCode = moved.moveCode.value;
    const std::vector<std::uint8_t>& place = moved.position.bytes;
    const std::int32_t facing = moved.facing.value;
    // A move for an unlisted user is dropped before the facing and place are checked.
    if (!GameUsersData().users.count(key)) return;
    auto integer = [&](std::size_t at) {
        // Low byte first: 2C 01 reads as 300, and FF FF as -1.
        return static_cast<std::int16_t>(place[at] | (place[at + 1] << 8));
    };
    const std::int16_t x = integer(0);
    const std::int16_t z = integer(2);
    // The message orders its place x, z, level, while the user keeps the level as LocationY.
    const std::int16_t level = integer(4);
    // Facing and place are both checked before the user's first setter runs.
    message.InRange(5, facing, 1, 4);
    if (!PlaceOnTheMaze(x, z, level)) message.Fail(4, "place off the maze");
    clsUserInfo& user = GameUser(key);
    user.SetLocationX(x);
    user.SetLocationY(level);
    user.SetLocationZ(z);
    if (level <= 0) {
        // Sets the group on the way into the city; a user already at -1 is not set again.
        if (user.Group() >= 0) user.SetGroup(-1);
    } else {
        user.SetGroup(GetCellGroup(x, z, level));
    }
    // A user without a figure has its new place stored but plays no move.
    if (user.PlayerObjectID > 0)
        PlayMoveCode(user.PlayerObjectID, moveCode,
                     FigureLocation(x, level, z, QVGetVXVDirectionFromQV(static_cast<std::int16_t>(facing))));
}

// Removes the figure but keeps the user in the list, unlike UserGone.
void FigureGone(MessageReader& message) {
    if (!RendererDataInstalled()) return;
    const std::string key = std::to_string(msg::Read<msg::FigureRemoved>(message).id);
    auto& users = GameUsersData().users;
    if (const auto found = users.find(key); found != users.end() && found->second.PlayerObjectID > 0)
        DeletePlayerObject(found->second);
}

} // namespace

void ProcessUserInfo(MessageReader& message) {
    if (NetState().mpClientState != kLoggedIn) return;
    // The number in field 1 chooses the handler, which reads the rest itself; other numbers do
    // nothing.
    switch (message.Number(1)) {
    case 5:
        UsersListed(message);
        break;
    case 6:
        UserGone(message);
        break;
    case 7:
        UserMoved(message);
        break;
    case 8:
        FigureGone(message);
        break;
    default:
        break;
    }
    // The multiplayer window's player list comes with that window.
}

} // namespace vx
