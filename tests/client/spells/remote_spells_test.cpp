/*
 * Checks what a spell does to members and companions once it is cast. Local casts call
 * qvcharProcessSpell directly; casts by another player enter through ProcessCastSpellMessage,
 * which checks the fields, applies the effect to the own character and, for a fetch, sends an
 * answer. ProcessCastSpellSub reports such an answer on the caster's side. Random numbers are
 * scripted before a cast and counted after it, so a test proves both the result and how often the
 * code drew. The derived fixtures add life-force sources or a multiplayer game with a remote
 * caster.
 */
#include "client/spells/remote_spells.hpp"

#include "client/rules/party_state.hpp"
#include "tests/client/spells/party_spell_fixture.hpp"
#include "tests/support/recording_renderer_bridge.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

// Gives three casters 5 of 100 hits each, which leaves enough room that a heal shows its full
// amount unless a test lowers the maximum.
class RemoteSpellTest : public PartySpellTest {
  protected:
    void SetUp() override {
        PartySpellTest::SetUp();
        MakeCasters(3);
        for (int i = 0; i < 3; ++i) {
            Member(i).Hits = 5;
            Member(i).MaxHits = 100;
        }
    }
    // A spell row with the effect code and its powers.
    static int AddEffect(int effect, int power = 0, int extra = 0, int level = 1, int spellClass = 15) {
        // The name carries the code because prompts and notices quote it: code 6 appears as
        // 'Effect 6' in the expected lines.
        auto s = Plain("Effect " + std::to_string(effect), effect);
        s.Power = static_cast<std::int16_t>(power);
        s.ExtraPower = static_cast<std::int16_t>(extra);
        s.Level = static_cast<std::int16_t>(level);
        s.Class = static_cast<std::int16_t>(spellClass);
        return AddSpellRecord(s);
    }
    // A cast of the own party on `target`.
    static bool Local(int spell, int target, int level, bool wholeParty = false) {
        // The callee takes these by reference and may write to them, for example raising a level
        // below 1, so they must be variables. Caster -1 stands for a cast by the own party.
        std::int16_t caster = -1, row = static_cast<std::int16_t>(spell),
                     s = static_cast<std::int16_t>(level);
        return vx::qvcharProcessSpell(caster, target, row, s, wholeParty);
    }
    // Keeps the calls that begin with the prefix, in their recorded order; rfind from position 0
    // can match only at the start of the line.
    std::vector<std::string> Calls(const std::vector<std::string>& calls, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }
};

// Power 5, ExtraPower 3 at spell level 10: A = 13, the relief 1 to 7 by the draw.
TEST_F(RemoteSpellTest, HealRollsItsReliefPerTargetAndStopsAtMaximumHits) {
    struct Case {
        const char* what;
        int level;
        float draw;
        int hits, maxHits;
        int expected;
    };
    // The heal is A minus the relief. At level 10 that is 13 - 1 = 12, so 5 becomes 17, or 13 - 7
    // = 6, so 5 becomes 11. At level 1 it is 5 - 1 = 4, giving 9. From 95 the sum 107 is cut to
    // 100, and 32760 + 12 = 32772 would not fit a 16-bit value, so it stops at 32767.
    const Case cases[] = {
        {"smallest relief", 10, 0.0f, 5, 100, 17},
        {"largest relief", 10, 0.999f, 5, 100, 11},
        {"level 0 taken as 1: A = 5, relief 1", 0, 0.0f, 5, 100, 9},
        {"capped at the maximum", 10, 0.0f, 95, 100, 100},
        {"sum saturates instead of overflowing", 10, 0.0f, 32760, 32767, 32767},
    };
    const int spell = AddEffect(0, 5, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case scripted and restarts the count, so that exactly one draw
        // can be expected below.
        vb::ResetRandom();
        Member(1).Hits = static_cast<std::int16_t>(c.hits);
        Member(1).MaxHits = static_cast<std::int16_t>(c.maxHits);
        vb::ScriptRandom({c.draw});
        std::int16_t caster = -1, row = static_cast<std::int16_t>(spell),
                     s = static_cast<std::int16_t>(c.level);
        EXPECT_TRUE(vx::qvcharProcessSpell(caster, 1, row, s));
        EXPECT_EQ(Member(1).Hits, c.expected);
        EXPECT_EQ(s, c.level < 1 ? 1 : c.level) << "the caller's level is raised to 1";
        EXPECT_EQ(vb::RandomDraws(), 1u);
    }
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(Calls(party_.calls, "RefreshStats").back(), "RefreshStats 1 7");
    EXPECT_EQ(view_.calls.back(), "VXVAmbientLightEffect (0,0.3,0.5) 0.5 0.5");
}

