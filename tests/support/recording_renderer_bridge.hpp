// The renderer bridge as the client tests install it: every call becomes one line of text in a
// journal (its own, or one shared with other recorders so that the order across them shows);
// the answers come from settable values.
#pragma once

#include "client/foundation/renderer_bridge.hpp"
#include "tests/support/call_journal.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vxtest {

class RecordingRendererBridge : public vx::RendererBridge, public CallJournal {
  public:
    using CallJournal::CallJournal;

    bool hasBridge = false;
    bool engineStarts = false;
    bool dataInstalled = false;
    bool registered = false;
    // The particle definition index of an id; none (-1) unless the test says otherwise.
    std::function<int(const std::string&)> particleIndex = [](const std::string&) { return -1; };

    bool InitializeVXVData() override {
        calls.push_back("InitializeVXVData");
        return dataInstalled;
    }
    bool HasRendererBridge() override { return hasBridge; }
    bool InitializeVXVEngine(forms::Visual*, forms::Visual*) override {
        calls.push_back("InitializeVXVEngine");
        return engineStarts;
    }
    void DeInitializeViewport() override { calls.push_back("DeInitializeViewport"); }
    bool DungeonRegistered() override { return registered; }
    void UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                           const std::array<std::int16_t, 8>&) override {
        calls.push_back("UpdateAutomapCell " + std::to_string(cell[0]) + "," + std::to_string(cell[1]) + "," +
                        std::to_string(cell[2]));
    }
    void UpdateCellGroup(const std::array<std::int32_t, 3>& cell, int state) override {
        calls.push_back("UpdateCellGroup " + std::to_string(cell[0]) + "," + std::to_string(cell[1]) + "," +
                        std::to_string(cell[2]) + " " + std::to_string(state));
    }
    void SetCameraView() override { calls.push_back("SetCameraView"); }
    void VXVActivateParticlesInCell(int column, int row, int level) override {
        calls.push_back("VXVActivateParticlesInCell " + std::to_string(column) + "," + std::to_string(row) +
                        "," + std::to_string(level));
    }
    int GetParticleDefIndex(const std::string& id) override { return particleIndex(id); }
    void VXVActivateDungeonParticle(const std::array<float, 3>& p, int particle, float duration) override {
        calls.push_back("VXVActivateDungeonParticle " + N(p[0]) + "," + N(p[1]) + "," + N(p[2]) + " " +
                        std::to_string(particle) + " " + N(duration));
    }
};

} // namespace vxtest
