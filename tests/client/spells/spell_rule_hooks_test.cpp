#include "client/spells/spell_rule_hooks.hpp"

#include "client/rules/party_state.hpp"
#include "tests/client/spells/effect_fixture.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

class SpellRuleHooksTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        vx::InstallService<vx::SpellRuleServices>(&hooks_);
    }
    vx::SpellRuleHooks hooks_;
};

// The rules reach the spell rules through their hooks: the plain check refuses what the
// item check lets through, and the item use command's cast needs no knowledge and no points.
TEST_F(SpellRuleHooksTest, TheRulesReachSpellsThroughTheirHooks) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 0;
    const int cure = AddSpellRecord(Plain("Cure", 0));
    auto& hooks = vx::SpellRules();
    EXPECT_EQ(hooks.qvcharSpellKind(cure), vx::kNonCombatSpell);
    EXPECT_FALSE(hooks.qvcharCheckCast(0, cure, true));
    EXPECT_TRUE(dungeon_.lines.empty()) << "quiet";
    EXPECT_TRUE(hooks.qvcharCheckCastItem(0, cure, false));
    fx_.answers = {"1"}; // the heal's target: member 0's user
    EXPECT_TRUE(hooks.qvcharCastSpell(0, cure, -1, 7));
    EXPECT_EQ(handlers_.calls,
              std::vector<std::string>{"qvcharProcessSpell -1 0 " + std::to_string(cure) + " 0 0"});
    EXPECT_EQ(Member(0).SpellPoints, 50);
}

} // namespace
} // namespace spelltest
