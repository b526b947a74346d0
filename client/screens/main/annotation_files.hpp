// The two automap annotation files as bytes: the index (a count, then 12-byte entries that
// place each note by square) and the texts (a count, then the texts one after another, one
// byte a character). Reading checks every count, position and length against the bytes
// there; writing gives back the bytes reading takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx::screens {

inline constexpr const char* kAnnotationTextFile = "VEXMORAutomapAnnotations.VXD";
inline constexpr const char* kAnnotationIndexFile = "VEXMORAutomapAnnotationsIndex.VXD";

// One index entry (12 bytes on file); `position` is the 1-based byte of the text.
struct AnnotationIndexEntry {
    std::int16_t level = 0, x = 0, z = 0;
    std::int32_t position = 0;
    std::int16_t length = 0;
    bool operator==(const AnnotationIndexEntry&) const = default;
};
inline constexpr std::size_t kAnnotationEntrySize = 12;
inline constexpr std::size_t kAnnotationCountSize = 2;

struct AnnotationFiles {
    std::vector<AnnotationIndexEntry> entries;
    std::vector<std::uint8_t> texts; // the text file whole
};

// The files from their bytes; a damaged one raises an error naming it and what is wrong.
AnnotationFiles ParseAnnotationFiles(std::span<const std::uint8_t> index, std::vector<std::uint8_t> texts);
// The text of an entry of files that were read (its bytes are checked to be there).
std::string AnnotationText(const AnnotationFiles& files, const AnnotationIndexEntry& entry);
// The index file's bytes; the entry count is put in front of the texts as well.
std::vector<std::uint8_t> BuildAnnotationIndex(AnnotationFiles& files);

} // namespace vx::screens
