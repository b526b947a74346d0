/*
 * Runs qvcharCastSpell, through the Cast helper, over a party and spell table built in memory, and
 * checks what a cast leaves behind. A test adds a spell row, sets up member 0 or another caster,
 * queues an answer in fx_.answers if the effect asks for a target, and then casts. Results are
 * read from recorders: handlers_ for processed spells, fx_ for prompts, log and dungeon lines,
 * dungeon_ for window drawing and reports_ for errors. The casting flag, the spell points and the
 * combat orders are shared game state, so the order of setup matters: MakeCasters rewrites members
 * and orders and has to come before a test's own changes to them.
 */
#include "client/spells/spell_dispatcher.hpp"

#include "client/presentation/monster_view.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/spells/effect_fixture.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

// The dispatcher over the real effects; the heal (code 0) asks for its target and hands the
// cast to the recorded spell processing, which shows the level and target it was given.
class DispatcherTest : public EffectTest {
  protected:
    // Casts as the cast command does: the character itself, level 0.
    bool Cast(int character, int spell, bool fromItem = false, bool bySeer = false) {
        // The 7 is the same number as kCasterGroup, which MakeCasters puts in CellGroup; the
        // drawing checks look at that group's list.
        return vx::qvcharCastSpell(character, spell, level_, caster_, 7, fromItem, bySeer);
    }
    // The recorded processing of a heal cast by the dispatcher on `target`.
    static std::string Processed(int target, int spell, int level, bool wholeParty = false) {
        // The target is a zero-based member index, while the prompt's answers in these tests count
        // from one: the answer "1" gives target 0. The flag is printed as 0 or 1.
        return "qvcharProcessSpell -1 " + std::to_string(target) + " " + std::to_string(spell) + " " +
               std::to_string(level) + " " + std::to_string(wholeParty);
    }
    // Nothing of an effect ran: no target asked, no spell processed.
    bool NoEffectRan() const { return fx_.prompts.empty() && handlers_.calls.empty(); }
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
    // A spell of 0 here means "use the row just added", and -1 is passed on as it is. Each case
    // breaks one condition and keeps the others valid, so a refusal can be put down to that
    // condition.
    const Case cases[] = {
        {"in the city", 0, false, 0}, {"a cast under way", 1, true, 0}, {"no spell", 1, false, -1}};
    for (const auto& c : cases) {
        MakeCasters(1);
        const int row = AddSpellRecord(Plain("Spark", 0));
        Member(0).MazeLevel = static_cast<std::int16_t>(c.mazeLevel);
        vx::Casting().CastingInProgress = c.busy;
        EXPECT_FALSE(Cast(0, c.spell < 0 ? -1 : row)) << c.what;
        // The flag must keep the value it had. In the busy case it belongs to the cast under way,
        // so a refusal that cleared it would let a second cast in.
        EXPECT_EQ(vx::Casting().CastingInProgress, c.busy) << c.what;
        EXPECT_EQ(Member(0).SpellPoints, 50) << c.what;
        EXPECT_TRUE(NoEffectRan() && fx_.dungeonLines.empty() && dungeon_.lines.empty()) << c.what;
    }
}

// Guild level 0 leaves the caster without the spell, so the check fails after the guards have
// passed. The order starts with action 3 and the spell's row and must end as action 1 with spell
// -1.
TEST_F(DispatcherTest, RefusedCheckSetsTheOrderToFightAndCostsNothing) {
    MakeCasters(1, 0);
    const int row = AddSpellRecord(Plain("Spark", 0));
    Party().CombatActions[0] = {3, static_cast<std::int16_t>(row), 0, -1, 0};
    EXPECT_FALSE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Party().CombatActions[0].Action, 1);
    EXPECT_EQ(Party().CombatActions[0].Spell, -1);
    EXPECT_EQ(dungeon_.lines, std::vector<std::string>{"You do not know \"Spark\"."});
    EXPECT_TRUE(NoEffectRan());
}

