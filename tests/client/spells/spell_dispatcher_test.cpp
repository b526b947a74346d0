#include "client/spells/spell_dispatcher.hpp"

#include "client/presentation/monster_view.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/spells/spell_fixture.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

class DispatcherTest : public SpellTest {
  protected:
    // Casts as the cast command does: the character itself, level 0.
    bool Cast(int character, int spell, bool fromItem = false, bool bySeer = false) {
        return vx::qvcharCastSpell(character, spell, level_, caster_, 7, fromItem, bySeer);
    }
    std::int16_t level_ = 0;
    std::int16_t caster_ = -1;
};

// Cost of Plain at guild level 5: Int(1 / 3 x 1 x 1.9) = 0, raised to the floor 1.
constexpr int kPlainCost = 1;

TEST_F(DispatcherTest, GuardsRefuseQuietlyAndLeaveEverything) {
    struct Case {
        const char* what;
        int mazeLevel;
        bool busy;
        int spell;
    };
    const Case cases[] = {
        {"in the city", 0, false, 0}, {"a cast under way", 1, true, 0}, {"no spell", 1, false, -1}};
    for (const auto& c : cases) {
        MakeCasters(1);
        const int row = AddSpellRecord(Plain("Spark"));
        Member(0).MazeLevel = static_cast<std::int16_t>(c.mazeLevel);
        vx::Casting().CastingInProgress = c.busy;
        EXPECT_FALSE(Cast(0, c.spell < 0 ? -1 : row)) << c.what;
        EXPECT_EQ(vx::Casting().CastingInProgress, c.busy) << c.what;
        EXPECT_EQ(Member(0).SpellPoints, 50) << c.what;
        EXPECT_TRUE(routes_.calls.empty() && svc_.dungeonLines.empty() && dungeon_.lines.empty()) << c.what;
    }
}

TEST_F(DispatcherTest, RefusedCheckSetsTheOrderToFightAndCostsNothing) {
    MakeCasters(1, 0);
    const int row = AddSpellRecord(Plain("Spark"));
    Party().CombatActions[0] = {3, static_cast<std::int16_t>(row), 0, -1, 0};
    EXPECT_FALSE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Party().CombatActions[0].Action, 1);
    EXPECT_EQ(Party().CombatActions[0].Spell, -1);
    EXPECT_EQ(dungeon_.lines, std::vector<std::string>{"You do not know \"Spark\"."});
    EXPECT_TRUE(routes_.calls.empty());
}

TEST_F(DispatcherTest, ItemOutOfChargesIsRefusedBeforeTheFlagAndTheNextCastWorks) {
    MakeCasters(2);
    const int row = AddSpellRecord(Plain("Spark"));
    for (const int who : {0, 1}) {
        Party().CombatActions[static_cast<std::size_t>(who)].ItemSlot = 4;
        Member(who).Inventory[4].Charges = 0;
    }
    vx::Casting().CastingInProgress = false;
    EXPECT_FALSE(Cast(0, row, true));
    EXPECT_FALSE(Cast(1, row, true));
    EXPECT_EQ(svc_.log, (std::vector<std::string>{"Your item has run out of charges!",
                                                  "The item \"Bela\" was using is out of charges!"}));
    EXPECT_EQ(Party().CombatActions[0].ItemSlot, -1);
    EXPECT_TRUE(routes_.calls.empty());
    EXPECT_TRUE(Cast(0, row, true)) << "the order was reset, so the next cast goes";
}

