// What the character and party rules ask of rules that live elsewhere, one slot each (the
// windows that show the party are party_windows.hpp's; the message log, the box and the
// server link are the foundation's). The wiring installs each owner's implementation; until
// then a call raises a run-time error, so it fails visibly.
#pragma once

#include <cstdint>
#include <string>

#include "client/rules/character_record.hpp"
#include "client/rules/users_link.hpp"

namespace vx {

// The character rules as the folders above them reach them: items and monsters in the area.
// Each raises "not available" until the wiring installs the game's rules.
class RuleHooks {
  public:
    virtual ~RuleHooks() = default;
    virtual int qvcharAddItem(int index, int tableRow); // returns the slot, -1 none
    virtual int monNumMonsters();                       // living monsters in the leader's group
    // Using an item (qvcharUseItem): true when it was used.
    virtual bool qvcharUseItem(int index, int slot);
};

// What the character rules ask of the spell rules. Each raises "not available" until the
// wiring installs the spell rules.
class SpellRuleServices {
  public:
    virtual ~SpellRuleServices() = default;
    // Spells: whether the member may cast the spell row now (a refusal is written unless
    // `quiet`); casting it from an item at the item's level (no points, no check); and its
    // kind (0 combat, 1 other, 2 healing).
    virtual bool qvcharCheckCast(int member, int spellRow, bool quiet);
    virtual bool qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup);
    // A spell the caster knows (not an item's) at its own level: the member's ordered combat
    // spell (`caster` -1) or the choice of its companion in slot `caster`.
    virtual bool qvcharCastKnownSpell(int member, int spellRow, int cellGroup, int caster);
    virtual int qvcharSpellKind(int spellRow);
    // The pending item spell (1 Identify, 2 Uncurse) at `power` on the active character's
    // picked inventory slot: true when selection mode ends (qvcharSpellOnItem).
    virtual bool qvcharSpellOnItem(int selectionType, int slot, int power);
    // qvcharCheckCast for a spell that an item holds (its item flag set).
    virtual bool qvcharCheckCastItem(int member, int spellRow, bool quiet);
};

VX_DECLARE_SERVICE(RuleHooks);
VX_DECLARE_SERVICE(SpellRuleServices);

// Access for the rules. The message log and the game's box are the foundation's
// (MessageLog(), qvMessageBox); these name them as the rules call them.
void LogMessage(const std::string& text, int colour = -1);
int AskMessageBox(const std::string& text, int style, const std::string& title);
inline RuleHooks& Hooks() {
    return Service<RuleHooks>();
}
inline SpellRuleServices& SpellRules() {
    return Service<SpellRuleServices>();
}

} // namespace vx
