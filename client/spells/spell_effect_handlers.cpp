#include "client/spells/spell_effect_handlers.hpp"

#include "client/spells/location_spells.hpp"
#include "client/spells/movement_spells.hpp"
#include "client/spells/remote_spells.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {
[[noreturn]] void Unavailable() {
    vb::Raise(vb::ErrObjectRequired, "The spell effects are not available");
}
} // namespace

bool SpellEffectHandlers::qvcharCastSpell2(int, int, std::int16_t&, std::int16_t&, bool, bool&) {
    Unavailable();
}
bool SpellEffectHandlers::qvcharProcessSpell(int, int, int, std::int16_t&, bool) {
    Unavailable();
}
bool SpellEffectHandlers::qvcharCastLocationSpell(SpellCast&) {
    Unavailable();
}

bool GameSpellEffects::qvcharCastSpell2(int character, int spell, std::int16_t& spellLevel,
                                        std::int16_t& caster, bool fromItem, bool& announced) {
    return vx::qvcharCastSpell2(character, spell, spellLevel, caster, fromItem, announced);
}

bool GameSpellEffects::qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                                          bool wholeParty) {
    auto from = static_cast<std::int16_t>(caster);
    auto row = static_cast<std::int16_t>(spell);
    return vx::qvcharProcessSpell(from, target, row, spellLevel, wholeParty);
}

bool GameSpellEffects::qvcharCastLocationSpell(SpellCast& cast) {
    return RunLocationSpell(cast);
}

VX_DEFINE_SERVICE(SpellEffectHandlers, SpellEffectHandlers)

} // namespace vx
