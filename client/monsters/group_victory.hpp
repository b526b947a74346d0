// What a beaten group leaves behind: its leading kind's victory text, the story step it
// completes and, in single play, the bounty it posts. On the server the text goes to the
// players standing in the group instead of the screen, and no bounty is posted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// Shows, records and posts the victory text, story step and bounty of the kind of the
// group's first sub-group, when the party killed at least one of it. True when the kind
// was looked at; false for a first sub-group without a kind or after a reported error.
// On the server `reporter` is the connection that reported the last kill: the news entries
// that tell its deed name it. A first sub-group of kind row 0 activates nothing there.
bool monCheckGroupActivates(int group, std::optional<std::int32_t> reporter = std::nullopt);

} // namespace vx
