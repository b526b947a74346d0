// The screens on which the player plays a character: at the start of play the dungeon screen
// (the active character is in the maze or dead) or the city hub; at its end both closed and
// the main window's character panes hidden. Also the dead screen that the death rules show
// on the dungeon screen.
#pragma once

#include "client/screens/main/party_screens.hpp"

namespace vx::screens {

class FrmCityMain;
class FrmDungeonMain;

// charLoadCharacterWindows: the active character's screen comes up and the view stands at
// the first member's cell. Errors are reported; the procedure then ends.
void charLoadCharacterWindows();
// qvcharUnloadWindows: the play windows closed; the mouse pointer is the default again on
// every way out, an error included.
void qvcharUnloadWindows();

// The party's windows with the dungeon screen's share: its text areas, the dead screen and
// the way back into the maze or the city.
class PlayScreens : public MainWindowScreens {
  public:
    // `city`: the city hub (null in tests without one).
    PlayScreens(FrmMain& main, GameMessageLog& log, FrmDungeonMain& dungeon, FrmCityMain* city = nullptr)
        : MainWindowScreens(main, log), main_(main), dungeon_(dungeon), city_(city) {}

    void ClearDungeonTexts() override;
    void ClearDungeonText(int area) override;
    void ShowDeadScreen() override;
    void ShowDeadLabel(const std::string& caption) override;
    void SetWaitButtonPicture(int picture) override;
    void ShowWaitButton(bool visible) override;
    void RefreshDungeon() override;
    void ReturnToCity() override;
    void ResumeDungeon() override;
    // The city window made the current screen while it is loaded.
    void MakeCityCurrent() override;

  private:
    bool DungeonLoaded() const;
    FrmMain& main_;
    FrmDungeonMain& dungeon_;
    FrmCityMain* city_;
};

} // namespace vx::screens
