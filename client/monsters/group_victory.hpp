// What a beaten group leaves behind in single play: its leading kind's victory text, the
// story step it completes and the bounty it posts.
#pragma once

namespace vx {

// Shows, records and posts the victory text, story step and bounty of the kind of the
// group's first sub-group, when the party killed at least one of it. True when the kind
// was looked at; false for a first sub-group without a kind or after a reported error.
bool monCheckGroupActivates(int group);

} // namespace vx
