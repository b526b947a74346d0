// The character rules' hooks with the spell entries answered by the spell rules: the
// rules library reaches spells only through these.
#pragma once

#include "client/rules/game_rule_hooks.hpp"

namespace vx {

class SpellRuleHooks : public GameRuleHooks {
  public:
    bool qvcharCheckCast(int member, int spellRow, bool quiet) override;
    bool qvcharCheckCastItem(int member, int spellRow, bool quiet) override;
    // The rules cast only an item's spell this way (the item use command).
    bool qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup) override;
    bool qvcharCastKnownSpell(int member, int spellRow, int cellGroup) override;
    int qvcharSpellKind(int spellRow) override;
};

// Installs the game rule hooks with the spell entries filled.
void InstallSpellRules();

} // namespace vx
