/*
 * Runs noncombat casts from start to end and checks the traces they leave: handler calls, dungeon
 * lines, log lines, server messages and spell points. A test prepares the guild, the users and a
 * spell row, queues the prompt answers, and only then calls Cast, which uses them up. A recording
 * handler stands in for the real effects except in the last test, so target spells are judged by
 * whom they reach and what is announced. Wherever points are checked, a cast that returns true has
 * been paid for, and one that returns false leaves the points as they were.
 */
#include "client/spells/noncombat_effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/spells/effect_fixture.hpp"

namespace spelltest {
namespace {

using vx::Party;

// Cost of Plain at guild level 5 (see the dispatcher's tests).
constexpr int kPlainCost = 1;

// Matches a whole recorded line at any position. It suits records where a cast may leave other
// calls besides the one of interest; tests that need the exact sequence compare the full vector
// instead.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// ---- target spells -------------------------------------------------------------------------------

TEST_F(EffectTest, TargetSpellAnswers) {
    struct Case {
        const char* what;
        int effect;
        const char* answer;
        bool result;
        const char* handled; // the handler call, or nullptr
        const char* line;    // the cast line, or nullptr for none
        const char* sent;    // message 24, or nullptr
        int pointsLeft;
    };
    // The prompt answer is a user key or, for a companion, -10 minus its slot. Key "2" becomes
    // party index 1 in the handler call, while "-12" names Companions[2] and is passed on
    // unchanged. The handler line lists caster, target, spell row, level and whole-party flag. A
    // target with no local character gets no handler call; the same row 0, level 3 and flag go out
    // in message 24.
    const Case cases[] = {
        {"a party member", 1, "2", true, "qvcharProcessSpell -1 1 0 3 0",
         "\"Arin\" threw \"Cure\" on \"Bela\".", nullptr, 50 - kPlainCost},
        {"a companion", 0, "-12", true, "qvcharProcessSpell -1 -12 0 3 0", "\"Cure\" thrown on \"Wolf\".",
         nullptr, 50 - kPlainCost},
        {"cancelled", 1, "-1", false, nullptr, nullptr, nullptr, 50},
        {"another player's character", 55, "9", true, nullptr, nullptr, "24~!:109~!:0~!:3~!:False",
         50 - kPlainCost},
    };
    // The records are compared as whole lists, so they are emptied for each case, and the world is
    // rebuilt so that every case starts again from 50 points.
    for (const auto& c : cases) {
        ResetWorld();
        AddGuild();
        MakeUsers(2);
        fx_.users["9"] = rulestest::FakeUser{"Zed", "Zed", "", -1, true, 0, 0};
        fx_.users["9"].ConnectionID = 109; // the message names the user's connection, not its key
        fx_.users["109"] = rulestest::FakeUser{"Zed", "Zed", "", -1, true, 0, 0};
        Member(0).Companions[2].Name = vx::PadText("Wolf", 30);
        AddSpellRecord(Plain("Cure", c.effect));
        fx_.answers = {c.answer};
        fx_.dungeonLines.clear();
        fx_.sent.clear();
        handlers_.calls.clear();
        EXPECT_EQ(Cast(0, 0), c.result) << c.what;
        EXPECT_FALSE(vx::Casting().CastingInProgress) << c.what;
        EXPECT_EQ(Member(0).SpellPoints, c.pointsLeft) << c.what;
        EXPECT_EQ(handlers_.calls,
                  c.handled ? std::vector<std::string>{c.handled} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(fx_.dungeonLines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(fx_.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{}) << c.what;
    }
    // The last case of the table is the other player's character. Its cast leaves no dungeon line,
    // so the log line in colour 11 is what tells the caster about it.
    EXPECT_EQ(fx_.log.back(), "Casting 'Cure' on \"Zed\"...");
    EXPECT_EQ(fx_.logColours.back(), 11);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(EffectTest, PromptTagsAndTitle) {
    MakeUsers(1);
    // Codes 0, 10 and 18 open the prompt with the SPELLHEAL tag and the other five with SPELL. The
    // world is not reset between rounds, so each spell lands on a new row and the cast must use
    // the row that was returned. The eight casts at cost 1 fit into the 50 points.
    for (const int effect : {0, 10, 18, 1, 6, 50, 60, 105}) {
        const int row = AddSpellRecord(Plain("Mend", effect));
        fx_.answers = {"1"};
        EXPECT_TRUE(Cast(0, row)) << effect;
        const bool heal = effect == 0 || effect == 10 || effect == 18;
        EXPECT_EQ(fx_.prompts.back(),
                  std::string("Cast \"Mend\"|Cast on Who?||") + (heal ? "SPELLHEAL" : "SPELL"))
            << effect;
    }
}

TEST_F(EffectTest, WholePartyInSinglePlayAsksNobodyAndCastsOnce) {
    MakeUsers(2);
    // Code 201 is target spell 1 plus 200, which marks the whole-party variant. The handler is
    // called a single time with target 0 and the flag 1, although there are two members; spreading
    // the effect over the party is the handler's work.
    AddSpellRecord(Plain("Mass Cure", 201));
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_TRUE(fx_.prompts.empty());
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{"qvcharProcessSpell -1 0 0 3 1"});
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"\"Mass Cure\" thrown on the party."});
}

TEST_F(EffectTest, WholePartyInAMultiplayerGameSendsOneMessagePerMember) {
    MakeUsers(1);
    fx_.multiplayerGame = true;
    // The party has three ids but only 5 and 6 get a user entry, so two messages are expected.
    // Each carries True as its whole-party flag, and the cast is still paid once, not once per
    // message.
    fx_.partyIds = {5, 6, 8};
    fx_.users["5"] = rulestest::FakeUser{"Ula", "Ula", "", -1, true, 0, 0};
    fx_.users["6"] = rulestest::FakeUser{"Vik", "Vik", "", -1, true, 0, 0};
    AddSpellRecord(Plain("Mass Cure", 201));
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_TRUE(handlers_.calls.empty());
    EXPECT_EQ(fx_.sent, (std::vector<std::string>{"24~!:5~!:0~!:3~!:True", "24~!:6~!:0~!:3~!:True"}))
        << "a member without a user entry gets nothing";
    EXPECT_TRUE(fx_.dungeonLines.empty());
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
}

TEST_F(EffectTest, MultiplayerLocalTargetIsTheOneLocalCharacter) {
    MakeUsers(1);
    fx_.multiplayerGame = true;
    // Answer "1" is a user key, and CIIndex 0 of that user is the party index that reaches the
    // handler as its target.
    fx_.users["1"].CIIndex = 0;
    AddSpellRecord(Plain("Cure", 1));
    fx_.answers = {"1"};
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(handlers_.calls, std::vector<std::string>{"qvcharProcessSpell -1 0 0 3 0"});
}

TEST_F(EffectTest, TargetWithoutCharacterEndsTheCastUnpaid) {
    MakeUsers(1);
    // A CIIndex of -1 means the user has no character in this party. The whole-party cast then
    // finds no target, returns false and must still clear CastingInProgress, or the caster would
    // stay stuck in a cast.
    fx_.users["1"].CIIndex = -1;
    AddSpellRecord(Plain("Mass Cure", 201));
    EXPECT_FALSE(Cast(0, 0));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50);
}

TEST_F(EffectTest, TheHandlerMayWriteItsLevelButNeverTheCallers) {
    MakeUsers(1);
    AddSpellRecord(Plain("Cure", 1));
    // The handler takes caster and level by reference and here writes to its level. The cast has
    // to hand over copies: level_ must stay 0 and caster_ -1 afterwards.
    handlers_.writeLevel = true;
    fx_.answers = {"1"};
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(level_, 0);
    EXPECT_EQ(caster_, -1);
}

// ---- light and sight -----------------------------------------------------------------------------

TEST_F(EffectTest, LightStartsTheFlashAndTheAilmentTimerEndsItOnce) {
    MakeUsers(1);
    // A fixed clock makes the times exact. Noon is 43200 seconds after midnight, and a float holds
    // this value, the 3 seconds added and the half second below without rounding, so EXPECT_EQ
    // works on them.
    vb::SetClock(45000.5); // noon
    const float noon = vb::Timer();
    AddSpellRecord(Plain("Glow", 103));
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(vx::LightSpell().LightSpellTime, noon);
    EXPECT_EQ(view_.calls, std::vector<std::string>{"VXVAmbientLightEffect (0.9,0.9,0.9) 2 2"});
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"\"Glow\" thrown."});

    vb::AdvanceClock(3);
    EXPECT_TRUE(Cast(0, 0)) << "a second light renews the time";
    EXPECT_EQ(vx::LightSpell().LightSpellTime, noon + 3);
    view_.calls.clear();
    // Noon + 7 is 7 seconds after the first cast but 4 after the second, so an unrenewed time
    // would show here. At noon + 8.5, which is 5.5 seconds after the second cast, the light ends.
    vx::EndLightSpellIfDue(noon + 7);
    EXPECT_TRUE(view_.calls.empty()) << "4 seconds after the last cast";
    vx::EndLightSpellIfDue(noon + 8.5f);
    EXPECT_EQ(view_.calls, std::vector<std::string>{"VXVAction 2 0"});
    // The time 0 stands for no light running. It is what keeps the later call at noon + 20 from
    // sending a second VXVAction.
    EXPECT_EQ(vx::LightSpell().LightSpellTime, 0);
    vx::EndLightSpellIfDue(noon + 20);
    EXPECT_EQ(view_.calls.size(), 1u);
    // The clock is shared by the whole test program, so the fixed time must not outlive this test.
    vb::UseSystemClock();
}

