// frmOptionsVideo, the video options: the detail level and maze speed of the dungeon view,
// eight switches that turn effects off, and (for information) the graph driver in use.
// Saving writes the registry values start-up reads and the settings in memory, switches the
// light flares at once, and asks for a restart when a setting needs one.
#pragma once

#include "client/foundation/renderer_driver_exports.hpp"
#include "client/screens/main/label_selection.hpp"
#include "platform/forms/forms.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace vx::screens {

class FrmOptionsVideo : public forms::Form {
  public:
    FrmOptionsVideo();

    static constexpr int kSave = 0;
    static constexpr int kClose = 1;
    static constexpr int kDriverInfo = 2;
    enum Option {
        kNoUnderwater = 0,
        kNoLightFlares = 1,
        kNoAutomapEdges = 2,
        kNoAutolook = 4,
        kNoParticles = 5,
        kNoMultiRoom = 6
    };
    enum Violence { kNoBlood = 0, kNoLanguage = 1 };

    forms::ControlArray<forms::Label> lblDetailLevel{*this, "lblDetailLevel"};
    forms::ControlArray<forms::Label> lblMazeSpeed{*this, "lblMazeSpeed"};
    forms::ControlArray<forms::Label> lblDisplayType{*this, "lblDisplayType"};
    forms::Label lblDriverInfo{*this, "lblDriverInfo"};
    forms::ControlArray<forms::SSCheck> chkOption{*this, "chkOption"};
    forms::ControlArray<forms::SSCheck> chkViolence{*this, "chkViolence"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};

    // The three label groups by name: "lblDetailLevel", "lblMazeSpeed", "lblDisplayType".
    clsSelection& Selection(const std::string& group) { return selections_.at(group); }

    // Shows what the running view reports about its driver; -1 when done.
    std::int16_t DisplayDriverInfo();

  private:
    struct LoadedSettings {
        std::string GraphicsMode;
        bool NoAutomapEdges = false;
        std::int32_t GraphicsDetailLevel = -1;
        std::int16_t GraphicsMazeSpeed = 4;
    };

    void FormLoad();
    void ListDrivers();
    void SelectStoredSettings();
    void CommandClick(int index);
    void Save();
    void SetPanelPicture(int index, bool pointerOver);
    void DisplayTypeMouseMove(int index);
    void OptionClick(int index);
    void ViolenceClick(int index);

    std::map<std::string, clsSelection> selections_;
    LoadedSettings atLoading_;
    std::string lastDriverShown_;
    VideoDriverInfo videoInfo_{};
    bool loading_ = false;
};

// Opens the window (placed as a game dialog) and waits until it is closed.
void ShowOptionsVideo();

} // namespace vx::screens
