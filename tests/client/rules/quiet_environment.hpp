// A rules environment that does nothing and answers 0 wherever the interface leaves the
// answer to its installer; the monster groups and chests keep the interface's own "not
// available" answers until a test overrides them.
#pragma once

#include <cstdint>
#include <string>

#include "client/rules/rules_environment.hpp"

namespace rulestest {

class QuietEnvironment : public vx::RulesEnvironment {
  public:
    std::int16_t GroupMonsterID(int) override { return 0; }
    void monShowMonsters(int) override {}
    void monParalyzeCharacter(int, int, int) override {}
};

} // namespace rulestest