TEST_F(EffectTest, SightTakesExtraPowerWhenHalfAsMuchAgainBeatsThePresentSight) {
    struct Case {
        int extraPower, spellSight, sightRange, newSpellSight, newSightRange;
    };
    // ExtraPower 10 counts as 15, beats 14 and replaces it, even though the stored sight drops to
    // 10. ExtraPower 8 counts as 12 and loses to 14. ExtraPower 4 counts as 6, which only equals
    // the present 6, so nothing is replaced. The sight range then becomes the larger of itself and
    // the spell sight: 16 stays over 10, while 3 rises to 10 or 6.
    const Case cases[] = {{10, 14, 16, 10, 16}, {8, 14, 16, 14, 16}, {10, 0, 3, 10, 10}, {4, 6, 3, 6, 6}};
    for (const auto& c : cases) {
        ResetWorld();
        AddGuild();
        MakeUsers(1);
        auto spell = Plain("Far Sight", 104);
        spell.ExtraPower = static_cast<std::int16_t>(c.extraPower);
        AddSpellRecord(spell);
        Member(0).SpellLight = static_cast<std::int16_t>(c.spellSight);
        Member(0).LightLevel = static_cast<std::int16_t>(c.sightRange);
        spellEnv_.calls.clear();
        view_.calls.clear();
        EXPECT_TRUE(Cast(0, 0));
        EXPECT_EQ(Member(0).SpellLight, c.newSpellSight) << c.extraPower << " on " << c.spellSight;
        EXPECT_EQ(Member(0).LightLevel, c.newSightRange) << c.extraPower << " on " << c.spellSight;
        EXPECT_TRUE(Has(view_.calls, "VXVSetTorchRange " + std::to_string(c.newSightRange)))
            << "the view takes the new sight";
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(EffectTest, NewHitsAndSpellPointsPayFromTheNewPoints) {
    MakeUsers(1);
    Member(0).MaxHits = 20;
    Member(0).Attributes[1] = 10; // Intelligence
    Member(0).Attributes[2] = 6;  // Wisdom: base 50 + 30
    AddSpellRecord(Plain("Renew", 19));
    // Both draws are 0.5. The hits come to Int(20 x 0.5) + 1 = 11 and the spell points to Int(80 x
    // 0.5) + 1 = 41.
    vb::ScriptRandom({0.5f, 0.5f});
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(Member(0).Hits, 11);
    // The cost comes off after the spell has set the new points: 41 - 1 = 40. Paying first would
    // lose the payment, because the effect overwrites the old 50.
    EXPECT_EQ(Member(0).SpellPoints, 41 - kPlainCost);
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"\"Renew\" thrown on yourself."});
}

