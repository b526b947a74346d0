// What the character rules ask of the spell rules, answered by them: the rules library
// reaches spells only through these.
#pragma once

#include "client/rules/rules_services.hpp"
#include "client/spells/spell_dispatcher.hpp"

namespace vx {

class SpellRuleHooks : public SpellRuleServices {
  public:
    bool qvcharCheckCast(int member, int spellRow, bool quiet) override;
    bool qvcharCheckCastItem(int member, int spellRow, bool quiet) override;
    // The rules cast only an item's spell this way (the item use command).
    bool qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup) override;
    bool qvcharCastKnownSpell(int member, int spellRow, int cellGroup, int caster) override;
    int qvcharSpellKind(int spellRow) override;
    bool qvcharSpellOnItem(int selectionType, int slot, int power) override;
};

} // namespace vx
