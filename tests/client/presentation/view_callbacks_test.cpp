// The renderer's callbacks, camera placement and particle effects, on the recording renderer.
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_view.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/protocol/server_link.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"

#include <cstring>

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// The order follows a click: Button(1, 1) is a fresh press, Button(1, 1, 1) a double click and
// Button(0, 0, 0, 1) a release.
vxv::MouseButtonState Button(int held, int pressed = 0, int doubleClicked = 0, int released = 0) {
    return vxv::MouseButtonState{held, pressed, doubleClicked, released};
}

// ---- ambient sounds ---------------------------------------------------------------------

class SoundCallback : public ViewBridgeTest {
  protected:
    // The leader's cell is the renderer's (0,0,0), so the coordinates in the calls below are also
    // distances from the listener. Kinds 1 and 7 point at different ambient records, one random
    // and one timed.
    void SetUp() override {
        ViewBridgeTest::SetUp();
        vx::Flags().SoundStarted = true;
        PlaceLeader(1, 1, 1, 1);
        auto& kinds = vx::Maze().objectKinds.kinds;
        kinds.assign(4, vx::ObjectKind{});
        kinds[1].number = 1;
        kinds[1].ambientSound = 1;
        kinds[2].number = 2; // silent
        kinds[3].number = 7; // numbered apart from its place
        kinds[3].ambientSound = 2;
        auto& table = vx::Tables().sound.AmbientSoundTable;
        table.assign(3, vx::AmbientSoundRecord{});
        table[1].Sound = 9;                    // random, once a second at most
        table[2].Sound = 4, table[2].Mode = 1; // timed, interval 0: a loop
    }
    // The callback wants a pointer; the parameter is a copy that lives as long as the call.
    int Call(int value, vxv::Vec3 at) { return vx::VXVSoundCallback(value, &at); }
};

TEST_F(SoundCallback, RandomSoundsAreSpacedPerObject) {
    // Three values for five calls: a roll is made only when an object's wait is over, and calls
    // inside the second use none. Here 0.25 plays and 0.75 refuses.
    services.ScriptRnd({0.25f, 0.75f, 0.25f});
    EXPECT_EQ(Call(1, {0, 0, 0}), -1); // a new record waited since midnight
    vb::AdvanceClock(0.25f);
    EXPECT_EQ(Call(1, {0, 0, 0}), 0); // within the second
    EXPECT_EQ(Call(1, {1, 0, 0}), 0); // another object: its own record, but the roll says no
    vb::AdvanceClock(0.5f);
    EXPECT_EQ(Call(1, {1, 0, 0}), 0); // the refused roll restarted its wait
    // Two seconds have now passed since the refused roll, so the third value is drawn and the
    // sound plays.
    vb::AdvanceClock(1.5f);
    EXPECT_EQ(Call(1, {1, 0, 0}), -1);
    EXPECT_EQ(services.Calls("play"), (Strings{"play 9 (0,0,0)", "play 9 (1,0,0)"}));
    EXPECT_EQ(vx::ViewBridge().AmbientSounds.size(), 2u);
    // Keys keep value and coordinates apart: 1 at x 10 and 11 at x 0 are two records.
    Call(1, {10, 0, 0});
    Call(11, {0, 0, 0});
    // The key joins value and coordinates with separators. Without them, value 1 at x 10 and value
    // 11 at x 0 would both read 11000.
    EXPECT_EQ(vx::ViewBridge().AmbientSounds.count("1|10|0|0"), 1u);
}

TEST_F(SoundCallback, KindsTimedLoopsAndAudibility) {
    // The value is matched against the kind's number and not its index: 7 finds the entry at place
    // 3, while 3 finds nothing.
    EXPECT_EQ(Call(7, {0, 0, 0}), -1); // by Number
    EXPECT_EQ(services.Calls("play"), Strings{"play 4 (0,0,0) loop"});
    EXPECT_EQ(Call(2, {0, 0, 0}), 0);   // no ambient sound
    EXPECT_EQ(Call(3, {0, 0, 0}), 0);   // no kind numbered 3
    // The party stands at the origin, so the last coordinate is the distance in cells.
    EXPECT_EQ(Call(7, {0, 0, 120}), 0); // out of hearing
    EXPECT_EQ(Call(7, {0, 0, 98}), -1); // 98 cells still heard
    vx::Flags().SoundStarted = false;
    EXPECT_EQ(Call(7, {0, 0, 0}), 0);
}