// ---- companions ----------------------------------------------------------------------------------

TEST_F(EffectTest, BindForLife) {
    MakeUsers(1);
    AddSpellRecord(Plain("Bond", 150));
    Member(0).Companions[2].MonsterType = 0;
    Member(0).Companions[2].BindLevel = 100;
    fx_.callTag = "4x";
    vx::CompanionDetail().slot = 1;
    // Answer -12 selects Companions[2], which the player sees counted from one as companion #3.
    fx_.answers = {"-12"};
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(Member(0).Companions[2].BindLevel, 100);
    EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"Companion #3 is now bound to you for life!"});
    EXPECT_EQ(fx_.prompts.back(), "Cast \"Bond\"|Cast on Which Companion?||COMP");
    EXPECT_TRUE(Has(fx_.calls, "RepaintStatPage 3"));
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);

    // A cancelled prompt costs nothing: the points stay at the 49 left by the first cast.
    fx_.answers = {"-1"};
    EXPECT_FALSE(Cast(0, 0));
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    EXPECT_FALSE(vx::Casting().CastingInProgress);
}

TEST_F(EffectTest, CompanionBindLevelRoundsHalvesToEven) {
    // The results fit the first argument plus ln(second / 5 + 2): 10 gives ln 4, 0 gives ln 2 and
    // -5 gives ln 1 = 0.
    EXPECT_EQ(vx::CompanionBindLevel(5, 10), 6); // 5 + ln 4 = 6.39
    EXPECT_EQ(vx::CompanionBindLevel(1, 0), 2);  // 1 + ln 2 = 1.69
    EXPECT_EQ(vx::CompanionBindLevel(3, -5), 3); // 3 + ln 1
}

