/*
 * Builds the maze files a new world lacks, with the byte or table builders kept apart from the
 * functions that show a loading label, write and report errors. All sizes come from the dungeon
 * header, so the dungeon must be loaded before the play set or the monster-group file is made; the
 * automap file needs no dungeon data. Creating the play set also reshapes the loaded dungeon, so
 * that its levels match the equal blocks of cell heads.
 */
#include "client/maze/new_world_maze_files.hpp"

#include "client/data/secured_io.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
constexpr std::int32_t kIntegerMax = 32767;
} // namespace

MazeObjectSet NewWorldPlaySet(const DungeonHeader& header) {
    const std::int16_t levels = header.levelCount < 0 ? 0 : header.levelCount;
    const std::int64_t cells = std::int64_t{header.largestRows} * header.largestColumns;
    // The product is taken in 64 bits, so it can be tested before it is narrowed. A level of 181
    // by 181 gives 32761 cells and passes; 182 by 181 gives 32942 and raises.
    if (cells * levels > INT32_MAX || cells > kIntegerMax || cells < 0) vb::Raise(vb::ErrOverflow);
    MazeObjectSet set;
    set.objects.resize(1);
    set.objectLinks.resize(1);
    set.modifiers.resize(1);
    set.modifierLinks.resize(1);
    set.levelHeads.resize(static_cast<std::size_t>(levels) + 1);
    set.cellHeads.resize(1);
    // Level i's heads are stored in entry i - 1 and start at the table's upper bound, so
    // the tables read back exactly as worlds made before have them; entry L stays zero.
    for (std::int16_t i = 1; i <= levels; ++i) {
        // With two levels of 30 by 30, level 1 gets 900 cells from start 0 and level 2 gets 900
        // from start 900; the head table ends with 1801 entries. The start must be taken before
        // the resize below moves the upper bound.
        set.levelHeads[static_cast<std::size_t>(i - 1)] =
            LevelHead{static_cast<std::int32_t>(cells), static_cast<std::int32_t>(set.cellHeads.size() - 1)};
        set.cellHeads.resize(set.cellHeads.size() + static_cast<std::size_t>(cells));
    }
    return set;
}

void ResizeLevelsToLargest(DungeonTables& d) {
    const std::int16_t levels = d.header.levelCount < 0 ? 0 : d.header.levelCount;
    // The new layout is built beside the old one, because copying needs the old sizes and first
    // cells as well as the new.
    DungeonTables resized;
    resized.header = d.header;
    resized.levels = d.levels;
    resized.levels.resize(static_cast<std::size_t>(levels) + 1);
    for (std::int16_t n = 1; n <= levels; ++n) {
        DungeonLevel& l = resized.levels[static_cast<std::size_t>(n)];
        l.rows = d.header.largestRows;
        l.columns = d.header.largestColumns;
        l.levelNumber = n;
    }
    // Must follow the loop above, since the layout depends on the sizes set there; it provides the
    // first cells and the cell table that the copy writes into.
    LayOutDungeonCells(resized);
    // The extra bounds stop the copy at levels the old tables do not have; levels beyond them stay
    // blank.
    for (std::int16_t n = 1; n <= levels && static_cast<std::size_t>(n) < d.levels.size() &&
                             static_cast<std::size_t>(n) < d.levelFirstCell.size();
         ++n) {
        const DungeonLevel& old = d.levels[static_cast<std::size_t>(n)];
        const DungeonLevel& now = resized.levels[static_cast<std::size_t>(n)];
        for (int r = 1; r <= std::min(old.rows, now.rows); ++r)
            for (int c = 1; c <= std::min(old.columns, now.columns); ++c) {
                // Cells lie row after row, so a wider level shifts them. Row 3, column 4 has
                // offset 23 in a level of 10 columns and offset 43 in one of 20.
                const std::size_t from =
                    static_cast<std::size_t>(d.levelFirstCell[static_cast<std::size_t>(n)]) +
                    static_cast<std::size_t>((r - 1) * old.columns + c - 1);
                const std::size_t to =
                    static_cast<std::size_t>(resized.levelFirstCell[static_cast<std::size_t>(n)]) +
                    static_cast<std::size_t>((r - 1) * now.columns + c - 1);
                if (from < d.cells.size()) resized.cells[to] = d.cells[from];
            }
    }
    // Only these three tables are replaced. The group tables were never copied into the new set,
    // so assigning it whole would empty them.
    d.levels = std::move(resized.levels);
    d.levelFirstCell = std::move(resized.levelFirstCell);
    d.cells = std::move(resized.cells);
}

std::int16_t qvCreateGameObjectIndexFile() {
    FrontEnd().ShowLoadingLabel("Creating SP Object Index File");
    // The zero is the result handed back when the steps inside raise an error.
    return RunReported(
        StandardErrorText("modMainShared", "qvCreateGameObjectIndexFile"), std::int16_t{0}, [] {
            MazeState& m = Maze();
            MazeObjectSet set = NewWorldPlaySet(m.dungeon.header); // refuses before anything changes
            ResizeLevelsToLargest(m.dungeon);
            m.playSet = std::move(set);
            // The save is given no set, so the new one has to be in the maze state by now.
            SaveMazeObjectIndexData(true, "", true);
            return std::int16_t{-1};
        });
}

std::vector<std::uint8_t> NewAutomapFileBytes() {
    // Records of 18 bytes: the version text, then 1 and 1; the file ends after the third Integer.
    std::vector<std::uint8_t> bytes(38, 0);
    // Offsets 0 and 1 hold the text's length, low byte first, and the text starts at 2. It has 16
    // bytes before the second record begins at 18.
    bytes[0] = 6;
    const std::string version = kDataVersion;
    std::copy(version.begin(), version.end(), bytes.begin() + 2);
    bytes[18] = 1;
    // The third record starts at 36 and only its first two bytes exist, which gives the size of
    // 38.
    bytes[36] = 1;
    return bytes;
}

void CreateAutomapFile() {
    FrontEnd().ShowLoadingLabel("Creating AutoMap File...");
    RunAndReport(ErrorTextEndingWith("' occurred creating AutoMap File!"), [] {
        // A plain file: written whole to a temporary file that replaces the old one.
        DataFile file(MazeFilePath(kAutomapFileName));
        vb::WriteFileAtomically(file.number(), NewAutomapFileBytes());
        file.Close();
    });
}

// The version text and the header come first, then one zeroed block per group. A block takes 4 *
// 40 + 26 = 186 bytes, so 100 groups add 18600; a negative group count adds none.
std::vector<std::uint8_t> NewMonsterGroupFileData(const DungeonHeader& header) {
    const std::size_t groups = header.groupCount < 0 ? 0 : static_cast<std::size_t>(header.groupCount);
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    w.CountedText(kDataVersion);
    // Transfer takes its record by a changeable reference, so a copy is passed instead of the
    // const header.
    DungeonHeader h = header;
    Transfer(w, h);
    data.resize(data.size() + groups * (4 * kMonsInfoSize + kTreasureInfoSize), 0);
    return data;
}

std::int16_t qvCreateMonGroupFile() {
    FrontEnd().ShowLoadingLabel("Creating Mon Group Reference File...");
    return WriteMazeFile(
        kMonsterGroupFileName, "", StandardErrorText("modMainModule", "qvCreateMonGroupFile"),
        [] { return NewMonsterGroupFileData(Maze().dungeon.header); }, SealKey{0, MazeOwnerValue()});
}

} // namespace vx
