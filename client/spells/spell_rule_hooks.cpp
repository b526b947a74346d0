/*
 * Forwards the character rules' spell questions to the free functions of the spell rules,
 * supplying the flags and reference arguments those need. The vx:: prefix is required, because a
 * bare name would find the member function of the same name.
 */
#include "client/spells/spell_rule_hooks.hpp"

#include "client/spells/casting_checks.hpp"
#include "client/spells/item_spells.hpp"
#include "client/spells/spell_dispatcher.hpp"

namespace vx {

bool SpellRuleHooks::qvcharCheckCast(int member, int spellRow, bool quiet) {
    // The free function takes -1 for a quiet check and 0 for one that is not.
    return vx::qvcharCheckCast(member, spellRow, quiet ? -1 : 0);
}

bool SpellRuleHooks::qvcharCheckCastItem(int member, int spellRow, bool quiet) {
    return vx::qvcharCheckCast(member, spellRow, quiet ? -1 : 0, true);
}

bool SpellRuleHooks::qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup) {
    // Passing fromItem as true skips the casting check and the spell point cost.
    auto level = static_cast<std::int16_t>(spellLevel);
    std::int16_t caster = -1;
    return vx::qvcharCastSpell(member, spellRow, level, caster, cellGroup, true);
}

bool SpellRuleHooks::qvcharCastKnownSpell(int member, int spellRow, int cellGroup, int caster) {
    // Level 0 lets the dispatcher choose the character's best level.
    std::int16_t level = 0;
    auto casterSlot = static_cast<std::int16_t>(caster);
    return vx::qvcharCastSpell(member, spellRow, level, casterSlot, cellGroup);
}

int SpellRuleHooks::qvcharSpellKind(int spellRow) {
    return vx::qvcharSpellKind(spellRow);
}

bool SpellRuleHooks::qvcharSpellOnItem(int selectionType, int slot, int power) {
    return vx::qvcharSpellOnItem(selectionType, slot, power);
}

} // namespace vx
