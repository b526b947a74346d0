// The guild library's text about a recorded monster or item kind: what the library entry
// tells (how much is known, how many were met or found, who recorded it first, where and
// when it was last met) and as much of the kind's own data as the entry's knowledge reveals.
#pragma once

#include <optional>
#include <string>

namespace vx {

// qvGetLibraryString: kind 0 monsters, 1 items (any other: empty). Without `listPosition`
// the entry is the library table's at `index`; with it (the library window while
// connected) the entry is the server's answer at `listPosition` and the kind looked up is
// that of the answer's entry at `index`. Empty, with a report, when a kind, source monster
// or spell is in no table.
std::string qvGetLibraryString(int index, int kind, std::optional<int> listPosition = std::nullopt);

} // namespace vx
