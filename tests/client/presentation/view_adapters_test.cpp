// The maze view and the renderer hooks as the client installs them: every call the maze,
// monster and spell rules make reaches the renderer's exports (here the recording renderer).
#include "client/foundation/program_flags.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/view_adapters.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"

#include <functional>

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// One row of the table: a call through an installed export and the single line it must leave in
// the recording.
struct MazeViewCase {
    const char* name;
    // Exports that return nothing are followed by a comma and 0, so that one function type serves
    // both sorts.
    std::function<int()> call; // the answer, 0 for calls without one
    int answer;
    const char* recorded;
};

// Arguments are expected to arrive in the export's own order. The speed row shows a swap on the
// way: move 5 and turn 2 given to SetCameraMoveAndTurnSpeed are recorded as 2 5.
const MazeViewCase kMazeViewCases[] = {
    {"MovePlayer", [] { return vx::Service<vx::RendererMazeExports>().VXVMovePlayer(9), 0; }, 0,
     "VXVMovePlayer 9"},
    {"CameraSpeed", [] { return vx::SetCameraMoveAndTurnSpeed(5, 2), 0; }, 0, "VXVSetCameraSpeed 2 5"},
    {"CameraHeight",
     [] { return vx::Service<vx::RendererMazeExports>().VXVSetCameraHeightOverride(0.4f, 0.025f), 0; }, 0,
     "VXVSetCameraHeightOverride 0.4 0.025"},
    {"Instantaneous", [] { return vx::Service<vx::RendererMazeExports>().VXVInstantaneous(), 0; }, 0,
     "VXVInstantaneous"},
    {"Action", [] { return vx::Service<vx::RendererMazeExports>().VXVAction(3, 1), 0; }, 0, "VXVAction 3 1"},
    {"TorchRange", [] { return vx::Service<vx::RendererMazeExports>().VXVSetTorchRange(4), 0; }, 0,
     "VXVSetTorchRange 4"},
    {"TorchColour",
     [] {
         return vx::Service<vx::RendererMazeExports>().VXVSetTorchColor({1, 0.5f, 0}), 0;
     },
     0, "VXVSetTorchColor (1,0.5,0)"},
    {"LightSensitivity",
     [] { return vx::Service<vx::RendererMazeExports>().VXVSetLightSensitivity(0.75f), 0; }, 0,
     "VXVSetLightSensitivity 0.75"},
    {"AmbientLight",
     [] {
         return vx::Service<vx::RendererMazeExports>().VXVAmbientLightEffect({0.9f, 0.9f, 0.9f}, 2, 1), 0;
     },
     0, "VXVAmbientLightEffect (0.9,0.9,0.9) 2 1"},
    {"OpenDoor",
     [] {
         // RendererCell changes the point's type and keeps its coordinates, so (2,0,3) is recorded
         // as given. The door calls are the rows that expect an answer of 1.
         return vx::Service<vx::RendererMazeExports>().VXVOpenDoor(vx::RendererCell(vx::Point3i{2, 0, 3}), 4,
                                                                   0.5f);
     },
     1, "VXVOpenDoor (2,0,3) 4 0.5"},
    {"CloseDoor",
     [] {
         return vx::Service<vx::RendererMazeExports>().VXVCloseDoor(vx::RendererCell(vx::Point3i{2, 1, 3}), 5,
                                                                    0.5f);
     },
     1, "VXVCloseDoor (2,1,3) 5 0.5"},
    {"AutomapCursor", [] { return vx::Service<vx::RendererWindowExports>().VXVSetAutomapCursor(-1), 0; }, 0,
     "VXVSetAutomapCursor -1"},
    {"AutomapPos",
     [] {
         // The export takes a pointer, so the cell needs a name and must live until the call has
         // returned.
         const vxv::Point3i at = vx::RendererCell(vx::Point3i{1, 2, 3});
         return vx::Service<vx::RendererWindowExports>().VXVSetAutomapPos(&at), 0;
     },
     0, "VXVSetAutomapPos (1,2,3)"},
};

class MazeViewCalls : public ViewBridgeTest, public ::testing::WithParamInterface<MazeViewCase> {};

TEST_P(MazeViewCalls, ReachTheRendererUnchanged) {
    const MazeViewCase& c = GetParam();
    EXPECT_EQ(c.call(), c.answer);
    // Comparing the whole list also proves that the call caused no second one.
    EXPECT_EQ(view.calls, Strings{c.recorded});
}

