// Targeted and movement spells: the life-force source with its scripted relief, the teleport
// and displacement prompts and their results, the portal's wrap, rock, object and
// anti-teleport cases, and rock detection.
#include "client/protocol/server_link.hpp"
#include "client/spells/movement_spells.hpp"

#include <algorithm>

#include "client/rules/party_state.hpp"
#include "client/spells/teleport_moves.hpp"
#include "tests/client/spells/moves_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

// Each test stores a spell record, casts it and then compares what the fixture's fakes recorded:
// log lines, prompts, messages sent and renderer calls. Cast goes straight to qvcharCastSpell2, so
// the spell point charge and the CastingInProgress flag are covered only by the dispatcher tests
// at the end.
class MovementSpellTest : public MovesTest {
  protected:
    // Each call adds a new record, so a loop that calls this per case casts a different spell each
    // time. The effect code selects the behaviour under test; power and extra matter to the
    // life-force cost, and the other tests leave them at 0.
    int Spell(int effect, int cls = 15, int power = 0, int extra = 0) {
        auto s = Plain("Hop", effect);
        s.Class = static_cast<std::int16_t>(cls);
        s.Power = static_cast<std::int16_t>(power);
        s.ExtraPower = static_cast<std::int16_t>(extra);
        s.CastSound = 77;
        return AddSpellRecord(s);
    }
    bool Cast(int spell, int character = 0, int level = 20) {
        // Cleared first, so that a true value afterwards can only come from this cast and not from
        // an earlier one in the same test.
        announced = false;
        std::int16_t l = static_cast<std::int16_t>(level), caster = -1;
        return vx::qvcharCastSpell2(character, spell, l, caster, false, announced);
    }
    // Matches a whole recorded call, not a part of it, so the text must carry every argument
    // exactly as MovesRenderer writes it.
    bool Played(const std::string& call) const {
        return std::count(renderer_.calls.begin(), renderer_.calls.end(), call) != 0;
    }
    bool announced = false;
};

TEST_F(MovementSpellTest, LifeForceCostFollowsThePowerAndItsLogarithm) {
    PlaceParty(1, 4, 3);
    // Power 6 is the part multiplied by one plus the rounded logarithm of the caster's power;
    // extra 15 is the part that grows by a tenth of itself per point. At power 31 that is 2 x 6
    // plus Int(0.1 x 31 x 15) = Int(46.5) = 46, so 58.
    const int spell = Spell(11, vx::kClassZerizaMovement, 6, 15);
    struct Case {
        int power;
        float r;
        float cost;
        int relief, drain;
    };
    // In each row relief and drain add up to the cost, as in 15 + 43 = 58. The relief is at least
    // 1 even when r is 0. Powers 31 and 32 sit on either side of the point where the rounded
    // logarithm goes from 1 to 2.
    const Case cases[] = {
        {0, 0.5f, 7, 2, 5},          // below 1 counts as 1: 6 + Int(0.1 x 15)
        {1, 0.99f, 7, 4, 3},         // Int(7 x 0.99 / 2) + 1
        {10, 0.0f, 27, 1, 26},       // lg 1: 2 x 6 + 15
        {31, 0.5f, 12 + 46, 15, 43}, // lg Round(1.49) = 1; relief Int((58 - 30/961) x 0.25) + 1
        {32, 0.5f, 18 + 48, 17, 49}, // lg Round(1.505) = 2
    };
    for (const auto& c : cases) {
        const auto d = vx::LifeForceFor(spell, c.power, c.r);
        EXPECT_FLOAT_EQ(d.cost, c.cost) << c.power;
        EXPECT_EQ(d.relief, c.relief) << c.power;
        EXPECT_EQ(d.drain, c.drain) << c.power;
    }
}