TEST_F(DispatcherTest, ItemOutOfChargesIsRefusedBeforeTheFlagAndTheNextCastWorks) {
    MakeUsers(2);
    const int row = AddSpellRecord(Plain("Spark", 0));
    for (const int who : {0, 1}) {
        Party().CombatActions[static_cast<std::size_t>(who)].ItemSlot = 4;
        Member(who).Inventory[4].Charges = 0;
    }
    // The flag starts clear and both refusals must leave it so; if the first one left it set, the
    // second cast would stop at the busy guard and its message would be lacking.
    vx::Casting().CastingInProgress = false;
    EXPECT_FALSE(Cast(0, row, true));
    EXPECT_FALSE(Cast(1, row, true));
    // Member 0 is addressed as "your", the other member by name.
    EXPECT_EQ(fx_.log, (std::vector<std::string>{"Your item has run out of charges!",
                                                 "The item \"Bela\" was using is out of charges!"}));
    EXPECT_EQ(Party().CombatActions[0].ItemSlot, -1);
    EXPECT_TRUE(NoEffectRan());
    fx_.answers = {"1"};
    // With ItemSlot back at -1 the empty item is no longer looked at, although its charges are
    // still 0.
    EXPECT_TRUE(Cast(0, row, true)) << "the order was reset, so the next cast goes";
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{Processed(0, row, 3)});
}

TEST_F(DispatcherTest, NonCombatCastPaysOnCompletionAndReportsOnce) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Spark", 26));
    EXPECT_TRUE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    // A code without a handler still counts as a completed cast: 50 - 1 leaves 49 points, and the
    // line is shown.
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    EXPECT_TRUE(NoEffectRan()) << "code 26 has no handler";
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"\"Spark\" thrown on yourself."});
    const std::vector<std::string> refresh = {"RefreshStats 1 50", "UpdatePartyInfo"};
    // The search wants the two calls next to each other and in this order, but allows other calls
    // before and after them.
    EXPECT_TRUE(std::search(fx_.calls.begin(), fx_.calls.end(), refresh.begin(), refresh.end()) !=
                fx_.calls.end());
    EXPECT_EQ(Party().CombatActions[0].Action, 0);
    EXPECT_TRUE(CursorDrawnLast());
    EXPECT_TRUE(ListDrawn()) << "the casters' group's list is drawn anew";
}

// The cast's particles start on the caster's figure, and the notice to the other players names
// the caster's user as both its source and its target, so that their clients can place it.
TEST_F(DispatcherTest, TheCastsParticlesNameTheCastersUserForTheOtherPlayers) {
    class Particles : public vx::MonsterView {
      public:
        // Records the request as text in place of showing an effect, and returns true as if the
        // particle had started.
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
    // This replaces whatever view is installed, so it must be done before the first cast.
    vx::InstallService<vx::MonsterView>(&particles);
    MakeCasters(1);
    Member(0).UserKey = 12;
    fx_.ownConnectionId = 12;
    // The entry is found by the caster's UserKey as text: key 12 leads to object 345. The expected
    // record therefore has 345 as source and target of the particle, and 12 as the key on both
    // sides of the notice.
    fx_.users["12"].PlayerObjectID = 345;
    auto spell = Plain("Spark", 26);
    spell.Particle = 9;
    const int row = AddSpellRecord(spell);
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(particles.calls, std::vector<std::string>{"9 345 345 all 0/12/ 0/12/"});
    // A caster with no user entry has no figure: no effect, no notice.
    fx_.users.clear();
    // The cast itself still succeeds; the count of 1 below shows that it added no particle.
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(particles.calls.size(), 1u);
    // The recorder is a local object, so it has to leave the service slot before the test returns.
    // Checks above this line should stay EXPECT, since a failing ASSERT would return early and
    // skip this step.
    vx::InstallService<vx::MonsterView>(nullptr);
}

TEST_F(DispatcherTest, WholePartyCodes) {
    MakeUsers(2);
    // Both codes lie 200 above single-target codes used in the other tests: 200 runs the same heal
    // processing as 0, with the whole-party flag set, and 226 has no handler, like 26.
    const int withHandler = AddSpellRecord(Plain("Mass Cure", 200));
    const int without = AddSpellRecord(Plain("Mass Glow", 226));
    EXPECT_TRUE(Cast(0, withHandler));
    EXPECT_TRUE(fx_.prompts.empty()) << "a whole-party heal asks for no target";
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{Processed(0, withHandler, 3, true)});
    EXPECT_TRUE(Cast(0, without));
    // The count stays at 1 because the second spell processes nothing, yet it is paid for and
    // reported: 50 - 2 x 1 = 48.
    EXPECT_EQ(handlers_.calls.size(), 1u);
    EXPECT_EQ(Member(0).SpellPoints, 50 - 2 * kPlainCost);
    EXPECT_EQ(fx_.dungeonLines, (std::vector<std::string>{"\"Mass Cure\" thrown on the party.",
                                                          "\"Mass Glow\" thrown on the party."}));
}

