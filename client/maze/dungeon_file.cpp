/*
 * Converts the dungeon tables to file data and back, and turns a position of column, row and level
 * into a cell. The cells of all levels share one table; levelFirstCell says where a level's run
 * begins, and entry 0 belongs to no level, so the position lookups can return 0 for "no cell".
 * Writing builds the complete data in memory, putting zeros in the offset table and patching each
 * one when its block is reached. Reading fills separate tables and moves them into place after the
 * last check. The group cell file depends on the dungeon file: its parser takes the number of
 * groups from the header already loaded.
 */
#include "client/maze/dungeon_file.hpp"

#include <algorithm>
#include <limits>

#include "client/data/secured_io.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_view.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {

namespace {

// 6 + 10 = 16. Both files begin with the version text and a dungeon header, so the same value
// locates the level offsets in one and the group offsets in the other.
constexpr std::size_t kOffsetTable =
    kVersionTextSize + kDungeonHeaderSize; // data offset of the first level offset
// 32767, since QVCurrentPosition returns a cell number as an Integer: 181 x 181 = 32761 cells are
// accepted, 182 x 181 = 32942 are refused.
constexpr std::int32_t kMaxCellsPerLevel = std::numeric_limits<std::int16_t>::max();

// A level's cell count, refused when the cell numbers of the level would not fit an Integer.
std::int32_t LevelCells(const DungeonLevel& level, RecordReader* reader) {
    // Multiplied in 32 bits, where even the largest product of two Integers, 32768 x 32768, still
    // fits.
    const std::int32_t cells = std::int32_t{level.rows} * level.columns;
    // The signs are tested separately because two negative extents would give a positive product.
    if (level.rows < 0 || level.columns < 0 || cells > kMaxCellsPerLevel) {
        const std::string what = "level of " + std::to_string(level.rows) + " rows and " +
                                 std::to_string(level.columns) + " columns";
        // With a reader the failure is reported through it, in the context of the record being
        // read; tables built in memory have none and get the plain DataError.
        if (reader) reader->Fail(what + " is out of range");
        throw DataError(what + " is out of range");
    }
    return cells;
}

// The level's record, or nullptr when the position lies outside the loaded dungeon.
const DungeonLevel* LevelOf(const DungeonTables& d, std::int16_t column, std::int16_t row,
                            std::int16_t level) {
    // Tests the vectors' sizes as well as the header's count, so a header claiming more levels
    // than the tables hold gives nullptr and not an access past the end.
    if (level < 1 || level > d.header.levelCount || static_cast<std::size_t>(level) >= d.levels.size() ||
        static_cast<std::size_t>(level) >= d.levelFirstCell.size())
        return nullptr;
    const DungeonLevel& l = d.levels[static_cast<std::size_t>(level)];
    if (column < 1 || column > l.columns || row < 1 || row > l.rows) return nullptr;
    // Points into d.levels, so it is valid only until that vector is resized or replaced.
    return &l;
}

// The view holds the cells' automap states: take each cell's state back before a save.
// A cell the view does not answer for keeps its own.
void TakeCellStatesFromView(DungeonTables& tables) {
    RendererMazeExports& view = Service<RendererMazeExports>();
    const auto levels = static_cast<std::size_t>(std::max<int>(tables.header.levelCount, 0));
    // Stops at the shorter vector when the tables hold fewer levels than the header says;
    // DungeonFileData, which runs next in a save, then refuses such tables.
    for (std::size_t n = 1; n <= levels && n < tables.levels.size() && n < tables.levelFirstCell.size();
         ++n) {
        const DungeonLevel& level = tables.levels[n];
        if (level.columns <= 0 || level.rows <= 0) continue;
        for (int r = 1; r <= level.rows; ++r)
            for (int c = 1; c <= level.columns; ++c) {
                // Cells lie row by row. With first cell 101 and 10 columns, column 3 of row 2 is
                // 101 + 10 + 2 = 113, the same index QVCurrentDataPosition gives.
                const std::size_t index = static_cast<std::size_t>(tables.levelFirstCell[n]) +
                                          static_cast<std::size_t>((r - 1) * level.columns + c - 1);
                std::int32_t value = 0, type = 0;
                // The index is tested before the view is asked. Of the two results only type goes
                // into the cell's state word; value is dropped.
                if (index < tables.cells.size() &&
                    view.VXVGetCellMisc(RendererCell(CellPoint(c, r, static_cast<int>(n))), value, type) != 0)
                    tables.cells[index].words[WordState] = static_cast<std::int16_t>(type);
            }
    }
}

} // namespace