TEST_F(DispatcherTest, NonCombatCastPaysOnCompletionAndReportsOnce) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Spark", 26));
    EXPECT_TRUE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    EXPECT_TRUE(routes_.calls.empty()) << "code 26 has no handler";
    EXPECT_EQ(svc_.dungeonLines, std::vector<std::string>{"\"Spark\" thrown on yourself."});
    const std::vector<std::string> refresh = {"RefreshStats 1 50", "UpdatePartyInfo"};
    EXPECT_TRUE(std::search(svc_.calls.begin(), svc_.calls.end(), refresh.begin(), refresh.end()) !=
                svc_.calls.end());
    EXPECT_EQ(Party().CombatActions[0].Action, 0);
    EXPECT_TRUE(CursorDrawnLast());
    EXPECT_TRUE(ListDrawn()) << "the casters' group's list is drawn anew";
}

// The cast's particles start on the caster's figure, and the notice to the other players names
// the caster's user as both its source and its target, so that their clients can place it.
TEST_F(DispatcherTest, TheCastsParticlesNameTheCastersUserForTheOtherPlayers) {
    class Particles : public vx::MonsterView {
      public:
        bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skip,
                                       const vx::ParticleParties& p) override {
            calls.push_back(std::to_string(particle) + " " + std::to_string(source) + " " +
                            std::to_string(target) + (skip ? " skip " : " all ") + p.sourceKind + "/" +
                            p.sourceKey + "/" + p.sourceNumber + " " + p.targetKind + "/" + p.targetKey +
                            "/" + p.targetNumber);
            return true;
        }
        std::vector<std::string> calls;
    } particles;
    vx::InstallService<vx::MonsterView>(&particles);
    MakeCasters(1);
    Member(0).UserKey = 12;
    svc_.ownConnectionId = 12;
    svc_.users["12"].PlayerObjectID = 345;
    auto spell = Plain("Spark", 26);
    spell.Particle = 9;
    const int row = AddSpellRecord(spell);
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(particles.calls, std::vector<std::string>{"9 345 345 all 0/12/ 0/12/"});
    // A caster with no user entry has no figure: no effect, no notice.
    svc_.users.clear();
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(particles.calls.size(), 1u);
    vx::InstallService<vx::MonsterView>(nullptr);
}

TEST_F(DispatcherTest, WholePartyCodes) {
    MakeCasters(2);
    const int withHandler = AddSpellRecord(Plain("Mass Cure", 212));
    const int without = AddSpellRecord(Plain("Mass Glow", 226));
    EXPECT_TRUE(Cast(0, withHandler));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Effect 12 party level 3"});
    EXPECT_TRUE(Cast(0, without));
    EXPECT_EQ(routes_.calls.size(), 1u);
    EXPECT_EQ(Member(0).SpellPoints, 50 - 2 * kPlainCost);
    EXPECT_EQ(svc_.dungeonLines, (std::vector<std::string>{"\"Mass Cure\" thrown on the party.",
                                                           "\"Mass Glow\" thrown on the party."}));
}

