// A change of guild level turned into the character's rewards: one attack/defence step of a
// guild given or taken back, and the spells a new guild level teaches announced.
#pragma once

namespace vx::guild {

enum ADStep : int { kRaiseStep = 0, kLowerStep = -1 };

// modSetNewAD: moves the active character's share of guild `guild` by one step; its own
// ratings move by the change of the largest share only.
void SetNewAD(int guild, int mode);

// Whether a member at `level` of a guild knows a spell that guild teaches at `need`.
bool KnowsSpellAt(int level, int need);

// modGetNewSpellsLearned: announces the spells the active character learns on reaching
// `level` in `guild` that none of its guilds taught it yet.
void GetNewSpellsLearned(int guild, int level);

} // namespace vx::guild
