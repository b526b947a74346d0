// A companion's breath or spell gone astray: the chance that it strikes another party
// member, and what it does to that member and the member's companions.
#pragma once

#include <cstdint>

#include "client/presentation/monster_view.hpp"

namespace vx {

// What kind of attack may go astray: a breath, a spell, or the milder third rule.
enum AccidentKind : int { kAccidentBreath = 0, kAccidentSpell = 1, kAccidentMild = 2 };

// 0 for no accident, else the struck member's index + 1 (never the owner). Other kinds
// never strike and draw nothing.
int monCheckAccidentalHit(int owner, int companionKind, int accidentKind);
// A present companion slot of the character, or -1 (the member itself).
int monPickCompanion(int character);

// The companion in `slot` of `owner`, acting in `group`'s fight from `position`.
struct AstrayAttack {
    int owner = 0;
    int slot = 0;
    int group = 0;
    ViewPoint* position = nullptr; // an astray spell moves it to the companion's figure
};

// The breath strikes member `victim` and its companions instead of the monsters. True
// when the victim was slain, which ends the companions' turn.
bool BreathGoesAstray(const AstrayAttack& attack, int victim);
// The spell strikes member `victim` and its companions. True when the victim was slain.
bool SpellGoesAstray(const AstrayAttack& attack, int victim, int spell);

// The renderer object of the companion figure in `slot` of `owner`'s user; -1 when the
// user holds no companion object for that slot.
std::int32_t CompanionFigureObject(int owner, int slot);

// The sound gate of a party member: its sounds play unless NoPartyFX keeps the sounds of
// members other than the active one quiet.
bool PartySoundAllowed(int member);

} // namespace vx
