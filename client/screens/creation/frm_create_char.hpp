// frmCreateChar, the character creation wizard: seven panels (name, race, sex, alignment,
// guild, statistics, portrait) working on the party's entry 0, a summary of the character
// being made, and the finish that stores it and loads it as the party's first member.
#pragma once

#include "client/rules/character_creation.hpp"
#include "client/screens/main/label_selection.hpp"
#include "platform/forms/forms.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::screens {

class FrmCreateChar : public forms::Form {
  public:
    FrmCreateChar();

    static constexpr int kPanels = 7;
    static constexpr int kRaceLabels = 9;
    static constexpr int kGuildLabels = 12;
    // The finish button's own picture in the "UI" pack.
    static constexpr int kFinishedGraphic = 720;
    // The own pictures of the statistics' take and add arrows and of the sketch arrows (previous,
    // next) in the "UI" pack.
    static constexpr int kStatSubGraphic = 721;
    static constexpr int kStatAddGraphic = 722;
    static constexpr int kSketchSelGraphic = 723;

    forms::ControlArray<forms::Image> imgPanel{*this, "imgPanel"};
    forms::Image imgBackground{*this, "imgBackground"};
    forms::TextBox txtName{*this, "txtName"};
    forms::ControlArray<forms::Label> lblRace{*this, "lblRace"};
    forms::ControlArray<forms::Label> lblSex{*this, "lblSex"};
    forms::ControlArray<forms::Label> lblAlignment{*this, "lblAlignment"};
    forms::ControlArray<forms::Label> lblGuild{*this, "lblGuild"};
    forms::Label lblRaceInfo{*this, "lblRaceInfo"};
    forms::Label lblGuildInfo{*this, "lblGuildInfo"};
    forms::ControlArray<forms::Label> lblStat{*this, "lblStat"};
    forms::ControlArray<forms::Image> imgStatSub{*this, "imgStatSub"};
    forms::ControlArray<forms::Image> imgStatAdd{*this, "imgStatAdd"};
    forms::Label lblStatPoints{*this, "lblStatPoints"};
    // Right of each statistic's add arrow: the race's maximum, where adding stops.
    forms::ControlArray<forms::Label> lblStatMax{*this, "lblStatMax"};
    forms::Image imgSketch{*this, "imgSketch"};
    forms::ControlArray<forms::Image> imgSketchSel{*this, "imgSketchSel"};
    forms::SSCheck chkSketches{*this, "chkSketches"};
    forms::Label lblFinalName{*this, "lblFinalName"};
    forms::Label lblFinalRace{*this, "lblFinalRace"};
    forms::Label lblFinalSex{*this, "lblFinalSex"};
    forms::Label lblFinalAlignment{*this, "lblFinalAlignment"};
    forms::Label lblFinalGuild{*this, "lblFinalGuild"};
    forms::ControlArray<forms::Label> lblFinalStat{*this, "lblFinalStat"};
    forms::Image imgFinalSketch{*this, "imgFinalSketch"};
    forms::Image imgFinished{*this, "imgFinished"};
    forms::SSPanel panExit{*this, "panExit"};
    forms::Timer timCounter{*this, "timCounter"};

    int PrepareControls(int panel);
    int UpdateSelection(int index);
    int CheckDefaultData(int value);
    int UpdateStatData();
    int UpdateCharacterInfo(bool pickSketch = false);
    std::string GetDataString(int panel) const;

    // The panel switch, with its refusals (a taken name, statistics without a guild).
    void ShowPanel(int index);
    // Asks "Abort Character Creation?"; yes empties entry 0's name and closes the wizard.
    void AskExit();

    int CurrentPanel() const { return currentPanel_; }
    const StatPoints& Points() const { return points_; }
    const std::vector<std::int16_t>& SketchList() const { return sketchList_; }
    int SketchListPos() const { return sketchListPos_; }
    int CustomSketchCount() const { return customSketchCount_; }
    clsSelection& Selection(const std::string& key) { return *selections_.at(key); }

  private:
    void FormLoad();
    void FormUnload();
    void FormKeyDown(int& keyCode);
    void RaceClick(int index);
    void SexClick(int index);
    void AlignmentClick(int index);
    void GuildClick(int index);
    void GuildMouseMove(int index);
    void StatMouseDown(int stat, bool up);
    void SketchMouseDown(int direction);
    void SketchCheckClick();
    void CounterTick();
    void StatStepOnce();
    void SketchStepOnce();
    void FinishedClick();
    void HidePanel(int panel);
    void ShowPanelControls(int panel);
    void UpdateSketch(bool pickSketch);
    void LayOut();

    int currentPanel_ = 0;
    int previousPanel_ = 0;
    StatPoints points_;
    int stepStat_ = 0;
    int stepUp_ = 0;
    std::vector<std::int16_t> sketchList_{0};
    int sketchListPos_ = 0;
    int defaultSketchCount_ = 0;
    int customSketchCount_ = 0;
    int lastHoveredGuild_ = 0;
    std::map<std::string, std::unique_ptr<clsSelection>> selections_;
};

// Opens the wizard over the main window and waits until it closes; entry 0 of the party then
// holds the stored and loaded character, or an empty name when the player gave up.
void ShowCharacterCreation();

} // namespace vx::screens
