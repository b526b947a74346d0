// frmDungeonMain, the dungeon window, as the layers below the screens reach it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace forms {
class Form;
class Visual;
} // namespace forms

namespace vx {

// frmDungeonMain.
class DungeonHooks {
  public:
    virtual ~DungeonHooks() = default;
    virtual forms::Form* Form() { return nullptr; }
    // Whether the window is loaded.
    virtual bool Loaded() { return false; }
    virtual bool Activated() { return false; }
    virtual void ActivateDungeon() {}
    // picMazeWindow, the box that holds the 3D view.
    virtual forms::Visual* MazeWindow() { return nullptr; }
    // A line of the 3D view's combat text in the colour of `colourId`; an empty text is ignored.
    virtual void AddCombatMessage(const std::string& /*text*/, int /*colourId*/) {}
    // The same line in a Windows RGB colour (-1: white); a window that knows only its own
    // colour numbers prints it in white (number 0).
    virtual void AddCombatMessageRgb(const std::string& text, int /*rgb*/) { AddCombatMessage(text, 0); }
    // The pictures the main window's layout moves or hides (index 0 to 3; the trap panel
    // has index 0); null when the window has none.
    enum LayoutPart : int {
        kPartyPortrait = 0,
        kHitsBar = 1,
        kSpellPointsBar = 2,
        kCompanionPortrait = 3,
        kCompanionHitsBar = 4,
        kTrapPanel = 5
    };
    virtual forms::Visual* LayoutPicture(int /*part*/, int /*index*/) { return nullptr; }
    // The frame (border style 0 or 1) of a member's portrait, shown in full-maze mode.
    virtual void SetPortraitBorder(int /*member*/, int /*style*/) {}
    // The breath gauge: its full value (Tag) and the percentage shown.
    virtual void SetBreathGauge(float /*full*/, int /*percent*/) {}
    virtual void DeactivateDungeon() {}
    // AddDungeonText: prints into the view's text area of a window kind (2 the combat text,
    // 4 the monster list, whose line is `line` 0..3; -1 none); colour -1 the default.
    virtual void AddDungeonText(int /*window*/, const std::string& /*text*/, int /*colourId*/, int /*line*/) {
    }
    // ClearDungeonText: empties that text area when it exists.
    virtual void ClearDungeonText(int /*window*/, int /*line*/) {}
    // timCombat, the combat-round timer, on or off; whether it runs (not while no dungeon
    // window is shown).
    virtual void SetCombatTimer(bool /*enabled*/) {}
    virtual bool CombatTimerEnabled() { return false; }
    // lblCombat, the active character's combat order: shown or hidden, its caption, redrawn.
    virtual void ShowCombatLabel(bool /*visible*/) {}
    virtual void SetCombatLabelCaption(const std::string& /*caption*/) {}
    virtual void RefreshCombatLabel() {}
    // The breathing bar as the cell-entry rules drive it: its Tag (the breathing time it was
    // set up for, as a number; 0 while none), its fill (a percentage) and whether it shows.
    virtual float BreathGaugeTag() { return 0; }
    virtual void SetBreathGaugeTag(float /*tag*/) {}
    virtual void SetBreathGaugeFill(int /*percent*/) {}
    virtual bool BreathGaugeVisible() { return false; }
    virtual void ShowBreathGauge(bool /*visible*/) {}
    // The chest panel (picTrap) and its controls. Images take a "UI" graphic by number.
    enum ChestControl : int {
        kChestPanel = 0,
        kChestLocked = 1,
        kChestDisarm = 2,
        kChestTrap = 3,
        kChestLabel = 4
    };
    virtual bool ChestControlVisible(int /*control*/) { return false; }
    virtual void SetChestControlVisible(int /*control*/, bool /*visible*/) {}
    virtual void SetChestGraphic(int /*control*/, int /*graphic*/) {}
    // lblTrap's caption.
    virtual void SetChestCaption(const std::string& /*caption*/) {}
    // txtMessage, the window's chat box, hidden (its text kept).
    virtual void HideChatBox() {}
};

VX_DECLARE_SERVICE(DungeonHooks);

inline DungeonHooks& DungeonScreen() {
    return Service<DungeonHooks>();
}

} // namespace vx