// The target comes from the effect: the light has none, the heal the one the player names (a
// member's user or a companion), a code without handler leaves entry 0; the start of identify
// tells the player itself.
TEST_F(DispatcherTest, TheCastLine) {
    struct Case {
        const char* what;
        int members;
        int active;
        int effect;
        const char* answer; // the heal's target, nullptr when the effect asks none
        int sex;
        const char* line;
    };
    const Case cases[] = {
        {"no single target", 2, 0, 103, nullptr, 0, "\"Spark\" thrown."},
        {"a companion", 2, 0, 0, "-12", 0, "\"Spark\" thrown on \"Wolf\"."},
        {"one member", 1, 0, 26, nullptr, 0, "\"Spark\" thrown on yourself."},
        {"himself", 2, 1, 0, "2", 0, "\"Bela\" threw \"Spark\" on himself."},
        {"herself", 2, 1, 0, "2", 1, "\"Bela\" threw \"Spark\" on herself."},
        {"default target is entry 0", 2, 1, 26, nullptr, 0, "\"Bela\" threw \"Spark\" on \"Arin\"."},
        {"another member", 3, 0, 0, "3", 0, "\"Arin\" threw \"Spark\" on \"Cato\"."},
        {"announced by the handler", 2, 0, 35, nullptr, 0,
         "Cast \"Spark\" -- Select item to Identify from character inventory."},
    };
    for (const auto& c : cases) {
        // The cases differ in party size, so each starts from a fresh world. Guild 0 must be added
        // again because it is the one that teaches the Plain spells.
        ResetWorld();
        AddGuild();
        MakeUsers(c.members);
        const int row = AddSpellRecord(Plain("Spark", c.effect));
        Party().ActiveCharacter = static_cast<std::int16_t>(c.active);
        // The name is stored padded to 30 characters, while the expected line shows it without the
        // padding.
        Member(c.active).Companions[2].Name = vx::PadText("Wolf", 30);
        Member(c.members - 1).Sex = static_cast<std::int16_t>(c.sex);
        // The modulo keeps the index inside a party of one: 1 % 1 = 0. With two or three members
        // it gives member 1, the caster in the "himself" and "herself" cases.
        Member(1 % c.members).Sex = static_cast<std::int16_t>(c.sex);
        // The recorders are not part of the game state that ResetWorld resets, so they are emptied
        // by hand; a line left from the previous case would break the exact comparison below.
        fx_.answers.clear();
        fx_.prompts.clear();
        if (c.answer) fx_.answers.push_back(c.answer);
        fx_.dungeonLines.clear();
        EXPECT_TRUE(Cast(c.active, row)) << c.what;
        // Comparing the whole list also proves that there is a single line: for code 35 the
        // handler's text stands in place of a "thrown" line.
        EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(fx_.prompts.size(), c.answer ? 1u : 0u) << c.what;
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(DispatcherTest, ACasterLeftOutOfThePartyByItsHandlerIsReportedAsThrown) {
    MakeUsers(2);
    const int row = AddSpellRecord(Plain("Spark", 0));
    // The hook runs in the middle of the cast, at the target prompt. It removes member 1, the
    // caster, so index 1 is past the end of the party when the cast is reported, and the line can
    // name nobody. Target 0 is still there, so the heal is processed.
    fx_.onPrompt = [] {
        Party().PartyCharacters.pop_back();
        Party().ActiveCharacter = 0;
    };
    fx_.answers = {"1"};
    Party().ActiveCharacter = 1;
    EXPECT_TRUE(Cast(1, row));
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{Processed(0, row, 3)});
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"\"Spark\" was thrown..."});
    EXPECT_FALSE(vx::Casting().CastingInProgress);
}

TEST_F(DispatcherTest, AHandlerThatEndsTheCastCostsNothingAndClearsTheFlag) {
    MakeUsers(1);
    const int row = AddSpellRecord(Plain("Cure", 0));
    bool sawFlag = false;
    // Reads the flag from inside the handler, which shows that it is raised before the effect
    // runs; checking after the cast would only see it cleared.
    fx_.onPrompt = [&] { sawFlag = vx::Casting().CastingInProgress; };
    EXPECT_FALSE(Cast(0, row)); // the target prompt cancelled
    EXPECT_TRUE(sawFlag);
    EXPECT_TRUE(handlers_.calls.empty());
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_TRUE(fx_.dungeonLines.empty());
    fx_.answers = {"1"};
    EXPECT_TRUE(Cast(0, row)) << "the next cast is accepted";
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
}

