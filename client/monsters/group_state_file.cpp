#include "client/monsters/group_state_file.hpp"

#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_state.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::vector<std::uint8_t> BuildGroupStateData(const MonsterGroupState& state, const DungeonHeader& header) {
    const std::int32_t groups = header.groupCount < 0 ? 0 : header.groupCount;
    if (state.MonsInfoTable.size() < static_cast<std::size_t>(groups) * 4 ||
        state.TreasureInfoTable.size() < static_cast<std::size_t>(groups))
        vb::Raise(vb::ErrSubscript);
    std::vector<std::uint8_t> data;
    data.reserve(kVersionTextSize + kDungeonHeaderSize + static_cast<std::size_t>(groups) * kGroupFileBytes);
    RecordWriter w(data);
    w.Bytes({}, kVersionTextSize); // six zero characters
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
    RecordReader r = MazeDataReader(data, 0, kGroupStateFileName, "version");
    r.Skip(kVersionTextSize);
    r.SetRecord("dungeon header");
    DungeonHeader ignored;
    Transfer(r, ignored);
    const std::int64_t groups = groupCount < 0 ? 0 : groupCount;
    if (!shared)
        r.CheckCount(groups, static_cast<std::int64_t>(r.remaining() / kGroupFileBytes), "group count");
    MonsterGroupState read;
    SizeGroupTables(read, static_cast<std::int32_t>(groups));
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
    into.MonsInfoTable = std::move(read.MonsInfoTable);
    into.TreasureInfoTable = std::move(read.TreasureInfoTable);
    into.ChestObjects = std::move(read.ChestObjects);
    into.GroupSeeds = std::move(read.GroupSeeds);
}

std::int16_t QVReadMonGroupFile() {
    return RunReported(StandardErrorText("MONSMOD", "QVReadMonGroupFile"), std::int16_t{kUnsealFailed}, [] {
        const std::string path = MazeFilePath(kGroupStateFileName);
        if (!vb::FileExists(path)) vb::Raise(vb::ErrFileNotFound);
        const std::int32_t owner = MazeOwnerValue();
        MonsterGroupState read;
        const int result = ReadSecuredFile(
            path,
            [&](std::span<const std::uint8_t> data) {
                ParseGroupStateData(data, GroupCount(), Groups().SharedDungeonState, read);
            },
            SealKey{owner, owner});
        if (result == kUnsealFailed) return std::int16_t{kUnsealFailed};
        // Read whole: the tables change now, even when sealing the file again failed.
        MonsterGroupState& state = Groups();
        state.MonsInfoTable = std::move(read.MonsInfoTable);
        state.TreasureInfoTable = std::move(read.TreasureInfoTable);
        state.ChestObjects = std::move(read.ChestObjects);
        state.GroupSeeds = std::move(read.GroupSeeds);
        return static_cast<std::int16_t>(result);
    });
}

std::int16_t QVWriteMonGroupFile() {
    return WriteMazeFile(
        kGroupStateFileName, "", StandardErrorText("MONSMOD", "QVWriteMonGroupFile"),
        [] { return BuildGroupStateData(Groups(), Maze().dungeon.header); }, SealKey{0, MazeOwnerValue()});
}

} // namespace vx
