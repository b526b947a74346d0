/*
 * Reads and writes the 16-bit value at the start of fixed-length records in one binary file. The
 * open file's number lives in Movement(), where 0 means closed. GetAutomapRecord and
 * PutAutomapRecord need the file open and raise otherwise, while ReadAutomapLevel opens it on
 * demand and turns failures into 0.
 */
#include "client/maze/automap_file.hpp"

#include <filesystem>

#include "client/maze/maze_files.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

std::int64_t RecordPosition(int record) {
    // Records and file positions both count from 1: record 2 starts at (2 - 1) * 18 + 1 = 19.
    return std::int64_t{record - 1} * kAutomapRecordLength + 1;
}

int OpenNumber() {
    const int fn = Movement().AutomapFileNumber;
    if (fn == 0 || !vb::IsFileOpen(fn)) vb::Raise(vb::ErrBadFileNumber);
    return fn;
}

} // namespace

std::int16_t mazOpenAutomapFile() {
    auto& state = Movement();
    if (state.AutomapFileNumber != 0) return -1;
    try {
        const std::string path = MazeFilePath(kAutomapFileName);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return 0;
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        state.AutomapFileNumber = fn;
        return -1;
    } catch (const std::exception&) {
        return 0;
    }
}

void CloseAutomapFile() {
    auto& state = Movement();
    if (state.AutomapFileNumber != 0 && vb::IsFileOpen(state.AutomapFileNumber))
        vb::CloseFile(state.AutomapFileNumber);
    // Cleared even when the file was already closed elsewhere, so that the next open starts
    // afresh.
    state.AutomapFileNumber = 0;
}

std::int16_t GetAutomapRecord(int record) {
    const int fn = OpenNumber();
    // The value takes two bytes, so record 2 needs positions 19 and 20, a file of at least 20
    // bytes.
    if (vb::Lof(fn) < RecordPosition(record) + 1) vb::Raise(vb::ErrInputPastEnd);
    return vb::GetInteger(fn, RecordPosition(record));
}

void PutAutomapRecord(int record, std::int16_t value) {
    vb::PutInteger(OpenNumber(), RecordPosition(record), value);
}

std::int16_t ReadAutomapLevel(int record) {
    try {
        if (mazOpenAutomapFile() == 0) return 0;
        return GetAutomapRecord(record);
    } catch (const std::exception&) {
        return 0;
    }
}

std::int16_t DeepestLevelReached() {
    return ReadAutomapLevel(kAutomapFirstArrival);
}

} // namespace vx