// ---- the group-id callback --------------------------------------------------------------

class GroupCallback : public ViewBridgeTest {};

// The callback answers -1 when it has dealt with a group and 0 when it refuses. It remembers the
// last group it was given, and a repeat of that group does no work.
TEST_F(GroupCallback, GeneratesAndShowsAnotherGroupOnce) {
    vx::Party().PartyCharacters.front().CellGroup = 3;
    services.regen = true;
    // Sub-group 1 is left without monsters and so gets no create call.
    services.counts[{5, 0}] = 2;
    services.counts[{5, 2}] = 1;
    // Object 0 means that no figure stands in the view yet, so one has to be created.
    services.firstObjects[{5, 2}] = 0;
    EXPECT_EQ(vx::VXVGroupCallback(5, nullptr, 1), -1);
    EXPECT_EQ(services.calls, (Strings{"regen? 5", "generate 5", "create 5 0", "create 5 2"}));
    services.calls.clear();
    EXPECT_EQ(vx::VXVGroupCallback(5, nullptr, 1), -1); // the same group again
    EXPECT_TRUE(services.calls.empty());
    // The party's own group is the encounter code's.
    EXPECT_EQ(vx::VXVGroupCallback(3, nullptr, 1), -1);
    EXPECT_TRUE(services.calls.empty());
    // The party's own group is remembered although nothing is done for it. That makes group 5 a
    // new group again for the call below.
    EXPECT_EQ(vx::ViewBridge().Mouse.LastGroupID, 3);
    // A shut door (flag 0): generated, nothing shown.
    EXPECT_EQ(vx::VXVGroupCallback(5, nullptr, 0), -1);
    EXPECT_EQ(services.calls, (Strings{"regen? 5", "generate 5"}));
}

// Either condition alone is enough to refuse, so the connection is dropped again before the
// setting is tried.
TEST_F(GroupCallback, RefusedWhileConnectedOrSwitchedOff) {
    vx::Flags().Connected = true;
    EXPECT_EQ(vx::VXVGroupCallback(5, nullptr, 1), 0);
    vx::Flags().Connected = false;
    vx::Settings().NoMultiRoomCallback = true;
    EXPECT_EQ(vx::VXVGroupCallback(5, nullptr, 1), 0);
    EXPECT_TRUE(services.calls.empty());
}

// ---- the mouse ------------------------------------------------------------------------------

class MouseCallbacks : public ViewBridgeTest {
  protected:
    // Two levels of four columns by three rows. The leader at column 2, row 3, level 1 stands in
    // the renderer's cell (1,0,2), which the recentring calls below must name.
    void SetUp() override {
        ViewBridgeTest::SetUp();
        MakeDungeon({{4, 3}, {4, 3}});
        PlaceLeader(2, 3, 1, 1);
        vx::Flags().RendererStarted = true;
    }
    void Automap(vxv::Point3i cell, vxv::MouseButtonState left, vxv::MouseButtonState right, int dx = 0,
                 int dy = 0) {
        vx::VXVAutomapMouseCallback(&cell, 0, 0, dx, dy, &left, &right);
    }
    // The dungeon callback is given no cell here; the layout and look-around code work from the
    // pixel position and the buttons.
    void Dungeon(int x, int y, vxv::MouseButtonState left, vxv::MouseButtonState right) {
        vx::VXVDungeonMouseCallback(nullptr, x, y, 0, 0, 0, &left, &right);
    }
};

// The cell is ordered column, level, row and counts from 0, so the accepted ranges are 0 to 3, 0
// to 1 and 0 to 2. A hover inside the maze reports its coordinates, so any service call means the
// cell was accepted.
TEST_F(MouseCallbacks, AutomapAcceptsEveryCellOfTheMazeAndNothingOutside) {
    const struct {
        vxv::Point3i cell;
        bool accepted;
    } cases[] = {{{0, 0, 0}, true},  {{3, 1, 2}, true},  {{-1, 0, 0}, false},
                 {{4, 0, 0}, false}, {{0, 0, 3}, false}, {{0, 2, 0}, false}};
    for (const auto& c : cases) {
        services.calls.clear();
        Automap(c.cell, Button(0), Button(0));
        EXPECT_EQ(!services.calls.empty(), c.accepted) << P(c.cell);
    }
}

