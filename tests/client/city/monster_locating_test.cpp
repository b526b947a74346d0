// The seer's monster search: the kind a typed name means, the reach in both modes, the fee,
// the scan of the kind's level for a place, the report and its scatter, and the server's
// answer with its wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/city/monster_locating.hpp"
#include "client/data/data_paths.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "tests/client/city/seer_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/small_maze.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// A std::string, so the expected texts below can join it to string literals with +.
const std::string CR = "\r";

class MonsterSearch : public vxtest::SeerFixture {
  protected:
    // The base fixture runs first. Row order matters: "Orc Chief" stands before "Orc" and "Goblin"
    // before "Gob", so a longer name is met first when the shorter one is typed. The one area lies
    // on level 2 at 3,3 and uses group 1, which GoblinInItsArea fills.
    void SetUp() override {
        SeerFixture::SetUp();
        // The party's automap file in a game system folder of its own: a search by spell in the
        // maze checks the caster's level and opens the file.
        savedFolders_ = vx::Folders();
        vx::Folders().systemFolder = dir_.folder();
        vx::Folders().currentSystemFolder = "Vexmor/";
        vxtest::WriteAutomapFile(2);
        Kind(0, "Orc Chief", 3);
        Kind(1, "Orc", 2);
        Kind(2, "Goblin", 2, 3, 0, 10);
        Kind(3, "Wolf", 1);
        Kind(4, "Gob", 1);
        Dungeon(3, 6, 6, 4);
        // The mask holds just bit 3, in line with the 3 given in the Goblin's Kind call above. The
        // searches below rely on this area suiting the Goblin.
        vx::SetLikeTypeMask(Definition(1), 1 << 3);
        Area(2, 3, 3, 1);
        SetGold(100, 100);
    }
    // The goblin (home level 2) in group 1 at 3,3 of level 2.
    void GoblinInItsArea() {
        // Only the group's slot is filled here, since SetUp has already placed the area. A Goblin
        // standing in the slot also changes the draws: the script for an absent kind needs one
        // more, for the forced generation.
        vx::MonsInfo& slot = vx::GroupSlot(1, 0);
        slot.KindIndex = 2;
        slot.Count = 3;
    }
    // The name must be queued before the call, because the prompt takes its answer during the
    // search. The result is false when the search ends early (no name, no single match, too little
    // gold, no server answer, another search running). It is true for a report, a declined fee or
    // a kind out of reach.
    bool Seer(const std::string& answer) {
        screens.answers.push_back(answer);
        return vx::modLocateMonster();
    }
    // Same search, made by party member 0 at the given spell level. The reach then depends on that
    // level and on the caster's MazeLevel, and no fee is asked.
    bool Spell(const std::string& answer, int level) {
        screens.answers.push_back(answer);
        return vx::modLocateMonster(vx::LocatingCaster{0, level});
    }
    // The automap file is closed before the folders are put back and before dir_ is destroyed with
    // the fixture, as an open file can keep its folder from being deleted.
    void TearDown() override {
        vx::CloseAutomapFile();
        vx::Folders() = savedFolders_;
        SeerFixture::TearDown();
    }

    vxtest::TempDir dir_;
    vx::DataFolders savedFolders_;
};

// For a count other than 1 there is no single kind, so the table holds -1 and the test skips that
// comparison.
struct MatchCase {
    std::string name;
    std::string typed;
    int kind;
    int count;
};

class MonsterMatching : public MonsterSearch, public testing::WithParamInterface<MatchCase> {};

