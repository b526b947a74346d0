#include "client/spells/spell_rule_hooks.hpp"

#include "client/spells/casting_checks.hpp"
#include "client/spells/spell_dispatcher.hpp"

namespace vx {

bool SpellRuleHooks::qvcharCheckCast(int member, int spellRow, bool quiet) {
    return vx::qvcharCheckCast(member, spellRow, quiet ? -1 : 0);
}

bool SpellRuleHooks::qvcharCheckCastItem(int member, int spellRow, bool quiet) {
    return vx::qvcharCheckCast(member, spellRow, quiet ? -1 : 0, true);
}

bool SpellRuleHooks::qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup) {
    auto level = static_cast<std::int16_t>(spellLevel);
    std::int16_t caster = -1;
    return vx::qvcharCastSpell(member, spellRow, level, caster, cellGroup, true);
}

bool SpellRuleHooks::qvcharCastKnownSpell(int member, int spellRow, int cellGroup) {
    std::int16_t level = 0;
    std::int16_t caster = -1;
    return vx::qvcharCastSpell(member, spellRow, level, caster, cellGroup);
}

int SpellRuleHooks::qvcharSpellKind(int spellRow) {
    return vx::qvcharSpellKind(spellRow);
}

void InstallSpellRules() {
    InstallGameRuleHooks();
    static SpellRuleHooks hooks;
    InstalledRulesServices().rules = &hooks;
}

} // namespace vx