TEST_F(MouseCallbacks, AutomapHoverDragAndMenu) {
    Automap({0, 1, 2}, Button(0), Button(0));
    // Shown to the player as column, row, level counted from 1: cell (0,1,2) becomes 1,3,2.
    EXPECT_EQ(services.calls.back(), "coords 1,3,2");
    Automap({3, 0, 0}, Button(1, 1), Button(0), 3, 2);
    EXPECT_EQ(services.calls.back(), "coords hidden");
    // The horizontal movement changes sign on its way to the automap and the vertical one does
    // not.
    EXPECT_EQ(view.calls.back(), "VXVAdjustAutomapPosPixels -3 2");
    view.calls.clear();
    Automap({3, 0, 0}, Button(1, 1), Button(0)); // a press without movement
    EXPECT_TRUE(view.calls.empty());

    // Right button: the annotation menu; a fully mapped cell offers writing.
    view.cellMisc["(1,0,2)"] = {0, 3};
    Automap({1, 0, 2}, Button(0), Button(1, 1));
    EXPECT_EQ(services.calls.back(), "menu write");
    // The state read from the view is copied into the dungeon table. MakeDungeon leaves no value
    // below 10 in a cell, so a 3 here can have come only from the view.
    EXPECT_EQ(vx::Maze()
                  .dungeon.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(2, 3, 1))]
                  .words[vx::WordState],
              3);
    EXPECT_EQ(P(vx::ViewBridge().AutomapMenuCell), "(1,0,2)");
    Automap({0, 0, 0}, Button(0), Button(1, 1));
    EXPECT_EQ(services.calls.back(), "menu");
    // Opening a menu must leave the callback free for the next mouse event.
    EXPECT_FALSE(vx::ViewBridge().Mouse.AutomapBusy);
}

// The first double click keeps the automap's parent window, 77 in the scripted services, and the
// second hands the same one back. Recentring on the party goes with the maximising.
TEST_F(MouseCallbacks, AutomapDoubleClickMaximisesAndRestoresTheSameWindow) {
    Automap({0, 0, 0}, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, Strings{"maximise"});
    EXPECT_TRUE(vx::ViewBridge().Mouse.AutomapMaximized);
    EXPECT_EQ(vx::ViewBridge().SavedAutomapParent, 77u);
    EXPECT_EQ(view.calls, (Strings{"VXVSetAutomapCursor -1", "VXVSetAutomapPos (1,0,2)"}));
    services.calls.clear();
    Automap({0, 0, 0}, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, (Strings{"restore 77", "ConfigureUI"}));
    EXPECT_FALSE(vx::ViewBridge().Mouse.AutomapMaximized);

    services.calls.clear();
    view.calls.clear();
    // The city refuses with a message and leaves the maximised flag down, yet the cursor and
    // position calls are still made.
    services.city = true;
    Automap({0, 0, 0}, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, Strings{"message You cannot maximize the Automap while you are in the city!"});
    EXPECT_FALSE(vx::ViewBridge().Mouse.AutomapMaximized);
    EXPECT_EQ(view.calls.size(), 2u); // recentred all the same
}

// The layout goes from both panes to one to none and back to both. A view already at full size is
// what turns the panes on again.
TEST_F(MouseCallbacks, DungeonDoubleClickCyclesTheLayout) {
    Dungeon(0, 0, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, (Strings{"pane 0 off", "ConfigureUI"}));
    services.calls.clear();
    Dungeon(0, 0, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, (Strings{"pane 1 off", "ConfigureUI"}));
    services.calls.clear();
    services.fullSize = true;
    Dungeon(0, 0, Button(1, 1, 1), Button(0));
    EXPECT_EQ(services.calls, (Strings{"pane 0 on", "pane 1 on", "ConfigureUI"}));
}

// The turn is measured from the point of the press, not from the last move: at x 130 the distance
// is 30 pixels, adding 0.15 to the heading of 0.25. At x 200 it is 100 pixels, but the change
// stops at 0.25, giving 0.5.
TEST_F(MouseCallbacks, RightDragLooksAroundAndSnapsBack) {
    PlaceLeader(2, 3, 1, 2);
    Dungeon(100, 100, Button(0), Button(1, 1));
    // The drag lives on its own flag, because the button state of a move does not report the right
    // button as held.
    Dungeon(200, 75, Button(0), Button(0)); // moves carry the middle button: held 0
    Dungeon(130, 100, Button(0), Button(0));
    // The release puts pitch and heading back to the party's own view and ends the drag.
    Dungeon(130, 100, Button(0), Button(0, 0, 0, 1));
    EXPECT_EQ(view.Calls("VXVSetCameraPos"),
              (Strings{"VXVSetCameraPos (1,0,2,0,0.25,0)", "VXVSetCameraPos (1,0,2,-0.075,0.5,0)",
                       "VXVSetCameraPos (1,0,2,0,0.4,0)", "VXVSetCameraPos (1,0,2,0,0.25,0)"}));
    EXPECT_FALSE(vx::ViewBridge().Mouse.RightDragActive);
}

