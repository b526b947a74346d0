// The sketch manager's side of the custom sketch file: the whole list read at once, a new
// record made from a chosen bitmap, a sketch taken out, and the list written back. The
// bytes are the ones WriteSketchFile gives; a longer former file keeps its tail behind them
// (nobody reads it), and the new content replaces the old file whole through a temporary file.
#pragma once

#include "client/presentation/character_sketches.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

struct SketchList {
    std::vector<SketchRecord> Sketches; // sketch 1 first
    bool Found = false;                 // the file exists
    std::string Problem;                // why a record could not be read; empty when all were
};

// Every sketch of the file's bytes, in order; a count of 0 or less gives none. A record that
// cannot be read stops the list there, with the reason in Problem.
SketchList ReadSketchList(std::span<const std::uint8_t> file);
// The sketch file on disk, read with ReadSketchList; no file gives an empty list.
SketchList LoadSketchFile();

// The record the manager stores: path and description cut to 255 characters and padded with
// blanks, the spare text zero bytes.
SketchRecord MakeSketchRecord(const std::string& picturePath, const std::string& description);
// Takes sketch `index` (0-based) out, moving the later ones down; false for any other index.
bool RemoveSketchAt(std::vector<SketchRecord>& sketches, int index);

// The new file's bytes written over `previous`: WriteSketchFile's bytes, then whatever of
// `previous` lies beyond them.
std::vector<std::uint8_t> SketchFileOver(std::span<const std::uint8_t> previous,
                                         const std::vector<SketchRecord>& sketches);
// Creates the Sketches folder when needed and replaces the file with SketchFileOver of its
// current bytes. Raises a run-time error when the file cannot be written.
void SaveSketchFile(const std::vector<SketchRecord>& sketches);

// The Sketches folder under the System folder, with its trailing separator.
std::string SketchFolder();

} // namespace vx
