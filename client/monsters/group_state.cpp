#include "client/monsters/group_state.hpp"

#include "client/data/data_services.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::int16_t kTrapKinds = 17;   // trap kinds 1 to 17; 0 is "Not Trapped"
constexpr std::int16_t kContainerKinds = 2; // 1 box, 2 chest

template <class Record> std::vector<std::uint8_t> Image(const Record& record, std::size_t size) {
    std::vector<std::uint8_t> bytes = ToMemoryBytes(record);
    bytes.resize(size, 0); // the trailing hole
    return bytes;
}

template <class Record>
Record FromImage(std::span<const std::uint8_t> image, std::size_t size, const char* what) {
    if (image.size() != size)
        throw DataError(std::string("message 36: ") + what + " image of " + std::to_string(image.size()) +
                        " bytes, " + std::to_string(size) + " expected");
    return FromMemoryBytes<Record>(image, RecordContext{"message 36", what, 0});
}

std::u16string ToUnits(const std::vector<std::uint8_t>& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return units;
}

std::vector<std::uint8_t> FromUnits(std::u16string_view units) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

int LeaderGroup() {
    return Party().Member(0).CellGroup;
}

bool ValidKind(std::int16_t index) {
    return index >= 0 && index < MonsterCount();
}

} // namespace

MonsInfo BlankMonsInfo() {
    MonsInfo m;
    m.KindIndex = -1;
    m.BountyNumber = -1;
    return m;
}

std::vector<std::uint8_t> MonsInfoImage(const MonsInfo& record) {
    return Image(record, kMonsInfoImageSize);
}

MonsInfo MonsInfoFromImage(std::span<const std::uint8_t> image) {
    return FromImage<MonsInfo>(image, kMonsInfoImageSize, "MonsInfo");
}

std::vector<std::uint8_t> TreasureInfoImage(const TreasureInfo& record) {
    return Image(record, kTreasureInfoImageSize);
}

TreasureInfo TreasureInfoFromImage(std::span<const std::uint8_t> image) {
    return FromImage<TreasureInfo>(image, kTreasureInfoImageSize, "TreasureInfo");
}

std::u16string MonsInfoUnits(const MonsInfo& record) {
    return ToUnits(MonsInfoImage(record));
}

MonsInfo MonsInfoFromUnits(std::u16string_view units) {
    return MonsInfoFromImage(FromUnits(units));
}

std::u16string TreasureInfoUnits(const TreasureInfo& record) {
    return ToUnits(TreasureInfoImage(record));
}

TreasureInfo TreasureInfoFromUnits(std::u16string_view units) {
    return TreasureInfoFromImage(FromUnits(units));
}

MonsterGroupState& Groups() {
    static MonsterGroupState state;
    return state;
}

void ResetMonsterGroupState() {
    Groups() = MonsterGroupState{};
}

std::int32_t GroupCount() {
    const std::int32_t count = Maze().dungeon.header.groupCount;
    return count < 0 ? 0 : count;
}

void SizeGroupTables(MonsterGroupState& state, std::int32_t groupCount) {
    const auto groups = static_cast<std::size_t>(groupCount < 0 ? 0 : groupCount);
    state.MonsInfoTable.assign(groups * 4 + 1, MonsInfo{});
    state.TreasureInfoTable.assign(groups, TreasureInfo{});
    state.ChestObjects.assign(groups, 0);
    state.GroupSeeds.assign(groups, 0.0f);
}

std::int32_t monGetSlotIndex(int group, int sub) {
    const std::int64_t slot = std::int64_t{group} * 4 + sub;
    if (slot < INT32_MIN || slot > INT32_MAX) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(slot);
}

MonsInfo& GroupSlot(int group, int sub) {
    auto& table = Groups().MonsInfoTable;
    // A sub-group outside 0 to 3 would name a slot of the next group: refused.
    if (group < 0 || sub < 0 || sub > 3) vb::Raise(vb::ErrSubscript);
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

int monGetGroup(int& sub) {
    int result = -1;
    RunReported("modVEXMORMonsters", "monGetGroup", [&] { result = monGetGroup(sub, LeaderGroup()); });
    return result;
}

int monGetGroup(int& sub, int group) {
    // On an error the answer is -1 (no sub-group), never a sub-group that was not looked at.
    int result = -1;
    RunReported("modVEXMORMonsters", "monGetGroup", [&] {
        if (group < 0) return;
        if (sub < 0) {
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
        sub = -1;
    });
    return result;
}

void monClearGroup(int group) {
    RunReported("modQVMonstersShared", "monClearGroup", [&] {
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
        if (group == LeaderGroup()) state.LastRequestedGroup = static_cast<std::int16_t>(group);
        if (group == 0 || state.NoMonsterGeneration) {
            monClearGroup(group);
        } else if (Services().Connected()) {
            const std::string number = std::to_string(group);
            Users().SendMessageToServer({"36", "1", "0", number}); // the group query
            Users().SendMessageToServer({"36", "1", "2", number}); // the state request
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
    MonsInfo m = received;
    const bool emptyKind = m.KindIndex == -1 && m.Count == 0;
    if (emptyKind) return m;
    if (!ValidKind(m.KindIndex) || !ValidKind(m.ShownKindIndex) || m.NameLevel > 2 || m.Count < 0 ||
        m.Count > kMaxSubGroupCount)
        return BlankMonsInfo();
    return m;
}

TreasureInfo CheckedServerTreasureInfo(const TreasureInfo& received) {
    TreasureInfo t = received;
    if (t.ContainerKind < 0 || t.ContainerKind > kContainerKinds) t.ContainerKind = 0;
    if (t.TrapKind < 0 || t.TrapKind > kTrapKinds) t.TrapKind = 0;
    return t;
}

bool monStoreServerGroup(int group, const std::array<std::u16string, 4>& images, float seed) {
    return RunReported("MONSMOD", "monStoreServerGroup", [&] {
        std::array<MonsInfo, 4> records;
        for (std::size_t s = 0; s < records.size(); ++s)
            records[s] = CheckedServerMonsInfo(MonsInfoFromUnits(images[s]));
        auto& seeds = Groups().GroupSeeds;
        if (group < 0 || static_cast<std::size_t>(group) >= seeds.size()) vb::Raise(vb::ErrSubscript);
        for (int s = 0; s < 4; ++s)
            GroupSlot(group, s) = records[static_cast<std::size_t>(s)];
        seeds[static_cast<std::size_t>(group)] = seed;
    });
}

bool monStoreServerTreasure(int group, std::u16string_view image) {
    return RunReported("MONSMOD", "monStoreServerTreasure", [&] {
        const TreasureInfo treasure = CheckedServerTreasureInfo(TreasureInfoFromUnits(image));
        GroupTreasure(group) = treasure;
    });
}

} // namespace vx
