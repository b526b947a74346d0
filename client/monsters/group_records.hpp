// The records of a monster group's state and the tables that hold them, with the forms
// they take: the file form (fields back to back, 40 and 26 bytes) and the memory image
// (44 and 28 bytes, alignment holes included) that travels in the server's dungeon
// messages as 16-bit units, two bytes a unit, never transcoded. Also the data part of the
// group state file. Nothing here reads program-wide state, so the fuzz target builds it
// alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/record_codec.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/rules/record_forms.hpp"

namespace vx {

struct MonsInfo {
    std::int16_t Attack = 0;  // of the front monster
    std::int16_t Defence = 0; // of the front monster
    std::int16_t Hits = 0;    // of the front monster
    std::int16_t MaxHits = 0;
    std::int16_t Alignment = 0;
    std::int16_t Hostile = 0;   // 1 hostile, 0 peaceful; sub-group 0 holds the group's mood
    std::int16_t KindIndex = 0; // MonsterTable row; -1 empty sub-group
    std::int16_t Count = 0;     // living monsters
    float LastTime = 0;         // Timer value when made or beaten
    std::uint8_t NameLevel = 0; // 0 own name, 1 like-type name, 2 category name
    std::uint8_t NoLibrary = 0;
    std::int16_t JoinCount = 0;
    std::int16_t ShownKindIndex = 0; // the kind the party takes the sub-group for
    std::int32_t BountyNumber = 0;   // -1 none
    std::int16_t Reserved32 = 0;
    std::int16_t TalkEnded = 0;
    std::int16_t AttacksOnMove = 0;
    std::int16_t Kills = 0;
    std::int16_t Reserved40 = 0;

    bool operator==(const MonsInfo&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, MonsInfo& m) {
    io.Integer(m.Attack);
    io.Integer(m.Defence);
    io.Integer(m.Hits);
    io.Integer(m.MaxHits);
    io.Integer(m.Alignment);
    io.Integer(m.Hostile);
    io.Integer(m.KindIndex);
    io.Integer(m.Count);
    io.Single(m.LastTime);
    io.Byte(m.NameLevel);
    io.Byte(m.NoLibrary);
    io.Integer(m.JoinCount);
    io.Integer(m.ShownKindIndex);
    io.Long(m.BountyNumber);
    io.Integer(m.Reserved32);
    io.Integer(m.TalkEnded);
    io.Integer(m.AttacksOnMove);
    io.Integer(m.Kills);
    io.Integer(m.Reserved40);
}

struct TreasureInfo {
    std::int16_t ContainerKind = 0; // 0 none, 1 box, 2 chest
    std::int16_t OwnerID = 0;       // ID of the monster kind whose treasure it is
    std::int64_t Gold = 0;          // Currency
    std::int16_t TrapKind = 0;      // 0 "Not Trapped"
    std::int16_t MagicLock = 0;     // 1 locked, -1 not locked, 0 not decided
    std::int16_t ItemID = 0;        // -1 none
    std::int16_t ContainerColumn = 0;
    std::int16_t ContainerRow = 0;
    std::int16_t ContainerLevel = 0;
    std::int16_t Opened = 0; // -1 opened