// The source loses half the drain. From 3 hits a drain of 4 leaves 3 - 2 = 1, while a drain of 5
// leaves 0.5, which is stored as 0 and kills the companion. Unlike a character who falls short,
// the companion is not refused as a source, and the cast succeeds either way.
TEST_F(MovementSpellTest, ACompanionServesUntilItsLastHitAndDiesBeyond) {
    struct Case {
        const char* what;
        int power; // at spell level 1 and r = 0 the drain is the power - 1
        int hitsAfter;
        const char* message;
    };
    const Case cases[] = {
        {"a drain of 4 leaves one hit", 5, 1, nullptr},
        {"a drain of 5 kills it", 6, 0, "You just killed \"Rex\"!"},
    };
    for (const auto& c : cases) {
        PlaceParty(1, 4, 3);
        moves_.log.clear();
        auto& rex = Member(0).Companions[1];
        rex.Name = "Rex";
        rex.MonsterType = 0;
        rex.Hits = 3;
        rex.MaxHits = 9;
        const int spell = Spell(11, vx::kClassZerizaMovement, c.power);
        // Companions are answered as -10 minus their index, so -11 is Companions[1] of the caster.
        // This keeps them apart from -1, which cancels, and from the positive numbers of users.
        dialog_.replies = {"-11"};
        // A draw of 0 brings the relief down to its minimum of 1, which makes the drain exactly
        // the power minus 1.
        vb::ScriptRandom({0.0f});
        EXPECT_TRUE(Cast(spell, 0, 1)) << c.what;
        EXPECT_EQ(rex.Hits, c.hitsAfter) << c.what;
        // The surviving case has no message and searches for an empty line instead, which is
        // expected to be absent; a null pointer must not reach std::string.
        const bool killed = std::find(moves_.log.begin(), moves_.log.end(),
                                      std::string(c.message ? c.message : "")) != moves_.log.end();
        EXPECT_EQ(killed, c.message != nullptr) << c.what;
        // Effect 11 is rock detection and the square ahead is open floor, so this last line shows
        // that the spell ran after the life force was paid, even when the payment killed the
        // companion.
        EXPECT_EQ(moves_.log.back(), "The square is not Rock.") << "the spell still takes effect: " << c.what;
    }
    EXPECT_EQ(dialog_.asked.back(), "Cast \"Hop\" | Use whose Life Force? | SPELLHEAL");
}

TEST_F(MovementSpellTest, ACharacterServesDownToNoHitsAndIsRefusedBelow) {
    struct Case {
        const char* what;
        int source;
        int power;
        bool cast;
        int hitsAfter;
        const char* refusal;
    };
    const Case cases[] = {
        {"own hits to 0", 0, 21, true, 0, nullptr},
        {"7.5 rounds to 8", 0, 6, true, 8, nullptr},
        {"8.5 rounds to 8", 1, 4, true, 8, nullptr},
        {"own hits short by one", 0, 22, false, 10, "You don't have the strength to cast the spell..."},
        {"a fellow member short", 1, 22, false, 10,
         "\"Bela\" doesn't have the strength to serve as a source..."},
    };
    for (const auto& c : cases) {
        PlaceParty(2, 4, 3);
        moves_.log.clear();
        // The key is the number typed at the prompt, and the last value is the index of the local
        // character that user plays. Answer 2 therefore reaches Member(1).
        moves_.users = {{"1", rulestest::FakeUser{"Arin", "Arin", "", 0}},
                        {"2", rulestest::FakeUser{"Bela", "Bela", "", 1}}};
        // Must follow PlaceParty, which sets every member to 20 hits.
        Member(c.source).Hits = 10;
        const int spell = Spell(11, vx::kClassZerizaMovement, c.power);
        dialog_.replies = {std::to_string(c.source + 1)};
        vb::ScriptRandom({0.0f});
        EXPECT_EQ(Cast(spell, 0, 1), c.cast) << c.what;
        EXPECT_EQ(Member(c.source).Hits, c.hitsAfter) << c.what;
        if (c.refusal) {
            EXPECT_EQ(moves_.log.back(), c.refusal) << c.what;
        }
    }
}