TEST_F(DispatcherTest, TheCastLine) {
    struct Case {
        const char* what;
        int members;
        int active;
        int target; // set by the handler; 0 leaves it
        int sex;
        bool announce;
        const char* line; // nullptr: none
    };
    const Case cases[] = {
        {"no single target", 2, 0, -1, 0, false, "\"Spark\" thrown."},
        {"a companion", 2, 0, -12, 0, false, "\"Spark\" thrown on \"Wolf\"."},
        {"one member", 1, 0, 0, 0, false, "\"Spark\" thrown on yourself."},
        {"himself", 2, 1, 1, 0, false, "\"Bela\" threw \"Spark\" on himself."},
        {"herself", 2, 1, 1, 1, false, "\"Bela\" threw \"Spark\" on herself."},
        {"default target is entry 0", 2, 1, 0, 0, false, "\"Bela\" threw \"Spark\" on \"Arin\"."},
        {"another member", 3, 0, 2, 0, false, "\"Arin\" threw \"Spark\" on \"Cato\"."},
        {"announced by the handler", 2, 0, 1, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        ResetAll();
        AddGuild();
        MakeCasters(c.members);
        const int row = AddSpellRecord(Plain("Spark", 0));
        Party().ActiveCharacter = static_cast<std::int16_t>(c.active);
        Member(c.active).Companions[2].Name = vx::PadText("Wolf", 30);
        Member(c.members - 1).Sex = static_cast<std::int16_t>(c.sex);
        Member(1 % c.members).Sex = static_cast<std::int16_t>(c.sex);
        routes_.setTarget = c.target;
        routes_.announce = c.announce;
        svc_.dungeonLines.clear();
        EXPECT_TRUE(Cast(c.active, row)) << c.what;
        if (c.line == nullptr)
            EXPECT_TRUE(svc_.dungeonLines.empty()) << c.what;
        else
            EXPECT_EQ(svc_.dungeonLines, std::vector<std::string>{c.line}) << c.what;
    }
}

TEST_F(DispatcherTest, ACasterLeftOutOfThePartyByItsHandlerIsReportedAsThrown) {
    MakeCasters(2);
    const int row = AddSpellRecord(Plain("Spark", 0));
    routes_.during = [] {
        Party().PartyCharacters.pop_back();
        Party().ActiveCharacter = 0;
    };
    Party().ActiveCharacter = 1;
    EXPECT_TRUE(Cast(1, row));
    EXPECT_EQ(svc_.dungeonLines, std::vector<std::string>{"\"Spark\" was thrown..."});
    EXPECT_FALSE(vx::Casting().CastingInProgress);
}

TEST_F(DispatcherTest, AHandlerThatEndsTheCastCostsNothingAndClearsTheFlag) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Cure", 0));
    routes_.effectAnswer = false;
    EXPECT_FALSE(Cast(0, row));
    EXPECT_TRUE(routes_.sawFlag);
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_TRUE(svc_.dungeonLines.empty());
    routes_.effectAnswer = true;
    EXPECT_TRUE(Cast(0, row)) << "the next cast is accepted";
}

TEST_F(DispatcherTest, EffectsAndCombatSpellsNotYetBuiltEndTheCastAsNotAvailable) {
    MakeCasters(1);
    const int cure = AddSpellRecord(Plain("Cure", 0));
    const int fire = AddSpellRecord(Combat("Fire"));
    GroupMonsters(0, 1);
    vx::InstallService<vx::SpellRoutes>(nullptr);
    EXPECT_FALSE(Cast(0, cure));
    GroupMonsters(2, 1);
    EXPECT_FALSE(Cast(0, fire));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    ASSERT_EQ(reports_.size(), 2u);
    for (const auto& report : reports_) {
        EXPECT_NE(report.find("is not available"), std::string::npos) << report;
        EXPECT_NE(report.find(")modMainModule2:qvcharCastSpell.  Please Report."), std::string::npos)
            << report;
    }
}

TEST_F(DispatcherTest, PortalQuestion) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Portal", 9));
    svc_.boxAnswer = 7;
    EXPECT_FALSE(Cast(0, row));
    // The question comes first; only the casting check's redraw of the party's info precedes it.
    std::vector<std::string> steps;
    std::copy_if(svc_.calls.begin(), svc_.calls.end(), std::back_inserter(steps),
                 [](const std::string& call) { return call != "UpdatePartyInfo"; });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "Box 36 : Are you sure you want to Portal?");
    EXPECT_TRUE(routes_.calls.empty());
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    svc_.boxAnswer = 6;
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Effect 9 level 3"});
}

TEST_F(DispatcherTest, CombatPathHandsOnTheCallersReferencesAndPaysNothingHere) {
    MakeCasters(1);
    const int fire = AddSpellRecord(Combat("Fire"));
    GroupMonsters(2, 1);
    level_ = 0;
    EXPECT_TRUE(Cast(0, fire));
    EXPECT_TRUE(routes_.sawFlag);
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Combat 0 0 0 -1 7"});
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_TRUE(svc_.dungeonLines.empty());
    routes_.combatAnswer = false;
    EXPECT_FALSE(Cast(0, fire));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
}