TEST_F(EffectTest, RaiseBindLevelUsesTheBestSpellLevelAndPaysEvenWithoutEffect) {
    MakeUsers(1);
    Member(0).Guilds[0].Level = 20; // best spell level 10
    auto spell = Plain("Bond", 41);
    spell.Level = 5;
    AddSpellRecord(spell);
    Member(0).Companions[2].BindLevel = 3;
    fx_.callTag = "4";
    spellEnv_.statButton = 3;
    // The detail window shows slot 2, the companion that is raised, so its own copy of the entry
    // must follow to 6 as well.
    vx::CompanionDetail().slot = 2;
    fx_.answers = {"-12", "-12"};
    // The spell has Level 5, so kPlainCost does not apply. The cost is asked for only after the
    // guild level and the spell row are set, since it is worked out from them.
    const int cost = vx::qvcharGetSpellPoints(0, 0);
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(Member(0).Companions[2].BindLevel, 6);
    EXPECT_EQ(vx::CompanionDetail().entry.BindLevel, 6);
    EXPECT_EQ(fx_.dungeonLines,
              std::vector<std::string>{"\"Bond\" raised the Bind Level of companion #3 to 6."});
    EXPECT_TRUE(Has(fx_.calls, "RepaintStatPage 3"));

    // The first cast left the bind level at 6. The same spell would give 6 again, which is no
    // rise, so the second cast only logs its failure but is paid for all the same.
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_EQ(fx_.log.back(), "\"Bond\" had no effect!");
    EXPECT_EQ(fx_.dungeonLines.size(), 1u) << "announced: no cast line";
    EXPECT_EQ(Member(0).SpellPoints, 50 - 2 * cost);
}

// ---- raise dead, the Seer, identify and uncurse ---------------------------------------------------

