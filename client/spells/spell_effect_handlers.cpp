/*
 * Adapts the service's int arguments to the remote spells' 16-bit reference parameters: caster and
 * row are copied into locals, so changes to them end here, while spellLevel is the caller's own
 * and can come back altered.
 */
#include "client/spells/spell_effect_handlers.hpp"

#include "client/foundation/error_report.hpp"
#include "client/spells/remote_spells.hpp"

namespace vx {
bool SpellEffectHandlers::qvcharProcessSpell(int, int, int, std::int16_t&, bool) {
    RaiseNotAvailable("The spell effects", "are");
}

bool GameSpellEffects::qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                                          bool wholeParty) {
    auto from = static_cast<std::int16_t>(caster);
    auto row = static_cast<std::int16_t>(spell);
    return vx::qvcharProcessSpell(from, target, row, spellLevel, wholeParty);
}

VX_DEFINE_SERVICE(SpellEffectHandlers, SpellEffectHandlers)

} // namespace vx