TEST_F(DispatcherTest, CompanionCastsGoToTheCombatRoutineUnchecked) {
    MakeCasters(1, 0); // knows no spell
    const int cure = AddSpellRecord(Plain("Cure", 0));
    caster_ = 2;
    EXPECT_TRUE(Cast(0, cure));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Combat 0 0 0 2 7"});
    EXPECT_TRUE(dungeon_.lines.empty()) << "no casting check";
    EXPECT_EQ(CursorDraws(), 0) << "a companion's cast redraws no monster list";
    EXPECT_FALSE(ListDrawn());
}

TEST_F(DispatcherTest, MovementSpellIsNonCombatOnlyWithoutLivingMonsters) {
    MakeCasters(1);
    const int jump = AddSpellRecord(Plain("Jump", 10));
    EXPECT_TRUE(Cast(0, jump));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Effect 10 level 3"});
    GroupMonsters(1, 1);
    EXPECT_TRUE(Cast(0, jump));
    EXPECT_EQ(routes_.calls.back(), "Combat 0 0 0 -1 7");
}

TEST_F(DispatcherTest, SpellLevelArgumentIsUsedWhenPositiveAndNeverWritten) {
    MakeCasters(1, 9); // best spell level 5
    const int row = AddSpellRecord(Plain("Cure", 0));
    for (const std::int16_t given : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{7}}) {
        level_ = given;
        routes_.calls.clear();
        EXPECT_TRUE(Cast(0, row, true));
        EXPECT_EQ(routes_.calls,
                  std::vector<std::string>{"Effect 0 level " + std::to_string(given > 0 ? given : 5)});
        EXPECT_EQ(level_, given);
    }
}

TEST_F(DispatcherTest, ItemCastSkipsTheCheckAndCostAndUsesOneCharge) {
    MakeCasters(1, 0); // would fail every own-ability test
    AddSpellRecord(Plain("Zero"));
    const int row = AddSpellRecord(Plain("Cure", 0));
    Party().CombatActions[0].ItemSlot = 2;
    Member(0).Inventory[2].TableIndex = 0;
    Member(0).Inventory[2].Charges = 3;
    EXPECT_TRUE(Cast(0, row + 1000, true));
    EXPECT_EQ(routes_.calls, std::vector<std::string>{"Effect 0 level 0"});
    EXPECT_EQ(Member(0).Inventory[2].Charges, 2);
    EXPECT_EQ(Member(0).SpellPoints, 50);

    // A combat-path item cast uses its charge too.
    const int fire = AddSpellRecord(Combat("Fire"));
    GroupMonsters(1, 1);
    EXPECT_TRUE(Cast(0, fire + 1000, true));
    EXPECT_EQ(routes_.calls.back(), "Combat 0 2 0 -1 7");
    EXPECT_EQ(Member(0).Inventory[2].Charges, 1);
}

TEST_F(DispatcherTest, TheSeerCastsInTheCityEvenDuringACastAndChargesNothing) {
    MakeCasters(1, 0);
    const int row = AddSpellRecord(Plain("Bless", 26));
    Member(0).MazeLevel = 0;
    vx::Casting().CastingInProgress = true;
    EXPECT_TRUE(Cast(0, row, false, true));
    EXPECT_EQ(svc_.log, std::vector<std::string>{"The Seer cast \"Bless\" on you..."});
    EXPECT_TRUE(svc_.dungeonLines.empty());
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_EQ(CursorDraws(), 0);
    EXPECT_FALSE(ListDrawn());
}

TEST_F(DispatcherTest, AnErrorAfterTheFlagIsReportedAndClearsIt) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Spark", 0));
    routes_.during = [] { vb::Raise(vb::ErrOverflow); };
    EXPECT_FALSE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("qvcharCastSpell.  Please Report."), std::string::npos);
}

} // namespace
} // namespace spelltest