TEST_F(RemoteSpellTest, HealOnTheDeadLeavesHitsAtZeroAndCuresAllTheSame) {
    // Code 18 heals and also clears Conditions[0] and [1], the poison and the disease. The two
    // parts are independent: death blocks the hits but not the cures.
    const int spell = AddEffect(18, 5, 3);
    Member(0).DeathState = 2;
    Member(0).Hits = 0;
    Member(0).Conditions[0] = 4;
    Member(0).Conditions[1] = 2;
    ASSERT_TRUE(Local(spell, 0, 10));
    EXPECT_EQ(Member(0).Hits, 0);
    EXPECT_EQ(Member(0).DeathState, 2) << "a heal never raises the dead";
    EXPECT_EQ(Member(0).Conditions[0], 0);
    EXPECT_EQ(Member(0).Conditions[1], 0);
}

TEST_F(RemoteSpellTest, WholePartyHealDrawsForEveryMemberAndCuresEach) {
    const int spell = AddEffect(218, 5, 3);
    for (int i = 0; i < 3; ++i)
        Member(i).Conditions[0] = 3;
    // One draw per member in party order: 0 gives a heal of 12, 0.999 one of 6, and 0 again 12.
    // Code 218 is code 18 in its whole-party variant.
    vb::ScriptRandom({0.0f, 0.999f, 0.0f});
    ASSERT_TRUE(Local(spell, 1, 10, true));
    EXPECT_EQ(vb::RandomDraws(), 3u);
    EXPECT_EQ(Member(0).Hits, 17);
    EXPECT_EQ(Member(1).Hits, 11);
    EXPECT_EQ(Member(2).Hits, 17);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Member(i).Conditions[0], 0);
}

