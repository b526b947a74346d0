// The program's RuleHooks: each entry answered by the rule that owns it.
#pragma once

#include "client/rules/rules_services.hpp"

namespace vx {

class GameRuleHooks : public RuleHooks {
  public:
    int qvcharAddItem(int index, int tableRow) override;
    int monNumMonsters() override;
    bool qvcharUseItem(int index, int slot) override;
};

} // namespace vx
