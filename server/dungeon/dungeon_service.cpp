#include "server/dungeon/dungeon_service.hpp"

#include "server/dungeon/combat_queues.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/message_units.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/group_victory.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <string>

namespace vx::server {
namespace {

constexpr const char* kModule = "modServerMessages";
constexpr std::int32_t kLastTrapKind = 17;
constexpr std::int16_t kSummoningTrap = 15;   // new monsters, of the trap's own kinds
constexpr std::int16_t kReinforcingTrap = 16; // new monsters
constexpr std::int16_t kDestroyingTrap = 17;  // the chest is gone

// The standard report of this module's procedures; false after it.
template <class Step> bool Reported(const char* procedure, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), std::string(kModule) + ":" + procedure));
        return false;
    }
}

// A group of the tables, as the notice's field 3 named it.
int GroupAt(const MessageReader& fields, std::int32_t group) {
    const std::size_t groups = Groups().TreasureInfoTable.size();
    if (Groups().MonsInfoTable.size() < groups * 4) fields.Fail(3, "the tables are not set up");
    return static_cast<int>(fields.InTable(3, group, groups));
}

// One of a group's four sub-groups, named by field 4.
int SubGroupAt(const MessageReader& fields, std::int32_t sub) {
    return static_cast<int>(fields.InTable(4, sub, 4));
}

// The group's chest as it is now, under the group as the request named it.
msg::ChestContents ChestOf(const msg::AsSent<std::int32_t>& named, int g) {
    return msg::ChestContents{named.units, {TreasureInfoImage(GroupTreasure(g))}};
}

// A notice that changes the group: only a user standing in it may send it.
void RequireStandingIn(const ClientMessage& message, int group) {
    const clsUserInfo* user = ServerUser(message.sender);
    if (!user || user->Group() != group) throw MessageRefused("a change to a group the sender is not in");
}

// 1, 0: the four sub-groups, the seed and the creation id.
void GroupQuery(ClientMessage& message) {
    const int g = GroupAt(message.fields, msg::Read<msg::GroupQuery>(message.fields).group);
    msg::GroupContents contents{g, {}, {}, {}};
    for (int s = 0; s < 4; ++s) {
        const std::vector<std::uint8_t> image = MonsInfoImage(GroupSlot(g, s));
        contents.monsters.bytes.insert(contents.monsters.bytes.end(), image.begin(), image.end());
    }
    const auto& seeds = Groups().GroupSeeds;
    const float seed = static_cast<std::size_t>(g) < seeds.size() ? seeds[static_cast<std::size_t>(g)] : 0.0f;
    const auto& ids = DungeonState().GroupCreatedIDs;
    const std::string id = static_cast<std::size_t>(g) < ids.size() ? ids[static_cast<std::size_t>(g)]
                                                                    : std::string(kCreatedIdWidth, '\0');
    contents.seed = vb::CStr(seed);
    contents.createdId = id;
    Send(ToConnection(message.sender), contents);
}

// 1, 1: a sub-group replaced by the client (a companion turned on the party).
void SubGroupReplaced(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const auto replaced = msg::Read<msg::SubGroupReplaced>(fields);
    const int g = GroupAt(fields, replaced.group);
    const int s = SubGroupAt(fields, replaced.sub);
    const std::vector<std::uint8_t>& image = replaced.image.bytes;
    MonsInfo received;
    try {
        received = MonsInfoFromImage(image);
    } catch (const DataError& error) {
        fields.Fail(5, error.what());
    }
    // What a client would blank in the server's image is refused from a client.
    if (!(CheckedServerMonsInfo(received) == received)) fields.Fail(5, "a sub-group no client would take");
    RequireStandingIn(message, g);
    GroupSlot(g, s) = received;
    SendQueryNewMonsters(g);
}

// 1, 2: the group's chest.
void ChestQuery(ClientMessage& message) {
    const auto query = msg::Read<msg::ChestQuery>(message.fields);
    const int g = GroupAt(message.fields, query.group.value);
    Send(ToConnection(message.sender), ChestOf(query.group, g));
}

