/*
 * Carries the group tables between memory and their sealed file. Reading parses into a scratch
 * state and moves its tables into the live one only when the file could be unsealed; writing
 * builds the bytes from the live tables and the dungeon header. The dungeon must be loaded first,
 * since its header gives the group count.
 */
#include "client/monsters/group_state_file.hpp"

#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::int16_t QVReadMonGroupFile() {
    return RunReported(StandardErrorText("MONSMOD", "QVReadMonGroupFile"), std::int16_t{kUnsealFailed}, [] {
        const std::string path = MazeFilePath(kGroupStateFileName);
        if (!vb::FileExists(path)) vb::Raise(vb::ErrFileNotFound);
        const std::int32_t owner = MazeOwnerValue();
        MonsterGroupState read;
        const int result = ReadSecuredFile(
            path,
            [&](std::span<const std::uint8_t> data) {
                // The shared flag comes from the live state, because read holds only defaults.
                ParseGroupStateData(data, GroupCount(), Groups().SharedDungeonState, read);
            },
            SealKey{owner, owner});
        if (result == kUnsealFailed) return std::int16_t{kUnsealFailed};
        // Read whole: the tables change now, even when sealing the file again failed.
        MonsterGroupState& state = Groups();
        // Only these four tables are taken over; switches, pending requests and overlays keep
        // their live values. References into the old tables end here.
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
