// The effect on a chosen party member or companion, which other parts of the spell rules
// carry out for the dispatcher. The slot's default raises "not available"; the wiring
// installs the game's own (GameSpellEffects), tests a recording stand-in.
#pragma once

#include <cstdint>

#include "client/foundation/service_slot.hpp"
#include "client/spells/spell_dispatcher.hpp"

namespace vx {

class SpellEffectHandlers {
  public:
    virtual ~SpellEffectHandlers() = default;
    // qvcharProcessSpell: the effect of the spell on `target` (a party index, or -(10 + k) for
    // the active character's companion k); `caster` -1 for a cast of the own party.
    virtual bool qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                                    bool wholeParty);
};

VX_DECLARE_SERVICE(SpellEffectHandlers);

// The game's own effect on a target: the remote spells.
class GameSpellEffects : public SpellEffectHandlers {
  public:
    bool qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                            bool wholeParty) override;
};

inline SpellEffectHandlers& EffectHandlers() {
    return Service<SpellEffectHandlers>();
}

} // namespace vx