// 1, 4: monsters of a sub-group killed, charmed away or run away (gone alive, e.g. after a talk).
void MonstersRemoved(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const auto report = msg::Read<msg::MonstersRemovedReport>(fields);
    const int g = GroupAt(fields, report.group.value);
    const int s = SubGroupAt(fields, report.sub.value);
    MonsInfo& slot = GroupSlot(g, s);
    if (slot.Count < 1) fields.Fail(4, "no monsters left");
    const auto n = static_cast<std::int16_t>(fields.InRange(5, report.count.value, 1, slot.Count));
    const bool charmed = static_cast<bool>(report.charmed.value);
    const bool ranAway = static_cast<bool>(report.ranAway.value);
    RequireStandingIn(message, g);
    const bool killed = !charmed && !ranAway;
    // Checked before the change: the count of kills may not pass its type.
    const std::int16_t kills = killed ? vb::IntAdd(slot.Kills, n) : slot.Kills;

    slot.Count = static_cast<std::int16_t>(slot.Count - n);
    slot.Kills = kills;
    if (charmed) slot.JoinCount = 0;
    Send(ToGroup(g, message.sender),
         msg::MonstersRemoved{report.group.units, report.sub.units, report.count.units, message.sender,
                              report.charmed.units, report.ranAway.units});

    int none = -1;
    if (slot.Count < 1 && monGetGroup(none, g) == -1) {
        monCheckGroupActivates(g, message.sender);
        // A group with a chest pays when the chest is opened.
        if (GroupTreasure(g).ContainerKind == 0) SendMonGetGold(message.sender, g);
    }
}

// 1, 5: the chest opened.
void ChestOpened(ClientMessage& message) {
    const int g = GroupAt(message.fields, msg::Read<msg::ChestOpenedReport>(message.fields).group);
    RequireStandingIn(message, g);
    Send(ToLoggedIn(), msg::ChestOpened{g});
    SendMonGetGold(message.sender, g);
    TreasureInfo& chest = GroupTreasure(g);
    chest.Opened = -1;
    chest.Gold = 0;
    chest.ItemID = -1;
}

// 1, 6: the chest's trap went off.
void TrapWentOff(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const auto report = msg::Read<msg::TrapWentOffReport>(fields);
    const int g = GroupAt(fields, report.group.value);
    const auto kind = static_cast<std::int16_t>(fields.InRange(4, report.kind.value, 1, kLastTrapKind));
    RequireStandingIn(message, g);
    if (kind == kSummoningTrap || kind == kReinforcingTrap) {
        GenerationRequest request;
        request.keepChest = true;
        request.trapSummoned = kind == kSummoningTrap;
        monGenerateMonsters(g, request);
        SendQueryNewMonsters(g);
    } else if (kind == kDestroyingTrap) {
        GroupTreasure(g).ContainerKind = 0;
        GroupTreasure(g).Gold = 0;
    }
    Send(ToGroup(g, message.sender), msg::TrapWentOff{report.group.units, report.kind.units});
    GroupTreasure(g).TrapKind = 0;
}

// 1, 8: the trap removed; the whole group hears the chest as it now is.
void TrapRemoved(ClientMessage& message) {
    const auto removed = msg::Read<msg::TrapRemoved>(message.fields);
    const int g = GroupAt(message.fields, removed.group.value);
    RequireStandingIn(message, g);
    GroupTreasure(g).TrapKind = 0;
    Send(ToGroup(g), ChestOf(removed.group, g));
}

// 1, 9: the chest unlocked.
void ChestUnlocked(ClientMessage& message) {
    const int g = GroupAt(message.fields, msg::Read<msg::ChestUnlocked>(message.fields).group);
    RequireStandingIn(message, g);
    Send(ToLoggedIn(message.sender), msg::ChestUnlocked{g});
    GroupTreasure(g).MagicLock = -1;
}

void GroupNotice(ClientMessage& message) {
    switch (message.fields.Number(2)) {
    case 0:
        GroupQuery(message);
        break;
    case 1:
        SubGroupReplaced(message);
        break;
    case 2:
        ChestQuery(message);
        break;
    case 4:
        MonstersRemoved(message);
        break;
    case 5:
        ChestOpened(message);
        break;
    case 6:
        TrapWentOff(message);
        break;
    case 8:
        TrapRemoved(message);
        break;
    case 9:
        ChestUnlocked(message);
        break;
    default: // 3 and others: nothing
        break;
    }
}

