// The non-combat effects that other parts of the spell rules carry out for the
// dispatcher: the movement family (teleport, displacement, portal, rock detection) and the
// effect on a chosen party member or companion. The slot's default raises "not available"; the wiring
// installs the game's own (GameSpellEffects), tests a recording stand-in.
#pragma once

#include <cstdint>

#include "client/spells/spell_dispatcher.hpp"

namespace vx {

class SpellEffectHandlers {
  public:
    virtual ~SpellEffectHandlers() = default;
    // qvcharCastSpell2: effect codes 7, 8, 9, 11 and 38. `spellLevel` and `caster` are the
    // dispatcher caller's references; it may set `announced`. True completes the cast.
    virtual bool qvcharCastSpell2(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster,
                                  bool fromItem, bool& announced);
    // qvcharProcessSpell: the effect of the spell on `target` (a party index, or -(10 + k) for
    // the active character's companion k); `caster` -1 for a cast of the own party.
    virtual bool qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                                    bool wholeParty);
};

VX_DECLARE_SERVICE(SpellEffectHandlers);

// The game's own effects: the movement and remote spells.
class GameSpellEffects : public SpellEffectHandlers {
  public:
    bool qvcharCastSpell2(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster,
                          bool fromItem, bool& announced) override;
    bool qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                            bool wholeParty) override;
};

inline SpellEffectHandlers& EffectHandlers() {
    return Service<SpellEffectHandlers>();
}

} // namespace vx
