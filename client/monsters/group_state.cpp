/*
 * Holds the one set of tables for the monster groups of the loaded maze and hands out checked
 * references into it. Clearing, searching and storing go through GroupSlot and GroupTreasure,
 * which raise on an index outside the tables. monGetMonsters settles where a group's state comes
 * from: blanked, asked of the server, or taken as it stands. Images from the server are decoded
 * and checked before a slot changes.
 */
#include "client/monsters/group_state.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

int LeaderGroup() {
    return Party().Member(0).CellGroup;
}

} // namespace

MonsterGroupState& Groups() {
    static MonsterGroupState state;
    return state;
}

// The assignment replaces the tables too, so references from GroupSlot or GroupTreasure must not
// be kept across a reset.
void ResetMonsterGroupState() {
    Groups() = MonsterGroupState{};
}
VX_GAME_STATE_PART(World, Monsters, "monster groups", ResetMonsterGroupState)

std::int32_t GroupCount() {
    const std::int32_t count = Maze().dungeon.header.groupCount;
    // A negative count in the header is read as no groups.
    return count < 0 ? 0 : count;
}

MonsInfo& GroupSlot(int group, int sub) {
    auto& table = Groups().MonsInfoTable;
    // A sub-group outside 0 to 3 would name a slot of the next group: refused.
    if (group < 0 || sub < 0 || sub > 3) vb::Raise(vb::ErrSubscript);
    // For 10 groups the table has 41 slots: index 40 is refused below because 40 + 1 reaches the
    // size.
    const std::int32_t slot = monGetSlotIndex(group, sub);
    // The table's last slot belongs to no group.
    if (static_cast<std::size_t>(slot) + 1 >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(slot)];
}

TreasureInfo& GroupTreasure(int group) {
    auto& table = Groups().TreasureInfoTable;
    if (group < 0 || static_cast<std::size_t>(group) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(group)];
}

MonsterSubGroup ToMonsterSubGroup(const MonsInfo& info) {
    MonsterSubGroup sub;
    sub.TypeIndex = info.KindIndex;
    sub.MonsterCount = info.Count;
    sub.Hostile = info.Hostile;
    sub.JoinOffers = info.JoinCount;
    sub.FrontHits = info.Hits;
    sub.FrontMaxHits = info.MaxHits;
    sub.Alignment = info.Alignment;
    sub.Attack = info.Attack;
    sub.Defence = info.Defence;
    return sub;
}

int monGetGroup(int& sub) {
    int result = -1;
    // The caller's sub goes through by reference, so it can come back as -1 from here too.
    RunReported("modVEXMORMonsters", "monGetGroup", [&] { result = monGetGroup(sub, LeaderGroup()); });
    return result;
}

int monGetGroup(int& sub, int group) {
    // On an error the answer is -1 (no sub-group), never a sub-group that was not looked at.
    int result = -1;
    RunReported("modVEXMORMonsters", "monGetGroup", [&] {
        if (group < 0) return;
        if (sub < 0) {
            // The search leaves sub itself unchanged; the sub-group found is told only by the
            // return value.
            for (int s = 0; s < 4; ++s)
                if (GroupSlot(group, s).Count > 0) {
                    result = s;
                    return;
                }
            return;
        }
        if (GroupSlot(group, sub).Count > 0) {
            result = sub;
            return;
        }
        // A named sub-group without monsters is not replaced by another one: sub and the result
        // are both -1.
        sub = -1;
    });
    return result;
}

void monClearGroup(int group) {
    RunReported("modQVMonstersShared", "monClearGroup", [&] {
        // Looked up first, so that a group without a treasure record raises before a sub-group is
        // blanked.
        TreasureInfo& treasure = GroupTreasure(group);
        for (int s = 0; s < 4; ++s)
            GroupSlot(group, s) = BlankMonsInfo();
        treasure = TreasureInfo{};
    });
}

bool monGetMonsters(int group) {
    bool result = false;
    RunReported("MONSMOD", "monGetMonsters", [&] {
        MonsterGroupState& state = Groups();
        if (IsServer()) {
            if (group == 0 || state.NoMonsterGeneration) monClearGroup(group);
            result = true;
            return;
        }
        // Noted only for the group the party's first member stands in; a call for another group
        // leaves it alone.
        if (group == LeaderGroup()) state.LastRequestedGroup = static_cast<std::int16_t>(group);
        if (group == 0 || state.NoMonsterGeneration) {
            monClearGroup(group);
        } else if (Flags().Connected) {
            // The result is true once both questions are sent; it does not tell that the tables
            // hold the answers.
            LinkToServer().Send(msg::GroupQuery{group});
            LinkToServer().Send(msg::ChestQuery{group});
        } else {
            state.PendingGroup = static_cast<std::int16_t>(group);
            state.PendingGroupReady = true;
        }
        result = true;
    });
    return result;
}

std::int16_t monGroupMonsterID(int group) {
    return GroupTreasure(group).OwnerID;
}

MonsInfo CheckedServerMonsInfo(const MonsInfo& received) {
    return CheckedServerMonsInfo(received, MonsterCount());
}

bool monStoreServerGroup(int group, const std::array<std::u16string, 4>& images, float seed) {
    return RunReported("MONSMOD", "monStoreServerGroup", [&] {
        std::array<MonsInfo, 4> records;
        // All four images are decoded into local records first: a malformed fourth one raises
        // while the slots still hold their old values.
        for (std::size_t s = 0; s < records.size(); ++s)
            records[s] = CheckedServerMonsInfo(MonsInfoFromUnits(images[s]));
        auto& seeds = Groups().GroupSeeds;
        // Checked before the slots are written, so a group without a seed entry keeps its old
        // records.
        if (group < 0 || static_cast<std::size_t>(group) >= seeds.size()) vb::Raise(vb::ErrSubscript);
        for (int s = 0; s < 4; ++s)
            GroupSlot(group, s) = records[static_cast<std::size_t>(s)];
        seeds[static_cast<std::size_t>(group)] = seed;
    });
}

bool monStoreServerTreasure(int group, std::u16string_view image) {
    return RunReported("MONSMOD", "monStoreServerTreasure", [&] {
        // Decoded before the table is touched, so a malformed image leaves the old treasure in
        // place.
        const TreasureInfo treasure = CheckedServerTreasureInfo(TreasureInfoFromUnits(image));
        GroupTreasure(group) = treasure;
    });
}

} // namespace vx
