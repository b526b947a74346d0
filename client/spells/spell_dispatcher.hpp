// The one entry through which the client casts a spell (cast command, quick-use key,
// item, combat order, companion, the Seer): the guard against a second cast, the casting
// check, the path for combat and non-combat spells, and the completion that pays the
// cost, reports the cast, plays its sound and starts its particle effect.
#pragma once

#include <cstdint>

namespace vx {

// True while a cast that passed its checks runs; a new cast is refused meanwhile, the
// Seer's excepted. Cleared on every way out once set.
struct CastingState {
    bool CastingInProgress = false;
};
CastingState& Casting();
void ResetCastingState();

// One cast as its effect handler sees it. `spellLevel` and `caster` are the caller's
// references, passed on untouched.
struct SpellCast {
    int character = 0;
    int spell = 0;
    std::int16_t& spellLevel;
    std::int16_t& caster;
    int group = 0;
    bool fromItem = false;
    bool bySeer = false;
    int level = 0;           // the spell level the cast uses
    int effect = 0;          // the effect code, the whole-party offset taken off
    bool wholeParty = false; // the effect acts on every party member
    int target = 0;          // party index; -1 none; -(10 + k) the caster's companion k
    bool announced = false;  // the handler told the player itself
};

// Whether a non-combat effect code (after the whole-party offset) has a handler; other
// codes do nothing and the cast completes.
bool HasEffectHandler(int effect);

// Casts the spell (a row of 1000 or more: the row plus 1000, from an item). `spellLevel`
// above 0 is the level to cast at, else the character's best; it is never written.
// `caster` -1: the character itself, else its companion slot. True when the cast went off.
bool qvcharCastSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster, int group,
                     bool fromItem = false, bool bySeer = false);

} // namespace vx
