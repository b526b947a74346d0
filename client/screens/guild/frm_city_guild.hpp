// frmCityGuild: the guild hall. The hall view shows the active character's standing in its
// current guild with the hall's commands; the join view shows one book per guild whose
// requirements appear under the mouse and whose click joins that guild.
#pragma once

#include "client/city/guild_common.hpp"
#include "client/screens/city/city_screen_base.hpp"
#include "platform/forms/panel_controls.hpp"

#include <string>

namespace vx::screens {

inline constexpr int kGuildBooks = 12;
inline constexpr int kGuildHallBackground = 920, kGuildJoinBackground = 921, kGuildTapestry = 922;

class FrmCityGuild : public CityScreenBase, public guild::HallView {
  public:
    FrmCityGuild();

    forms::Label lblWelcome{*this, "lblWelcome"};
    forms::Image imgTapestry{*this, "imgTapestry"};
    forms::Label lblGuildMaster{*this, "lblGuildMaster"};
    forms::Label lblRequirements{*this, "lblRequirements"};
    forms::VexmorAnim qvaLevelUp{*this, "qvaLevelUp"};
    forms::ControlArray<forms::VexmorAnim> qvaGuildBook{*this, "qvaGuildBook"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};

    // The hall's view of the active character, refreshed.
    void UpdateCharData(const std::string& what = "") override;
    // guild::HallView
    void UpdateTableInfo() override;
    void LoadTapestry() override;
    void SwitchMode(int mode) override;
    void RefreshCharData() override { UpdateCharData(); }

    int ScreenMode() const { return screenMode_; }
    int SelectedGuild() const { return selectedGuild_; }
    // The commands as their buttons run them.
    void CommandClick(int button);
    void BookMouseMove(int book);
    void BookClick(int book);
    // The code-31 answers while the hall is loaded: the master line, and the crest of the
    // player named master.
    void ShowMasterLine(const std::string& line) override;
    int modSetGuildMaster();

  private:
    void FormLoad();
    void GuildKeyDown(int& keyCode, int shift);
    void ShowRequirements(int guild);
    void Background(int picture);

    int selectedGuild_ = 0;
    int screenMode_ = 0;
    bool joinBusy_ = false;
};

// The hall the city opened while it is loaded, else nullptr.
FrmCityGuild* LoadedGuildHall();
// Unloads and destroys it (tests, and before the main window goes).
void ReleaseGuildHall();

} // namespace vx::screens