// Adds the position's offset within its level to the level's first cell. The result indexes the
// cell table directly, unlike QVCurrentPosition, whose numbers start again at 1 on each level.
std::int32_t QVCurrentDataPosition(std::int16_t column, std::int16_t row, std::int16_t level) {
    const DungeonTables& d = Maze().dungeon;
    const DungeonLevel* l = LevelOf(d, column, row, level);
    if (!l) return 0;
    // Computed in 64 bits so that a large first cell cannot overflow before the range test below.
    // That test also refuses index 0, which callers read as "no cell".
    const std::int64_t index = std::int64_t{d.levelFirstCell[static_cast<std::size_t>(level)]} +
                               std::int64_t{row - 1} * l->columns + column - 1;
    if (index < 1 || index >= static_cast<std::int64_t>(d.cells.size())) return 0;
    return static_cast<std::int32_t>(index);
}

// Needs only the level's extents and does not look at the cell table. Column 3 of row 2 on a level
// of 10 columns is cell 13.
std::int16_t QVCurrentPosition(std::int16_t column, std::int16_t row, std::int16_t level) {
    const DungeonLevel* l = LevelOf(Maze().dungeon, column, row, level);
    if (!l) return 0;
    // Within 1..rows x columns, which the reader keeps within an Integer.
    return static_cast<std::int16_t>(column + (row - 1) * l->columns);
}

std::int16_t GetCellGroup(std::int16_t column, std::int16_t row, std::int16_t level) {
    const std::int32_t index = QVCurrentDataPosition(column, row, level);
    // Without a cell, the active character's MazeLevel decides the answer, not the level passed
    // in. The 0 returned in the dungeon is also the id of the first group, so a caller cannot tell
    // the two apart by the result.
    if (index == 0) return Party().Member(Party().ActiveCharacter).MazeLevel == 0 ? -1 : 0;
    return Maze().dungeon.cells[static_cast<std::size_t>(index)].words[WordGroup];
}

// Each facing adds a quarter turn. Facing 1 and values outside 1 to 4 share the default, so an
// unknown facing counts as north.
float QVGetVXVDirectionFromQV(std::int16_t facing) {
    switch (facing) {
    case 2:
        return 0.25f;
    case 3:
        return 0.5f;
    case 4:
        return 0.75f;
    default:
        return 0.0f;
    }
}

// The rows and columns in d.levels must be set before this call. Levels of 10 x 10 and 5 x 4 cells
// get first cells 1 and 101, and the table ends up with 121 entries, the unused entry 0 included.
void LayOutDungeonCells(DungeonTables& d) {
    const auto levels = static_cast<std::size_t>(d.header.levelCount < 0 ? 0 : d.header.levelCount);
    d.levels.resize(levels + 1);
    d.levelFirstCell.assign(levels + 1, 0);
    std::size_t next = 1;
    for (std::size_t n = 1; n <= levels; ++n) {
        d.levelFirstCell[n] = static_cast<std::int32_t>(next);
        next += static_cast<std::size_t>(LevelCells(d.levels[n], nullptr));
    }
    // Existing cells keep their index, not their position: after a change of a level's extents the
    // old contents belong to other squares.
    d.cells.resize(next);
}

