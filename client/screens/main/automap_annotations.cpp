/*
 * Keeps the player's notes on automap squares in step between two files and the maze. Each
 * operation reads the files afresh, changes the entries in memory and writes both back, so no note
 * data is held between calls. The menu commands take their square from the view bridge's
 * AutomapMenuCell, change the files first and then add or remove the marker object in the maze and
 * its view. An edit is a delete followed by an append. Cells count from 0, while the maze object
 * calls and the texts shown to the player count from 1.
 */
#include "client/screens/main/automap_annotations.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx::screens {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string PathOf(const char* name) {
    return sysGetFileName(name);
}

// False means the file could not be opened, and `bytes` is then left as it was.
bool ReadWhole(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Both files as they are; missing files read as no notes.
AnnotationFiles ReadFiles() {
    Bytes index;
    if (!ReadWhole(PathOf(kAnnotationIndexFile), index)) return {};
    Bytes texts;
    // The result is not needed: a missing text file leaves `texts` empty, and the parser then
    // raises an error for the first entry, if the index has one.
    ReadWhole(PathOf(kAnnotationTextFile), texts);
    return ParseAnnotationFiles(index, std::move(texts));
}

bool Matches(const AnnotationIndexEntry& e, const AnnotationCell& cell) {
    return e.level == cell.level && e.x == cell.x && e.z == cell.z;
}

// Writes the file beside its final name and renames it over, so the old file stays whole
// until the new one is.
void WriteAtomically(const std::string& path, const Bytes& bytes) {
    const std::string temporary = path + ".new";
    {
        // The inner scope closes the stream before the rename, which can fail on Windows while the
        // file is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) vb::Raise(vb::ErrDeviceIo, "Cannot write " + temporary);
    }
    // With an error_code the rename does not throw, so a failure can be raised as a runtime error
    // that names the path.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) vb::Raise(vb::ErrPathFileAccess, "Cannot replace " + path + ": " + error.message());
}

// Texts keep their places: a delete only drops index entries, so the index on disk, old or
// new, always points at the texts it was written for, whichever file a crash left behind.
void WriteFiles(AnnotationFiles& files) {
    const Bytes index = BuildAnnotationIndex(files);
    // The texts first: an index is never on disk before the texts it points at.
    WriteAtomically(PathOf(kAnnotationTextFile), files.texts);
    WriteAtomically(PathOf(kAnnotationIndexFile), index);
}

std::int16_t Int16(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

AnnotationCell MenuCell() {
    const auto& cell = ViewBridge().AutomapMenuCell;
    return AnnotationCell{cell.x, cell.level, cell.z};
}

// Puts the marker in two places, the maze's object pool and the maze view, and then links them by
// storing the view handle in the pool entry. RemoveAnnotationObject needs that handle to take the
// marker out of the view again.
void AddAnnotationObject(const AnnotationCell& cell) {
    const std::int16_t kind = GetObjectKindFromStringID(kAnnotationObjectId);
    // The order here is x, z, level, each one higher than in the cell: x 4, level 0, z 9 becomes
    // 5, 10, 1.
    const std::int16_t position =
        QVCurrentPosition(Int16(cell.x + 1), Int16(cell.z + 1), Int16(cell.level + 1));
    MazeObject object;
    object.kind = kind;
    const std::int32_t pool = AddObject(Int16(cell.level + 1), object, position);
    const auto& handles = Maze().objectKinds.defHandles;
    // A kind outside the table gives definition 0. A negative kind also ends up here, because the
    // cast makes it larger than any table size.
    const std::int32_t definition =
        static_cast<std::size_t>(kind) < handles.size() ? handles[static_cast<std::size_t>(kind)] : 0;
    const std::int32_t handle =
        AddMazeViewObject(vxv::Location{static_cast<float>(cell.x), static_cast<float>(cell.level),
                                        static_cast<float>(cell.z), 0, 0, 0},
                          definition);
    auto& objects = Maze().playSet.objects;
    if (pool > 0 && static_cast<std::size_t>(pool) < objects.size())
        objects[static_cast<std::size_t>(pool)].handle = handle;
}

void RemoveAnnotationObject(const AnnotationCell& cell) {
    const std::int16_t level = Int16(cell.level + 1);
    const std::int16_t position = QVCurrentPosition(Int16(cell.x + 1), Int16(cell.z + 1), level);
    std::vector<MazeObject> objects;
    std::vector<std::int32_t> ids;
    if (GetObjects(level, objects, ids, position) <= 0) return;
    // `found` is an index into the list just fetched for this square, and RemoveObject is given
    // the same index. The handle is copied out before the removal. A negative handle leaves the
    // object alone; 0 removes it from the maze with nothing to take out of the view.
    const std::int16_t found = QVCheckForObject(GetObjectKindFromStringID(kAnnotationObjectId), objects);
    if (found < 0) return;
    const std::int32_t handle = objects[static_cast<std::size_t>(found)].handle;
    if (handle < 0) return;
    RemoveObject(level, found, position);
    if (handle != 0) RemoveMazeViewObject(handle);
}

void ReportAt(const std::exception& error, const char* procedure) {
    ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in frmMain:" + procedure + "!");
}

} // namespace

// The loop runs on after a match, so a later entry replaces an earlier one. AppendAnnotation adds
// at the end, which makes the last match the newest note.
std::string ReadAnnotation(const AnnotationCell& cell) {
    const AnnotationFiles files = ReadFiles();
    std::string result;
    for (const auto& e : files.entries)
        if (Matches(e, cell)) result = AnnotationText(files, e);
    return result;
}

void AppendAnnotation(const AnnotationCell& cell, const std::string& text) {
    // The length field is a signed 16-bit number, so 32767 bytes is the limit. The test comes
    // before any file is read or written.
    if (text.size() > 0x7FFF) vb::Raise(vb::ErrOverflow);
    AnnotationFiles files = ReadFiles();
    AnnotationIndexEntry e;
    e.level = Int16(cell.level);
    e.x = Int16(cell.x);
    e.z = Int16(cell.z);
    // Reserves the two count bytes that BuildAnnotationIndex fills in. Without them the first text
    // would start at position 1, which the parser rejects as below 3.
    if (files.texts.size() < 2) files.texts.assign(2, 0);
    // Positions count from 1: with only the count present (2 bytes) the first text gets 3, and
    // after a text of 5 bytes the next one gets 8.
    e.position = static_cast<std::int32_t>(files.texts.size() + 1);
    e.length = static_cast<std::int16_t>(text.size());
    files.texts.insert(files.texts.end(), text.begin(), text.end());
    files.entries.push_back(e);
    WriteFiles(files);
}

void RemoveAnnotations(const AnnotationCell& cell) {
    AnnotationFiles files = ReadFiles();
    std::erase_if(files.entries, [&](const AnnotationIndexEntry& e) { return Matches(e, cell); });
    // While other notes remain, the removed text's bytes stay in the text file, so the other
    // entries' positions still hold. Only when the last entry goes are both files deleted.
    if (!files.entries.empty()) {
        WriteFiles(files);
        return;
    }
    // The index goes first: texts without an index are never read.
    std::error_code ignored;
    std::filesystem::remove(PathOf(kAnnotationIndexFile), ignored);
    std::filesystem::remove(PathOf(kAnnotationTextFile), ignored);
}

bool modWriteAnnotation(bool edit) {
    if (!MazeViewStarted()) return false;
    bool stored = false;
    RetryOrReport("frmMain", "modWriteAnnotation", [&] {
        const std::string old = edit ? modGetAnnotation(false) : std::string();
        const std::string answer = qvInputBox("What do you wish to write?", "Annotate Automap", old, "");
        // An empty answer ends the command before anything is deleted, so an edit given up here
        // keeps the old note.
        if (answer.empty()) return;
        if (edit) modDeleteAnnotation(true);
        const AnnotationCell cell = MenuCell();
        AppendAnnotation(cell, answer + " -- " + vb::RTrim(Party().Member(0).Name));
        // Comes after the files are written: if the append raises an error, no marker is added for
        // a note that was not stored.
        AddAnnotationObject(cell);
        stored = true;
    });
    return stored;
}

// An error is reported and then gives "", so a caller cannot tell a failed read from a square
// without a note.
std::string modGetAnnotation(bool show) {
    try {
        const AnnotationCell cell = MenuCell();
        const std::string note = ReadAnnotation(cell);
        if (show)
            qvMessageBox(note, 64,
                         "Annotation at " + std::to_string(cell.x + 1) + "," + std::to_string(cell.z + 1) +
                             "," + std::to_string(cell.level + 1));
        return note;
    } catch (const std::exception& error) {
        ReportAt(error, "modShowAnnotations");
    }
    return {};
}

// With the question, a square without a note returns false at once, and so does an answer of 7.
// Without the question the removal runs even if no note was found. The files are changed before
// the marker, so an error while writing them leaves the marker standing.
bool modDeleteAnnotation(bool skipQuestion) {
    try {
        const std::string note = modGetAnnotation(false);
        if (!skipQuestion) {
            if (note.empty()) return false;
            const std::string question = "Do you wish to delete this annotation?:\r\r\"" + note + "\"";
            if (qvMessageBox(question, 36, "Delete Annotation") == 7) return false;
        }
        const AnnotationCell cell = MenuCell();
        RemoveAnnotations(cell);
        RemoveAnnotationObject(cell);
        return true;
    } catch (const std::exception& error) {
        ReportAt(error, "modDeleteAnnotations");
    }
    return false;
}

} // namespace vx::screens
