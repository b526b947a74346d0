/*
 * Forwards three calls made through the RuleHooks interface to the rules, filling in the arguments
 * and results that the two sides lack.
 */
#include "client/rules/game_rule_hooks.hpp"

#include "client/rules/attack_defence.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_use.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"

namespace vx {

int GameRuleHooks::qvcharAddItem(int index, int tableRow) {
    InventoryEntry fresh;
    // -1 marks the entry as holding no item yet.
    fresh.TableIndex = -1;
    return vx::qvcharAddItem(index, tableRow, fresh);
}
int GameRuleHooks::monNumMonsters() {
    return Environment().monNumMonsters(Party().Member(0).CellGroup);
}

bool GameRuleHooks::qvcharUseItem(int index, int slot) {
    vx::qvcharUseItem(index, slot);
    return true;
}

} // namespace vx
