// Notes on automap squares: two plain files of the game system, the texts and an index that
// finds each text by square (level, x, z, all 0-based), and an "ANNO" object on the square so
// the automap shows it. Reading takes the last note of a square; deleting removes all of them
// from the index; each file is written beside its name and renamed over it, so a crash
// never loses a note.
#pragma once

#include "client/screens/main/annotation_files.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

inline constexpr const char* kAnnotationObjectId = "ANNO";

struct AnnotationCell {
    std::int32_t x = 0, level = 0, z = 0;
};

// ---- the files (paths from the game system's folder) -------------------------------------
// The square's last note, "" when none or the index file is missing. A damaged file raises
// an error naming it.
std::string ReadAnnotation(const AnnotationCell& cell);
// Appends the text and its index entry.
void AppendAnnotation(const AnnotationCell& cell, const std::string& text);
// Removes every note of the square from both files; with no note left both files go.
void RemoveAnnotations(const AnnotationCell& cell);

// ---- the commands of the automap's popup menu (on AutomapMenuCell) -------------------------
// Asks for a text (with `edit`, offering and then replacing the old note) and stores it with
// the first member's name. True when a note was stored.
bool modWriteAnnotation(bool edit);
// The square's note; with `show` also in a message box.
std::string modGetAnnotation(bool show);
// Removes the square's notes and its annotation object, asking first unless `skipQuestion`.
bool modDeleteAnnotation(bool skipQuestion);

} // namespace vx::screens
