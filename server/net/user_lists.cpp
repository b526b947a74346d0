/*
 * Keeps the server's record of each player current from client messages and sends that record out
 * to the clients. Incoming code 5 messages change the users in NetState(). Outgoing state is a
 * whole record or a change list against LastSentUsers, a baseline shared by the targets. A
 * keep-alive tick therefore has to run BeginUserListPass first, then the sends, then
 * KeepLastSentUsers, or changes are lost or repeated. The same users and connections also fill the
 * status window's list.
 */
#include "server/net/user_lists.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/record_codec.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <cmath>
#include <optional>

namespace vx::server {
namespace {

// Change-list items a client may not set: its name, address and connection id are the server's.
constexpr int kNameItem = 2, kAddressItem = 4, kConnectionItem = 5, kGroupItem = 13;

// Allows -1 and the loaded groups: with GroupCount() at 5, -1 to 4 pass and 5 is refused. With no
// groups loaded, -1 alone passes.
void CheckGroup(std::int32_t group) {
    if (group < -1 || group > GroupCount() - 1) throw MessageRefused("a group outside the dungeon");
}

// 5/5: the record's state, the server's own identity kept.
void StoreWholeRecord(ClientMessage& message) {
    // Decoding, the group check and the conversion of the specials come before the user is looked
    // up, so a message refused there leaves the stored user unchanged.
    const std::int32_t id = message.sender;
    const UserRecord record = UserRecordFromBytes(msg::Read<msg::OwnUserRecord>(message.fields).record.bytes);
    CheckGroup(record.Group);
    std::array<std::int16_t, 10> special{};
    for (std::size_t i = 0; i < special.size(); ++i)
        special[i] = SpecialInteger(record.Special[i]);

    clsConnect* connection = ServerConnection(id);
    if (!connection) return;
    clsUserInfo* user = ServerUser(id);
    if (!user) {
        // Its own 5/6 left it without one: the connection's identity comes back.
        clsUserInfo fresh;
        fresh.Key = std::to_string(id);
        fresh.SetName(connection->Name);
        const auto checks = NetState().checks.find(id);
        if (checks != NetState().checks.end()) fresh.QVUID = checks->second.qvuid;
        user = &NetState().ServerUsers.emplace(id, std::move(fresh)).first->second;
    }
    user->Address = connection->Address;
    user->ConnectionID = id;
    user->Index = static_cast<std::int16_t>(id);
    user->CharName = vb::Trim(record.CharName);
    user->Hits = record.Hits;
    user->Guild = record.Guild;
    user->Level = record.Level;
    user->SetLocationX(record.LocationX);
    user->SetLocationY(record.LocationY);
    user->SetLocationZ(record.LocationZ);
    user->MaxHits = record.MaxHits;
    user->InGame = record.InGame != 0;
    user->SetGroup(record.Group);
    user->Alignment = record.Alignment;
    user->SetDead(record.Dead);
    user->Sex = record.Sex;
    user->Race = record.Race;
    user->SpellPoints = record.SpellPoints;
    user->MaxSpellPoints = record.MaxSpellPoints;
    user->Sketch = record.Sketch;
    user->Carried = record.Carried;
    for (std::size_t i = 0; i < special.size(); ++i)
        user->SetSpecial(static_cast<int>(i), special[i]);
    for (int i = 0; i < 3; ++i)
        user->AutomapFlag(i) = record.Automap[static_cast<std::size_t>(i)];
}

// 5/7: the position, then the others told.
void Movement(ClientMessage& message) {
    const std::int32_t id = message.sender;
    clsUserInfo* user = ServerUser(id);
    if (!user) return;
    const auto move = msg::Read<msg::OwnMove>(message.fields);
    const std::vector<std::uint8_t>& position = move.position.bytes;
    // Joins two bytes, low byte first, into a signed 16-bit number: 0x2C 0x01 gives 300 and 0xFF
    // 0xFF gives -1.
    auto at = [&](std::size_t byte) {
        return static_cast<std::int16_t>(position[byte] | (position[byte + 1] << 8));
    };
    // The position holds X, Z, Y in that order, so Y comes from byte 4 and Z from byte 2.
    user->SetLocationX(at(0));
    user->SetLocationY(at(4));
    user->SetLocationZ(at(2));
    Send(ToLoggedIn(id),
         msg::UserMoved{msg::UserId(id), move.moveCode.units, move.position, move.facing.units});
}

// 5/48: the changes, the server's own identity kept.
void ChangeList(ClientMessage& message) {
    const std::int32_t id = message.sender;
    clsUserInfo* user = ServerUser(id);
    if (!user) return;
    const std::vector<UserChange> changes =
        ReadUserChangeList(msg::Read<msg::OwnUserChanges>(message.fields).changes);
    // A first pass over the groups alone, before anything is applied: a list with new hits
    // followed by a bad group is refused whole instead of leaving the hits changed.
    for (const UserChange& change : changes)
        if (change.field->item == kGroupItem) CheckGroup(change.number);
    for (const UserChange& change : changes) {
        const int item = change.field->item;
        if (item == kNameItem || item == kAddressItem || item == kConnectionItem) continue;
        ApplyUserChange(*user, change);
    }
}

// 5/6: the figure gone; the connection stays.
void LeftTheWorld(ClientMessage& message) {
    const std::int32_t id = message.sender;
    ReleaseServerUser(id);
    Send(ToLoggedIn(id), msg::UserGone{msg::UserId(id)});
    Send(ToLoggedIn(id), msg::UserCount{Info().NumUsers});
}

// Whole minutes since the clock's day zero: vb::Now() counts days, so 0.5 gives 720. The small
// addend keeps a product that lands just under a whole minute through rounding from being floored
// to the minute before.
std::int64_t ClockMinute() {
    return static_cast<std::int64_t>(std::floor(vb::Now() * 1440.0 + 1e-7));
}

} // namespace

UserListState& UserLists() {
    static UserListState state;
    return state;
}

void ResetUserLists() {
    UserLists() = UserListState{};
}

void BeginUserListPass() {
    auto& lists = UserLists();
    const std::int64_t minute = ClockMinute();
    // Read later by SendUserInfo: the first tick in a new minute sends whole records, a second one
    // in the same minute sends change lists. lastWholeMinute starts at -1, so the first tick after
    // a reset is a whole one.
    lists.wholePass = minute != lists.lastWholeMinute;
    if (lists.wholePass) lists.lastWholeMinute = minute;
}

bool SendUserList(std::int32_t target, bool complete) {
    Send(ToConnection(target), msg::UserCount{Info().NumUsers});
    auto& users = NetState().ServerUsers;
    if (users.empty()) return true;
    if (!complete) {
        // The ids are copied so that the loop does not depend on an iterator into ServerUsers;
        // SendUserInfo looks each user up again and skips one that is gone.
        std::vector<std::int32_t> ids;
        for (const auto& [id, user] : users)
            ids.push_back(id);
        for (const std::int32_t id : ids)
            SendUserInfo(id, target, false);
        return true;
    }
    // One message carries each user's record, the target's own included; the companions follow one
    // message each, without the target's own.
    msg::UserRecords records;
    for (const auto& [id, user] : users)
        records.records.records.push_back({UserRecordBytes(UserRecordOf(user))});
    Send(ToConnection(target), records);
    for (const auto& [id, user] : users) {
        if (id == target) continue;
        for (const auto& [key, companion] : user.Companions) {
            const std::vector<std::uint8_t> image = {
                static_cast<std::uint8_t>(companion.CompType() & 0xFF),
                static_cast<std::uint8_t>((companion.CompType() >> 8) & 0xFF),
                static_cast<std::uint8_t>(companion.Hits() & 0xFF),
                static_cast<std::uint8_t>((companion.Hits() >> 8) & 0xFF),
                static_cast<std::uint8_t>(companion.MaxHits & 0xFF),
                static_cast<std::uint8_t>((companion.MaxHits >> 8) & 0xFF)};
            Send(ToConnection(target), msg::CompanionAppeared{user.ConnectionID, companion.Index, {image}});
        }
    }
    return true;
}

bool SendUserInfo(std::int32_t userId, std::int32_t target, bool complete) {
    const clsUserInfo* user = ServerUser(userId);
    if (!user) return false;
    // During a whole pass even a caller asking for changes gets the full record. This branch
    // leaves LastSentUsers alone.
    if (complete || UserLists().wholePass) {
        msg::UserRecords one;
        one.records.records.push_back({UserRecordBytes(UserRecordOf(*user))});
        Send(ToConnection(target), one);
        return true;
    }
    auto& last = UserLists().LastSentUsers;
    auto it = last.find(userId);
    // A user not copied yet is compared with a blank one, so the list carries whatever differs
    // from a fresh user. The baseline is not moved forward here: the next target must get the same
    // changes, and KeepLastSentUsers advances it afterwards.
    if (it == last.end()) it = last.emplace(userId, UserRecordOf(clsUserInfo{})).first;
    const std::string list = UserChangeList(UserRecordOf(*user), it->second, ChangeListTexts::Trimmed);
    if (list.empty()) return true;
    Send(ToConnection(target), msg::RemoteUserInfo{msg::UserId(user->ConnectionID), list});
    return true;
}

void ProcessUserInfo(ClientMessage& message) {
    if (!IsValidConnection(message.sender)) return;
    // A DataError from decoding becomes a MessageRefused, so an unreadable record is refused in
    // the same way as one with a bad group.
    try {
        switch (message.fields.Number(1)) {
        case 5:
            return StoreWholeRecord(message);
        case 6:
            return LeftTheWorld(message);
        case 7:
            return Movement(message);
        case 8:
            // Tells clients to remove the figure but keeps the server's user, unlike case 6.
            Send(ToLoggedIn(message.sender), msg::FigureRemoved{msg::UserId(message.sender)});
            return;
        case 48:
            return ChangeList(message);
        default:
            return;
        }
    } catch (const DataError& error) {
        throw MessageRefused(std::string("its record cannot be read: ") + error.what());
    }
}

// Moves the baseline forward. Run before the sends, it would make the change lists empty and the
// changes would not go out.
void KeepLastSentUsers() {
    auto& last = UserLists().LastSentUsers;
    for (const auto& [id, user] : NetState().ServerUsers)
        last[id] = UserRecordOf(user);
}

bool UpdateServerConnectedList() {
    if (!StatusWindowLoaded()) return true;
    forms::ListView& list = StatusWindow().lsvConnected;
    const forms::ListItem* selected = list.SelectedItem();
    // The key is copied as text before ClearItems, since the pointer into the list cannot be
    // relied on after it. A connection that has closed is not found again, so its selection is not
    // restored.
    const std::string remembered = selected ? selected->Key() : "";
    list.ClearItems();
    for (const auto& [id, connection] : NetState().ServerConnections) {
        const std::string text = std::to_string(id);
        forms::ListItem& row = list.AddItem(std::nullopt, "*" + text, text);
        row.SetSubItem(1, connection.Name);
        row.SetSubItem(2, connection.Address);
        const clsUserInfo* user = ServerUser(id);
        row.SetSubItem(3, connection.Active ? (user ? user->CharName : "") : "<Not in game>");
        row.SetSubItem(4, std::to_string(connection.DataIn()) + "/" + std::to_string(connection.DataOut()));
    }
    if (!remembered.empty())
        if (forms::ListItem* row = list.FindKey(remembered)) list.SetSelectedItem(row);
    return true;
}

void InstallUserListHandlers() {
    InstallMessageHandler(MessageCode::UserInfo, ProcessUserInfo);
    InstallMessageHandler(MessageCode::UserList,
                          [](ClientMessage& message) { SendUserList(message.sender, true); });
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server user lists", server::ResetUserLists)
} // namespace vx