TEST_F(RemoteSpellTest, CompanionIsHealedOnceUpToItsMaximumEvenForTheWholeParty) {
    const int spell = AddEffect(0, 5, 3);
    auto& companion = Member(0).Companions[2];
    companion.MonsterType = 0;
    companion.Hits = 10;
    companion.MaxHits = 20;
    // Three draws are offered but one is used, because a companion target overrides the
    // whole-party flag. The heal of 12 would bring 10 to 22 and is held at the companion's maximum
    // of 20.
    vb::ScriptRandom({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Local(spell, -12, 10, true));
    EXPECT_EQ(companion.Hits, 20);
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_EQ(Member(1).Hits, 5) << "no member was healed";
}

// With level 1 and ExtraPower 0 the heal is Power - 1 at the draw 0.
class LifeForceTest : public RemoteSpellTest {
  protected:
    // Spells of this class ask whose life force feeds the heal, so a test has to queue that answer
    // before casting.
    int Zeriza(int heal) { return AddEffect(0, heal + 1, 0, 1, vx::kClassZerizaHealing); }
    // Fills slot 1 of member 0, which a prompt answer names as -11. Zero hits make a dead
    // companion.
    void Companion(int hits) {
        auto& c = Member(0).Companions[1];
        c.MonsterType = static_cast<std::int16_t>(AddMonster(40, 3));
        c.Hits = static_cast<std::int16_t>(hits);
        c.MaxHits = 30;
    }
};

TEST_F(LifeForceTest, CompanionSourceGivesHalfAndDiesWhenTooWeak) {
    struct Case {
        int heal, left, healed;
        bool killed;
    };
    // The companion starts with 3 hits and gives half the heal. A heal of 4 takes 2 and leaves 1.
    // A heal of 6 takes all 3 and kills it. A heal of 10 would need 5, so the companion dies and
    // the target gets only twice what it had, 6.
    const Case cases[] = {{4, 1, 4, false}, {6, 0, 6, true}, {10, 0, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heal);
        Companion(3);
        Member(1).Hits = 5;
        party_.log.clear();
        party_.answers = {"-11"};
        vb::ResetRandom();
        vb::ScriptRandom({0.0f, 0.0f});
        ASSERT_TRUE(Local(Zeriza(c.heal), 1, 1));
        EXPECT_EQ(Member(0).Companions[1].Hits, c.left);
        EXPECT_EQ(Member(1).Hits, 5 + c.healed);
        // The size test comes first, so log[0] is not read when the surviving companion leaves the
        // log empty.
        EXPECT_EQ(!party_.log.empty() && party_.log[0].rfind("You just killed ", 0) == 0, c.killed);
        // The relief first, then the dying companion's hurt sound picks one of three.
        EXPECT_EQ(vb::RandomDraws(), c.killed ? 2u : 1u);
    }
    EXPECT_EQ(party_.prompts.back(), "Cast \"Effect 0\" | Use whose Life Force? | SPELLHEAL");
}

TEST_F(LifeForceTest, CharacterSourceGivesHalfRoundedToEvenOrRefuses) {
    AddPartyUsers();
    struct Case {
        int heal, sourceLeft, targetHits;
        const char* message;
    };
    // Bela has 10 hits. A heal of 20 takes 10 and leaves 0, which is allowed for a character. A
    // heal of 11 takes 5.5, rounded to 6, and leaves 4. A heal of 21 needs 10.5, more than she
    // has, and is refused, although rounding to even would bring that down to 10.
    const Case cases[] = {
        {20, 0, 25, nullptr},
        {11, 4, 16, nullptr},
        {21, 10, 5, "\"Bela\" doesn't have the strength to serve as a source..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heal);
        Member(1).Hits = 10;
        Member(2).Hits = 5;
        party_.log.clear();
        renderer_.effects.clear();
        party_.answers = {"2"}; // Bela's user key
        vb::ScriptRandom({0.0f});
        EXPECT_EQ(Local(Zeriza(c.heal), 2, 1), c.message == nullptr);
        EXPECT_EQ(Member(1).Hits, c.sourceLeft);
        EXPECT_EQ(Member(2).Hits, c.targetHits);
        if (c.message != nullptr) {
            EXPECT_EQ(party_.log, std::vector<std::string>{c.message});
            // The sound belongs to a drain that took place; a refusal must be silent and leave
            // both characters untouched.
            EXPECT_TRUE(renderer_.effects.empty());
        } else {
            EXPECT_EQ(renderer_.effects, std::vector<std::string>{"VXSPlayWaveObject 63 0"});
        }
    }
    // Here Bela is both source and target. The heal is refused for the same lack of hits, but the
    // message addresses the caster instead of naming a source.
    Member(1).Hits = 10;
    party_.log.clear();
    party_.answers = {"2"};
    vb::ScriptRandom({0.0f});
    EXPECT_FALSE(Local(Zeriza(21), 1, 1));
    EXPECT_EQ(party_.log, std::vector<std::string>{"You don't have the strength to cast the spell..."});
}

TEST_F(LifeForceTest, RefusedSourcesChangeNothing) {
    AddPartyUsers();
    // A user without a local character, to stand for another player's character as the chosen
    // source.
    AddUser("9", "Remote", -1);
    struct Case {
        const char* answer;
        const char* message; // nullptr: silent
    };
    const Case cases[] = {
        {"-1", nullptr},
        {"9", "You cannot drain the life-force of another player in multiplayer mode!  Choose a companion!"},
        {"-11", "Companion is Dead!"},
    };
    Companion(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        party_.log.clear();
        party_.answers = {c.answer};
        vb::ResetRandom();
        EXPECT_FALSE(Local(Zeriza(5), 1, 1));
        EXPECT_EQ(party_.log, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(Member(1).Hits, 5);
        // An unusable source is turned down before the relief is rolled, so no random number is
        // used up. A source that is merely too weak is found out later, since the amount must be
        // known first.
        EXPECT_EQ(vb::RandomDraws(), 0u);
    }
}

// Cure poison at level 20 of a spell of Level 3: base 72; chance 72 - V x 10.
TEST_F(RemoteSpellTest, CuresTryWhileTheyWorkWithinTheirBounds) {
    struct Case {
        const char* what;
        int effect;
        float value;
        int resistance, level;
        std::vector<float> draws;
        float left;
        const char* line;
    };
    // Each success takes 1 off the value, which lifts the next chance by 10, and the first failure
    // ends the cure. A draw succeeds when it is below the chance: 41 against 42 works, 42 does
    // not. The value 2.5 goes to 1.5 and 0.5, and the draw 99 then fails. The chance is held
    // between 2 and 75, so for the disease draw 1 succeeds and draw 2 fails.
    const Case cases[] = {
        {"chance 42 then 52 then 62",
         1,
         3,
         0,
         20,
         {Percent(41), Percent(51), Percent(61)},
         0,
         "The poison was removed!"},
        {"chance 42: the draw 42 fails",
         1,
         3,
         0,
         20,
         {Percent(42)},
         3,
         "The spell had no affect on the poison..."},
        {"resistance 100 lifts the chance to its bound 75",
         1,
         3,
         100,
         20,
         {Percent(74), Percent(75)},
         2,
         "The poison was not entirely removed, but has been reduced...!"},
        {"a fraction never reaches 0",
         1,
         2.5f,
         0,
         20,
         {Percent(0), Percent(0), Percent(99)},
         0.5f,
         "The poison was not entirely removed, but has been reduced...!"},
        {"disease chance held at its floor 2",
         2,
         10,
         0,
         1,
         {Percent(1), Percent(2)},
         9,
         "The Disease was not entirely removed, but has been reduced...!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int spell = AddEffect(c.effect, 0, 0, 3);
        auto& target = Member(1);
        // Poison is Conditions[0] with Resistances[5], disease is Conditions[1] with
        // Resistances[4]; the two arrays do not share an order.
        const int slot = c.effect == 1 ? 0 : 1;
        target.Conditions[static_cast<std::size_t>(slot)] = c.value;
        target.Resistances[c.effect == 1 ? 5 : 4] = static_cast<std::int16_t>(c.resistance);
        party_.log.clear();
        vb::ResetRandom();
        vb::ScriptRandom(c.draws);
        // The cast counts as carried out even when the cure fails, unlike a cast that finds
        // nothing to cure.
        EXPECT_TRUE(Local(spell, 1, c.level));
        EXPECT_FLOAT_EQ(target.Conditions[static_cast<std::size_t>(slot)], c.left);
        EXPECT_EQ(party_.log, std::vector<std::string>{c.line});
        // The count must match the script exactly, which shows that the cure stops after a failure
        // or at 0 and does not draw once more.
        EXPECT_EQ(vb::RandomDraws(), c.draws.size());
    }
}

TEST_F(RemoteSpellTest, CureWithNothingToCureEndsAtOnce) {
    const int spell = AddEffect(1);
    // A value below 0 is no poison. It is put back to 0, and the cast ends with false before a
    // number is drawn.
    Member(2).Conditions[0] = -0.5f;
    EXPECT_FALSE(Local(spell, 2, 20));
    EXPECT_EQ(Member(2).Conditions[0], 0);
    EXPECT_EQ(party_.log, std::vector<std::string>{"There is no Poison to cure!"});
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(RemoteSpellTest, StatusSpellsActOnTheTargetListOrTheTargetAlone) {
    const int invisible = AddEffect(204);
    ASSERT_TRUE(Local(invisible, 1, 5, true));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Member(i).Conditions[4], 1.0f) << i;

    // Code 205 also carries the whole-party offset of 200, yet only member 1 may change.
    const int seeInvisible = AddEffect(205);
    ASSERT_TRUE(Local(seeInvisible, 1, 5, true));
    EXPECT_EQ(Member(1).Conditions[5], 1.0f);
    EXPECT_EQ(Member(1).SpellSpecials[3], 1.0f);
    EXPECT_EQ(Member(0).Conditions[5], 0.0f) << "see invisible ignores the whole-party flag";

    const int levitate = AddEffect(3, 0, 7);
    vxtest::RecordingRendererBridge bridge;
    // The bridge must be in place before the cast, because levitation moves the camera through the
    // renderer.
    bridge.registered = true;
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    ASSERT_TRUE(Local(levitate, 2, 5));
    EXPECT_EQ(Member(2).Conditions[3], 7.0f);
    EXPECT_EQ(Member(2).SpellSpecials[0], 7.0f);
    EXPECT_EQ(view_.Count("VXVSetCameraHeightOverride"), 1) << "the active character's eye height is set";

    const int protect = AddEffect(6);
    ASSERT_TRUE(Local(protect, -1, 5)); // any other negative target: the active character
    // Protection is worth Int(level / 2) + 1, here Int(5 / 2) + 1 = 3, and goes into both the
    // condition and the special.
    EXPECT_EQ(Member(0).Conditions[6], 3.0f);
    EXPECT_EQ(Member(0).SpellSpecials[2], 3.0f);
}

TEST_F(RemoteSpellTest, ParalysisCureOnlyForAParalysedCharacter) {
    const int spell = AddEffect(10);
    Member(1).Conditions[2] = 5;
    ASSERT_TRUE(Local(spell, 1, 5));
    EXPECT_EQ(Member(1).Conditions[2], 0) << "the paralysis ended";
    // The ending rebuilds the ratings, then the spell shows the conditions.
    EXPECT_EQ(Calls(party_.calls, "RefreshStats"),
              (std::vector<std::string>{"RefreshStats 0 8", "RefreshStats 0 12"}));

    party_.calls.clear();
    // Member 0 is paralysed but not the target. If a cast on a healthy member or on a companion
    // fell back to the active character, its 5 would be gone.
    Member(0).Conditions[2] = 5;
    ASSERT_TRUE(Local(spell, 2, 5));   // not paralysed
    ASSERT_TRUE(Local(spell, -12, 5)); // a companion has no paralysis to end
    EXPECT_EQ(Member(0).Conditions[2], 5);
    EXPECT_TRUE(Calls(party_.calls, "RefreshStats").empty());
}

TEST_F(RemoteSpellTest, ResistanceRaisesTheGrantedValueAndNeverLowersIt) {
    struct Case {
        const char* what;
        int level, spellLevel, before, after;
    };
    const Case cases[] = {
        {"level 10, Level 5: 37", 10, 5, 0, 37},
        {"a higher value is kept", 10, 5, 40, 40},
        {"capped at 95", 255, 7, 0, 95},
        {"level 1 grants the base 25", 1, 5, 0, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The effect code is 50 plus the index of the resistance, so 54 writes to index 4.
        const int spell = AddEffect(50 + 4, 0, 0, c.spellLevel); // Disease
        Member(1).SpellResistances[4] = static_cast<std::int16_t>(c.before);
        // Set to 0 so that a rebuild shows. In the case that keeps 40 it must stay 0, which proves
        // that nothing was rebuilt without a rise.
        Member(1).Resistances[4] = 0;
        EXPECT_TRUE(Local(spell, 1, c.level));
        EXPECT_EQ(Member(1).SpellResistances[4], c.after);
        // The resistance in force is rebuilt only when the grant rose.
        EXPECT_EQ(Member(1).Resistances[4], c.before < c.after ? c.after : 0);
    }
    EXPECT_TRUE(reports_.empty());
    // With the first stat button chosen, the cast ends by refreshing that section, so the player
    // sees the new value.
    chestEnv_.statButton = 1;
    EXPECT_TRUE(Local(AddEffect(60), 1, 10));
    EXPECT_EQ(chestEnv_.calls.back(), "ActivateDataSection 0 1");
}

TEST_F(RemoteSpellTest, BreathingGrantsItsValueAndStretchesTheBreathLeft) {
    vx::RulesData().RaceTable[0].Ability[7] = 2.0f;
    const int spell = AddEffect(105, 0, 3);
    ASSERT_TRUE(Local(spell, 1, 10));
    // The grant is ExtraPower times the natural logarithm of the level: 3 x ln 10 = 6.9078. At
    // level 1 the logarithm is 0, hence the unchanged member below.
    EXPECT_NEAR(Member(1).SpellAbilities[7], 6.9078f, 1e-3);

    ASSERT_TRUE(Local(spell, 2, 1)); // v = 0: nothing changes
    EXPECT_EQ(Member(2).SpellAbilities[7], 0.0f);

    // Under water the active character's breath grows once per member raised.
    for (int i = 0; i < 3; ++i)
        Member(i).SpellAbilities[7] = 0;
    Member(0).AbilityTimers[7] = 2;
    breathDungeon_.breathVisible = true;
    ASSERT_TRUE(Local(spell, 0, 10, true));
    EXPECT_FLOAT_EQ(Member(0).AbilityTimers[7], 2 * 3 * 3 * 3);
    EXPECT_GT(breathDungeon_.breathTag, 0.0f);
}

TEST_F(RemoteSpellTest, CodesWithoutAnEffectChangeNothingButTheServerRefreshRuns) {
    // The party is compared as a whole before and after. Codes 19, 103 and 104 do have effects,
    // but the cast itself carries them out, not this function. The last argument asks for the
    // server refresh, which must run even so.
    for (const int effect : {19, 40, 103, 104}) {
        const auto before = Party().PartyCharacters;
        std::int16_t caster = -1, row = static_cast<std::int16_t>(AddEffect(effect)), s = 5;
        party_.calls.clear();
        EXPECT_TRUE(vx::qvcharProcessSpell(caster, 0, row, s, false, true));
        EXPECT_EQ(Party().PartyCharacters, before);
        EXPECT_EQ(party_.calls, (std::vector<std::string>{"RefreshStats 1 50", "UpdatePartyInfo"}));
    }
}

// Message 24 from another player: the fields after the code.
class RemoteCastTest : public RemoteSpellTest {
  protected:
    // Oren has no character in this party and stands at column 4, level 1, row 6, the place a
    // fetch leads to. The records are emptied last, so that set-up calls do not count in the exact
    // comparisons.
    void SetUp() override {
        RemoteSpellTest::SetUp();
        party_.multiplayerGame = true;
        AddUser("7", "Oren", -1, 4, 1, 6);
        multiplayer_.log.clear();
        party_.calls.clear();
    }
};

TEST_F(RemoteCastTest, ACastOnYouActsOnYourCharacterWithANotice) {
    const int spell = AddEffect(6);
    // The active character is moved away from entry 0 to show that a remote cast reaches entry 0
    // and not whoever is active.
    Party().ActiveCharacter = 2;
    EXPECT_TRUE(vx::ProcessCastSpellMessage({"7", std::to_string(spell), "9", ""}));
    EXPECT_EQ(Member(0).Conditions[6], 5.0f) << "party entry 0, Int(9 / 2) + 1";
    EXPECT_EQ(party_.log, std::vector<std::string>{"\"Oren char\" cast 'Effect 6' on you..."});
    EXPECT_EQ(party_.calls, (std::vector<std::string>{"RefreshStats 1 50", "UpdatePartyInfo"}));
    EXPECT_TRUE(multiplayer_.log.empty());
}

TEST_F(RemoteCastTest, LevelIsHeldBetween1And255) {
    const int spell = AddEffect(6);
    // 999 is cut to 255 and gives Int(255 / 2) + 1 = 128. Zero, a negative number and text all
    // count as level 1 and give 1. The value is set anew each time, so 128 does not survive the
    // next cast.
    for (const auto& [field, value] : {std::pair{"999", 128.0f}, {"0", 1.0f}, {"-40", 1.0f}, {"x", 1.0f}}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(vx::ProcessCastSpellMessage({"7", std::to_string(spell), field}));
        EXPECT_EQ(Member(0).Conditions[6], value);
    }
}

TEST_F(RemoteCastTest, RefusedCastsAreLoggedAndChangeNothing) {
    const int heal = AddEffect(0, 5, 3);
    const int depth = AddEffect(12);
    const int partyHeal = AddEffect(200, 5, 3);
    struct Case {
        std::vector<std::string> fields;
        const char* log;
    };
    // The fields are the caster's key, the spell row and the level. Row 99 lies past the table and
    // -1 before it. Code 12 exists but acts on no target, so another player may not cast it here.
    // The key "7x" is not a number, and the last case lacks its level.
    const std::vector<Case> cases = {
        {{"8", std::to_string(heal), "5"}, "caster 8 is not in the game"},
        {{"7", "99", "5"}, "spell 99 is not in the spell table"},
        {{"7", "-1", "5"}, "spell -1 is not in the spell table"},
        {{"7", std::to_string(depth), "5"}, "is not cast on other players"},
        {{"7x", std::to_string(heal), "5"}, "malformed message"},
        {{"7", std::to_string(heal)}, "malformed message"},
    };
    for (const auto& c : cases) {
        multiplayer_.log.clear();
        EXPECT_FALSE(vx::ProcessCastSpellMessage(c.fields));
        // Stops the test unless there is exactly one line, because the next check reads entry 0.
        ASSERT_EQ(multiplayer_.log.size(), 1u);
        EXPECT_NE(multiplayer_.log[0].find(c.log), std::string::npos) << multiplayer_.log[0];
    }
    EXPECT_EQ(Member(0).Hits, 5);
    EXPECT_TRUE(party_.log.empty());
    EXPECT_TRUE(reports_.empty());
    // The whole-party variant of a target spell is a target spell.
    EXPECT_TRUE(vx::ProcessCastSpellMessage({"7", std::to_string(partyHeal), "5"}));
}

TEST_F(RemoteCastTest, PulledFromRockMovesTheBodyAndAnswers) {
    const int fetch = AddEffect(15);
    Member(0).DeathState = 8;
    // Gives the caster's cell a group of its own, so that CellGroup 5 can only come from the
    // square the body was moved to.
    vx::CellAt(4, 6, 1).words[vx::WordGroup] = 5;
    ASSERT_TRUE(vx::ProcessCastSpellMessage({"7", std::to_string(fetch), "-1"}));
    EXPECT_EQ(Member(0).MazeX, 4);
    EXPECT_EQ(Member(0).MazeZ, 6);
    EXPECT_EQ(Member(0).MazeLevel, 1);
    EXPECT_EQ(Member(0).CellGroup, 5);
    EXPECT_EQ(Member(0).DeathState, 8) << "the dead state stays";
    EXPECT_EQ(party_.log.back(), "You have been pulled from rock by \"Oren char\".");
    EXPECT_EQ(Calls(party_.calls, "SendPlayerMovement"), std::vector<std::string>{"SendPlayerMovement 0 12"});
    // Message 25 goes back to caster 7, with 1 for success.
    EXPECT_EQ(party_.sent, std::vector<std::string>{"25~!:7~!:1"});
    EXPECT_TRUE(Calls(party_.calls, "Box").empty()) << "the dead are not asked";
}

TEST_F(RemoteCastTest, ALivingCharacterIsFetchedOnlyWhenItsPlayerAgrees) {
    const int fetch = AddEffect(15);
    AddPartyUsers();
    struct Case {
        const char* what;
        int level;
        int answer;
        bool asked, moved;
    };
    // Box answer 6 agrees and 7 declines. On level 0, the city, the fetch is turned down without
    // asking, so the 6 waiting there has no effect. Every outcome still returns true and sends the
    // caster an answer, 1 or 0.
    const Case cases[] = {
        {"agrees", 1, 6, true, true},
        {"declines", 1, 7, true, false},
        {"in the city: not asked", 0, 6, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Member(0).MazeLevel = static_cast<std::int16_t>(c.level);
        Member(0).MazeX = 3;
        party_.boxAnswer = c.answer;
        party_.calls.clear();
        party_.sent.clear();
        // Reset so that a 4 found later proves that the move went through the normal entry into a
        // cell, rather than only changing the coordinates.
        vx::Movement().LastStepColumn = 0;
        ASSERT_TRUE(vx::ProcessCastSpellMessage({"7", std::to_string(fetch), "-1"}));
        EXPECT_EQ(Calls(party_.calls, "Box 36 Fetch").size(), c.asked ? 1u : 0u);
        EXPECT_EQ(Member(0).MazeX, c.moved ? 4 : 3);
        // A fetched character enters its new square's group (0) and tells the server so.
        EXPECT_EQ(party_.sent, (c.moved ? std::vector<std::string>{"37~!:0", "25~!:7~!:1"}
                                        : std::vector<std::string>{"25~!:7~!:0"}));
        if (c.moved) {
            EXPECT_EQ(vxtest::LinesWith(party_.log, "You have rescued"),
                      std::vector<std::string>{"You have rescued by \"Oren char\"."});
            EXPECT_EQ(vx::Movement().LastStepColumn, 4) << "the fetched character enters its new cell";
        }
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(RemoteCastTest, TheCastersClientReportsTheAnswer) {
    vx::ProcessCastSpellSub({"1", "12"});
    vx::ProcessCastSpellSub({"0", "12"});
    // Only a first field of "1" brings the success line. An empty message is read as a failure
    // instead of being skipped, so the caster still gets a reply.
    vx::ProcessCastSpellSub({});
    EXPECT_EQ(party_.log,
              (std::vector<std::string>{"Spell was successful!", "Problem casting spell on the character!",
                                        "Problem casting spell on the character!"}));
}

} // namespace
} // namespace spelltest