INSTANTIATE_TEST_SUITE_P(MazeCameraExports, MazeViewCalls, ::testing::ValuesIn(kMazeViewCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The bridge's answers on top of the recording exports.
class BridgedHooks : public ViewBridgeTest {
  protected:
    // Declared ahead of the slot that refers to it: members are destroyed in reverse order, so the
    // slot goes first and does not outlive the bridge.
    vx::ViewRendererBridge bridge;
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
};

TEST_F(BridgedHooks, CellsGoThroughTheBridge) {
    auto& hooks = vx::Service<vx::RendererBridge>();
    EXPECT_FALSE(hooks.DungeonRegistered());
    // The hook reads this shared flag at each call, so a change is seen without installing the
    // bridge again.
    vx::ViewBridge().DungeonRegistered = true;
    EXPECT_TRUE(hooks.DungeonRegistered());

    // Group 5 and state 1. Both updates read the cell before writing it, so that the part they do
    // not mean to change can be written back.
    view.cellMisc["(1,0,2)"] = {5, 1};
    hooks.UpdateCellGroup({1, 0, 2}, 3); // the group kept, the state replaced
    // The wall words are reordered for the fast export: 1 2 3 4 5 6 goes out as 3 4 1 2 5 6. The
    // group and state follow in a call of their own.
    hooks.UpdateAutomapCell({1, 0, 2}, {1, 2, 3, 4, 5, 6, 1, 5});
    EXPECT_EQ(view.calls, (Strings{"VXVGetCellMisc (1,0,2)", "VXVSetCellMisc (1,0,2) 5 3",
                                   "VXVGetCellWalls (1,0,2)", "VXVGetCellMisc (1,0,2)",
                                   "VXVSetCellWallsFast (1,0,2) 3 4 1 2 5 6", "VXVSetCellMisc (1,0,2) 5 1"}));
}

class BridgedParticles : public BridgedHooks {
  protected:
    // Builds the shortest complete chain: one effect, one link, one definition and the renderer
    // handle 40 for that definition. The renderer data must be marked as installed, or particle
    // calls are refused.
    void SetUp() override {
        BridgedHooks::SetUp();
        vx::SetRendererDataInstalled(true);
        auto& d = vx::Tables().data;
        d.ParticleDefTable.assign(1, vx::ParticleDefRecord{});
        d.ParticleDefTable[0].StartCount = 10.0f;
        d.ParticleDefTable[0].StartSpan = 2.0f;
        d.ParticleDefTable[0].StartValue = 0.5f;
        d.ParticleHandleTable = {40};
        vx::ParticleLinkRecord burst;
        // Source kind 1 starts the effect at the place given by the caller, and the next link of
        // -1 ends the chain.
        burst.SourceKind = 1;
        burst.NextLink = -1;
        d.ParticleLinkTable = {burst};
        d.MasterParticleTable.assign(1, vx::MasterParticleRecord{});
    }
};

TEST_F(BridgedParticles, StandingEffectsOfTheMazeStart) {
    auto& hooks = vx::Service<vx::RendererBridge>();
    // The recorded line shows where the numbers come from: handle 40, count 10 and value 0.5 from
    // the tables, while the caller's -1 takes the place of the definition's span of 2.
    hooks.VXVActivateDungeonParticle({20, 29, 4}, 0, -1.0f);
    hooks.VXVActivateDungeonParticle({20, 29, 4}, -1, -1.0f); // a name with no definition
    EXPECT_EQ(view.calls, Strings{"VXVAddRadialParticles 40 10 -1 0.5 (20,29,4) (0,0,0)"});

    // The party's cell: only its particle objects that are not started with the dungeon.
    view.calls.clear();
    vx::MazeObject standing;
    // Kind -1 marks an object as a particle effect. A scale of -1 makes it a standing one, which
    // the dungeon start has already begun, so starting it here would double it.
    standing.kind = -1;
    standing.scale = -1.0f;
    vx::MazeObject passing = standing;
    passing.scale = 0.5f;
    passing.offsetX = 0.25f;
    // The hook receives just column, row and level and takes the objects from this shared list, so
    // the list has to be filled before the call.
    vx::Movement().PartyCellObjects = {standing, passing};
    // Column 2, row 3, level 1 is the renderer's cell (1,0,2); the offset of 0.25 moves the effect
    // to x 1.25.
    hooks.VXVActivateParticlesInCell(2, 3, 1);
    EXPECT_EQ(view.calls, Strings{"VXVAddRadialParticles 40 10 0.5 0.5 (1.25,0,2) (0,0,0)"});
}

} // namespace
} // namespace vxtest
