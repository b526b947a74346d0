// The maze view the client tests install: it writes each call it is asked, one line each,
// into a journal (its own, or one shared with other recorders so that the order across them
// shows), keeps the objects it placed and removed, and answers from its members.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/foundation/renderer_exports.hpp"
#include "client/maze/maze_view.hpp"

namespace mazetest {

// How many journal lines begin with `prefix`.
inline int CountLines(const std::vector<std::string>& journal, const std::string& prefix) {
    return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

// The renderer's camera, light and door exports, each written as one line into a journal.
class MazeCameraRecorder : public vx::RendererExports {
  public:
    explicit MazeCameraRecorder(std::vector<std::string>& journal) : journal_(journal) {}

    int VXVMovePlayer(int code) override { return Record("MovePlayer " + std::to_string(code)); }
    // The export takes the turn rate first; the line keeps the move rate first.
    int VXVSetCameraSpeed(float turn, float move) override {
        return Record("CameraSpeed " + Text(move) + " " + Text(turn));
    }
    int VXVSetCameraHeightOverride(float height, float second) override {
        return Record("CameraHeight " + Text(height) + " " + Text(second));
    }
    int VXVAction(int type, int flag) override {
        return Record("Action " + std::to_string(type) + " " + std::to_string(flag));
    }
    int VXVSetTorchRange(int cells) override { return Record("TorchRange " + std::to_string(cells)); }
    int VXVSetTorchColor(const std::array<float, 3>& c) override {
        return Record("TorchColor " + Text(c[0]) + " " + Text(c[1]) + " " + Text(c[2]));
    }
    int VXVSetLightSensitivity(float value) override { return Record("LightSensitivity " + Text(value)); }
    int VXVAmbientLightEffect(const std::array<float, 3>& c, float first, float second) override {
        return Record("AmbientLight " + Text(c[0]) + " " + Text(c[1]) + " " + Text(c[2]) + " " + Text(first) +
                      " " + Text(second));
    }
    int VXVOpenDoor(const vxv::Point3i& cell, int direction, float) override {
        return Record("OpenDoor " + Text(cell) + " " + std::to_string(direction));
    }
    int VXVCloseDoor(const vxv::Point3i& cell, int direction, float) override {
        return Record("CloseDoor " + Text(cell) + " " + std::to_string(direction));
    }
    void VXVSetAutomapCursor(int show) override { Record("AutomapCursor " + std::to_string(show)); }
    void VXVSetAutomapPos(const vxv::Point3i* cell) override { Record("AutomapPos " + Text(*cell)); }
    int VXVInstantaneous() override { return Record("Instantaneous"); }

    // Floats as a stream writes them (0.9, 2), cells as x,y,z.
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string Text(vx::Point3i p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }
    static std::string Text(const vxv::Point3i& p) { return Text(vx::Point3i{p.x, p.level, p.z}); }

  private:
    int Record(std::string line) {
        journal_.push_back(std::move(line));
        return 1;
    }
    std::vector<std::string>& journal_;
};

// The fixtures install it both as the maze view and as the renderer's exports.
class RecordingView : public vx::MazeView, public MazeCameraRecorder {
    std::vector<std::string> own_;

  public:
    RecordingView() : MazeCameraRecorder(own_), calls(own_) {}
    explicit RecordingView(std::vector<std::string>& journal) : MazeCameraRecorder(journal), calls(journal) {}
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    std::vector<std::string>& calls;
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

    using MazeCameraRecorder::Text;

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