// ---- camera -----------------------------------------------------------------------------------

class Camera : public ViewBridgeTest {
  protected:
    // The leader at column 3, row 5, level 2 is at (2,1,4) for the renderer; facing 2 is a heading
    // of 0.25, in parts of a full turn.
    void SetUp() override {
        ViewBridgeTest::SetUp();
        vx::Flags().RendererStarted = true;
        view.viewStarted = true; // as the library answers from the flag
        PlaceLeader(3, 5, 2, 2);
    }
};

TEST_F(Camera, SetCameraViewDefaultsToTheParty) {
    EXPECT_TRUE(vx::SetCameraView());
    // Fields left unset fall back to the party's, so the place stays (2,1,4) and just the two
    // angles change.
    vx::CameraViewArgs look;
    look.pitch = 0.1f;
    look.heading = 0.3f;
    EXPECT_TRUE(vx::SetCameraView(look));
    EXPECT_EQ(view.calls, (Strings{"VXVSetCameraPos (2,1,4,0,0.25,0)", "VXVSetCameraPos (2,1,4,0.1,0.3,0)"}));
    EXPECT_EQ(L(vx::ViewBridge().CameraView), "(2,1,4,0.1,0.3,0)");
    EXPECT_TRUE(vx::VXVTeleportPlayer(1, 2, 3, 0.5f));
    EXPECT_EQ(view.calls.back(), "VXVSetCameraPos (1,2,3,0,0.5,0)");
    EXPECT_EQ(L(vx::ViewBridge().CameraView), "(2,1,4,0.1,0.3,0)"); // teleport keeps it

    // Without a running view both calls answer false and send nothing, so the last view is not
    // disturbed.
    vx::Flags().RendererStarted = false;
    view.viewStarted = false;
    view.calls.clear();
    EXPECT_FALSE(vx::SetCameraView());
    EXPECT_FALSE(vx::VXVTeleportPlayer(1, 2, 3, 0));
    EXPECT_TRUE(view.calls.empty());
}

// The answer tells whether looking was possible, not whether the camera moved: an object too far
// aside gives true without a new position. A blocked line of sight gives false.
TEST_F(Camera, LookAtObjectTurnsOnlyTowardWhatIsNearlyAheadAndInSight) {
    vx::SetCameraView(); // (2,1,4) facing east, yaw 0.25
    vx::ViewBridge().CameraView.pitch = 0.2f;
    // A rise of 2 over a run of 0.1 is about 87 degrees, or 0.24 of a turn, which is more than the
    // limit of 0.2. A negative pitch looks up.
    view.objects[1] = vxv::Location{2.1f, 3.0f, 4.0f};  // nearly straight up, two cells higher
    view.objects[2] = vxv::Location{2.0f, 1.0f, 7.0f};  // 90 degrees aside
    view.objects[3] = vxv::Location{2.05f, 1.4f, 4.0f}; // in the camera's cell, above
    view.calls.clear();
    EXPECT_TRUE(vx::VXVLookAtObject(1));
    ASSERT_EQ(view.calls.size(), 2u);
    // Sight is checked before the camera is moved; rfind with position 0 tests for the prefix.
    EXPECT_EQ(view.calls[0].rfind("VXVCheckLineOfSight", 0), 0u);
    EXPECT_EQ(view.calls[1], "VXVSetCameraPos (2,1,4,-0.2,0.25,0)"); // pitch held at 0.2 turn

    view.calls.clear();
    EXPECT_TRUE(vx::VXVLookAtObject(2));
    EXPECT_TRUE(view.Calls("VXVSetCameraPos").empty());

    view.calls.clear();
    view.sight = 0;
    EXPECT_FALSE(vx::VXVLookAtObject(1)); // behind a wall
    EXPECT_TRUE(view.Calls("VXVSetCameraPos").empty());
    view.calls.clear();
    // The scripted sight is still 0 here, so a true answer proves that it was not consulted for
    // the camera's own cell.
    EXPECT_TRUE(vx::VXVLookAtObject(3, 0.6f)); // own cell: sight not asked; the heading given wins
    EXPECT_TRUE(view.Calls("VXVCheckLineOfSight").empty());
    ASSERT_EQ(view.Calls("VXVSetCameraPos").size(), 1u);
    EXPECT_NE(view.calls.back().find(",0.6,0)"), std::string::npos);

    // The setting is tested ahead of everything else and stops both calls, whatever the target.
    vx::Settings().NoAutolook = true;
    EXPECT_FALSE(vx::VXVLookAtObject(1));
    EXPECT_FALSE(vx::VXVLookAtMonster(0, 0));
}

