// The non-combat spells about the party's place in the maze and the chest of its cell:
// telling the depth and the facing, locating and fetching another character, the mystic
// portal point set and used, mapping the squares around the party, and unlocking, opening
// and identifying the trap of the chest. Each runs inside a non-combat cast: true goes on
// to the dispatcher's completion (the cost is paid), false ends the cast unpaid.
#pragma once

#include "client/spells/spell_dispatcher.hpp"

namespace vx {

// Whether the effect code (after the whole-party offset) is one of the spells below.
bool IsLocationSpell(int effect);
// Runs the handler of `cast.effect` (a code IsLocationSpell accepts).
bool RunLocationSpell(SpellCast& cast);

bool CastDetectDepth(SpellCast& cast);     // 12
bool CastDetermineFacing(SpellCast& cast); // 13
bool CastLocateCharacter(SpellCast& cast); // 14
bool CastFetchCharacter(SpellCast& cast);  // 15
bool CastSetPortal(SpellCast& cast);       // 16
bool CastReturnToPortal(SpellCast& cast);  // 17
bool CastMapSurroundings(SpellCast& cast); // 39
bool CastChestSpell(SpellCast& cast);      // 30 unlock, 31 open by magic, 37 identify the trap

// The chest spells' chance (in percent, before the roll 1..100 must lie below it) for a
// chest of monster level `monsterLevel` and encounter byte `monsterByte`.
int ChestSpellChance(int effect, int spellLevel, int spellClassLevel, int monsterLevel, int monsterByte);

// Message 36 (1, 9, the group) while in a multiplayer game; nothing otherwise.
void SendChestUnlock(int group);

} // namespace vx
