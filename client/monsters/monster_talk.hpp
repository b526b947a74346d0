// Talking to the monsters the active character has targeted: the group may attack at
// once, refuse, or answer with one of its kind's talk texts, whose codes tie the answer to
// the story, write news, make the group attack, send the front monster away, or change how
// the group behaves afterwards.
#pragma once

#include <string>

namespace vx {

inline constexpr const char* kTalkIndexFile = "VEXMORInfoTalkIndex.VXD";

// Markup modes of the talk texts.
namespace talk_markup {
enum Mode : int {
    kNeedsStory = 0, // [n]: said only once story step n is recorded
    kUntilStory = 1, // <n>: said only while story step n is not recorded
    kAttack = 2,     // *A*
    kPostOnce = 3,   // *W*: the talk goes to the news once
    kRecordOnce = 4, // *X*: the talk is only recorded as heard
    kTellStory = 5,  // {n}: story text n goes to the news, step n recorded
    kLeave = 6,      // *L*
    kAttackOnMove = 7,
    kTalkEnded = 8,
};
inline constexpr int kHeardOffset = 1000; // story number of "talk entry heard"
} // namespace talk_markup

// Reads a talk text's story markup in its order ([n], <n>, {n}): empties the text when the
// story does not allow it, and publishes a story step the text tells for the first time.
void ReadTalkStory(std::string& text);

// One talk number, drawn evenly from the list after "--" of entry `talkIndex` of the talk
// index file; 0 when the list is empty or the file or entry is missing, and after a
// reported error (a number outside the Integer range).
int monGetTalkIndex(int talkIndex);

// The active character talks to sub-group `sub` of `group`. True when the talk ended
// without the group attacking (an answer, no response, a monster leaving); false when the
// group attacked, the creature refused, or after a reported error.
bool monTalkToMonster(int group, int sub);

} // namespace vx
