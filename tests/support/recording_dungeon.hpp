// A recording stand-in for the dungeon window (DungeonHooks): every call that changes the
// window becomes one line of a journal (its own, or one shared with other recorders so that the
// order across them shows); the combat text is kept line by line with its colours as well. The
// window's answers (its form and view box, whether it is active, the combat timer, the breath
// gauge, the chest panel's controls) come from settable values, which the window's own setters
// change as the window would.
#pragma once

#include "client/foundation/dungeon_hooks.hpp"
#include "tests/support/call_journal.hpp"

#include <map>
#include <string>
#include <vector>

namespace vxtest {

class RecordingDungeon : public vx::DungeonHooks, public CallJournal {
  public:
    using CallJournal::CallJournal;

    std::vector<std::string> lines; // combat texts in order
    std::vector<int> colours;       // the colour of each line
    std::vector<bool> timerSwitches;

    // The answers.
    forms::Form* form = nullptr;
    forms::Visual* mazeWindow = nullptr;
    bool activated = false;
    bool timerOn = false; // what CombatTimerEnabled answers
    float breathTag = 0;
    bool breathVisible = false;
    std::map<int, bool> chestVisible; // by chest control
    // What the text areas show: by window kind, the texts written since it was last cleared.
    std::map<int, std::vector<std::string>> dungeonTexts;
    // What the combat label shows.
    bool combatLabelShown = false;
    std::string combatLabelCaption;
    // What the chest panel shows: each control's graphic, the label's caption.
    std::map<int, int> chestGraphics;
    std::string chestCaption;

    // Each line as "<colour> <text>".
    std::vector<std::string> ColouredLines() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            out.push_back(std::to_string(colours[i]) + " " + lines[i]);
        return out;
    }
    void Clear() {
        calls.clear();
        lines.clear();
        colours.clear();
        timerSwitches.clear();
    }

    forms::Form* Form() override { return form; }
    bool Activated() override { return activated; }
    void ActivateDungeon() override { calls.push_back("ActivateDungeon"); }
    void DeactivateDungeon() override { calls.push_back("DeactivateDungeon"); }
    forms::Visual* MazeWindow() override { return mazeWindow; }
    void AddCombatMessage(const std::string& text, int colour) override {
        calls.push_back("AddCombatMessage " + std::to_string(colour) + " " + text);
        lines.push_back(text);
        colours.push_back(colour);
    }
    void SetPortraitBorder(int member, int style) override {
        calls.push_back("SetPortraitBorder " + std::to_string(member) + " " + std::to_string(style));
    }
    void SetBreathGauge(float full, int percent) override {
        calls.push_back("SetBreathGauge " + N(full) + " " + std::to_string(percent));
    }
    void AddDungeonText(int window, const std::string& text, int colour, int line) override {
        calls.push_back("AddDungeonText " + std::to_string(window) + " " + std::to_string(line) + " " +
                        std::to_string(colour) + " " + text);
        dungeonTexts[window].push_back(text);
    }
    void ClearDungeonText(int window, int line) override {
        calls.push_back("ClearDungeonText " + std::to_string(window) + " " + std::to_string(line));
        dungeonTexts[window].clear();
    }
    void SetCombatTimer(bool enabled) override {
        calls.push_back("SetCombatTimer " + std::to_string(enabled ? 1 : 0));
        timerSwitches.push_back(enabled);
    }
    bool CombatTimerEnabled() override { return timerOn; }
    void ShowCombatLabel(bool visible) override {
        calls.push_back("ShowCombatLabel " + std::to_string(visible ? 1 : 0));
        combatLabelShown = visible;
    }
    void SetCombatLabelCaption(const std::string& caption) override {
        calls.push_back("SetCombatLabelCaption " + caption);
        combatLabelCaption = caption;
    }
    void RefreshCombatLabel() override { calls.push_back("RefreshCombatLabel"); }
    float BreathGaugeTag() override { return breathTag; }
    void SetBreathGaugeTag(float tag) override {
        calls.push_back("SetBreathGaugeTag " + N(tag));
        breathTag = tag;
    }
    void SetBreathGaugeFill(int percent) override {
        calls.push_back("SetBreathGaugeFill " + std::to_string(percent));
    }
    bool BreathGaugeVisible() override { return breathVisible; }
    void ShowBreathGauge(bool visible) override {
        calls.push_back("ShowBreathGauge " + std::to_string(visible ? 1 : 0));
        breathVisible = visible;
    }
    bool ChestControlVisible(int control) override { return chestVisible[control]; }
    void SetChestControlVisible(int control, bool visible) override {
        calls.push_back("SetChestControlVisible " + std::to_string(control) + " " +
                        std::to_string(visible ? 1 : 0));
        chestVisible[control] = visible;
    }
    void SetChestGraphic(int control, int graphic) override {
        calls.push_back("SetChestGraphic " + std::to_string(control) + " " + std::to_string(graphic));
        chestGraphics[control] = graphic;
    }
    void SetChestCaption(const std::string& caption) override {
        calls.push_back("SetChestCaption " + caption);
        chestCaption = caption;
    }
};

} // namespace vxtest
