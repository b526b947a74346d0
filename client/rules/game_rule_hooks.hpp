// The program's RuleHooks: each entry answered by the rule that owns it.
#pragma once

#include "client/rules/rules_services.hpp"

namespace vx {

class GameRuleHooks : public RuleHooks {
  public:
    int qvcharAddItem(int index, int tableRow) override;
    void DropCarried(int index) override;
    int monNumMonsters() override;
    bool qvcharUseItem(int index, int slot) override;
    void qvmulMonsterAttack(int group, int mode) override;
};

} // namespace vx
