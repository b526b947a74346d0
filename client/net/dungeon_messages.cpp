#include "client/net/dungeon_messages.hpp"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/chest_traps.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/shared_groups.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/messages.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

namespace vx {
namespace {

constexpr float kParticleSearchRange = 10.0f;
constexpr int kOpenerColour = 0;

// The group a field named: a group of the loaded dungeon, else the message is refused.
int GroupOf(const MessageReader& message, std::size_t field, std::int32_t group) {
    return static_cast<int>(message.InTable(field, group, Groups().TreasureInfoTable.size()));
}

// The group of a notice the server sends to more clients than the group's: nothing when it
// names no group of the dungeon loaded here (the city, another dungeon).
std::optional<int> KnownGroup(std::int32_t group) {
    if (group < 0 || static_cast<std::size_t>(group) >= Groups().TreasureInfoTable.size())
        return std::nullopt;
    return static_cast<int>(group);
}

const CharacterRecord& Player() {
    return Party().Member(0);
}

int PlayerGroup() {
    return Player().CellGroup;
}

ViewPoint PlayerPosition() {
    const CharacterRecord& c = Player();
    return {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
            static_cast<float>(c.MazeZ - 1)};
}

TreasureInfo TreasureOf(const MessageReader& message, std::size_t field,
                        const msg::Record<kTreasureInfoImageSize>& record) {
    try {
        return TreasureInfoFromImage(record.bytes);
    } catch (const DataError& error) {
        message.Fail(field, error.what());
    }
}

std::int32_t FiguresOf(int group, int sub) {
    const auto& lists = Maze().groupMonsterObjects;
    if (group < 0 || static_cast<std::size_t>(group) >= lists.size()) return 0;
    return lists[static_cast<std::size_t>(group)].count[sub];
}

// 1, 0: the four sub-groups of a group, its placement seed and its generation.
void GroupState(MessageReader& message) {
    const auto head = msg::Read<msg::GroupRefused>(message);
    const int group = GroupOf(message, 3, head.group);
    if (head.Refused()) {
        ReportError("monGroupInfo Reject received!  Group " + std::to_string(group));
        return;
    }
    const auto contents = msg::Read<msg::GroupContents>(message);
    static_assert(std::is_same_v<decltype(contents.monsters), msg::Record<4 * kMonsInfoImageSize>>);
    const std::vector<std::uint8_t>& block = contents.monsters.bytes;
    const float seed = vb::CSng(vb::Val(contents.seed));
    const std::string& created = contents.createdId;
    std::array<MonsInfo, 4> records;
    for (std::size_t s = 0; s < records.size(); ++s) {
        try {
            records[s] = MonsInfoFromImage(
                std::span<const std::uint8_t>(block.data() + s * kMonsInfoImageSize, kMonsInfoImageSize));
        } catch (const DataError& error) {
            message.Fail(4, error.what());
        }
    }

    const std::string key = SharedGroupKey(group);
    auto& groups = SharedGroups();
    const auto found = groups.find(key);
    clsGroupData data = found != groups.end() ? found->second : clsGroupData{};
    for (int s = 0; s < 4; ++s)
        data.SetMonsInfo(s, records[static_cast<std::size_t>(s)]);
    data.MonsterTime = vb::Timer();
    // Another generation than the one seen: the old figures go before the new records count.
    const std::string seen = vb::Trim(data.CreatedGUID);
    if (!seen.empty() && seen != created)
        for (int s = 0; s < 4; ++s)
            if (const std::int32_t figures = FiguresOf(group, s); figures > 0)
                monRemoveMonsterObjects(group, s, figures, true);
    data.CreatedGUID = created;

    std::array<std::u16string, 4> images;
    for (int s = 0; s < 4; ++s) {
        MonsInfo record = data.MonsInfo(s);
        if (record.Count > 0 && record.KindIndex == -1) {
            ReportError("Correcting bad monster data:ProcessDungeonMessage!");
            record.Count = 0;
            data.SetMonsInfo(s, record);
        }
        images[static_cast<std::size_t>(s)] = MonsInfoUnits(record);
    }
    groups[key] = data;
    monReceiveGroupState(group, images, seed);
}

// 1, 2: a group's chest.
void TreasureState(MessageReader& message) {
    const auto head = msg::Read<msg::GroupRefused>(message);
    const int group = GroupOf(message, 3, head.group);
    if (head.Refused()) {
        ReportError("msgMonTreasureInfo Reject received!  Group " + std::to_string(group));
        return;
    }
    const TreasureInfo record = TreasureOf(message, 4, msg::Read<msg::ChestContents>(message).treasure);
    clsGroupData& data = SharedGroups()[SharedGroupKey(group)];
    data.SetTreasureInfo(record);
    data.TreasureTime = vb::Timer();
    if (!monStoreServerTreasure(group, TreasureInfoUnits(record))) return;
    TreasureInfo& stored = GroupTreasure(group);
    if (stored.ContainerKind > 0 && stored.ContainerColumn > 0)
        QVAddChestToMaze(Player().MazeLevel, group, stored, 1);
    MonsterGroupState& state = Groups();
    if (state.PendingGroup == group && !state.PendingTreasureReady) {
        state.PendingTreasureReady = true;
        monShowMood();
        monShowChest();
    }
}

// 1, 4: another player's kill in the player's group: `count` monsters of a sub-group, as the
// server took them off its own; each leaves here too, so both clients keep one count.
void RemoteKill(MessageReader& message) {
    const auto removed = msg::Read<msg::MonstersRemoved>(message);
    const std::optional<int> group = KnownGroup(removed.group.value);
    const int sub = static_cast<int>(message.InTable(4, removed.subGroup.value, 4));
    const int count = message.InRange(5, removed.count.value, 1, std::numeric_limits<std::int16_t>::max());
    // Only a connection id names a killer: the kill is then not sent on again.
    const int killer = message.InRange(6, removed.from, 0, 0x7FFFFFFF);
    const bool charmed = static_cast<bool>(removed.charmed.value);
    const bool ranAway = static_cast<bool>(removed.ranAway.value);
    if (!group || *group != PlayerGroup() || !SharedGroups().count(SharedGroupKey(*group))) return;
    // A sub-group this client already counts empty has nothing more to lose.
    for (int killed = 0; killed < count && (killed == 0 || GroupSlot(*group, sub).Count > 0); ++killed)
        monKillMonster(0, sub, false, *group, charmed, ranAway, killer);
    // The last monster gone ends the fight here as on the killer's client: one victory for all.
    int left = -1;
    if (monGetGroup(left, *group) < 0)
        monCleanup(*group);
    else
        monShowMonsters(*group);
}

// 1, 6: another player set off the chest's trap.
void RemoteTrap(MessageReader& message) {
    const std::optional<int> group = KnownGroup(msg::Read<msg::TrapWentOff>(message).group.value);
    const auto& groups = SharedGroups();
    if (const auto found = group ? groups.find(SharedGroupKey(*group)) : groups.end();
        found != groups.end()) {
        TreasureInfo treasure = found->second.TreasureInfo();
        monActivateTrap(0, treasure, true);
    }
    monShowChest();
}

// 1, 7: the player's share of a chest another player opened.
void ChestShare(MessageReader& message) {
    const auto sent = msg::Read<msg::GoldShare>(message);
    const std::optional<int> group = KnownGroup(sent.group);
    const std::string& opener = sent.opener;
    TreasureInfo share = TreasureOf(message, 5, sent.treasure);
    const std::int32_t receiver = sent.itemKeeper;
    if (!group || !SharedGroups().count(SharedGroupKey(*group))) return;
    if (share.ContainerKind > 0)
        DungeonScreen().AddCombatMessage("\"" + opener + "\" opened the container!", kOpenerColour);
    if (receiver != NetState().mpOwnConnectionID) share.ItemID = -1;
    if (!monStoreServerTreasure(*group, TreasureInfoUnits(share))) return;
    monGetGold(*group, true);
    monShowChest();
}

// 1, 9: another player unlocked the chest.
void RemoteUnlock(MessageReader& message) {
    const std::optional<int> group = KnownGroup(msg::Read<msg::ChestUnlocked>(message).group);
    if (!group) return;
    GroupTreasure(*group).MagicLock = -1;
    if (*group == PlayerGroup()) monShowChest();
}

void GroupNotice(MessageReader& message) {
    switch (msg::ReadInteger(message, 2)) {
    case 0:
        GroupState(message);
        break;
    case 1:
        monCheckGroupInfo(PlayerGroup(), PlayerPosition());
        break;
    case 2:
        TreasureState(message);
        break;
    case 4:
        RemoteKill(message);
        break;
    case 6:
        RemoteTrap(message);
        break;
    case 7:
        ChestShare(message);
        break;
    case 9:
        RemoteUnlock(message);
        break;
    default: // 3; 5 and 8 are the server's own
        break;
    }
}

// 2, 0: the server's order to run the group's round; always answered, since the server holds
// the group's turn for this client until the answer comes.
void AnswerRoundOrder(int group) {
    LinkToServer().Send(msg::CombatRoundComplete{group});
}

void CombatRoundOrder(MessageReader& message) {
    const int group = PlayerGroup();
    const std::optional<std::int32_t> ordered = msg::Read<msg::CombatTurn>(message).group.value;
    if (ordered && *ordered == group) {
        try {
            ProcessServerCombatRound(0, group);
        } catch (...) {
            AnswerRoundOrder(group);
            throw;
        }
    }
    AnswerRoundOrder(group);
}

// One end of another player's particle effect: a player's figure (kind 0, the user's key), a
// companion's (1, the key and the companion's slot), or the n-th monster of a sub-group of the
// player's group nearest the player (2, the sub-group and n).
std::int32_t ParticleEnd(std::int32_t kind, std::optional<std::int32_t> key,
                         std::optional<std::int32_t> number) {
    switch (kind) {
    case 0:
    case 1: {
        if (!key) return 0;
        const std::string userKey = std::to_string(*key);
        if (!HasGameUser(userKey)) return 0;
        const clsUserInfo& user = GameUser(userKey);
        if (kind == 0) return user.PlayerObjectID;
        if (!number) return 0;
        const auto found = user.Companions.find(std::to_string(*number));
        return found == user.Companions.end() ? 0 : found->second.ObjectID;
    }
    case 2: {
        const int group = PlayerGroup();
        const std::optional<std::int32_t>& sub = key;
        const std::optional<std::int32_t>& nth = number;
        std::int32_t figure = -1;
        if (!sub || *sub < 0 || *sub > 3 || !nth || group < 0 ||
            static_cast<std::size_t>(group) >= Groups().TreasureInfoTable.size())
            return figure;
        // Never more searches than the sub-group has figures: the n-th nearest of fewer is none.
        const std::int32_t figures = FiguresOf(group, *sub);
        if (*nth > figures) return figure;
        const ViewPoint from = PlayerPosition();
        for (std::int32_t i = 0; i < *nth; ++i) {
            figure = monGetNearestMonsterID(group, *sub, figure, kParticleSearchRange, from, figure >= 0);
            if (figure < 0) break;
        }
        return figure;
    }
    default:
        return 0;
    }
}

// 5: another player's particle effect, played here without being sent back.
void RemoteParticle(MessageReader& message) {
    const auto effect = msg::Read<msg::DungeonEffect>(message);
    const std::int32_t source =
        ParticleEnd(effect.sourceKind.value, effect.sourceKey.value.value, effect.sourceNumber.value.value);
    const std::int32_t target =
        ParticleEnd(effect.targetKind.value, effect.targetKey.value.value, effect.targetNumber.value.value);
    if (source == 0 || target == 0) return;
    MasterParticleArgs args;
    args.index = effect.effect.value;
    args.sourceObject = source;
    args.targetObject = target;
    args.skipSelfAimed = static_cast<bool>(effect.skipSelfAimed.value);
    args.noBroadcast = true;
    VXVActivateMasterParticle(args);
}

} // namespace

void ProcessDungeonMessage(MessageReader& message) {
    switch (msg::ReadInteger(message, 1)) {
    case 0: {
        const auto door = msg::Read<msg::DoorOpened>(message);
        if (!ProcessDoorMessage(door.cell.bytes, vb::Utf16ToCp1252(door.direction)))
            message.Fail(3, "no door direction");
        break;
    }
    case 1:
        GroupNotice(message);
        break;
    case 2:
        if (msg::ReadInteger(message, 2) == 0) CombatRoundOrder(message);
        break;
    case 3:
        if (const std::optional<int> group = KnownGroup(msg::Read<msg::ChestOpened>(message).group)) {
            QVOpenChest(*group);
            monShowChest();
        }
        break;
    case 4:
        if (const std::optional<int> group = KnownGroup(msg::Read<msg::ChestRenewed>(message).group)) {
            QVRemoveChestFromMaze(*group);
            monShowChest();
        }
        break;
    case 5:
        RemoteParticle(message);
        break;
    default:
        break;
    }
}

} // namespace vx
