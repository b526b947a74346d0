// The chat line's two information commands about the active character: "/C" writes its
// record in figures as one long line, "/G" what it still needs for its next level and the
// state of its guild's quest. Both write to the message log in colour 10 and need no window.
#pragma once

#include <string>

namespace vx::screens {

inline constexpr int kGameInfoColour = 10;

// modShowGameInfo: "/C" or "/G" (any other text writes nothing); false after a reported
// error, the lines written before it kept.
bool modShowGameInfo(const std::string& infoType);

// The texts themselves, for the active character.
std::string CharacterDataLine();
// The level line, then the quest line when the guild has a quest.
std::string NextLevelLine();
std::string QuestLine();

} // namespace vx::screens
