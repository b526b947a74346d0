// The program's RuleHooks: each entry answered by the rule that owns it.
#pragma once

#include "client/rules/rules_services.hpp"

namespace vx {

class GameRuleHooks : public RuleHooks {
  public:
    std::int32_t ExperienceForNextLevel(int index) override;
    void qvcharGetSpecial(int index) override;
    int qvcharAddItem(int index, int tableRow) override;
    void qvcharEquipItem(int index, int slot) override;
    int monNumMonsters() override;
    bool qvcharUseItem(int index, int slot) override;
};

} // namespace vx
