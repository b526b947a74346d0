// The object kinds file and the two files of the maze object index.
#include "client/data/secured_io.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"

namespace vx {

namespace {

// The single zero record for an empty table matches the count of 1 that MazeObjectIndexData writes
// for it, so count and records agree.
template <class Record> void WriteTable(RecordWriter& w, const std::vector<Record>& table) {
    if (table.empty()) {
        Record zero{}; // entry 0 is always present
        Transfer(w, zero);
    }
    for (Record record : table)
        Transfer(w, record);
}

// The caller has to check count first: all records are allocated before one is read, and a
// negative count would turn into a huge size.
template <class Record>
void ReadTable(RecordReader& r, std::int32_t count, std::vector<Record>& table, const char* name) {
    table.assign(static_cast<std::size_t>(count), Record{});
    for (std::size_t i = 0; i < table.size(); ++i) {
        r.SetRecord(std::string(name) + " " + std::to_string(i));
        Transfer(r, table[i]);
    }
}

[[noreturn]] void Damaged(const std::string& file, const std::string& what) {
    throw DataError(file + ": " + what);
}

// Every link of a list table names an entry of its pool, a node of its table or a cell head.
void CheckLinks(const std::string& file, const char* name, const std::vector<ListNode>& links,
                std::size_t poolSize, std::size_t headCount) {
    // Node 0 is skipped because it belongs to no list. A next of 0 ends a list and passes the
    // range test.
    for (std::size_t i = 1; i < links.size(); ++i) {
        const ListNode& n = links[i];
        const bool entryOk = n.entry >= 0 && static_cast<std::size_t>(n.entry) < poolSize;
        const bool nextOk = n.next >= 0 && static_cast<std::size_t>(n.next) < links.size();
        // A previous of 1 or more is a node; 0 or less is the negated index of the cell head that
        // starts the list, so -5 means head 5. Widening to 64 bits first keeps the negation of the
        // lowest 32-bit value from overflowing.
        const bool previousOk = n.previous >= 1
                                    ? static_cast<std::size_t>(n.previous) < links.size()
                                    : static_cast<std::size_t>(-std::int64_t{n.previous}) < headCount;
        if (!entryOk || !nextOk || !previousOk)
            Damaged(file, std::string(name) + " node " + std::to_string(i) + " links outside its tables");
    }
}

void CheckSet(const std::string& file, const MazeObjectSet& set) {
    for (std::size_t i = 0; i < set.levelHeads.size(); ++i) {
        const LevelHead& l = set.levelHeads[i];
        // A firstHead equal to the number of cell heads passes, as in a set whose levels have no
        // cells: zero heads and a firstHead of 0.
        if (l.cellCount < 0 || l.firstHead < 0 ||
            static_cast<std::size_t>(l.firstHead) > set.cellHeads.size())
            Damaged(file, "level head " + std::to_string(i) + " lies outside the cell heads");
    }
    // A first node of 0 marks an empty list and is within range because both link tables hold at
    // least node 0.
    for (std::size_t i = 0; i < set.cellHeads.size(); ++i) {
        const CellHead& h = set.cellHeads[i];
        const bool ok = h.objectCount >= 0 && h.modifierCount >= 0 && h.firstObject >= 0 &&
                        h.firstModifier >= 0 &&
                        static_cast<std::size_t>(h.firstObject) < set.objectLinks.size() &&
                        static_cast<std::size_t>(h.firstModifier) < set.modifierLinks.size();
        if (!ok) Damaged(file, "cell head " + std::to_string(i) + " is out of range");
    }
    CheckLinks(file, "object link", set.objectLinks, set.objects.size(), set.cellHeads.size());
    CheckLinks(file, "modifier link", set.modifierLinks, set.modifiers.size(), set.cellHeads.size());
}

} // namespace

std::vector<std::uint8_t> ObjectKindFileData(const ObjectKindTables& tables) {
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    WriteVersionText(w);
    // The count goes into the file as a signed 16-bit integer, so 32768 entries would no longer
    // fit.
    if (tables.kinds.size() > 32767) Damaged(kObjectKindFileName, "too many entries to write");
    WriteTextList(w, tables.fileList);
    w.Integer(static_cast<std::int16_t>(tables.kinds.size()));
    for (ObjectKind kind : tables.kinds)
        Transfer(w, kind);
    return data;
}

// Everything is read into a local table set and moved out at the end, so a read that throws leaves
// the caller's tables untouched.
void ParseObjectKindFileData(std::span<const std::uint8_t> data, ObjectKindTables& out) {
    ObjectKindTables t;
    RecordReader r = ReaderAfterVersionText(data, kObjectKindFileName, "file list");
    ReadTextList(r, t.fileList);
    std::int16_t kinds = 0;
    r.SetRecord("object kinds");
    r.Integer(kinds);
    // The limit is the number of whole records the remaining bytes can hold, tested before
    // ReadTable allocates for them.
    r.CheckCount(kinds, static_cast<std::int64_t>(r.remaining() / kObjectKindSize), "object kind count");
    // ObjectKindFileData writes a count of 0 for an empty table; in memory it becomes one blank
    // kind, so index 0 exists.
    if (kinds > 0)
        ReadTable(r, kinds, t.kinds, "object kind");
    else
        t.kinds.assign(1, ObjectKind{});
    // Handles are not part of the file. They start at 0, one for each kind, so both tables share
    // the same index.
    t.defHandles.assign(t.kinds.size(), 0);
    out = std::move(t);
}

std::vector<std::uint8_t> MazeObjectIndexData(const MazeObjectSet& set) {
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    WriteVersionText(w);
    // This order of counts is the file layout: the WriteTable calls below, and the strides and
    // ReadTable calls in ParseMazeObjectIndexData, have to follow it.
    const std::size_t counts[] = {set.objects.size(),   set.levelHeads.size(), set.objectLinks.size(),
                                  set.cellHeads.size(), set.modifiers.size(),  set.modifierLinks.size()};
    for (std::size_t count : counts) {
        if (count > static_cast<std::size_t>(INT32_MAX))
            Damaged(kPlayObjectIndexFileName, "a table is too large to write");
        w.Long(static_cast<std::int32_t>(count == 0 ? 1 : count));
    }
    WriteTable(w, set.objects);
    WriteTable(w, set.levelHeads);
    WriteTable(w, set.objectLinks);
    WriteTable(w, set.cellHeads);
    WriteTable(w, set.modifiers);
    WriteTable(w, set.modifierLinks);
    return data;
}

void ParseMazeObjectIndexData(std::span<const std::uint8_t> data, const std::string& file,
                              MazeObjectSet& out) {
    RecordReader r = ReaderAfterVersionText(data, file, "counts");
    std::int32_t counts[6] = {};
    for (std::int32_t& count : counts)
        r.Long(count);
    const std::size_t strides[6] = {kMazeObjectSize, kLevelHeadSize,    kListNodeSize,
                                    kCellHeadSize,   kCellModifierSize, kListNodeSize};
    std::int64_t left = static_cast<std::int64_t>(r.remaining());
    // What is left shrinks with each accepted table, so the tables are tested together: with 1000
    // bytes left and a first table of 600, the second may take 400 at most.
    for (int i = 0; i < 6; ++i) {
        // Entry 0 is always present; every table must fit in what the file still holds.
        if (counts[i] < 1 ||
            static_cast<std::int64_t>(counts[i]) * static_cast<std::int64_t>(strides[i]) > left)
            r.Fail("table " + std::to_string(i + 1) + " count " + std::to_string(counts[i]) +
                   " is out of range");
        left -= static_cast<std::int64_t>(counts[i]) * static_cast<std::int64_t>(strides[i]);
    }
    MazeObjectSet set;
    ReadTable(r, counts[0], set.objects, "maze object");
    ReadTable(r, counts[1], set.levelHeads, "level head");
    ReadTable(r, counts[2], set.objectLinks, "object link");
    ReadTable(r, counts[3], set.cellHeads, "cell head");
    ReadTable(r, counts[4], set.modifiers, "cell modifier");
    ReadTable(r, counts[5], set.modifierLinks, "modifier link");
    // Links cross from table to table, so they can be checked only once all six are read; a set
    // that fails never reaches the caller.
    CheckSet(file, set);
    out = std::move(set);
}

std::int16_t LoadObjects() {
    ObjectKindTables& tables = Maze().objectKinds;
    // The tables go back to one blank entry before the read, so nothing from an earlier load
    // remains if the file gives no data.
    tables.fileList.assign(1, std::string());
    tables.kinds.assign(1, ObjectKind{});
    tables.defHandles.assign(1, 0);
    return ReadOptionalMazeFile(
        kObjectKindFileName, StandardErrorText("QVObjectModule", "LoadObjects"),
        [&](std::span<const std::uint8_t> data) { ParseObjectKindFileData(data, tables); });
}

std::int16_t LoadMazeObjectIndexData(bool singlePlayer) {
    const char* name = singlePlayer ? kPlayObjectIndexFileName : kBaseObjectIndexFileName;
    // The old set stays in place until a parse succeeds, as the parser replaces it in one move.
    MazeObjectSet& set = singlePlayer ? Maze().playSet : Maze().baseSet;
    return ReadOptionalMazeFile(
        name, StandardErrorText("QVObjectModule", "LoadMazeObjectIndexData"),
        [&](std::span<const std::uint8_t> data) { ParseMazeObjectIndexData(data, name, set); });
}

std::int16_t SaveMazeObjectIndexData(bool progress, const std::string& folder, bool singlePlayer) {
    // A connected client writes nothing and gets -1 before a message or window appears.
    if (Flags().Connected) return -1;
    MultiplayerWindowView().AddMessage("*** Saving Single-player game data! ***");
    const char* name = singlePlayer ? kPlayObjectIndexFileName : kBaseObjectIndexFileName;
    const MazeObjectSet& set = singlePlayer ? Maze().playSet : Maze().baseSet;
    if (progress) {
        LoadingWindow().SetCaption("Saving");
        LoadingWindow().SetInfo("Saving Game Object Data...", 6);
    }
    const std::int16_t result =
        WriteMazeFile(name, folder, StandardErrorText("QVObjectModule", "SaveMazeObjectIndexData"), [&] {
            std::vector<std::uint8_t> data = MazeObjectIndexData(set);
            if (progress)
                for (int i = 0; i < 6; ++i)
                    LoadingWindow().AdvanceStep();
            return data;
        });
    if (progress) LoadingWindow().Unload();
    return result;
}

std::int16_t WriteObjectKindFile(const ObjectKindTables& tables, const std::string& folder) {
    return WriteMazeFile(kObjectKindFileName, folder,
                         StandardErrorText("QVObjectModule", "WriteObjectKindFile"),
                         [&] { return ObjectKindFileData(tables); });
}

} // namespace vx
