// The guilds' required quests (asking, assigning, rewarding) and the random quest that the
// guild may draw after a new level when no required quest applies.
#pragma once

#include "client/city/guild_common.hpp"

namespace vx::guild {

enum QuestOption : int { kAskQuest = 0, kAssignQuest = 1, kRewardQuest = 2 };

// modCheckQuest: -1 when option 0 finds a required quest or option 1 assigned one; else 0.
int CheckQuest(int option);

// modGetQuestMonster: a monster table row whose home level suits `maxLevel`, or -1.
int GetQuestMonster(int kind, int maxLevel);

// Tries before a draw gives up; the tables of a sound game system never need them.
inline constexpr int kQuestDrawTries = 1000;

// The item tier of a difficulty, and an item row of that tier for an item quest; -1 when
// the bounded draw finds none.
int QuestItemTier(int difficulty);
int PickQuestItem(int tier);

enum class DrawOutcome { kNoQuest, kQuestGiven, kLetOff, kNoMonster };
// The random quest after level L of the active character's current guild.
DrawOutcome DrawNextQuest();

} // namespace vx::guild
