// frmMain's automap pane (bottom pane 1): the renderer draws the map into picAutomap; beside
// it a level bar picks the level the map shows, and two texts say where the party stands and
// which level is shown. The hovered cell's coordinates and the cell menu of a right click
// come from the renderer's automap mouse.
#pragma once

#include "platform/forms/controls.hpp"
#include "platform/forms/panel_controls.hpp"

#include <string>

namespace vx {
struct CharacterRecord;
}

namespace vx::screens {

class FrmMain;

// The location text for the party's first member: the city, lost (level or position), or
// "At x,y,level (direction)".
std::string AutomapLocationText(const CharacterRecord& first);

class AutomapPane {
  public:
    explicit AutomapPane(FrmMain& form);

    // modUpdateInfo: the bar's maximum from the automap file and both texts; with `centre`
    // the bar also moves to the party's level. False after a reported error (an unopened
    // automap file among them).
    bool modUpdateInfo(bool centre);
    // The automap file opened afresh through the maze rules' one handle, the level count
    // read and the shown level checked, then the pane refreshed and centred; at play start.
    void PrepareForPlay();

    // The bar's value changed: the shown level taken from it and the map moved there. A
    // change raised while this runs is ignored.
    void hsbLevel_Scroll();
    void hsbLevel_KeyDown(int& keyCode, int shift);
    // The renderer's automap window follows the box's size.
    void picAutomap_Resize();

    // The renderer's automap mouse: the hovered cell's "column,row,level" shown, or hidden
    // while a button is held; the cell menu (type 2) with its items shown as asked.
    void ShowAutomapCoords(const std::string& text);
    void HideAutomapCoords();
    void ActivateAutomapMenu(bool showWrite, bool showReadItems);

    int AutomapLevelCount() const { return levelCount_; }
    int AutomapLevel() const { return level_; }
    bool LevelBarBusy() const { return levelBarBusy_; }

    forms::RTVScrollbar hsbLevel;
    forms::Label lblAutomapInfo;
    forms::Label lblLevelInfo;
    forms::Label lblAutomapCoords;

  private:
    void Build();

    FrmMain& form_;
    int levelCount_ = 1;
    int level_ = 0;
    bool levelBarBusy_ = false;
};

} // namespace vx::screens