// "oRC" gives row 1 although "Orc Chief" in row 0 starts with it too, so an exact name ends the
// question whatever its case or row. "Go" starts both Goblin and Gob and counts 2. "Wo" starts
// both "Wolf" and its plural "Wolves", yet counts 1 because both belong to one kind.
TEST_P(MonsterMatching, ExactNamesWinOverPrefixes) {
    const vx::KindMatch match = vx::MatchMonsterKind(GetParam().typed, 0);
    EXPECT_EQ(match.count, GetParam().count);
    if (GetParam().count == 1) {
        EXPECT_EQ(match.kind, GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Seer, MonsterMatching,
                         testing::ValuesIn(std::vector<MatchCase>{
                             {"FullNameAfterALongerOne", "oRC", 1, 1},
                             {"LongerNameByItsPrefix", "Orc C", 0, 1},
                             {"FullNameBeforeALongerOne", "gob", 4, 1},
                             {"SharedPrefix", "Go", -1, 2},
                             {"DisplayedPlural", "wolves", 3, 1},
                             {"OwnPrefixCountsOnce", "Wo", 3, 1},
                             {"Nothing", "Dragon", -1, 0},
                         }),
                         vxtest::ParamName{});

TEST_F(MonsterSearch, AnEmptyAnswerEndsWithoutABox) {
    EXPECT_FALSE(Seer(""));
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(screens.prompts.size(), 1u);
    EXPECT_EQ(screens.prompts[0], "LOCATE MONSTER|Name of the Monster?|INQUERY");
}

TEST_F(MonsterSearch, NoMatchAndSeveralMatchesStop) {
    EXPECT_FALSE(Seer("Dragon"));
    EXPECT_EQ(LastBox(), "I am unable to locate a creature called 'Dragon'.");
    EXPECT_FALSE(Seer("Go"));
    EXPECT_EQ(LastBox(), "The name provided is shared by more than one creature.");
    EXPECT_EQ(Boxes().back().title, "Sorry!");
}

// Each row sits on one side of a limit. The seer reaches home level 12 but not 13. A caster on
// level 3 reaches 9 but not 10 at spell level 255, and 4 but not 5 at spell level 0.
struct ReachCase {
    std::string name;
    int home;
    int casterLevel; // -1: the seer
    int spellLevel;
    bool reached;
};

class MonsterReach : public MonsterSearch, public testing::WithParamInterface<ReachCase> {};

TEST_P(MonsterReach, BeyondReachAsksNoFee) {
    const auto& c = GetParam();
    Kind(5, "Target", c.home);
    // The seer's marker -1 becomes 0 here, so it is not stored as a maze level.
    Character().MazeLevel = static_cast<std::int16_t>(std::max(c.casterLevel, 0));
    boxes.answer = 7; // a fee asked is declined
    // Both outcomes return true, so the return value can't tell them apart. The title of the first
    // box does: a refusal says "Sorry!", while a kind within reach leads to the seer's fee
    // question or straight to the spell's report.
    const bool result = c.casterLevel < 0 ? Seer("Target") : Spell("Target", c.spellLevel);
    EXPECT_TRUE(result);
    ASSERT_FALSE(Boxes().empty());
    const bool refused = Boxes()[0].title == "Sorry!";
    EXPECT_EQ(refused, !c.reached) << Boxes()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Seer, MonsterReach,
                         testing::ValuesIn(std::vector<ReachCase>{
                             {"SeerLevel12", 12, -1, 0, true},
                             {"SeerLevel13", 13, -1, 0, false},
                             {"SpellFullPowerNine", 9, 3, 255, true},
                             {"SpellFullPowerTen", 10, 3, 255, false},
                             {"SpellFullPowerZero", 0, 3, 255, true},
                             {"SpellWeakOneAway", 4, 3, 0, true},
                             {"SpellWeakTwoAway", 5, 3, 0, false},
                         }),
                         vxtest::ParamName{});

// Home level 13 is one beyond the seer and twelve away from the caster on level 1, so one kind
// brings out both texts. They differ in more than the hint: "this creature" and "my powers"
// against "the creature" and "your powers".
TEST_F(MonsterSearch, OutOfReachTextsByMode) {
    Kind(5, "Target", 13);
    EXPECT_TRUE(Seer("Target"));
    EXPECT_EQ(LastBox(), "Unfortunately, this creature \"Target\" dwells beyond the reach of my powers.");
    Character().MazeLevel = 1;
    EXPECT_TRUE(Spell("Target", 0));
    EXPECT_EQ(LastBox(), "Unfortunately, the creature \"Target\" dwells beyond the reach of your powers.  "
                         "Maybe if you were closer to the creature's level?");
}

// The fee depends on a draw, so it is scripted: 0.0 gives 146 for the level 2 Goblin. Gold is
// stored in ten-thousandths, hence 100 * 10000 for an untouched purse.
TEST_F(MonsterSearch, ADeclinedFeeTakesNoGold) {
    Draws(1, 0.0f);
    boxes.answer = 7;
    EXPECT_TRUE(Seer("Goblin"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "I can sense the general presence of a creature known as 'Goblin' somewhere in the "
              "depths below.  A small fee of 146 will be required to do the search." +
                  CR + "Do you accept?");
    EXPECT_EQ(Boxes()[0].flags, 36);
    EXPECT_EQ(Boxes()[0].title, "Locate Monster");
    EXPECT_EQ(Character().Gold, 100 * 10000);
}

// Hand and bank together hold 20 against a fee of 146. The shortage shows after the fee is
// accepted, takes nothing and returns false, unlike a declined fee, which returns true.
TEST_F(MonsterSearch, AFeeBeyondGoldAndBankIsRefused) {
    SetGold(10, 10);
    Draws(1, 0.0f);
    boxes.answer = 6;
    EXPECT_FALSE(Seer("Goblin"));
    EXPECT_EQ(LastBox(), "Not enough gold!");
    EXPECT_EQ(Boxes().back().flags, 48);
    EXPECT_EQ(Character().Gold, 10 * 10000);
}

TEST_F(MonsterSearch, TheFirstRollCanLeaveTheAnswerVague) {
    boxes.answer = 6;
    // Fee, d100 = 1 (below 6), then below 10: no place at all.
    vb::ScriptRandom({0.0f, 0.0f, 0.05f});
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(
        LastBox(),
        "I am unable to locate a general place for the creature \"Goblin\".  Another try may work, though.");
    // The first search took 146 of the 200, leaving 54, so a second fee could not be paid without
    // this refill.
    SetGold(100, 100);
    vb::ScriptRandom({0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(
        LastBox(),
        "I am able to detect the presence of the creature \"Goblin\" starting somewhere on level 2, but "
        "that is all." +
            CR + "Another try may reveal more information.");
}

// A run of zeros makes the d100 come out as 1, which leaves the Goblin's answer vague. For a home
// level of 0 the search goes on to the scan, which finds no place for the Rat. The fee question is
// still shown, with a fee of 0.
TEST_F(MonsterSearch, AKindOfTheCityLevelIsFreeAndNeverVague) {
    Kind(5, "Rat", 0);
    boxes.answer = 6;
    Draws(40, 0.0f);
    EXPECT_TRUE(Seer("Rat"));
    EXPECT_NE(boxes.boxes[0].text.find("A small fee of 0 will"), std::string::npos);
    EXPECT_EQ(LastBox(), "I am unable to detect the creature \"Rat\" in the depths... ");
}

// Each offset takes two draws. For the column 0.0 and 0.9 give +4, so 3 becomes 7 and is held at
// the level's edge, 6. For the row 0.7 and 0.5 give -2, so 3 becomes 1.
TEST_F(MonsterSearch, AnAreaThatSuitsTheKindIsReportedScatteredWithPresenceAndRarity) {
    GoblinInItsArea();
    boxes.answer = 6;
    // Fee, d100 51, candidate 1, column +4 (kept at 6), row -2, presence line, rarity line.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.0f, 0.9f, 0.7f, 0.5f, 0.5f, 0.1f});
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(
        LastBox(),
        "I am fairly sure you may be able to find the creature known as 'Goblin' in the area of 6,1,2." + CR +
            "I am almost certain that this creature is currently at the location specified." + CR +
            "I am also detecting that this creature is rarely seen among its type.");
    EXPECT_EQ(Boxes().back().title, "Locate Monster");
    // 146 paid: all 100 on hand, 46 from the bank.
    EXPECT_EQ(Character().Gold, 0);
    EXPECT_EQ(Character().BankGold, 54 * 10000);
    EXPECT_EQ(screens.pointers, (std::vector<int>{11, 0, 0}));
}

// A Wolf group holds the place and is stamped with the current time, so its age is zero. The
// Goblin's area still suits it, so the place is reported, and the presence line says it is away.
TEST_F(MonsterSearch, AnAbsentKindIsSaidToBeAwayWhenNotGenerated) {
    vx::MonsInfo& other = vx::GroupSlot(1, 0);
    other.KindIndex = 3;
    other.Count = 2;
    other.LastTime = vb::Timer();
    boxes.answer = 6;
    // ..., no forced generation (90 >= 50), the presence line, no rarity line.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.5f, 0.9f});
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(
        LastBox(),
        "I am fairly sure you may be able to find the creature known as 'Goblin' in the area of 3,3,2." + CR +
            "I am almost certain that this creature is not currently at the location specified.");
}

TEST_F(MonsterSearch, AFixedMonsterAreaIsASureHit) {
    // 202 is the number that the connected search also sends for the Goblin, so this definition
    // names that kind. Area 1 stays a normal candidate; the sure hit must win over it without a
    // draw to choose a candidate.
    vx::SetFixedMonster(Definition(2), 202);
    Area(2, 1, 5, 2);
    GoblinInItsArea();
    vx::GroupSlot(2, 1).KindIndex = 2;
    vx::GroupSlot(2, 1).Count = 1;
    boxes.answer = 6;
    // Fee, d100, the sure hit (below 75), scatter unchanged, no presence line, no rarity.
    vb::ScriptRandom({0.0f, 0.5f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.9f});
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(
        LastBox(),
        "I am fairly sure you may be able to find the creature known as 'Goblin' in the area of 1,5,2.");
}

// SetUp's area is on level 2 while the Bat's home is level 3, so the scan has nothing to choose
// from. Two draws are enough, one for the fee and one for the d100 of 51, which avoids the vague
// answer.
TEST_F(MonsterSearch, NoSuitingAreaOnTheLevel) {
    Kind(5, "Bat", 3, 7);
    SetGold(1000, 0);
    boxes.answer = 6;
    Draws(2, 0.5f);
    EXPECT_TRUE(Seer("Bat"));
    EXPECT_EQ(LastBox(), "I am unable to detect the creature \"Bat\" in the depths... ");
}

TEST_F(MonsterSearch, ScatteredPlacesStayInsideTheLevelAndNearTheCell) {
    GoblinInItsArea();
    boxes.answer = 6;
    // These runs use seeded draws instead of a script, so the bounds are tried over many offsets.
    // From 3 an offset of 4 could reach -1 or 7, which is why both the level's edges and the
    // distance are checked.
    for (int run = 0; run < 40; ++run) {
        vb::SeedRandom(static_cast<float>(run + 1));
        ASSERT_TRUE(Seer("Goblin"));
        const std::string& text = LastBox();
        const auto at = text.find("in the area of ");
        // A vague answer names no coordinates, so there is nothing to measure in that run.
        if (at == std::string::npos) continue;
        int column = 0, row = 0, level = 0;
        // The 15 skips the length of "in the area of ". Parsing must yield three numbers, or the
        // checks below would judge the starting zeros.
        ASSERT_EQ(std::sscanf(text.c_str() + at + 15, "%d,%d,%d", &column, &row, &level), 3) << text;
        EXPECT_GE(column, 1);
        EXPECT_LE(column, 6);
        EXPECT_GE(row, 1);
        EXPECT_LE(row, 6);
        EXPECT_LE(std::abs(column - 3), 4);
        EXPECT_LE(std::abs(row - 3), 4);
        EXPECT_EQ(level, 2);
        SetGold(1000, 0);
    }
}

TEST_F(MonsterSearch, ASpellSearchIsFreeAndNamesTheCaster) {
    vx::Party().PartyCharacters.resize(2);
    // The name is padded to 30 characters, and the report must show it without the spaces.
    Character().Name = "Ayla" + std::string(26, ' ');
    Character().MazeLevel = 2;
    GoblinInItsArea();
    // The first 0.0 is the fee's draw, taken in this mode too although nothing is charged. The 0.1
    // and 0.9 at the end leave out the presence and rarity lines.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.9f});
    EXPECT_TRUE(Spell("Goblin", 255));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBox(), "\"Ayla\" is fairly sure you may be able to find the creature known as 'Goblin' in "
                         "the area of 3,3,2.");
    EXPECT_EQ(Character().Gold, 100 * 10000);
}

class ConnectedMonsterSearch : public MonsterSearch {
  protected:
    void SetUp() override {
        MonsterSearch::SetUp();
        users.connected = true;
        boxes.answer = 6;
    }
    // Builds the answer as three 16-bit numbers, low byte first. The high bytes are fixed at 0, so
    // it suits values up to 255.
    static std::vector<std::uint8_t> Place(int column, int row, int third) {
        return {static_cast<std::uint8_t>(column), 0, static_cast<std::uint8_t>(row), 0,
                static_cast<std::uint8_t>(third),  0};
    }
};

TEST_F(ConnectedMonsterSearch, TheServersPlaceIsReportedOnTheKindsLevel) {
    // The answer is delivered from inside the pump, as a message arriving during the wait would
    // be. Its third number, 9, must not show: the report uses the Goblin's home level 2. No
    // candidate draw is scripted, since the server has chosen the place.
    pump.onPump = [] { vx::ProcessSeerMessage("True", Place(4, 5, 9)); };
    // Fee, d100, scatter unchanged, no presence line (present), no rarity line.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.9f});
    EXPECT_TRUE(Seer("Goblin"));
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0], vxtest::WithCode(39, {vx::MessageField::Text("202")}));
    EXPECT_EQ(
        LastBox(),
        "I am fairly sure you may be able to find the creature known as 'Goblin' in the area of 4,5,2.");
}

TEST_F(ConnectedMonsterSearch, NotFoundByTheServer) {
    pump.onPump = [] { vx::ProcessSeerMessage("False", {}); };
    Draws(2, 0.5f);
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_EQ(LastBox(), "I am unable to detect the creature \"Goblin\" in the depths... ");
}

TEST_F(ConnectedMonsterSearch, NoAnswerReturnsTheFeeWhereItWasTaken) {
    // Each pump moves the clock on by 1.0, so the timeout is reached without real waiting. The
    // accepted count of 10 or 11 pumps fixes the wait at about ten steps.
    pump.onPump = [] { vb::AdvanceClock(1.0); };
    Draws(2, 0.5f);
    EXPECT_FALSE(Seer("Goblin"));
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"A timeout occurred attempting to query the Server!  Try again!"}));
    EXPECT_EQ(Character().Gold, 100 * 10000);
    // Both balances are checked because a payment can draw on hand and bank alike. A refund put
    // wholly on hand would leave the bank short.
    EXPECT_EQ(Character().BankGold, 100 * 10000);
    EXPECT_GE(pump.pumps, 10);
    EXPECT_LE(pump.pumps, 11);
    ASSERT_EQ(Boxes().size(), 1u) << "only the fee's question";
}