TEST_F(DispatcherTest, PortalQuestion) {
    MakeUsers(1);
    Member(0).Facing = 1; // the portal leads one square on, to row 5
    const int row = AddSpellRecord(Plain("Portal", 9));
    // An answer of 7 declines the question and 6 accepts it. After declining, the party stays on
    // row 4 with all 50 points; after accepting, it stands on row 5 with 49.
    fx_.boxAnswer = 7;
    EXPECT_FALSE(Cast(0, row));
    // The question comes first; only the casting check's redraw of the party's info precedes it.
    std::vector<std::string> steps;
    std::copy_if(fx_.calls.begin(), fx_.calls.end(), std::back_inserter(steps),
                 [](const std::string& call) { return call != "UpdatePartyInfo"; });
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "Box 36 : Are you sure you want to Portal?");
    EXPECT_TRUE(fx_.log.empty()) << "the portal spell did not run";
    EXPECT_EQ(Member(0).MazeZ, 4);
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    fx_.boxAnswer = 6;
    EXPECT_TRUE(Cast(0, row));
    EXPECT_EQ(fx_.log.front(), "\"Portal\" thrown.");
    EXPECT_EQ(Member(0).MazeZ, 5);
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(DispatcherTest, SpellLevelArgumentIsUsedWhenPositiveAndNeverWritten) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 9; // best spell level 5
    const int row = AddSpellRecord(Plain("Cure", 0));
    // 0 and -1 fall back to the caster's own best level, 5, while 7 is taken as given even though
    // it is higher. The variable passed in must hold the same value afterwards.
    for (const std::int16_t given : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{7}}) {
        level_ = given;
        handlers_.calls.clear();
        fx_.answers = {"1"};
        EXPECT_TRUE(Cast(0, row, true));
        EXPECT_EQ(handlers_.calls, std::vector<std::string>{Processed(0, row, given > 0 ? given : 5)});
        EXPECT_EQ(level_, given);
    }
}

TEST_F(DispatcherTest, ItemCastSkipsTheCheckAndCostAndUsesOneCharge) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 0; // would fail every own-ability test
    // Takes a row ahead of the Cure, so that the Cure's row differs from that of the first spell
    // added.
    AddSpellRecord(Plain("Zero"));
    const int row = AddSpellRecord(Plain("Cure", 0));
    Party().CombatActions[0].ItemSlot = 2;
    Member(0).Inventory[2].TableIndex = 0;
    Member(0).Inventory[2].Charges = 3;
    fx_.answers = {"1"};
    // An item cast also accepts the row with 1000 added and processes the plain row, as the
    // expected record shows. The level is 0 because the caster's guild level is 0 and no level was
    // given.
    EXPECT_TRUE(Cast(0, row + 1000, true));
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{Processed(0, row, 0)});
    EXPECT_EQ(Member(0).Inventory[2].Charges, 2);
    EXPECT_EQ(Member(0).SpellPoints, 50);
}

// Guild level 0, the city and a cast under way would each refuse an ordinary cast, and all three
// hold here at once. The message goes to the log and not to the dungeon window, and neither the
// cursor nor the monster list is drawn.
TEST_F(DispatcherTest, TheSeerCastsInTheCityEvenDuringACastAndChargesNothing) {
    MakeCasters(1, 0);
    const int row = AddSpellRecord(Plain("Bless", 26));
    Member(0).MazeLevel = 0;
    vx::Casting().CastingInProgress = true;
    EXPECT_TRUE(Cast(0, row, false, true));
    EXPECT_EQ(fx_.log, std::vector<std::string>{"The Seer cast \"Bless\" on you..."});
    EXPECT_TRUE(fx_.dungeonLines.empty());
    EXPECT_EQ(Member(0).SpellPoints, 50);
    EXPECT_EQ(CursorDraws(), 0);
    EXPECT_FALSE(ListDrawn());
}

TEST_F(DispatcherTest, AnErrorAfterTheFlagIsReportedAndClearsIt) {
    MakeCasters(1);
    const int row = AddSpellRecord(Plain("Spark", 0));
    // The prompt is reached after the flag is set, so the error leaves the handler halfway. The
    // dispatcher must turn it into a false result and one report, clear the flag and take no
    // points.
    fx_.onPrompt = [] { vb::Raise(vb::ErrOverflow); }; // inside the heal's target prompt
    EXPECT_FALSE(Cast(0, row));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("qvcharCastSpell.  Please Report."), std::string::npos);
}

} // namespace
} // namespace spelltest
