#include "client/rules/game_rule_hooks.hpp"

#include "client/rules/attack_defence.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_use.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_environment.hpp"

namespace vx {

std::int32_t GameRuleHooks::ExperienceForNextLevel(int index) {
    return qvcharExpToNext(index);
}
void GameRuleHooks::qvcharGetSpecial(int index) {
    vx::qvcharGetSpecial(index);
}
int GameRuleHooks::qvcharAddItem(int index, int tableRow) {
    InventoryEntry fresh;
    fresh.TableIndex = -1;
    return vx::qvcharAddItem(index, tableRow, fresh);
}
void GameRuleHooks::qvcharEquipItem(int index, int slot) {
    vx::qvcharEquipItem(index, slot);
}
int GameRuleHooks::monNumMonsters() {
    return Environment().monNumMonsters(Party().Member(0).CellGroup);
}

bool GameRuleHooks::qvcharUseItem(int index, int slot) {
    vx::qvcharUseItem(index, slot);
    return true;
}

} // namespace vx