TEST_F(Camera, LookAtMonsterNeedsLivingMonstersWithObjects) {
    vx::SetCameraView();
    view.calls.clear();
    // The object alone is not enough: with a count of 0 the call answers true and leaves the
    // camera where it was.
    services.firstObjects[{2, 1}] = 9;
    EXPECT_TRUE(vx::VXVLookAtMonster(2, 1)); // count 0
    EXPECT_TRUE(view.calls.empty());
    services.counts[{2, 1}] = 1;
    // Two cells straight ahead of a camera facing east, so the object passes the test for being
    // nearly ahead.
    view.objects[9] = vxv::Location{4.0f, 1.0f, 4.0f};
    EXPECT_TRUE(vx::VXVLookAtMonster(2, 1));
    EXPECT_EQ(view.Calls("VXVSetCameraPos").size(), 1u);
}

// ---- particle effects ---------------------------------------------------------------------------

class Particles : public ViewBridgeTest {
  protected:
    // An effect leads to its first link, a link names a definition and the next link, and a
    // definition shares its index with a renderer handle. Definitions 0, 1 and 2 have handles 40,
    // 41 and 42, so the handle in a recorded call tells which definition was used.
    void SetUp() override {
        ViewBridgeTest::SetUp();
        vx::SetRendererDataInstalled(true);
        auto& d = vx::Tables().data;
        d.ParticleDefTable.assign(3, vx::ParticleDefRecord{});
        for (int k = 0; k < 3; ++k) {
            d.ParticleDefTable[static_cast<std::size_t>(k)].Kind = static_cast<std::int16_t>(k);
            d.ParticleDefTable[static_cast<std::size_t>(k)].StartCount = 10.0f;
            d.ParticleDefTable[static_cast<std::size_t>(k)].StartSpan = 2.0f;
            d.ParticleDefTable[static_cast<std::size_t>(k)].StartValue = 0.5f;
        }
        d.ParticleHandleTable = {40, 41, 42};
        // Effects: 0 a radial burst at the given place; 1 a bolt from the target to the
        // source; 2 blood at the source, then a radial burst aimed at the target; 3 loops.
        d.ParticleLinkTable = {Link(0, 1, 0, -1), Link(1, 4, 2, -1), Link(2, 2, 0, 3), Link(0, 1, 4, -1),
                               Link(0, 0, 0, 4)};
        d.MasterParticleTable.assign(4, vx::MasterParticleRecord{});
        // The fourth effect begins at link 4, since link 3 is the second half of effect 2 and is
        // reached through link 2.
        for (int k = 0; k < 4; ++k)
            d.MasterParticleTable[static_cast<std::size_t>(k)].FirstLink = k < 3 ? k : 4;
        d.MasterParticleTable[2].FirstLink = 2;
        // Objects 7 and 8 are the source and the target; their places are what the recorded starts
        // must match.
        view.objects[7] = vxv::Location{1, 0, 1};
        view.objects[8] = vxv::Location{3, 0, 1};
    }
    static vx::ParticleLinkRecord Link(int def, int start, int aim, int next) {
        vx::ParticleLinkRecord l;
        l.Def = def;
        l.SourceKind = start;
        l.TargetKind = aim;
        l.NextLink = next;
        return l;
    }
};

