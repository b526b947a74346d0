// What the dungeon view shows of the group the party faces: one line per sub-group with
// the monsters in sight, the monsters' textures (hidden ones as "INVIS"), the combat timer,
// the active character's order and its "GRPSEL" mark, and the "WAR" or "PEACE" mood with
// the monsters' pose to match.
#pragma once

namespace vx {

// Living monsters of the group's four sub-groups (without one, the party's group); 0
// outside the dungeon or for a group below 0.
int monNumMonsters();
int monNumMonsters(int group);
// Redraws the lines (group 0: the party's group; -1 clears them), the textures and the
// combat timer. Always 0.
int monShowMonsters(int group);
// The combat label and the selection mark under the targeted sub-group.
void monShowCursor();
// The mood picture and the monsters' modes, redrawn only when the mood changed.
void monShowMood();

} // namespace vx
