// The active character: switching the member the commands, the panes and the view
// follow, and the small services that keep the party panes and party-wide values in step.
#pragma once

namespace vx {

// Makes `newIndex` the active, shown and current member (member 0 in multiplayer) and
// redraws everything that shows the active character.
void qvmulSwitchChar(int newIndex);
// Redraws the main window's party information pane.
void UpdatePartyInfo();
// Rebuilds the main window's party list, then refreshes the stat pane.
void UpdatePartyList();
// Copies the leader's three Disoriented flags to the last member (`lastOnly`) or to all.
void CopyPartyFields(bool lastOnly);

} // namespace vx
