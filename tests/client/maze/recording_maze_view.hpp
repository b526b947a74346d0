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
#include <vector>

#include "client/maze/maze_view.hpp"

namespace mazetest {

// How many journal lines begin with `prefix`.
inline int CountLines(const std::vector<std::string>& journal, const std::string& prefix) {
    return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

class RecordingView : public vx::MazeView {
    std::vector<std::string> own_;

  public:
    RecordingView() : calls(own_) {}
    explicit RecordingView(std::vector<std::string>& journal) : calls(journal) {}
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

    // Floats as a stream writes them (0.9, 2), cells as x,y,z.
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string Text(vx::Point3i p) {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }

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
    void VXVMovePlayer(std::int32_t code) override { calls.push_back("MovePlayer " + std::to_string(code)); }
    void VXVSetCameraSpeed(float move, float turn) override {
        calls.push_back("CameraSpeed " + Text(move) + " " + Text(turn));
    }
    void VXVSetCameraHeightOverride(float height, float second) override {
        calls.push_back("CameraHeight " + Text(height) + " " + Text(second));
    }
    void VXVAction(std::int32_t type, std::int32_t flag) override {
        calls.push_back("Action " + std::to_string(type) + " " + std::to_string(flag));
    }
    void VXVSetTorchRange(std::int32_t cells) override {
        calls.push_back("TorchRange " + std::to_string(cells));
    }
    void VXVSetTorchColor(const std::array<float, 3>& c) override {
        calls.push_back("TorchColor " + Text(c[0]) + " " + Text(c[1]) + " " + Text(c[2]));
    }
    void VXVSetLightSensitivity(float value) override { calls.push_back("LightSensitivity " + Text(value)); }
    void VXVAmbientLightEffect(const std::array<float, 3>& c, float first, float second) override {
        calls.push_back("AmbientLight " + Text(c[0]) + " " + Text(c[1]) + " " + Text(c[2]) + " " +
                        Text(first) + " " + Text(second));
    }
    int VXVOpenDoor(vx::Point3i cell, std::int32_t direction, float) override {
        calls.push_back("OpenDoor " + Text(cell) + " " + std::to_string(direction));
        return 1;
    }
    int VXVCloseDoor(vx::Point3i cell, std::int32_t direction, float) override {
        calls.push_back("CloseDoor " + Text(cell) + " " + std::to_string(direction));
        return 1;
    }
    void VXVSetAutomapCursor(std::int32_t show) override {
        calls.push_back("AutomapCursor " + std::to_string(show));
    }
    void VXVSetAutomapPos(vx::Point3i cell) override { calls.push_back("AutomapPos " + Text(cell)); }
    void VXVInstantaneous() override { calls.push_back("Instantaneous"); }
};

} // namespace mazetest