TEST_F(Particles, ElementsStartWhereTheyAreToldAndFollowTheirObjects) {
    const vxv::Vec3 at{1, 2, 3};
    vx::MasterParticleArgs burst;
    burst.index = 0;
    burst.position = &at;
    EXPECT_TRUE(vx::VXVActivateMasterParticle(burst));
    vx::MasterParticleArgs blood;
    blood.index = 2;
    blood.sourceObject = 7;
    blood.targetObject = 8;
    EXPECT_TRUE(vx::VXVActivateMasterParticle(blood));
    // The numbers 101 and 102 are the handles the renderer gave out for the blood and the second
    // burst. They tie the blood to source object 7 and the burst to target object 8, so the
    // effects move along with them.
    EXPECT_EQ(view.calls,
              (Strings{"VXVAddRadialParticles 40 10 2 0.5 (1,2,3) null",
                       "VXVAddBloodParticles 42 10 2 0.5 (1,0,1)", "VXVSetParticleSourceObj 101 7",
                       // starts where the blood left it, aimed at the target
                       "VXVAddRadialParticles 40 10 2 0.5 (1,0,1) null", "VXVSetParticleTargetObj 102 8"}));
    EXPECT_TRUE(services.sent.empty()); // offline
}

// Connected on purpose: a refused effect must not be broadcast either, which the empty list of
// sent messages shows at the end.
TEST_F(Particles, RefusalsStartNothing) {
    vx::MasterParticleArgs bolt;
    bolt.index = 1;
    bolt.sourceObject = 7;
    vx::Flags().Connected = true;
    EXPECT_FALSE(vx::VXVActivateMasterParticle(bolt)); // starts at a target it was not given
    vx::MasterParticleArgs outside;
    // Four effects exist, so 4 is the first index past the end and -1 lies before the start.
    outside.index = 4;
    EXPECT_FALSE(vx::VXVActivateMasterParticle(outside));
    outside.index = -1;
    EXPECT_FALSE(vx::VXVActivateMasterParticle(outside));
    vx::MasterParticleArgs loop;
    loop.index = 3; // an element that names itself as the next
    EXPECT_FALSE(vx::VXVActivateMasterParticle(loop));
    // The chain is limited by the number of links in the table, five here, so a link that leads
    // back to itself still comes to an end.
    EXPECT_EQ(view.Calls("VXVAddRadialParticles").size(), 5u); // one per element, then refused
    view.calls.clear();
    vx::Settings().NoParticles = true;
    // With its target set the bolt is complete, so from here on the refusals come from the setting
    // and then from the missing renderer data.
    bolt.targetObject = 8;
    EXPECT_FALSE(vx::VXVActivateMasterParticle(bolt));
    vx::Settings().NoParticles = false;
    vx::SetRendererDataInstalled(false);
    EXPECT_FALSE(vx::VXVActivateMasterParticle(bolt));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(services.sent.empty());
}

TEST_F(Particles, SizeVariesAndBloodScales) {
    const vxv::Vec3 at{0, 0, 0};
    vx::MasterParticleArgs burst;
    burst.index = 0;
    burst.position = &at;
    burst.size = 10;
    services.ScriptRnd({0.25f, 0.5f, 0.75f, 0.5f});
    vx::VXVActivateMasterParticle(burst);
    vx::VXVActivateMasterParticle(burst);
    EXPECT_EQ(view.calls, (Strings{"VXVAddRadialParticles 40 12.5 2 0.5 (0,0,0) null",
                                   "VXVAddRadialParticles 40 7.5 2 0.5 (0,0,0) null"}));
    // The factor goes in steps with the lower bound included: below 2 it is 1, from 2 it is 4,
    // from 4 it is 6, and from 6 on it stays at 10.
    for (const auto& [scale, factor] : std::vector<std::pair<float, float>>{
             {-1, 1}, {0.5f, 1}, {1.99f, 1}, {2, 4}, {3.9f, 4}, {4, 6}, {5.9f, 6}, {6, 10}, {50, 10}})
        EXPECT_EQ(vx::BloodScaleFactor(scale), factor) << scale;
    view.calls.clear();
    vx::MasterParticleArgs blood;
    blood.index = 2;
    blood.sourceObject = 7;
    blood.targetObject = 8;
    blood.bloodScale = 3;
    vx::VXVActivateMasterParticle(blood);
    // Scale 3 falls in the step with factor 4, so the definition's count of 10 becomes 40. The
    // last number is -1 here instead of the definition's 0.5.
    EXPECT_EQ(view.calls[0], "VXVAddBloodParticles 42 40 2 -1 (1,0,1)");
}

