// The renderer bridge's tests: the recording renderer and loading window installed, the
// bridge's services scripted, and a small game system (textures, wall kinds, object kinds,
// particles, a two-level dungeon) in the tables.
#pragma once

#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/presentation/recording_renderer.hpp"

namespace vxtest {

class ViewBridgeTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::InstallService<vx::LoadingWindowHooks>(&loading);
        vx::InstallService<vx::ViewBridgeServices>(&services);
        services.Install();
    }
    void TearDown() override {
        vx::InstallService<vx::ViewBridgeServices>(nullptr);
        FoundationTest::TearDown();
    }

    // The leader stands on column, row, level, facing.
    static void PlaceLeader(int column, int row, int level, int facing) {
        auto& leader = vx::Party().PartyCharacters.front();
        leader.MazeX = static_cast<std::int16_t>(column);
        leader.MazeZ = static_cast<std::int16_t>(row);
        leader.MazeLevel = static_cast<std::int16_t>(level);
        leader.Facing = static_cast<std::int16_t>(facing);
    }

    // A dungeon of `levels` levels, each columns x rows, every cell with distinct words.
    static void MakeDungeon(const std::vector<std::pair<int, int>>& levels);
    // An object placed in a cell of the base (fixed) or play set; its pool index.
    static std::int32_t PutObject(int column, int row, int level, const vx::MazeObject& object, bool fixed);

    RecordingRendererExports view;
    vxtest::ScopedRecordingRenderer viewSlot{view};
    RecordingLoading loading;
    ScriptedServices services;
};

// The renderer library's error boxes, collected by the sink the library is given.
inline std::vector<std::string>& LibraryBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
inline void CollectBox(const char* text, const char*) {
    LibraryBoxes().emplace_back(text ? text : "");
}

} // namespace vxtest