    bool operator==(const TreasureInfo&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, TreasureInfo& t) {
    io.Integer(t.ContainerKind);
    io.Integer(t.OwnerID);
    io.Currency(t.Gold);
    io.Integer(t.TrapKind);
    io.Integer(t.MagicLock);
    io.Integer(t.ItemID);
    io.Integer(t.ContainerColumn);
    io.Integer(t.ContainerRow);
    io.Integer(t.ContainerLevel);
    io.Integer(t.Opened);
}

inline constexpr std::size_t kMonsInfoFileSize = 40;
inline constexpr std::size_t kMonsInfoImageSize = 44;
inline constexpr std::size_t kTreasureInfoFileSize = 26;
inline constexpr std::size_t kTreasureInfoImageSize = 28;
static_assert(LayoutSize<MonsInfo>(false) == kMonsInfoFileSize);
static_assert(LayoutSize<TreasureInfo>(false) == kTreasureInfoFileSize);
// The memory layout ends with the record padded to a multiple of 4.
static_assert((LayoutSize<MonsInfo>(true) + 3) / 4 * 4 == kMonsInfoImageSize);
static_assert((LayoutSize<TreasureInfo>(true) + 3) / 4 * 4 == kTreasureInfoImageSize);

// An empty sub-group: all zero but KindIndex and BountyNumber -1.
MonsInfo BlankMonsInfo();

// The memory images, holes written as zero and skipped on reading. A reader of an image of
// the wrong size throws DataError.
std::vector<std::uint8_t> MonsInfoImage(const MonsInfo& record);
MonsInfo MonsInfoFromImage(std::span<const std::uint8_t> image);
std::vector<std::uint8_t> TreasureInfoImage(const TreasureInfo& record);
TreasureInfo TreasureInfoFromImage(std::span<const std::uint8_t> image);
// The images as message units (22 and 14 units).
std::u16string MonsInfoUnits(const MonsInfo& record);
MonsInfo MonsInfoFromUnits(std::u16string_view units);
std::u16string TreasureInfoUnits(const TreasureInfo& record);
TreasureInfo TreasureInfoFromUnits(std::u16string_view units);

// The group tables of the loaded maze and the switches and requests around them.
struct MonsterGroupState {
    std::vector<MonsInfo> MonsInfoTable{1};      // slots 0 to GroupCount * 4; the last never used
    std::vector<TreasureInfo> TreasureInfoTable; // 0 to GroupCount - 1
    std::vector<std::int32_t> ChestObjects;      // renderer object of each group's container; 0 none
    std::vector<float> GroupSeeds;               // the seed the server sends with each group
    bool SharedDungeonState = false;             // the server owns the group states
    std::int16_t PendingGroup = 0;               // the group being entered
    bool PendingGroupReady = false;              // its state is in the tables
    bool PendingTreasureReady = false;           // the server's answer on its chest came
    float PendingGroupTime = 0;
    std::int32_t WaitOverlay = 0; // the "SWAIT" image area while the server is asked; 0 none
    std::int16_t LastRequestedGroup = 0;
    // The character editor's switches (False at start-up).
    bool NoMonsterGeneration = false;
    bool RegenerateEveryRoom = false;
    // The overlays of the monster display: the sub-group under the selection mark (-1 none),
    // the mark's and the mood picture's image areas (0 none), and the mood last drawn (-1
    // forces a redraw).
    std::int16_t CursorTarget = -1;
    std::int32_t CursorOverlay = 0;
    std::int32_t MoodOverlay = 0;
    std::int16_t LastShownMood = -1;
};

// Sizes the tables for `groupCount` groups, every slot and treasure all zero.
void SizeGroupTables(MonsterGroupState& state, std::int32_t groupCount);

// The largest sub-group a server's image may announce.
inline constexpr std::int16_t kMaxSubGroupCount = 1000;
// A sub-group image from the server, checked against `kindCount` loaded kinds: kinds outside
// the table, a name level outside 0 to 2, or a count below 0 or above the cap give an empty
// sub-group.
MonsInfo CheckedServerMonsInfo(const MonsInfo& received, int kindCount);
// A treasure image from the server, checked: a container kind outside 0 to 2 gives no
// container, a trap kind outside 0 to 17 no trap.
TreasureInfo CheckedServerTreasureInfo(const TreasureInfo& received);

inline constexpr const char* kGroupStateFileName = "VEXMORMazeMonsters.VXD";
// Bytes of one group on file: four sub-groups and the treasure.
inline constexpr std::size_t kGroupFileBytes = 4 * kMonsInfoFileSize + kTreasureInfoFileSize;

// The data part (from position 13) of the group state file: six zero characters, the
// dungeon's header, then four sub-groups per group and one treasure per group. Raises
// "Subscript out of range" when the tables hold fewer groups than the header.
std::vector<std::uint8_t> BuildGroupStateData(const MonsterGroupState& state, const DungeonHeader& header);

// Reads the data part for a dungeon of `groupCount` groups into fresh tables of `into`
// (records skipped while `shared`). Throws DataError, naming the record and offset, when
// the data is too short; `into` is then untouched. Bytes beyond the records are ignored,
// so a new world's file, which holds its version text with a length, reads as blank groups.
void ParseGroupStateData(std::span<const std::uint8_t> data, std::int32_t groupCount, bool shared,
                         MonsterGroupState& into);

} // namespace vx
