// The rules' hooks to rules that live in other parts of the client: attack and defence,
// experience and specials are the rules' own procedures; item, carrying, monster and guild
// log calls answer "not available" until their owners install theirs.
#pragma once

#include "client/rules/rules_services.hpp"

namespace vx {

class ClientRuleHooks : public RuleHooks {
  public:
    void qvcharSetAD(int index, int mode) override;
    std::int32_t ExperienceForNextLevel(int index) override;
    void qvcharGetSpecial(int index) override;
    int qvcharAddItem(int index, int tableRow) override;
    void qvcharEquipItem(int index, int slot) override;
    void DropCarried(int index) override;
    void qvcharGetCarry(int upperBound) override;
    int monNumMonsters() override;
    void qvcharWriteGuildLogEntry(int index, int guild, const std::string& text) override;
    void SetRegValue(const std::string& name, const std::string& value) override;
};

} // namespace vx