TEST_F(EffectTest, RaiseDeadAndLocatingSpellsEndUnpaidWhenTheirWindowSaysNo) {
    struct Case {
        int effect;
        const char* call;
        const char* line; // on success
    };
    // The window call is made whatever the answer; the answer then decides both result and
    // payment. Raise dead has no cast line even when it succeeds.
    const Case cases[] = {{22, "QVInterfaceRaise 0 0", nullptr},
                          {101, "modLocateItem 0 0 3", "\"Seek\" thrown."},
                          {102, "modLocateMonster 0 0 3", "\"Seek\" thrown."}};
    for (const auto& c : cases) {
        for (const bool answer : {true, false}) {
            ResetWorld();
            AddGuild();
            MakeUsers(1);
            AddSpellRecord(Plain("Seek", c.effect));
            fx_.raiseAnswer = fx_.locateAnswer = answer;
            fx_.calls.clear();
            fx_.dungeonLines.clear();
            EXPECT_EQ(Cast(0, 0), answer) << c.effect;
            EXPECT_TRUE(Has(fx_.calls, c.call)) << c.effect;
            EXPECT_EQ(Member(0).SpellPoints, answer ? 50 - kPlainCost : 50) << c.effect;
            EXPECT_EQ(fx_.dungeonLines,
                      answer && c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
                << c.effect;
            EXPECT_FALSE(vx::Casting().CastingInProgress);
        }
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(EffectTest, IdentifyAndUncurseStartTheSelectionAndPayAtOnce) {
    for (const int effect : {35, 36}) {
        ResetWorld();
        AddGuild();
        MakeUsers(1);
        AddSpellRecord(Plain("Lore", effect));
        fx_.dungeonLines.clear();
        EXPECT_TRUE(Cast(0, 0));
        const std::string word = effect == 35 ? "Identify" : "Uncurse";
        EXPECT_EQ(fx_.dungeonLines, std::vector<std::string>{"Cast \"Lore\" -- Select item to " + word +
                                                             " from character inventory."});
        // Code 35 selects mode 1 and code 36 mode 2. The points are gone as soon as the selection
        // opens, before an item has been picked.
        EXPECT_TRUE(Has(fx_.calls, "modEnableSelection " + std::to_string(effect - 34) + " 3"));
        EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// ---- what other parts of the spell rules carry out --------------------------------------------------

// The location, portal, map and chest codes run their own spell: with no portal set and no
// chest in the group, those that find nothing to act on end the cast unpaid.
TEST_F(EffectTest, LocationCodesRunTheirSpell) {
    struct Case {
        int effect;
        bool result;
        const char* dungeonLine; // the one line the cast shows
        const char* logLine;     // or nullptr
    };
    // Code 17 follows code 16 on purpose of the check: the portal set by the one must not reach
    // the other, because MakeUsers hands out a fresh party in between. Code 12 is paid although it
    // shows the level instead of a cast line. The missing chest is told in the log, the missing
    // container in the dungeon window.
    const Case cases[] = {
        {12, true, "You are on level 1.", nullptr},
        {16, true, "\"Way\" thrown.", nullptr},
        {17, false, "\"Establish Mystic Portal\" has not been cast!", nullptr},
        {30, false, nullptr, "There is no locked chest here!"},
        {37, false, "There is no container here!", nullptr},
        {39, true, "\"Way\" thrown.", nullptr},
    };
    // The maze and the group tables stay: a fresh party and spell row for each case.
    for (const auto& c : cases) {
        MakeUsers(1);
        const int spell = AddSpellRecord(Plain("Way", c.effect));
        fx_.dungeonLines.clear();
        fx_.log.clear();
        EXPECT_EQ(Cast(0, spell), c.result) << c.effect;
        EXPECT_FALSE(vx::Casting().CastingInProgress) << c.effect;
        EXPECT_EQ(Member(0).SpellPoints, c.result ? 50 - kPlainCost : 50) << c.effect;
        const auto lines =
            c.dungeonLine ? std::vector<std::string>{c.dungeonLine} : std::vector<std::string>{};
        EXPECT_EQ(fx_.dungeonLines, lines) << c.effect;
        if (c.logLine) {
            EXPECT_TRUE(Has(fx_.log, c.logLine)) << c.effect;
        }
    }
    // What the portal and the map leave behind.
    MakeUsers(1);
    const int portal = AddSpellRecord(Plain("Portal", 16));
    const int map = AddSpellRecord(Plain("Map", 39));
    ASSERT_TRUE(Cast(0, portal));
    EXPECT_EQ(Member(0).SavedPosition, (vx::MazePosition{3, 4, 1}));
    const auto at = static_cast<std::size_t>(vx::QVCurrentDataPosition(4, 5, 1));
    // The word is cleared first, so that the 1 found afterwards can only come from the map spell.
    // The lookup takes column and row one higher than the saved position {3, 4, 1}: 4 and 5, on
    // the same level 1.
    vx::Maze().dungeon.cells.at(at).words[6] = 0;
    ASSERT_TRUE(Cast(0, map));
    EXPECT_EQ(vx::Maze().dungeon.cells.at(at).words[6], 1);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(EffectTest, TheGamesOwnHandlersCarryTheCast) {
    vx::GameSpellEffects own;
    // The slot puts the game's own handlers in place of the recording ones. It is declared after
    // the object it refers to, so it is destroyed first.
    vx::ScopedService<vx::SpellEffectHandlers> ownSlot{own};
    MakeUsers(1);
    AddSpellRecord(Plain("Cure", 1));
    fx_.answers = {"1"}; // the caster itself
    // Earlier reports are dropped so that the final check speaks for this cast alone.
    reports_.clear();
    EXPECT_TRUE(Cast(0, 0));
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    EXPECT_EQ(Member(0).SpellPoints, 50 - kPlainCost);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

} // namespace
} // namespace spelltest