std::vector<std::uint8_t> DungeonFileData(const DungeonTables& d) {
    const DungeonHeader& h = d.header;
    if (h.levelCount < 0 || d.levels.size() <= static_cast<std::size_t>(h.levelCount) ||
        d.levelFirstCell.size() <= static_cast<std::size_t>(h.levelCount))
        throw DataError(std::string(kDungeonFileName) + ": the level tables do not hold " +
                        std::to_string(h.levelCount) + " levels");
    // Groups count from 0 and need groupCount entries, while levels count from 1 and need
    // levelCount + 1; hence the different comparisons. Longer tables are accepted and the surplus
    // is not written.
    if (h.groupCount < 0 || d.groupDefinitions.size() < static_cast<std::size_t>(h.groupCount) ||
        d.groupValues.size() < static_cast<std::size_t>(h.groupCount))
        throw DataError(std::string(kDungeonFileName) + ": the group tables do not hold " +
                        std::to_string(h.groupCount) + " groups");

    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    WriteVersionText(w);
    // Transfer takes a changeable record because one field list serves both directions, so const
    // records are copied before they are written, here and in the loops below.
    DungeonHeader header = h;
    Transfer(w, header);
    for (int n = 0; n < h.levelCount; ++n)
        w.Long(0); // patched once the level's place is known
    // With two levels, 16 bytes of version and header and 8 of offsets come first, so the first
    // level begins at data offset 24 and 25 is stored for it. The parser takes the 1 off again.
    for (std::size_t n = 1; n <= static_cast<std::size_t>(h.levelCount); ++n) {
        // Counted from byte 13 as 1: the level starts at file position 12 + offset.
        PatchLong(data, kOffsetTable + 4 * (n - 1), static_cast<std::int32_t>(data.size() + 1));
        DungeonLevel level = d.levels[n];
        Transfer(w, level);
        const auto first = static_cast<std::size_t>(d.levelFirstCell[n]);
        const auto count = static_cast<std::size_t>(LevelCells(level, nullptr));
        // The sign is tested on the original value because the cast above turns a negative first
        // cell into a huge number, which could wrap around in the sum.
        if (d.levelFirstCell[n] < 0 || first + count > d.cells.size())
            throw DataError(std::string(kDungeonFileName) + ": the cell table does not hold level " +
                            std::to_string(n));
        for (std::size_t i = 0; i < count; ++i) {
            DungeonCell cell = d.cells[first + i];
            Transfer(w, cell);
        }
    }
    // The groups have no offset of their own in the file; they must follow the last level's cells
    // directly, as the parser looks for them there.
    for (std::size_t g = 0; g < static_cast<std::size_t>(h.groupCount); ++g) {
        GroupDefinition def = d.groupDefinitions[g];
        Transfer(w, def);
        w.Integer(d.groupValues[g]);
    }
    return data;
}

