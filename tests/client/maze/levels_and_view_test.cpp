// Stairs, falls and vertical moves; the torch and camera height; perception and looking
// around; the party in the view, the sound tick and the automap file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "client/foundation/maze_hooks.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/movement_fixture.hpp"

namespace {

using movetest::MovementTest;
using testing::Contains;
using testing::ElementsAre;

// Plays stairs, falls, levitation, perception and the view after a move with a small party. The
// fixture's tests begin with Alda as leader at index 0, put the party on a cell with Place
// (column, row, level, facing) and may open floors or ceilings through Cell(). Scripted random
// rolls are set before the call that uses them. Results are read from the character records and
// from the recorders: journal_ for view and sound calls, link_ for messages, boxes and server
// traffic. The recorders keep filling up, so a test either clears them or counts from its start.
class LevelsTest : public MovementTest {
  protected:
    void SetUp() override {
        MovementTest::SetUp();
        AddMember("Alda");
    }
    // Looks the member up anew on each call, so no reference to the leader is held while AddMember
    // or resize changes the roster.
    vx::CharacterRecord& Leader() { return vx::Party().Member(0); }
};

// Walked over facing away, the stairs are a cell like any other: the leader's step goes to its
// members; faced, they lead to the city and the step is no member's to follow.
TEST_F(LevelsTest, StairsOnLevelOneLeadToTheCityWhenFaced) {
    const auto steps = [this] {
        return std::count(link_.calls.begin(), link_.calls.end(), std::string("ProcessPartyMove"));
    };
    Place(1, 1, 1, 1); // facing away from the stairs
    vx::QVmazCheckStep(1, 0);
    EXPECT_EQ(Leader().MazeLevel, 1);
    EXPECT_EQ(steps(), 1) << "the members step after the leader";
    Place(1, 1, 1, 3);
    vx::QVmazCheckStep(1, 0);
    EXPECT_EQ(Leader().MazeLevel, 0);
    EXPECT_THAT(link_.calls, Contains("ReturnToCity"));
    // The calls are not cleared in between, so a count still at 1 shows that the second step,
    // taken facing the stairs, was passed on to nobody.
    EXPECT_EQ(steps(), 1) << "gone to the city";
}

TEST_F(LevelsTest, StairsUpFromLevelThreeArriveOneCellAhead) {
    Place(13, 4, 3, 4);
    vx::QVmazCheckStep(3, 0);
    ASSERT_EQ(Leader().MazeLevel, 3);
    // Stepping onto the cell does not climb; QVmazTakeStairs does. From 13,4 facing 4, which is
    // west, the party arrives one column on, at 12,4.
    EXPECT_EQ(vx::QVmazTakeStairs(0), -1);
    EXPECT_EQ(Leader().MazeLevel, 2);
    EXPECT_EQ(Leader().MazeX, 12);
    EXPECT_EQ(Leader().MazeZ, 4);
    // View coordinates are column - 1, level - 1, row - 1, so 12,1,3 is cell 13,4 on level 2, the
    // one straight above the stairs.
    EXPECT_TRUE(Has("CellGroup 12,1,3 3"));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(LevelsTest, AnOpenFloorAboveStairsWalksThePartyDown) {
    Place(4, 13, 1);
    EXPECT_EQ(vx::QVmazFallDown(0), 0);
    EXPECT_EQ(Leader().MazeLevel, 2);
    EXPECT_EQ(Count("VXVMovePlayer 9"), 1);
    // Sound 6 stays out and the hits stay at 50, because going down over stairs is a walk and not
    // a fall.
    EXPECT_EQ(Count("Sound 6"), 0);
    EXPECT_EQ(Leader().Hits, 50);
}

TEST_F(LevelsTest, AFallOfTwoLevelsHurtsAndLevitationShortensIt) {
    // Floor word 0 is a hole without stairs. Opened on levels 1 and 2, it makes a shaft that ends
    // on the floor of level 3.
    Cell(6, 6, 1).words[vx::WordFloor] = 0;
    Cell(6, 6, 2).words[vx::WordFloor] = 0;
    auto& bren = AddMember("Bren");
    bren.Conditions[3] = 1.6f; // n = 1: falls one level less, unhurt
    Place(6, 6, 1);
    vb::ScriptRandom({0.5f});
    vx::QVmazFallDown(0);
    EXPECT_EQ(Leader().MazeLevel, 3);
    // Int(10.5) is 10 and ln 14 is about 2.639, so 26.39 + 5 = 31.39 rounds to 31 and leaves the
    // leader 19 hits.
    EXPECT_EQ(Leader().Hits, 50 - 31); // Round(Int(0.5 x 21) x ln 14 + 5)
    EXPECT_THAT(link_.log, Contains("You have fallen from above for 31 hits."));
    EXPECT_EQ(Count("VXVMovePlayer 9"), 2);
    // Bren landed on level 2 and left the party.
    EXPECT_EQ(vx::Party().UpperBound(), 0);
    EXPECT_THAT(link_.log, Contains("\"Bren\" has disappeared from view!"));
}

TEST_F(LevelsTest, AHoveringMemberIsAskedToFollowTheLeader) {
    Cell(6, 6, 1).words[vx::WordFloor] = 0;
    Cell(6, 6, 2).words[vx::WordFloor] = 0;
    for (int answer : {6, 7}) {
        // The pass with answer 6, Yes, leaves Bren in the party, so the roster is cut back to the
        // leader before Bren is added again at index 1 for answer 7, No.
        vx::Party().PartyCharacters.resize(1);
        auto& bren = AddMember("Bren");
        bren.Conditions[3] = 5; // n = 4: does not fall two levels
        Place(6, 6, 1);
        link_.boxAnswer = answer;
        link_.calls.clear();
        vx::QVmazFallDown(0);
        EXPECT_THAT(link_.calls,
                    Contains("Box 52 Follow Leader?: \"Bren\", your party leader has fallen.  Do you "
                             "wish to follow?"));
        if (answer == 6) {
            ASSERT_EQ(vx::Party().UpperBound(), 1);
            EXPECT_EQ(vx::Party().Member(1).MazeLevel, 3);
            EXPECT_EQ(vx::Party().Member(1).Hits, 50);
        } else {
            EXPECT_EQ(vx::Party().UpperBound(), 0);
        }
    }
}

TEST_F(LevelsTest, APitOnTheBottomLevelDropsNobody) {
    Cell(6, 6, 3).words[vx::WordFloor] = 0;
    Place(6, 6, 3);
    EXPECT_EQ(vx::QVmazFallDown(0), 0);
    EXPECT_EQ(Leader().MazeLevel, 3);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(LevelsTest, VerticalMovesAreRefusedWithTheirReasons) {
    // One refused move per entry. A levitation of -1 is a mark and not a value: the leader then
    // gets 0 and an added Bren gets 5, so that one member could go and the other could not.
    struct Refusal {
        int key, column, row, level;
        float levitation;
        int monsters;
        const char* message;
    };
    const Refusal refusals[] = {
        {vx::kKeyUp, 3, 3, 1, 5, 0, "The ceiling or an object is blocking the way!"},
        {vx::kKeyDown, 3, 3, 1, 5, 0, "The floor or an object is blocking the way!"},
        {vx::kKeyDown, 4, 13, 1, 0, 0, "Nobody in the party has the ability to go up or down!"},
        {vx::kKeyDown, 4, 13, 1, -1, 1,
         "Not all party members can follow!  You cannot leave them in combat!"},
    };
    Cell(3, 3, 1).words[vx::WordCeiling] = 0; // even open, level 1's ceiling leads nowhere
    for (const Refusal& r : refusals) {
        vx::Party().PartyCharacters.resize(1);
        if (r.levitation < 0) {
            AddMember("Bren").Conditions[3] = 5;
            Leader().Conditions[3] = 0;
        } else {
            Leader().Conditions[3] = r.levitation;
        }
        Place(r.column, r.row, r.level);
        // Place goes first because the monsters are entered under the group of the cell the leader
        // now stands on.
        environment_.monsters[Leader().CellGroup] = r.monsters;
        link_.log.clear();
        EXPECT_EQ(vx::QVProcessMoveUpDown(r.key), 0);
        EXPECT_THAT(link_.log, ElementsAre(r.message));
        EXPECT_EQ(Leader().MazeLevel, r.level);
    }
}

TEST_F(LevelsTest, LevitatingPartyFloatsDownAndUp) {
    Leader().Conditions[3] = 5;
    Place(4, 13, 1);
    vx::QVProcessMoveUpDown(vx::kKeyDown);
    EXPECT_EQ(Leader().MazeLevel, 2);
    EXPECT_EQ(Count("VXVMovePlayer 9"), 1);
    // Rising onto level 1's open stairwell floor drops the party down the stairs again.
    vx::QVProcessMoveUpDown(vx::kKeyUp);
    EXPECT_EQ(Leader().MazeLevel, 2);
    EXPECT_EQ(Count("VXVMovePlayer 8"), 1);
    Cell(6, 6, 2).words[vx::WordCeiling] = 0;
    Place(6, 6, 2);
    vx::QVProcessMoveUpDown(vx::kKeyUp);
    // The journal still holds the first rise, so 2 means one more. Opening the ceiling word alone
    // is enough; the floor word of the cell above is left as it was.
    EXPECT_EQ(Count("VXVMovePlayer 8"), 2);
}

TEST_F(LevelsTest, MembersOnAnotherLevelAreLeftBehindOnlyWithConsent) {
    AddMember("Bren").MazeLevel = 2;
    link_.boxAnswer = 7;
    EXPECT_EQ(vx::QVmazLeaveCharsBehind(), 0);
    // Answer 7 refuses, so the result is 0 and both members stay. UpperBound is the highest index,
    // so 1 means two members.
    EXPECT_EQ(vx::Party().UpperBound(), 1);
    environment_.monsters[Leader().CellGroup] = 2;
    environment_.firstSubGroups[Leader().CellGroup] = vx::MonsterSubGroup{1, 2, 1};
    EXPECT_EQ(vx::QVmazLeaveCharsBehind(), 0);
    EXPECT_THAT(link_.calls.back(), testing::HasSubstr("Box 48 Break up Party"));
    // A fight in the leader's group blocks the split, so the monsters are removed before consent
    // is given.
    environment_.monsters.clear();
    link_.boxAnswer = 6;
    EXPECT_EQ(vx::QVmazLeaveCharsBehind(), -1);
    EXPECT_EQ(vx::Party().UpperBound(), 0);
}

TEST_F(LevelsTest, TheTorchFollowsTheBestSight) {
    struct Torch {
        int sight;
        const char* colour;
    };
    // The range is the sight itself, but the colour does not rise evenly with it: 4 gives half the
    // values of 3 and 5, and 7 gives an even 2,2,2.
    for (const Torch t :
         {Torch{3, "VXVSetTorchColor (1.4,1.35,1.25)"}, Torch{4, "VXVSetTorchColor (0.7,0.675,0.625)"},
          Torch{5, "VXVSetTorchColor (1.4,1.35,1.25)"}, Torch{7, "VXVSetTorchColor (2,2,2)"}}) {
        journal_.clear();
        Leader().LightLevel = static_cast<std::int16_t>(t.sight);
        EXPECT_EQ(vx::QVSetCharSight(0), -1);
        EXPECT_THAT(journal_, ElementsAre("VXVSetTorchRange " + std::to_string(t.sight), t.colour,
                                          "VXVSetLightSensitivity 1.5"));
    }
    view_.started = false;
    EXPECT_EQ(vx::QVSetCharSight(0), 0);
}

TEST_F(LevelsTest, TheCameraHeightComesFromTheRace) {
    EXPECT_EQ(vx::QVSetHeightOffset(0), -1);
    Leader().Conditions[3] = 3;
    vx::QVSetHeightOffset(0);
    // Both calls are in the list: the first with an offset of 0, the second with the 0.025 that
    // the levitation in Conditions[3] adds.
    EXPECT_THAT(journal_,
                ElementsAre("VXVSetCameraHeightOverride 1 0", "VXVSetCameraHeightOverride 1 0.025"));
    renderer_.registered = false;
    EXPECT_EQ(vx::QVSetHeightOffset(0), 0);
}

TEST(CertaintyTest, WordsByPerception) {
    // The values sit close to the bounds, and a bound belongs to the higher word: 39.9 is still
    // "kind of" while 40 is "fairly", and 79.5 is "almost" while 80 is "almost absolutely".
    const std::pair<float, const char*> cases[] = {{39.9f, "kind of"}, {40, "fairly"},
                                                   {59, "strongly"},   {60, "very strongly"},
                                                   {79.5f, "almost"},  {80, "almost absolutely"}};
    for (const auto& [value, word] : cases)
        EXPECT_EQ(vx::CertaintyWord(value), word) << value;
}

TEST_F(LevelsTest, PerceivingASquareSaysHowSureThePartyIs) {
    auto kinds = vx::Maze().objectKinds.kinds;
    vx::ObjectKind marker;
    marker.stringId = "AMAGIC";
    vx::Maze().objectKinds.kinds.push_back(marker);
    // The handle list is kept as long as the list of kinds, with 7 in every place. That 7 comes
    // back in the AddObject entry below, after the view coordinates 2,0,2 of cell 3,3 on level 1.
    vx::Maze().objectKinds.defHandles.assign(vx::Maze().objectKinds.kinds.size(), 7);
    struct Roll {
        int perception;
        float second;
        const char* message;
    };
    const Roll rolls[] = {
        {36, 0.99f, "You are kind of certain you're standing on a Anti-Magic square."},
        {35, 0.99f, "You sense something different here..."},
        {36, 0.2f, "You are absolutely certain you're standing on a Anti-Magic square."},
    };
    Place(3, 3, 1);
    for (const Roll& r : rolls) {
        SetPerception(0, r.perception);
        link_.log.clear();
        journal_.clear();
        // The second roll settles the certainty. At 0.99, perception 36 names the square and 35
        // gives a vague hint; at 0.2 the same 36 is absolutely certain.
        vb::ScriptRandom({0.0f, r.second});
        EXPECT_EQ(vx::QVmazPerceiveSquare(vx::ModAntiMagic, 0), -1);
        EXPECT_THAT(link_.log, ElementsAre(r.message));
    }
    // The last one placed a marker in the view.
    EXPECT_TRUE(Has("AddObject 2,0,2 7"));
    EXPECT_TRUE(Has("CellGroup 2,0,2 3"));
    // Lost: nothing is perceived.
    Leader().Disoriented[1] = -1;
    EXPECT_EQ(vx::QVmazPerceiveSquare(vx::ModAntiMagic, -1), 0);
}

TEST_F(LevelsTest, PerceivingAheadFindsATeleporterAndADropoff) {
    Place(14, 2, 1, 1); // the teleporter lies at 14,3
    SetPerception(0, 50);
    // A low roll succeeds, and the order of the rolls matters: the teleporter is found by the
    // first, the dropoff further down by the fifth. One more roll in between would shift them.
    vb::ScriptRandom({0.1f, 0.9f, 0.9f, 0.9f});
    EXPECT_EQ(vx::QVmazPerceiveAhead(), -1);
    EXPECT_THAT(link_.log, ElementsAre("You detect a Teleporter ahead of you."));
    EXPECT_TRUE(Has("CellGroup 13,0,2 3"));
    link_.log.clear();
    Place(4, 12, 1, 1); // the stairwell at 4,13
    vb::ScriptRandom({0.9f, 0.9f, 0.9f, 0.9f, 0.1f});
    EXPECT_EQ(vx::QVmazPerceiveAhead(), -1);
    EXPECT_THAT(link_.log, ElementsAre("You detect that there is a dropoff in front of you."));
    EXPECT_EQ(Cell(4, 13, 1).words[vx::WordState], 3);
    Place(8, 5, 1, 2); // a wall ahead
    EXPECT_EQ(vx::QVmazPerceiveAhead(), 0);
}

TEST_F(LevelsTest, ThePositionLine) {
    // The array is copied to Disoriented. Its third value hides the facing, the second the square
    // but not the level, and the first and second together hide the level too.
    struct Line {
        std::array<std::int16_t, 3> lost;
        bool body;
        const char* text;
    };
    const Line lines[] = {{{0, 0, 0}, false, "3,7,2 E [ 1 ]"},
                          {{0, 0, -1}, false, "3,7,2 ? [ 1 ]"},
                          {{0, -1, 0}, false, "(Lost on 2) E [ 1 ]"},
                          {{-1, -1, 0}, false, "(Lost) E [ 1 ]"},
                          {{0, 0, 0}, true, "3,7,2 E [ 1+1 ]"}};
    Place(3, 7, 2, 2);
    for (const Line& l : lines) {
        Leader().Disoriented = l.lost;
        vx::ResetGameUsers();
        auto& own = vx::GameUsersData().users["1"];
        own.Name = own.CharName = "Alda";
        own.Index = 1;
        // CIIndex ties a user to a position in the roster; -1, as for the body below, is somebody
        // outside the party.
        own.CIIndex = 0;
        if (l.body) {
            auto& body = vx::GameUsersData().users["9"];
            body.Index = 9;
            body.CIIndex = -1;
            body.SetDead(1);
            body.SetLocationY(2);
            body.SetGroup(Leader().CellGroup);
        }
        int fill = 0;
        vx::QVmazLookAround(fill, 0);
        ASSERT_FALSE(dungeon_.dungeonTexts[0].empty());
        EXPECT_EQ(dungeon_.dungeonTexts[0].back(), l.text);
    }
}

// Under the position line stand the names of the other characters standing here, the figures
// the party sees; a body is counted but not named.
TEST_F(LevelsTest, TheOthersHereAreNamedUnderThePositionLine) {
    Place(3, 7, 2, 2);
    vx::ResetGameUsers();
    auto& own = vx::GameUsersData().users["1"];
    own.Name = own.CharName = "Alda";
    own.Index = 1;
    own.CIIndex = 0;
    const struct {
        const char* key;
        const char* name;
        bool dead;
    } others[] = {{"5", "Bryn", false}, {"6", "Cora", true}, {"7", "Dane", false}};
    for (const auto& o : others) {
        auto& user = vx::GameUsersData().users[o.key];
        user.Name = user.CharName = o.name;
        user.Index = static_cast<std::int16_t>(std::stoi(o.key));
        user.CIIndex = -1;
        user.SetDead(o.dead ? 1 : 0);
        user.SetLocationY(2);
        user.SetGroup(Leader().CellGroup);
    }
    int fill = 0;
    vx::QVmazLookAround(fill, 0);
    // The 3 counts the living, Alda, Bryn and Dane, and the 1 after the plus is Cora, who is dead.
    // Alda is counted but not listed among the others.
    EXPECT_THAT(dungeon_.dungeonTexts[0], ElementsAre("3,7,2 E [ 3+1 ]", "Bryn, Dane"));
}

TEST_F(LevelsTest, NewcomersAndBodiesAreAnnouncedOnce) {
    Place(3, 7, 2, 2);
    auto& other = vx::GameUsersData().users["5"];
    other.Index = 5;
    other.CIIndex = -1;
    other.SetLocationY(2);
    other.SetGroup(Leader().CellGroup);
    vx::QVmazLookRoom();
    EXPECT_THAT(link_.log, ElementsAre("Somebody else is in the room!"));
    EXPECT_TRUE(Has("Sound 62 voice 0"));
    vx::QVmazLookRoom();
    EXPECT_EQ(link_.log.size(), 1u);
    other.SetDead(1);
    vx::QVmazLookRoom();
    EXPECT_EQ(link_.log.back(), "You can smell a dead body in the area!");
    vx::QVmazLookRoom();
    auto& second = vx::GameUsersData().users["6"];
    second = other;
    vx::QVmazLookRoom();
    EXPECT_EQ(link_.log.back(), "There are dead bodies here!");
    // Three looks came after the death but only two sounds: the look without a change stayed
    // silent.
    EXPECT_EQ(Count("Sound 63"), 2);
}

TEST_F(LevelsTest, ThePartyInTheViewAfterAMove) {
    Place(4, 9, 2, 3);
    // The arguments run column, level, row, facing. The camera counts from 0, so 4,2,9 becomes
    // 3,1,8, and facing 3, south, is half a turn, 0.5. The user's own location keeps counting from
    // 1.
    EXPECT_EQ(vx::QVUpdateVXVPosition(4, 2, 9, 3), -1);
    EXPECT_TRUE(Has("VXVSetCameraPos (3,1,8,0,0.5,0)"));
    EXPECT_EQ(vx::GameUser(1).LocationX(), 4);
    EXPECT_EQ(vx::GameUser(1).LocationZ(), 9);
    link_.multiplayerGame = true;
    vx::QVUpdateVXVPosition(4, 2, 9, 3);
    EXPECT_THAT(link_.calls, Contains("SendPlayerMovement 0 12"));
}

TEST_F(LevelsTest, TheSoundTickFindsANeighbouringGroup) {
    Place(1, 5, 1);
    vb::ScriptRandom({0.75f}); // west: off the level
    vx::qvmazHearSounds();
    EXPECT_TRUE(journal_.empty());
    Place(7, 5, 1);
    vb::ScriptRandom({0.25f}); // east: 8,5 is the party's group, 9,5 is group 1
    vx::qvmazHearSounds();
    EXPECT_THAT(journal_, ElementsAre("GetMonsters 1", "GroupSound 1"));
    journal_.clear();
    // With regen at -1 the group is generated on the cell where it was met, 9,5, and its monsters
    // are asked for a second time before the sound is made.
    environment_.regen = -1;
    vb::ScriptRandom({0.25f});
    vx::qvmazHearSounds();
    EXPECT_THAT(journal_, ElementsAre("GetMonsters 1", "Generate 1 9,5", "GetMonsters 1", "GroupSound 1"));
    journal_.clear();
    Place(5, 5, 1);
    vb::ScriptRandom({0.25f}); // two cells of the party's own group
    vx::qvmazHearSounds();
    EXPECT_TRUE(journal_.empty());
}

TEST_F(LevelsTest, TheAutomapFileOpensAgainAfterAFailure) {
    vx::CloseAutomapFile();
    const auto path = dir_.path() / "Test" / vx::kAutomapFileName;
    std::filesystem::remove(path);
    EXPECT_EQ(vx::mazOpenAutomapFile(), 0);
    EXPECT_EQ(vx::Movement().AutomapFileNumber, 0);
    EXPECT_EQ(vx::ReadAutomapLevel(vx::kAutomapFirstArrival), 0);
    // Neither opening nor reading may create the file: a missing one gives 0 and stays missing
    // until CreateAutomapFile.
    EXPECT_FALSE(std::filesystem::exists(path));
    vx::CreateAutomapFile();
    EXPECT_EQ(vx::mazOpenAutomapFile(), -1);
    EXPECT_NE(vx::Movement().AutomapFileNumber, 0);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapFirstArrival), 1);
    EXPECT_EQ(vx::GetAutomapRecord(vx::kAutomapDeepestEntered), 1);
    vx::PutAutomapRecord(vx::kAutomapDeepestEntered, 3);
    EXPECT_EQ(vx::ReadAutomapLevel(vx::kAutomapDeepestEntered), 3);
    EXPECT_EQ(vx::DeepestLevelReached(), 1) << "the deepest first arrival";
    EXPECT_EQ(vx::MazeRules().DeepestLevelReached(), 1) << "the same through the rules' slot";
}

TEST_F(LevelsTest, ValidatingALevelRepairsItAndReportsAMissingAutomap) {
    Leader().MazeLevel = 9;
    // Level 9 lies below the bottom level, 3, so the leader is put back on level 1.
    EXPECT_EQ(vx::mazValidateLevel(0), -1);
    EXPECT_EQ(Leader().MazeLevel, 1);
    vx::CloseAutomapFile();
    std::filesystem::remove(dir_.path() / "Test" / vx::kAutomapFileName);
    vx::mazValidateLevel(0);
    EXPECT_THAT(link_.calls.back(),
                testing::HasSubstr("Box 48 Error!: Error 'File not found' opening AutoMap File!"));
}

TEST_F(LevelsTest, SinglePlayerUsersAreBuiltFromTheRoster) {
    AddMember("Bren");
    // A stored character of multiplayer play stays out.
    vx::CharacterRecord other = Character("Mira", 1);
    vx::Party().PartyCharacters.push_back(other);
    // SaveCharacterRecord takes a roster position, so Mira joins the roster just long enough to be
    // written and is then taken out, which leaves the stored record behind.
    ASSERT_EQ(vx::SaveCharacterRecord(vx::Party().UpperBound()), 0);
    vx::Party().PartyCharacters.pop_back();
    vx::ResetGameUsers();
    EXPECT_EQ(vx::QVmazGetChars(), -1);
    const auto& users = vx::GameUsersData().users;
    ASSERT_EQ(users.size(), 2u);
    // Keys count from 1 and CIIndex from 0: Alda is user 1 at position 0, Bren user 2 at position
    // 1.
    EXPECT_EQ(users.at("1").CharName, "Alda");
    EXPECT_EQ(users.at("1").CIIndex, 0);
    EXPECT_EQ(users.at("2").CIIndex, 1);
    EXPECT_EQ(users.at("2").LocationY(), 1);
    EXPECT_TRUE(users.at("2").SinglePlayer);
    EXPECT_EQ(vx::Party().PartyInfo.Leader, "1");
    EXPECT_THAT(vx::Party().PartyInfo.Members(), ElementsAre("1", "2"));
    EXPECT_THAT(link_.calls, Contains("CreatePlayerObject 2"));
    // In a multiplayer game only the own user is marked.
    link_.multiplayerGame = true;
    EXPECT_EQ(vx::QVmazGetChars(), 0);
}

TEST_F(LevelsTest, EnteringAnotherGroupInAMultiplayerGameTellsTheServer) {
    link_.multiplayerGame = true;
    // Cell 9,5 on level 1 belongs to group 1, which the user's record must show after the step.
    Place(9, 5, 1);
    vx::QVmazCheckStep(1, 0);
    ASSERT_FALSE(link_.sent.empty());
    EXPECT_THAT(link_.sent.front(), ElementsAre(vx::MessageField::Text("37"), vx::MessageField::Text("1")));
    EXPECT_EQ(vx::GameUser(1).Group(), 1);
}

} // namespace