// The random draw for the relief is used up even when the source is then refused or the prompt
// cancelled, so the number of draws does not depend on the answer. The thrown line is also logged
// before the refusal.
TEST_F(MovementSpellTest, RefusedSourcesEndTheCastAfterOneDraw) {
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> log;
    };
    // Answer 7 is a user who is not registered and answer 3 one whose character index is -1; both
    // get the same message. Answer -10 is Companions[0], which the loop leaves with no hits.
    const Case cases[] = {
        {"cancelled", "-1", {}},
        {"another player",
         "7",
         {"You cannot drain the life-force of another player in multiplayer mode!  Choose a companion!"}},
        {"a player without a local character",
         "3",
         {"You cannot drain the life-force of another player in multiplayer mode!  Choose a companion!"}},
        {"a dead companion", "-10", {"Companion is Dead!"}},
    };
    for (const auto& c : cases) {
        PlaceParty(1, 4, 3);
        moves_.log.clear();
        moves_.users = {{"3", rulestest::FakeUser{"Zed", "Zed", "", -1}}};
        Member(0).Companions[0].Hits = 0;
        const int spell = Spell(11, vx::kClassZerizaMovement, 4);
        dialog_.replies = {c.answer};
        // Restarts the draw count for each case, so the check below counts this cast alone.
        vb::ResetRandom();
        EXPECT_FALSE(Cast(spell)) << c.what;
        EXPECT_EQ(vb::RandomDraws(), 1u) << c.what;
        std::vector<std::string> expected{"\"Hop\" thrown."};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(moves_.log, expected) << c.what;
        EXPECT_EQ(Member(0).Hits, 20) << c.what;
    }
}