void ParseDungeonFileData(std::span<const std::uint8_t> data, DungeonTables& out) {
    DungeonTables d;
    RecordReader r = ReaderAfterVersionText(data, kDungeonFileName, "header");
    Transfer(r, d.header);
    const std::int32_t levels = d.header.levelCount;
    // Each level has a 4-byte offset entry, so the bytes left bound the level count before any
    // table is sized by it.
    r.CheckCount(levels, static_cast<std::int64_t>(r.remaining() / 4), "level count");
    // A zero count cannot be sized: there is always at least one group (id 0).
    if (d.header.groupCount < 1)
        r.Fail("group count " + std::to_string(d.header.groupCount) + " is out of range");

    d.levels.resize(static_cast<std::size_t>(levels) + 1);
    d.levelFirstCell.assign(static_cast<std::size_t>(levels) + 1, 0);
    d.cells.resize(1);
    // Stays the start of the groups when there are no levels.
    std::size_t next = kOffsetTable + 4 * static_cast<std::size_t>(levels); // after the offset table
    for (std::int32_t n = 1; n <= levels; ++n) {
        // Every offset entry gets its own reader, as the level blocks are read through other
        // readers in between.
        RecordReader at = MazeDataReader(data, kOffsetTable + 4 * static_cast<std::size_t>(n - 1),
                                         kDungeonFileName, "offset of level " + std::to_string(n));
        std::int32_t offset = 0;
        at.Long(offset);
        if (offset < 1 || static_cast<std::size_t>(offset) > data.size())
            at.Fail("level offset " + std::to_string(offset) + " lies outside the file");
        RecordReader lr = MazeDataReader(data, static_cast<std::size_t>(offset) - 1, kDungeonFileName,
                                         "level " + std::to_string(n));
        DungeonLevel& level = d.levels[static_cast<std::size_t>(n)];
        Transfer(lr, level);
        const std::int32_t cells = LevelCells(level, &lr);
        lr.CheckCount(cells, static_cast<std::int64_t>(lr.remaining() / kDungeonCellSize), "cell count");
        // Raises the header's largest extents where the file understates them, so that they are at
        // least those of any level; larger values in the file are kept.
        if (level.columns > d.header.largestColumns) d.header.largestColumns = level.columns;
        if (level.rows > d.header.largestRows) d.header.largestRows = level.rows;
        // levelFirstCell and the index returned by QVCurrentDataPosition are 32-bit, which limits
        // the whole table and not just one level.
        if (d.cells.size() + static_cast<std::size_t>(cells) > static_cast<std::size_t>(INT32_MAX))
            lr.Fail("the cell table is too large");
        // Taken before the level's cells are appended, so it is the index of the first of them;
        // entry 0 already exists, which makes level 1 start at 1.
        d.levelFirstCell[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(d.cells.size());
        d.cells.reserve(d.cells.size() + static_cast<std::size_t>(cells));
        for (std::int32_t i = 0; i < cells; ++i) {
            lr.SetRecord("level " + std::to_string(n) + " cell " + std::to_string(i + 1));
            Transfer(lr, d.cells.emplace_back());
        }
        // Overwritten by each level, so it ends up behind the level with the highest number. A
        // single level of 2 x 3 cells starts at data offset 20 and takes 186 + 6 x 17 = 288 bytes,
        // giving 308.
        next = static_cast<std::size_t>(offset) - 1 + lr.offset();
    }
    // The groups follow the last level's cells.
    RecordReader gr = MazeDataReader(data, next, kDungeonFileName, "group definitions");
    gr.CheckCount(d.header.groupCount, static_cast<std::int64_t>(gr.remaining() / kGroupEntrySize),
                  "group count");
    const auto groups = static_cast<std::size_t>(d.header.groupCount);
    d.groupDefinitions.resize(groups);
    d.groupValues.resize(groups);
    for (std::size_t g = 0; g < groups; ++g) {
        gr.SetRecord("group " + std::to_string(g));
        Transfer(gr, d.groupDefinitions[g]);
        gr.Integer(d.groupValues[g]);
    }
    // The group cells come from their own file; keep what was read of it.
    d.groupCellIndex = std::move(out.groupCellIndex);
    d.groupCells = std::move(out.groupCells);
    // Everything that can fail lies before the moves, so damaged data leaves the caller's tables
    // as they were, the group cells included.
    out = std::move(d);
}

// Writes one offset and one list per entry of groupCellIndex. The parser counts groups by the
// dungeon file's header, so the two numbers must agree for the file to be read back.
std::vector<std::uint8_t> DungeonGroupFileData(const DungeonTables& d) {
    const std::size_t groups = d.groupCellIndex.size();
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    WriteVersionText(w);
    DungeonHeader header = d.header;
    Transfer(w, header);
    for (std::size_t g = 0; g < groups; ++g)
        w.Long(0);
    for (std::size_t g = 0; g < groups; ++g) {
        const GroupCellRange& range = d.groupCellIndex[g];
        // Added as unsigned sizes, because first + count could overflow a 32-bit signed sum.
        if (range.first < 0 || range.count < 0 ||
            static_cast<std::size_t>(range.first) + static_cast<std::size_t>(range.count) >
                d.groupCells.size())
            throw DataError(std::string(kDungeonGroupFileName) + ": group " + std::to_string(g) +
                            " names cells the table does not hold");
        // An empty group gets an offset too, leading to a count of 0.
        PatchLong(data, kOffsetTable + 4 * g, static_cast<std::int32_t>(data.size() + 1));
        w.Integer(range.count);
        for (std::int16_t i = 0; i < range.count; ++i) {
            GroupCellEntry e = d.groupCells[static_cast<std::size_t>(range.first + i)];
            Transfer(w, e);
        }
    }
    return data;
}

void ParseDungeonGroupFileData(std::span<const std::uint8_t> data, DungeonTables& d) {
    RecordReader r = ReaderAfterVersionText(data, kDungeonGroupFileName, "header");
    DungeonHeader ignored;
    // Read only to move past it; the group count comes from the dungeon header in d.
    Transfer(r, ignored);
    const std::int32_t groups = d.header.groupCount < 0 ? 0 : d.header.groupCount;
    r.CheckCount(groups, static_cast<std::int64_t>(r.remaining() / 4), "group count of the dungeon");
    // Entries start as first 0 and count 0, so a group skipped below has an empty list.
    std::vector<GroupCellRange> index(static_cast<std::size_t>(groups));
    std::vector<GroupCellEntry> cells;
    for (std::int32_t g = 0; g < groups; ++g) {
        RecordReader at = MazeDataReader(data, kOffsetTable + 4 * static_cast<std::size_t>(g),
                                         kDungeonGroupFileName, "offset of group " + std::to_string(g));
        std::int32_t offset = 0;
        at.Long(offset);
        // An offset before the data (or past it) names no list: the group keeps no cells.
        if (offset < 1 || static_cast<std::size_t>(offset) > data.size()) continue;
        RecordReader gr = MazeDataReader(data, static_cast<std::size_t>(offset) - 1, kDungeonGroupFileName,
                                         "cells of group " + std::to_string(g));
        std::int16_t count = 0;
        gr.Integer(count);
        gr.CheckCount(count, static_cast<std::int64_t>(gr.remaining() / kGroupCellEntrySize),
                      "group cell count");
        // Recorded before the cells are appended: lists of 3 and 2 cells become the ranges 0, 3
        // and 3, 2.
        index[static_cast<std::size_t>(g)] = GroupCellRange{static_cast<std::int32_t>(cells.size()), count};
        for (std::int16_t i = 0; i < count; ++i)
            Transfer(gr, cells.emplace_back());
    }
    // Replaced together and only after the last read, since the ranges are indexes into the cells.
    d.groupCellIndex = std::move(index);
    d.groupCells = std::move(cells);
}

std::int16_t QVReadDungeonFile() {
    return RunReported(StandardErrorText("QVMazeModule", "QVReadDungeonFile"), std::int16_t{-2}, [] {
        const std::string path = MazeFilePath(kDungeonFileName);
        // A missing file gets its own message and -1, so the caller can tell it from a damaged
        // one.
        if (!vb::FileExists(path)) {
            qvMessageBox("Error!  Main Dungeon File '" + path + "' not found!  Aborting!", 48,
                         "Load Dungeon");
            return std::int16_t{-1};
        }
        const std::int32_t owner = MazeOwnerValue();
        // The tables change only once the whole file has been read.
        return static_cast<std::int16_t>(ReadSecuredFile(
            path, [](std::span<const std::uint8_t> data) { ParseDungeonFileData(data, Maze().dungeon); },
            SealKey{owner, owner}));
    });
}

std::int16_t QVWriteDungeonFile(DungeonTables& tables, const std::string& folder, bool singlePlayer,
                                bool skipObjectIndex) {
    // The states are fetched inside the build step, so an error there is reported like a failed
    // write. They are stored in the caller's tables, which is why these are not const, and stay
    // there even if the write then fails.
    const std::int16_t written = WriteMazeFile(
        kDungeonFileName, folder, StandardErrorText("QVMazeModule", "QVWriteDungeonFile"),
        [&] {
            TakeCellStatesFromView(tables);
            return DungeonFileData(tables);
        },
        SealKey{0, MazeOwnerValue()});
    if (written != 0 || skipObjectIndex) return written;
    // The dungeon and its object index are saved together: a failed index save fails the save.
    return SaveMazeObjectIndexData(true, folder, singlePlayer);
}

std::int16_t qvReadDungeonGroupFile() {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvReadDungeonGroupFile"), std::int16_t{-2}, [] {
        const int result =
            ReadSecuredFile(MazeFilePath(kDungeonGroupFileName), [](std::span<const std::uint8_t> data) {
                ParseDungeonGroupFileData(data, Maze().dungeon);
            });
        // Folds every failure into -2, so a file that was read but not sealed again also counts as
        // failed here.
        return static_cast<std::int16_t>(result == 0 ? 0 : -2);
    });
}

std::int16_t WriteDungeonGroupFile(const DungeonTables& tables, const std::string& folder) {
    return WriteMazeFile(kDungeonGroupFileName, folder,
                         StandardErrorText("modVEXMORRecords", "WriteDungeonGroupFile"),
                         [&] { return DungeonGroupFileData(tables); });
}

} // namespace vx
