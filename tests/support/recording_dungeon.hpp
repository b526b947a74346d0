// A recording stand-in for the dungeon window (DungeonHooks): the combat text it is asked to
// show, line by line with its colours, and the combat timer's switches; whether the timer
// runs comes from a settable value.
#pragma once

#include "client/foundation/client_hooks.hpp"

#include <string>
#include <vector>

namespace vxtest {

class RecordingDungeon : public vx::DungeonHooks {
  public:
    std::vector<std::string> lines; // combat texts in order
    std::vector<int> colours;       // the colour of each line
    std::vector<bool> timerSwitches;
    bool timerOn = false; // what CombatTimerEnabled answers

    void AddCombatMessage(const std::string& text, int colour) override {
        lines.push_back(text);
        colours.push_back(colour);
    }
    bool CombatTimerEnabled() override { return timerOn; }
    void SetCombatTimer(bool enabled) override { timerSwitches.push_back(enabled); }

    // Each line as "<colour> <text>".
    std::vector<std::string> ColouredLines() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            out.push_back(std::to_string(colours[i]) + " " + lines[i]);
        return out;
    }
    void Clear() {
        lines.clear();
        colours.clear();
        timerSwitches.clear();
    }
};

} // namespace vxtest