// The fields are positional, so their order and number are part of the message and are checked one
// by one.
TEST_F(Particles, ConnectedClientsBroadcastTheEffect) {
    vx::Flags().Connected = true;
    const vxv::Vec3 at{1.5f, 0, 2};
    vx::MasterParticleArgs burst;
    burst.index = 0;
    burst.position = &at;
    burst.sourceKind = "2";
    burst.sourceKey = "5";
    burst.sourceNumber = "1";
    burst.targetKind = "0";
    burst.targetKey = "12";
    burst.secondValue = 3.5f;
    ASSERT_TRUE(vx::VXVActivateMasterParticle(burst));
    ASSERT_EQ(services.sent.size(), 1u);
    EXPECT_EQ(services.sent[0].first, 36);
    const auto& f = services.sent[0].second;
    ASSERT_EQ(f.size(), 12u);
    // The position travels as the raw memory of three four-byte floats, hence twelve bytes.
    std::vector<std::uint8_t> bytes(12);
    std::memcpy(bytes.data(), &at, 12);
    EXPECT_EQ(f[0], vx::MessageField::Text("5"));
    EXPECT_EQ(f[1], vx::MessageField::Text("0"));
    EXPECT_EQ(f[2], vx::MessageField::Raw(bytes));
    // Joined, the six fields read source 2, 5, 1, then target 0, 12 and a last one left empty.
    EXPECT_EQ(f[3].text + f[4].text + f[5].text + f[6].text + f[7].text + f[8].text, "251012");
    // A truth value is sent as the word and not as a number.
    EXPECT_EQ(f[9].text, "False");
    EXPECT_EQ(f[10].text, "10");
    EXPECT_EQ(f[11].text, "3.5");
    // The effect still starts locally; the count of sent messages staying at 1 shows that it was
    // not passed on.
    burst.noBroadcast = true;
    vx::VXVActivateMasterParticle(burst);
    EXPECT_EQ(services.sent.size(), 1u);
}

// Kind -1 marks the particle objects, so the plain one of kind 3 is passed over in both calls.
TEST_F(Particles, CellRestartsOnlyTheStandingEffectsWhenAsked) {
    vx::MazeObject standing;
    standing.kind = -1;
    standing.scale = -1.0f;
    vx::MazeObject passing;
    passing.kind = -1;
    passing.scale = 0.5f;
    passing.offsetX = 0.25f;
    vx::MazeObject plain;
    plain.kind = 3;
    const std::vector<vx::MazeObject> objects{standing, passing, plain};
    EXPECT_TRUE(vx::VXVActivateParticlesInCell(objects, 2, 3, 1));
    EXPECT_EQ(view.calls, Strings{"VXVAddRadialParticles 40 10 0.5 0.5 (1.25,0,2) (0,0,0)"});
    view.calls.clear();
    // With the last argument set, the cell's particles are removed first and then all its effects
    // started. Without the removal the standing effect would run twice.
    EXPECT_TRUE(vx::VXVActivateParticlesInCell(objects, 2, 3, 1, true));
    EXPECT_EQ(view.calls,
              (Strings{"VXVRemoveParticlesCell (1,0,2)", "VXVAddRadialParticles 40 10 -1 0.5 (1,0,2) (0,0,0)",
                       "VXVAddRadialParticles 40 10 0.5 0.5 (1.25,0,2) (0,0,0)"}));
}

// The monster code's figures are placed through the object exports with no value and removed
// there; the removal answers whether the view runs.
TEST_F(ViewBridgeTest, TheMonsterViewPlacesAndRemovesFiguresThroughTheObjectExports) {
    vx::BridgeMonsterView monsters;
    // The last argument, 7, does not reach the export, which records 0 in its place.
    const std::int32_t figure = monsters.VXVAddObject({1, 0, 2, 0, 0.25f, 0}, 40, 7.0f);
    EXPECT_NE(figure, 0);
    view.viewStarted = true;
    EXPECT_EQ(monsters.VXVRemoveObject(figure), 1);
    // The removal is passed on even when the view is stopped, as the second recorded line shows;
    // only the answer changes.
    view.viewStarted = false;
    EXPECT_EQ(monsters.VXVRemoveObject(figure), 0);
    const std::string object = std::to_string(figure);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"VXVAddObject (1,0,2,0,0.25,0) 40 0", "VXVRemoveObject " + object,
                                        "VXVRemoveObject " + object}));
}

} // namespace
} // namespace vxtest
