// The maze view the client tests install: it writes each call it is asked, one line each,
// into a journal (its own, or one shared with other recorders so that the order across them
// shows), keeps the objects it placed and removed, and answers from its members. The
// renderer's exports the maze rules call (camera, lights, doors, automap) record on the same
// journal through `exports`, which the fixtures install in the exports slot.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "client/maze/maze_view.hpp"
#include "tests/support/recording_renderer_exports.hpp"

namespace mazetest {

class RecordingView : public vx::MazeView, public vxtest::CallJournal {
  public:
    using CallJournal::CallJournal;

    vxtest::RecordingRendererExports exports{calls};
    bool started = true;
    // Cell states the view answers with, by (x, y, z); other cells get no answer.
    std::map<std::tuple<int, int, int>, std::int32_t> cellStates;
    int cellMiscCalls = 0;
    struct Added {
        vx::ViewLocation location;
        std::int32_t definition = 0;
        std::int32_t flag = 0;
    };
    std::vector<Added> added;
    std::vector<std::int32_t> removed;
    std::int32_t nextHandle = 500;

    // Floats as the journal writes them (0.9, 2), cells as x,y,z.
    static std::string Text(float v) { return vxtest::N(v); }
    static std::string Text(vx::Point3i p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }
    // How many journal lines begin with `prefix`.
    int Count(const std::string& prefix) const { return static_cast<int>(Calls(prefix).size()); }

    bool ViewStarted() const override { return started; }
    int VXVGetCellMisc(vx::Point3i cell, std::int32_t& value, std::int32_t& type) override {
        ++cellMiscCalls;
        const auto found = cellStates.find({cell.x, cell.y, cell.z});
        if (found == cellStates.end()) return 0;
        value = 0;
        type = found->second;
        return 1;
    }
    std::int32_t VXVAddObject(const vx::ViewLocation& l, std::int32_t definition,
                              std::int32_t flag) override {
        calls.push_back("AddObject " + Text(l.x) + "," + Text(l.y) + "," + Text(l.z) + " " +
                        std::to_string(definition));
        added.push_back(Added{l, definition, flag});
        return nextHandle++;
    }
    void VXVRemoveObject(std::int32_t handle) override {
        calls.push_back("RemoveObject " + std::to_string(handle));
        removed.push_back(handle);
    }
};

} // namespace mazetest