TEST_F(ConnectedMonsterSearch, ASecondSearchDuringTheWaitIsRefused) {
    // Starts as true, so the later EXPECT_FALSE also proves that the inner search ran.
    bool second = true;
    pump.onPump = [&] {
        // Only the first pump starts the inner search. The "False" answer after it belongs to the
        // outer search and ends its wait.
        if (pump.pumps == 1) second = Seer("Orc");
        vx::ProcessSeerMessage("False", {});
    };
    Draws(2, 0.5f);
    EXPECT_TRUE(Seer("Goblin"));
    EXPECT_FALSE(second);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"SEER: A search is already under way!"}));
    EXPECT_EQ(server.sent.size(), 1u);
}

struct SeerAnswerCase {
    std::string name;
    std::string found;
    std::vector<std::uint8_t> place;
    bool accepted;
};

class SeerAnswers : public MonsterSearch, public testing::WithParamInterface<SeerAnswerCase> {};

// The reply is shared state that a waiting search watches, so it is cleared first. A bad answer
// must throw and leave Arrived false, or the wait would end on half-read data. Three bytes are too
// short for a place, and "Maybe" is neither "True" nor "False".
TEST_P(SeerAnswers, MalformedAnswersLeaveTheReplyWaiting) {
    const auto& c = GetParam();
    auto& reply = vx::RecordReplies().SeerReply;
    reply = {};
    if (c.accepted) {
        vx::ProcessSeerMessage(c.found, c.place);
        EXPECT_TRUE(reply.Arrived);
    } else {
        EXPECT_THROW(vx::ProcessSeerMessage(c.found, c.place), vx::DataError);
        EXPECT_FALSE(reply.Arrived);
    }
}

INSTANTIATE_TEST_SUITE_P(Seer, SeerAnswers,
                         testing::ValuesIn(std::vector<SeerAnswerCase>{
                             {"FoundWithPlace", "True", {1, 0, 2, 0, 3, 0}, true},
                             {"NotFound", "False", {}, true},
                             {"FoundShortPlace", "True", {1, 0, 2}, false},
                             {"NoFlag", "Maybe", {}, false},
                         }),
                         vxtest::ParamName{});

} // namespace