// The offsets are relative to the facing. At (4, 3, 1) with facing 1, forwards raises the row, so
// 0,2,1 gives column 4, row 3 + 2 = 5 and level 1 + 1 = 2.
TEST_F(MovementSpellTest, TeleportAsksWithinItsReachAndReportsAMove) {
    PlaceParty(1, 4, 3);
    // Without a connection no message is sent, as the displacement test shows.
    moves_.connected = true;
    const int spell = Spell(7);
    dialog_.replies = {"0,2,1"};
    EXPECT_TRUE(Cast(spell, 0, 20));
    EXPECT_TRUE(announced);
    EXPECT_EQ(dialog_.asked,
              std::vector<std::string>{
                  "Cast \"Hop\" | Enter coords as follows (using +/-) -- Right, Fwds, Down (ie "
                  "+3,-2,-1 with a max of 4,4,2). | TELEPORT"});
    EXPECT_EQ(Position(), (std::vector<int>{4, 5, 2}));
    ASSERT_EQ(moves_.sent.size(), 1u);
    // The new place travels as three 16-bit numbers, low byte first: column 4, row 5, level 2.
    EXPECT_EQ(moves_.sent[0].back(), vx::MessageField::Raw({4, 0, 5, 0, 2, 0}));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// Displacement stays on its level, so it takes only right and forwards: 1,1 from (4, 3) leads to
// (5, 4). Its reach at level 15 is 8,6, against 4,4,2 for the teleport at level 20.
TEST_F(MovementSpellTest, DisplacementAsksForTwoValues) {
    PlaceParty(1, 4, 3);
    const int spell = Spell(8);
    dialog_.replies = {"1,1"};
    EXPECT_TRUE(Cast(spell, 0, 15));
    EXPECT_EQ(dialog_.asked,
              std::vector<std::string>{"Cast \"Hop\" | Enter coords as follows (using +/-) -- Right, "
                                       "Forwards (ie +3,-2, with a max of 8,6). | DISPLACEMENT"});
    EXPECT_EQ(Position(), (std::vector<int>{5, 4, 1}));
    EXPECT_TRUE(moves_.sent.empty()) << "not connected";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(MovementSpellTest, TeleportEndsOnRefusalsAndCompletesUnannouncedOnDeath) {
    struct Case {
        const char* what;
        std::string reply;
        bool noTeleportHere;
        bool result;
        int sent;
    };
    // The last row goes up from level 1, out of the maze. That cast counts as completed and sends
    // one message, yet leaves announced false, so the result and the announcement have to be
    // checked separately.
    const Case cases[] = {
        {"cancelled", "-1", false, false, 0},
        {"three zeros", "0,0,0", false, false, 0},
        {"out of reach", "9,0,0", false, false, 0},
        {"anti-teleport here", "0,1,0", true, false, 0},
        {"the fall above the city", "0,0,-1", false, true, 1},
    };
    for (const auto& c : cases) {
        PlaceParty(1, 4, 3);
        moves_.connected = true;
        moves_.sent.clear();
        renderer_.calls.clear();
        // Each case needs a new maze and an empty modifier list, because the anti-teleport case
        // leaves a marker object in the maze and a modifier on the party's cell. The modifier is
        // set only after the clearing.
        LoadSmallMaze(kLevels, kRows, kColumns);
        vx::Movement().PartyCellModifiers.clear();
        if (c.noTeleportHere) PartyCellNoTeleport();
        dialog_.replies = {c.reply};
        EXPECT_EQ(Cast(Spell(7)), c.result) << c.what;
        EXPECT_FALSE(announced) << c.what;
        EXPECT_EQ(static_cast<int>(moves_.sent.size()), c.sent) << c.what;
        if (c.noTeleportHere) {
            // Kind 3 is the fixture's marker for a known anti-teleport square. The refused cast
            // places it on the party's own square, not on the destination.
            EXPECT_EQ(ObjectKindsAt(4, 3, 1), std::vector<int>{3})
                << "the party knows the anti-teleport square";
            EXPECT_EQ(moves_.log.back(), "Anti-Teleport area!");
        }
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// The name is more than a label: the test body compares it to choose the obstacle and the expected
// messages, so renaming a case changes what it sets up and checks.
struct PortalCase {
    std::string name;
    int column, row, facing;
    std::vector<int> end;
    bool result;
    std::string message; // last log line; empty when none
};

class PortalTest : public MovementSpellTest, public testing::WithParamInterface<PortalCase> {};

TEST_P(PortalTest, StepsThroughWhateverLiesAhead) {
    const auto& c = GetParam();
    PlaceParty(2, c.column, c.row, 1, c.facing);
    moves_.multiplayerGame = true;
    // The obstacles go at (5, 3, 1), the square ahead of a party at column 4, row 3 with facing 2.
    // Modifier kind 9 is the same one PartyCellNoTeleport puts on the party's own cell.
    if (c.name == "Rock") Cell(5, 3, 1).rock = 1;
    if (c.name == "Object") AddBlockingObjectAt(5, 3, 1);
    if (c.name == "AntiTeleportBeyond") AddModifierAt(9, 5, 3, 1);
    if (c.name == "AntiTeleportHere") PartyCellNoTeleport();
    const auto before = LastStep();
    EXPECT_EQ(Cast(Spell(9)), c.result);
    EXPECT_EQ(Position(), c.end);
    // A destination that forbids teleporting fails the cast but is still announced; only a ban on
    // the party's own square stops it before that.
    EXPECT_EQ(announced, c.name != "AntiTeleportHere");
    if (!c.message.empty()) {
        EXPECT_EQ(moves_.log.back(), c.message);
    }
    // The leader's new place is told before the checks; a step through enters another group's
    // square, and the server is told the party's group.
    const bool stepped = c.name == "Ahead" || c.name == "WrapEast" || c.name == "WrapSouth";
    std::vector<std::string> codes;
    for (const auto& message : moves_.sent)
        codes.push_back(message.front().text);
    const std::vector<std::string> expected = c.name == "AntiTeleportHere" ? std::vector<std::string>{}
                                              : stepped ? std::vector<std::string>{"47", "37"}
                                                        : std::vector<std::string>{"47"};
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    if (stepped)
        EXPECT_EQ(LastStep(), c.end) << "a step through enters the cell beyond";
    else
        EXPECT_EQ(LastStep(), before) << "no cell entered";
    // Only a move to an adjoining square is shown as a walk. A wrap to the opposite edge places
    // the camera directly instead, at coordinates counted from 0: ending at column 2, row 6 gives
    // (1,0,5.
    EXPECT_EQ(view_.Calls("VXVMovePlayer"),
              (c.name == "Ahead" ? std::vector<std::string>{"VXVMovePlayer 1"} : std::vector<std::string>{}));
    EXPECT_EQ(view_.Count("VXVSetCameraPos (" + std::to_string(c.end[0] - 1) + ",0," +
                          std::to_string(c.end[1] - 1) + ","),
              c.name == "WrapEast" || c.name == "WrapSouth");
    // Both members die in the rock with state 8. The party list removes dead members until one is
    // left, so DeadStates joins the removed member's state to that of the one remaining.
    EXPECT_EQ(DeadStates(), (c.name == "Rock" ? std::vector<int>{8, 8} : std::vector<int>{0, 0}));
}

// Facing 1 raises the row, 2 raises the column and 3 lowers the row. A step off the edge comes
// back on the opposite side: column 8 goes to 1, and row 1 goes to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalTest,
    testing::ValuesIn(std::vector<PortalCase>{
        {"Ahead", 4, 3, 2, {5, 3, 1}, true, ""},
        {"WrapEast", kColumns, 3, 2, {1, 3, 1}, true, ""},
        {"WrapSouth", 2, 1, 3, {2, kRows, 1}, true, ""},
        {"Rock", 4, 3, 2, {5, 3, 1}, true, "You walked into solid rock!"},
        {"Object",
         4,
         3,
         2,
         {4, 3, 1},
         true,
         "As the portal opens, you see a solid object on the other side that prevents you from stepping "
         "through!"},
        {"AntiTeleportBeyond", 4, 3, 2, {4, 3, 1}, false, "Destination is Anti-Teleport area!"},
        {"AntiTeleportHere", 4, 3, 2, {4, 3, 1}, false, "Anti-Teleport area!"},
    }),
    vxtest::ParamName());

TEST_F(MovementSpellTest, PortalIntoRockMarksTheSquare) {
    PlaceParty(1, 4, 3, 1, 1);
    Cell(4, 4, 1).rock = 1;
    EXPECT_TRUE(Cast(Spell(9)));
    // State 3 is the same mark that rock detection leaves on a square it has looked at.
    EXPECT_EQ(Cell(4, 4, 1).words[vx::WordState], 3);
    EXPECT_EQ(Position(), (std::vector<int>{4, 4, 1})) << "the party stays in the rock";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// The target is the square the spell is expected to look at, worked out by hand from the caster's
// place, facing and range. The test puts the rock there, so looking anywhere else would report
// open floor.
struct RockCase {
    std::string name;
    int effect;
    int column, row, facing;
    bool lost;
    int targetColumn, targetRow;
    bool rock;
};

class RockDetection : public MovementSpellTest, public testing::WithParamInterface<RockCase> {};

TEST_P(RockDetection, LooksAheadOfTheCaster) {
    const auto& c = GetParam();
    PlaceParty(2, 4, 3, 1, 1);
    // The caster is the second member and gets a place of its own, while the leader stays at (4,
    // 3) with facing 1. Cases with a different place or facing fail if the leader's are used
    // instead.
    auto& caster = Member(1);
    caster.MazeX = static_cast<std::int16_t>(c.column);
    caster.MazeZ = static_cast<std::int16_t>(c.row);
    caster.Facing = static_cast<std::int16_t>(c.facing);
    if (c.lost) caster.Disoriented[1] = -1;
    if (c.rock) Cell(c.targetColumn, c.targetRow, 1).rock = 1;
    EXPECT_TRUE(Cast(Spell(c.effect), 1));
    EXPECT_TRUE(announced);
    EXPECT_EQ(moves_.log.back(), c.rock ? "The square is Rock." : "The square is not Rock.");
    // A lost caster who finds rock still reads the right answer in the log, but the square keeps
    // state 0.
    const bool marked = !c.rock || !c.lost;
    EXPECT_EQ(Cell(c.targetColumn, c.targetRow, 1).words[vx::WordState], marked ? 3 : 0);
    const std::string shown =
        "CellGroup " + std::to_string(c.targetColumn - 1) + " 0 " + std::to_string(c.targetRow - 1) + " 3";
    // The renderer is told only of rock found by a caster who knows the way; an open square is
    // marked in the maze without a redraw. The call counts columns and rows from 0 and ends with
    // state 3.
    EXPECT_EQ(Played(shown), c.rock && !c.lost);
}

// Effect 11 looks one square ahead and effect 38 two. Two squares wrap as well: column 8 + 2 = 10
// becomes 2, and 1 - 2 = -1 becomes 7. Facing 0 has no direction and ends at the last column and
// row, (8, 6).
INSTANTIATE_TEST_SUITE_P(Cases, RockDetection,
                         testing::ValuesIn(std::vector<RockCase>{
                             {"OneAheadRock", 11, 4, 3, 1, false, 4, 4, true},
                             {"TwoAheadOpen", 38, 4, 3, 2, false, 6, 3, false},
                             {"TwoAheadWrapEast", 38, kColumns, 3, 2, false, 2, 3, true},
                             {"OneAheadWrapSouth", 11, 4, 1, 3, false, 4, kRows, true},
                             {"TwoAheadWrapWest", 38, 1, 3, 4, false, kColumns - 1, 3, true},
                             {"NoFacingLooksAtTheLastCell", 11, 4, 3, 0, false, kColumns, kRows, true},
                             {"LostCasterLearnsButMarksNothing", 11, 4, 3, 1, true, 4, 4, true},
                         }),
                         vxtest::ParamName());

// An effect code that this function does not handle still counts as a completed cast, without a
// prompt or an announcement.
TEST_F(MovementSpellTest, AnotherEffectCodeCompletesWithNothingButTheThrownLine) {
    PlaceParty(1, 4, 3);
    EXPECT_TRUE(Cast(Spell(26)));
    EXPECT_FALSE(announced);
    EXPECT_EQ(moves_.log, std::vector<std::string>{"\"Hop\" thrown."});
    EXPECT_TRUE(dialog_.asked.empty());
}

// Through the dispatcher: each movement code runs its own spell, which names itself in the log
// first; a refusal costs nothing and the next cast goes. The party stands at column 4, row 3
// facing row 4, on open floor.
class DispatchedMovementTest : public MovementSpellTest {
  protected:
    bool CastThroughDispatcher(int spell) {
        std::int16_t level = 0, caster = -1;
        return vx::qvcharCastSpell(0, spell, level, caster, 0);
    }
};

TEST_F(DispatchedMovementTest, EachCodeRunsItsSpell) {
    constexpr int kPlainCost = 1;
    struct Case {
        const char* what;
        int effect;
        const char* reply; // the coordinates typed, or nullptr for a cancelled prompt
        bool result;
        std::vector<int> position;
        const char* lastLine;
    };
    // With no reply queued the pump answers -1, which cancels the teleport. The portal and the two
    // detections have no reply because they ask nothing. A null last line means the end of the log
    // is not compared.
    const Case cases[] = {
        {"teleport cancelled", 7, nullptr, false, {4, 3, 1}, "\"Hop\" thrown."},
        {"displacement", 8, "1,1", true, {5, 4, 1}, nullptr},
        {"portal", 9, nullptr, true, {4, 4, 1}, nullptr},
        {"rock detection", 11, nullptr, true, {4, 3, 1}, "The square is not Rock."},
        {"far rock detection", 38, nullptr, true, {4, 3, 1}, "The square is not Rock."},
    };
    for (const auto& c : cases) {
        PlaceParty(1, 4, 3);
        const int spell = Spell(c.effect);
        dialog_.replies.clear();
        if (c.reply) dialog_.replies.push_back(c.reply);
        moves_.log.clear();
        EXPECT_EQ(CastThroughDispatcher(spell), c.result) << c.what;
        // The flag has to be down after a refused cast as well as a completed one.
        EXPECT_FALSE(vx::Casting().CastingInProgress) << c.what;
        EXPECT_EQ(Member(0).SpellPoints, c.result ? 50 - kPlainCost : 50) << c.what;
        EXPECT_EQ(Position(), c.position) << c.what;
        // Stops the test here if nothing was logged, since front() and back() below need at least
        // one line.
        ASSERT_FALSE(moves_.log.empty()) << c.what;
        EXPECT_EQ(moves_.log.front(), "\"Hop\" thrown.") << c.what;
        if (c.lastLine) {
            EXPECT_EQ(moves_.log.back(), c.lastLine) << c.what;
        }
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// Both casts use the same party and spell with nothing reset in between, so the second also shows
// that the cancelled one left nothing behind to block it. The points go from 50 to 49 for the two
// together.
TEST_F(DispatchedMovementTest, ARefusalCostsNothingAndTheNextCastGoes) {
    PlaceParty(1, 4, 3);
    const int spell = Spell(8);
    EXPECT_FALSE(CastThroughDispatcher(spell)); // the coordinates prompt cancelled
    EXPECT_EQ(Member(0).SpellPoints, 50);
    dialog_.replies = {"1,1"};
    EXPECT_TRUE(CastThroughDispatcher(spell));
    EXPECT_EQ(Member(0).SpellPoints, 49);
    EXPECT_EQ(Position(), (std::vector<int>{5, 4, 1}));
}

} // namespace
} // namespace spelltest
