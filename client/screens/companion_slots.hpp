// The companions of the main window: the monsters bound to the displayed character.
#pragma once

namespace vx::screens {

class FrmMain;

// The companion in `slot` of party member `member` copied into the detail the misc pane
// describes, its identification level improved to what the member knows now (in the copy
// and in the member's own entry), the sighting recorded in the library, and the misc pane
// shown. False when the slot is empty.
bool ShowCompanionDetails(FrmMain& main, int member, int slot);

} // namespace vx::screens
