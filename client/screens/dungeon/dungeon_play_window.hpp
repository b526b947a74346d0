// The client's DungeonPlayScreen: the dungeon window's text areas, the dead screen that the
// death rules show on it, and the way back into the maze or the city.
#pragma once

#include <string>

#include "client/rules/party_windows.hpp"

namespace vx::screens {

class FrmDungeonMain;
class FrmMain;

class DungeonPlayWindow : public DungeonPlayScreen {
  public:
    DungeonPlayWindow(FrmMain& main, FrmDungeonMain& dungeon) : main_(main), dungeon_(dungeon) {}

    void ClearDungeonTexts() override;
    void ClearDungeonText(int area) override;
    void ShowDeadScreen() override;
    void ShowDeadLabel(const std::string& caption) override;
    void SetWaitButtonPicture(int picture) override;
    void ShowWaitButton(bool visible) override;
    void RefreshDungeon() override;
    void ReturnToCity() override;
    void ResumeDungeon() override;

  private:
    bool DungeonLoaded() const;
    FrmMain& main_;
    FrmDungeonMain& dungeon_;
};

} // namespace vx::screens
