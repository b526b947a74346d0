// The one entry through which the client casts a spell (cast command, quick-use key,
// item, combat order, companion, the Seer): the guard against a second cast, the casting
// check, the path for combat and non-combat spells, and the completion that pays the
// cost, reports the cast, plays its sound and starts its particle effect.
#pragma once

#include <cstdint>

#include "client/foundation/service_slot.hpp"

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

// What the dispatcher hands on: the effect handlers of the non-combat codes and the
// combat routine. The spell rules install the game's; the default raises "not available"
// at each.
class SpellRoutes {
  public:
    virtual ~SpellRoutes() = default;
    // The handler of `cast.effect` (a code HasEffectHandler accepts): true goes on to the
    // completion, false ends the cast unpaid. It may set the target and the announced flag.
    virtual bool RunEffect(SpellCast& cast);
    // qvcharCastCombatSpell: true when the combat spell went off (it pays and reports itself).
    virtual bool qvcharCastCombatSpell(int character, int spell, std::int16_t& spellLevel,
                                       std::int16_t& caster, int& group);
};
VX_DECLARE_SERVICE(SpellRoutes);

inline SpellRoutes& Routes() {
    return Service<SpellRoutes>();
}

// Whether a non-combat effect code (after the whole-party offset) has a handler; other
// codes do nothing and the cast completes.
bool HasEffectHandler(int effect);

// Casts the spell (a row of 1000 or more: the row plus 1000, from an item). `spellLevel`
// above 0 is the level to cast at, else the character's best; it is never written.
// `caster` -1: the character itself, else its companion slot. True when the cast went off.
bool qvcharCastSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster, int group,
                     bool fromItem = false, bool bySeer = false);

} // namespace vx