void CombatNotice(ClientMessage& message) {
    MessageReader& fields = message.fields;
    switch (fields.Number(2)) {
    case 0: { // a combat started with the group
        const int g = GroupAt(fields, msg::Read<msg::CombatStarted>(fields).group);
        RequireStandingIn(message, g);
        MonsInfo& lead = GroupSlot(g, 0);
        lead.Hostile = 1;
        lead.JoinCount = 0;
        break;
    }
    case 1: { // a round done: the queue under exactly that key moves every tick from now on
        const auto key = msg::Read<msg::CombatRoundComplete>(fields).group;
        const std::int32_t group = key.value;
        if (key.units != msg::DecimalUnits(group) || !FindCombatQueue(group)) break;
        RequireStandingIn(message, group);
        SetCombatComplete(group);
        break;
    }
    default:
        break;
    }
}

// 5: a visual effect, played by the other players standing where the sender stands. Each
// field passes on as the sender wrote it; the place is taken by its length (it may hold the
// separator).
void Effect(ClientMessage& message) {
    const auto report = msg::Read<msg::DungeonEffectReport>(message.fields);
    const clsUserInfo* sender = ServerUser(message.sender);
    if (!sender) throw MessageRefused("a sender without a user");
    const msg::DungeonEffect effect{
        report.sub.units,           report.effect.units,    report.position,
        report.sourceKind.units,    report.sourceKey.units, report.sourceNumber.units,
        report.targetKind.units,    report.targetKey.units, report.targetNumber.units,
        report.skipSelfAimed.units, report.lastFirst.units, report.lastSecond.units};
    Send(ToGroup(sender->Group(), message.sender), effect);
}

void ProcessDungeonMessage(ClientMessage& message) {
    MessageReader& fields = message.fields;
    switch (fields.Number(1)) {
    case 0: { // a door opened: every player hears it, the sender too
        const auto door = msg::Read<msg::DoorOpenedReport>(fields);
        Send(ToLoggedIn(), msg::DoorOpened{door.cell, door.direction.units});
        break;
    }
    case 1:
        GroupNotice(message);
        break;
    case 2:
        CombatNotice(message);
        break;
    case 5:
        Effect(message);
        break;
    default: // 3, 4 and others: nothing
        break;
    }
}

} // namespace

bool SendQueryNewMonsters(int group) {
    return Reported("SendQueryNewMonsters", [&] {
        if (NetState().ServerUsers.empty()) return;
        Send(ToGroup(group), msg::GroupOutdated{group});
    });
}

std::int32_t GoldShare(std::int64_t gold, std::int16_t kind, int alive) {
    std::int32_t share = vb::CLng(static_cast<double>(gold) / vb::kCurrencyScale);
    if (kind == 1) share = vb::CLng(share * 1.5);
    if (kind == 2) share = vb::CLng(share * 2.0);
    if (alive > 0) share = vb::CLng(static_cast<double>(share) / alive);
    return share;
}

std::optional<int> ItemRecipientIndex(int members, float r) {
    for (int t = 1; t <= members; ++t)
        if (static_cast<float>(static_cast<double>(t) / members * 100) >= r) return t - 1;
    return std::nullopt;
}

bool SendMonGetGold(std::int32_t requester, int group) {
    return Reported("SendMonGetGold", [&] {
        const std::vector<std::int32_t> users = GroupConnections(group);
        int alive = 0;
        for (const std::int32_t id : users)
            if (ServerUser(id)->Dead() == 0) ++alive;
        TreasureInfo& chest = GroupTreasure(group);
        const std::int32_t share = GoldShare(chest.Gold, chest.ContainerKind, alive);
        const clsUserInfo* opener = ServerUser(requester);
        if (!opener) vb::Raise(vb::ErrSubscript);

        TreasureInfo copy = chest;
        chest.Opened = -1;
        chest.Gold = 0;
        chest.ItemID = -1;
        copy.Gold = static_cast<std::int64_t>(share) * vb::kCurrencyScale;
        const float r = vb::Rnd() * 100;
        const std::optional<int> index = ItemRecipientIndex(static_cast<int>(users.size()), r);
        const std::int32_t recipient = index ? users[static_cast<std::size_t>(*index)] : 0;
        Send(ToConnections(users),
             msg::GoldShare{group, opener->CharName, {TreasureInfoImage(copy)}, recipient});
    });
}

void InstallDungeonServiceHandler() {
    InstallMessageHandler(MessageCode::SharedDungeon, ProcessDungeonMessage);
}

} // namespace vx::server
