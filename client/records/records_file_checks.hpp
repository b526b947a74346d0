// The records files checked whole against what they hold (every count, index position and
// record inside the file), so a start and the screens that show them can tell a damaged file
// from an empty one and say so.
#pragma once

#include <string>

namespace vx {

// Why the records file `name` of the current system cannot be read as it stands; empty when
// it can, when it is missing (it reads as empty) or when it is not a records file. The news
// and its index are judged together: one cannot be read without the other.
std::string RecordsFileProblem(const std::string& name);

// What the news list shows when the news cannot be read.
inline constexpr const char* kNewsDamagedText = "<The news file is damaged and cannot be read.>";

} // namespace vx
