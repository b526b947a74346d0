// A raise spell cast without a server connection on a dead character of this client: the
// pending raise lands on the character's stored record, which the raise reads when the
// character is next played.
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/users_link.hpp"
#include "rules_fakes.hpp"

namespace {

using rulestest::RulesFixture;

class RaiseSpellTest : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        WriteEmptyCharacterFile();
        ASSERT_EQ(SaveNew(Character("Aric")), 0);
        vx::CharacterRecord dead = Character("Bela");
        dead.Attributes[3] = 10;
        dead.DeathState = 1;
        ASSERT_EQ(SaveNew(dead), 0);
        auto& user = vx::GameUsersData().users["2"];
        user.Key = "2";
        user.SaveIndex = 2;
        vx::SpellRecord raise;
        raise.Name = "Stir the Fallen";
        raise.EffectCode = 21;
        auto& spells = vx::Tables().spells;
        spells.SpellTable = {vx::ToSpellTableEntry(raise), {}};
        spells.SpellCount = 1;
    }
    vx::CharacterRecord Stored() {
        vx::CharacterRecord r;
        EXPECT_EQ(vx::QVReadCharacter(2, r), 0);
        return r;
    }
};

TEST_F(RaiseSpellTest, TheChosenDeadCharacterGetsThePendingRaiseOfTheSpellsKind) {
    struct Case {
        const char* answer;
        std::int16_t deathState;
        bool raised;
        std::int16_t chance;
    };
    const Case cases[] = {
        {"2", 1, true, 60},              // Constitution 10: 60 percent, the spell's kind stored
        {"-1", 1, false, 0},             // declined
        {"", 1, false, 0},               // the dialog closed
        {"2", vx::kDeathRock, false, 0}, // pulled from rock: only the strongest raise helps
    };
    for (const auto& k : cases) {
        vx::CharacterRecord dead = Stored();
        dead.DeathState = k.deathState;
        dead.RaiseChance = 0;
        ASSERT_EQ(vx::QVWriteCharacter(2, dead), 0);
        fake_.promptAnswers = {k.answer};
        fake_.prompts.clear();
        fake_.calls.clear();
        EXPECT_EQ(vx::RaiseByChoice(0, 0), k.raised) << k.answer << " " << k.deathState;
        ASSERT_EQ(fake_.prompts.size(), 1u);
        EXPECT_EQ(fake_.prompts[0], "SPELLRAISE Cast \"Stir the Fallen\": Cast on Who?");
        const vx::CharacterRecord after = Stored();
        EXPECT_EQ(after.RaiseChance, k.chance);
        if (k.raised) {
            EXPECT_EQ(after.RaiseKind, 21);
            EXPECT_EQ(vx::TrimmedName(after.RaiserName), "Aric");
            EXPECT_EQ(fake_.calls.back(), "Box 48 DONE!: Character taken care of!");
        }
    }
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// A party leader carrying a body must put it down first; nothing is asked.
TEST_F(RaiseSpellTest, ACarrierIsToldToDropTheBody) {
    vx::Party().Member(0).CarriedCharacter = 6;
    EXPECT_FALSE(vx::RaiseByChoice(0, 0));
    EXPECT_TRUE(fake_.prompts.empty());
    ASSERT_FALSE(fake_.log.empty());
    EXPECT_EQ(fake_.log.back(), "\"Aric\", drop who you're carrying to raise the dead.");
}

} // namespace
