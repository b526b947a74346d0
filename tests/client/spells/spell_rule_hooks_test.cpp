#include "client/spells/spell_rule_hooks.hpp"

#include "client/rules/party_state.hpp"
#include "tests/client/spells/spell_fixture.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

class SpellRuleHooksTest : public SpellTest {
  protected:
    void SetUp() override {
        SpellTest::SetUp();
        vx::InstallService<vx::SpellRuleServices>(&hooks_);
        vx::InstallService<vx::SpellRoutes>(&routes_); // the effects recorded below
    }
    vx::SpellRuleHooks hooks_;
};

// The rules reach the spell rules through their hooks: the plain check refuses what the
// item check lets through, and the item use command's cast needs no knowledge and no points.
TEST_F(SpellRuleHooksTest, TheRulesReachSpellsThroughTheirHooks) {
    MakeCasters(1, 0);
    const int cure = AddSpellRecord(Plain("Cure", 0));
    auto& hooks = vx::SpellRules();
    EXPECT_EQ(hooks.qvcharSpellKind(cure), vx::kNonCombatSpell);
    EXPECT_FALSE(hooks.qvcharCheckCast(0, cure, true));
    EXPECT_TRUE(dungeon_.lines.empty()) << "quiet";
    EXPECT_TRUE(hooks.qvcharCheckCastItem(0, cure, false));
    EXPECT_TRUE(hooks.qvcharCastSpell(0, cure, -1, 7));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Effect 0 level 0"});
    EXPECT_EQ(Member(0).SpellPoints, 50);
}

} // namespace
} // namespace spelltest
