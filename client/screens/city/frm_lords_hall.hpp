// frmCityZadaRederuro, the lord's hall: the status of the current story mission over a
// darkened strip, the lord who gives the next mission (its briefing on its own background)
// and takes the current one in, and the history of the missions given so far.
#pragma once

#include "client/screens/city/city_screen_base.hpp"

namespace vx::screens {

class FrmLordsHall : public CityScreenBase {
  public:
    FrmLordsHall();

    // Shows the current mission's status; false while a briefing is on screen.
    bool UpdateStoryInfo();
    // Shows or hides the mission history.
    bool modShowHistory();

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::Label lblMission{*this, "lblMission"};
    forms::RTVListText RTVListTextHistory{*this, "RTVListTextHistory"};

  private:
    void FormLoad();
    void CommandClick(int index);
    void SeeTheLord();
    void ContinueFromBriefing();
    void ShowBriefing(const std::string& text);
    // Halves the brightness of a label's rectangle on the form's picture.
    void DarkenArea(const forms::Label& area);
};

// The lord's hall the city opened while it is loaded, else nullptr.
FrmLordsHall* LoadedLordsHall();
// Unloads and destroys it (tests, and before the main window goes).
void ReleaseLordsHall();

} // namespace vx::screens
