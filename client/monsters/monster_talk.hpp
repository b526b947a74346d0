// Talking to the monsters the active character has targeted: the group may attack at
// once, refuse, or answer with one of its kind's talk texts, whose codes tie the answer to
// the story, write news, make the group attack, send the front monster away, or change how
// the group behaves afterwards.
#pragma once

namespace vx {

inline constexpr const char* kTalkIndexFile = "VEXMORInfoTalkIndex.VXD";

// One talk number, drawn evenly from the list after "--" of entry `talkIndex` of the talk
// index file; 0 when the list is empty or the file or entry is missing, and after a
// reported error (a number outside the Integer range).
int monGetTalkIndex(int talkIndex);

// The active character talks to sub-group `sub` of `group`. True when the talk ended
// without the group attacking (an answer, no response, a monster leaving); false when the
// group attacked, the creature refused, or after a reported error.
bool monTalkToMonster(int group, int sub);

} // namespace vx
