// The renderer the maze client tests install: it writes each call it is asked, one line each,
// into a journal (its own, or one shared with other recorders so that the order across them
// shows). The maze tables' own calls (the view started, cell states read back, objects placed
// and removed) are answered from its members and kept; every other export (camera, lights,
// doors, automap) records as the renderer recorder does. `exports` is the same recorder, for
// the fixtures that install it in the exports' slots.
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

class RecordingView : public vxtest::RecordingRendererExports {
  public:
    using RecordingRendererExports::RecordingRendererExports;

    vxtest::RecordingRendererExports& exports = *this;
    bool started = true;
    // Cell states the view answers with, by (x, y, z); other cells get no answer.
    std::map<std::tuple<int, int, int>, std::int32_t> cellStates;
    int cellMiscCalls = 0;
    struct Added {
        vxv::Location location;
        std::int32_t definition = 0;
    };
    std::vector<Added> added;
    std::vector<std::int32_t> removed;
    std::int32_t nextObject = 500;

    // Floats as the journal writes them (0.9, 2), cells as x,y,z.
    static std::string Text(float v) { return vxtest::N(v); }
    static std::string Text(vx::Point3i p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }
    // How many journal lines begin with `prefix`.
    int Count(const std::string& prefix) const { return static_cast<int>(Calls(prefix).size()); }

    bool ViewStarted() override { return started; }
    int VXVGetCellMisc(const vxv::Point3i& cell, int& value, int& type) override {
        ++cellMiscCalls;
        const auto found = cellStates.find({cell.x, cell.level, cell.z});
        if (found == cellStates.end()) return 0;
        value = 0;
        type = found->second;
        return 1;
    }
    std::uint32_t VXVAddObject(const vxv::Location& l, std::uint32_t definition, float) override {
        calls.push_back("AddObject " + Text(l.x) + "," + Text(l.y) + "," + Text(l.z) + " " +
                        std::to_string(static_cast<std::int32_t>(definition)));
        added.push_back(Added{l, static_cast<std::int32_t>(definition)});
        return static_cast<std::uint32_t>(nextObject++);
    }
    int VXVRemoveObject(std::uint32_t handle) override {
        calls.push_back("RemoveObject " + std::to_string(static_cast<std::int32_t>(handle)));
        removed.push_back(static_cast<std::int32_t>(handle));
        return 1;
    }
};

} // namespace mazetest
