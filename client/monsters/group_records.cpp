/*
 * Converts monster group records to and from fixed-size byte images, message text and the group
 * state data, and checks records received from a server. The text functions wrap the image
 * functions, which share two templates, so each record has a single layout and one size check. The
 * state data is written and read in the same order: version bytes, dungeon header, four MonsInfo
 * per group, then one TreasureInfo per group. A change to that order on one side must be made on
 * the other.
 */
#include "client/monsters/group_records.hpp"

#include "client/foundation/message_units.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// The data part starts after the secured file's 12-byte header.
constexpr std::int64_t kSecuredHeaderBytes = 12;
// The six characters before the dungeon header.
constexpr std::size_t kVersionBytes = 6;
constexpr std::int16_t kTrapKinds = 17;     // trap kinds 1 to 17; 0 is "Not Trapped"
constexpr std::int16_t kContainerKinds = 2; // 1 box, 2 chest

template <class Record> std::vector<std::uint8_t> Image(const Record& record, std::size_t size) {
    std::vector<std::uint8_t> bytes = ToMemoryBytes(record);
    bytes.resize(size, 0); // the trailing hole
    return bytes;
}

// The size must match exactly, including the padding that Image appends; a shorter or longer image
// throws DataError before any field is decoded.
template <class Record>
Record FromImage(std::span<const std::uint8_t> image, std::size_t size, const char* what) {
    if (image.size() != size)
        throw DataError(std::string("message 36: ") + what + " image of " + std::to_string(image.size()) +
                        " bytes, " + std::to_string(size) + " expected");
    return FromMemoryBytes<Record>(image, RecordContext{"message 36", what, 0});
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
    return BytesToUnits(MonsInfoImage(record));
}

MonsInfo MonsInfoFromUnits(std::u16string_view units) {
    return MonsInfoFromImage(UnitsToBytes(units));
}

std::u16string TreasureInfoUnits(const TreasureInfo& record) {
    return BytesToUnits(TreasureInfoImage(record));
}

TreasureInfo TreasureInfoFromUnits(std::u16string_view units) {
    return TreasureInfoFromImage(UnitsToBytes(units));
}

// Replaces all four tables, so earlier contents are lost. A negative count is treated as 0, and
// MonsInfoTable gets one slot beyond the four per group: 3 groups give 13 slots, 0 groups give 1.
void SizeGroupTables(MonsterGroupState& state, std::int32_t groupCount) {
    const auto groups = static_cast<std::size_t>(groupCount < 0 ? 0 : groupCount);
    state.MonsInfoTable.assign(groups * 4 + 1, MonsInfo{});
    state.TreasureInfoTable.assign(groups, TreasureInfo{});
    state.ChestObjects.assign(groups, 0);
    state.GroupSeeds.assign(groups, 0.0f);
}

MonsInfo CheckedServerMonsInfo(const MonsInfo& received, int kindCount) {
    const auto valid = [kindCount](std::int16_t index) { return index >= 0 && index < kindCount; };
    // An empty sub-group has kind -1, which would fail the index test below, so it is accepted
    // first and keeps its other fields.
    const bool empty = received.KindIndex == -1 && received.Count == 0;
    if (empty && received.NameLevel <= 2) return received;
    // One bad field discards the whole record: with a kindCount of 50, kind 50 is already out of
    // range and yields a blank sub-group.
    if (!valid(received.KindIndex) || !valid(received.ShownKindIndex) || received.NameLevel > 2 ||
        received.Count < 0 || received.Count > kMaxSubGroupCount)
        return BlankMonsInfo();
    return received;
}

// Unlike a sub-group, a treasure is repaired field by field: trap kind 18 becomes 0 while the
// remaining fields stay as received.
TreasureInfo CheckedServerTreasureInfo(const TreasureInfo& received) {
    TreasureInfo t = received;
    if (t.ContainerKind < 0 || t.ContainerKind > kContainerKinds) t.ContainerKind = 0;
    if (t.TrapKind < 0 || t.TrapKind > kTrapKinds) t.TrapKind = 0;
    return t;
}

std::vector<std::uint8_t> BuildGroupStateData(const MonsterGroupState& state, const DungeonHeader& header) {
    const std::int32_t groups = header.groupCount < 0 ? 0 : header.groupCount;
    // Tables may be longer than needed, as with the extra MonsInfo slot, which is not written;
    // shorter ones raise the subscript error before any output is built.
    if (state.MonsInfoTable.size() < static_cast<std::size_t>(groups) * 4 ||
        state.TreasureInfoTable.size() < static_cast<std::size_t>(groups))
        vb::Raise(vb::ErrSubscript);
    std::vector<std::uint8_t> data;
    data.reserve(kVersionBytes + kDungeonHeaderSize + static_cast<std::size_t>(groups) * kGroupFileBytes);
    RecordWriter w(data);
    w.Bytes({}, kVersionBytes); // six zero characters
    DungeonHeader h = header;
    Transfer(w, h);
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(groups) * 4; ++slot) {
        MonsInfo m = state.MonsInfoTable[slot];
        Transfer(w, m);
    }
    for (std::size_t g = 0; g < static_cast<std::size_t>(groups); ++g) {
        TreasureInfo t = state.TreasureInfoTable[g];
        Transfer(w, t);
    }
    return data;
}

void ParseGroupStateData(std::span<const std::uint8_t> data, std::int32_t groupCount, bool shared,
                         MonsterGroupState& into) {
    RecordReader r(data, RecordContext{kGroupStateFileName, "version", kSecuredHeaderBytes});
    r.Skip(kVersionBytes);
    r.SetRecord("dungeon header");
    // The header is read only to move past it; the number of groups comes from the caller.
    DungeonHeader ignored;
    Transfer(r, ignored);
    const std::int64_t groups = groupCount < 0 ? 0 : groupCount;
    // The count is tested against the bytes left before the tables are allocated, so a count too
    // large for the data cannot cause a huge allocation.
    if (!shared)
        r.CheckCount(groups, static_cast<std::int64_t>(r.remaining() / kGroupFileBytes), "group count");
    // Records are read into a local state, so an exception part way leaves the caller's tables
    // unchanged.
    MonsterGroupState read;
    SizeGroupTables(read, static_cast<std::int32_t>(groups));
    // With shared set, no records are read and the tables keep the default entries from
    // SizeGroupTables.
    if (!shared) {
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(groups) * 4; ++slot) {
            r.SetRecord("MonsInfo " + std::to_string(slot));
            Transfer(r, read.MonsInfoTable[slot]);
        }
        for (std::size_t g = 0; g < static_cast<std::size_t>(groups); ++g) {
            r.SetRecord("TreasureInfo " + std::to_string(g));
            Transfer(r, read.TreasureInfoTable[g]);
        }
    }
    // ChestObjects and GroupSeeds are not in the data, so they arrive here as zeros.
    into.MonsInfoTable = std::move(read.MonsInfoTable);
    into.TreasureInfoTable = std::move(read.TreasureInfoTable);
    into.ChestObjects = std::move(read.ChestObjects);
    into.GroupSeeds = std::move(read.GroupSeeds);
}

} // namespace vx
