// frmDungeonMain: the dungeon screen, a borderless child of the main window whose picture box
// holds the renderer's 3D view. It enters and leaves the dungeon, keeps the view sized, hands
// keys to the common key handler, carries the text areas drawn over the view and runs the
// breath, sound, combat-round and ailment timers while the party is in the maze.
#pragma once

#include "client/foundation/dungeon_hooks.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/spells/ailment_tick.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/panel_controls.hpp"

#include <array>
#include <string>

namespace vx::screens {

class FrmMain;

// The timers' design intervals (ms); the combat timer runs faster once the party is on a level.
inline constexpr int kAbilityInterval = 1000;
inline constexpr int kSoundsInterval = 1750;
inline constexpr int kCombatInterval = 1500;
inline constexpr int kAilmentInterval = 4000;
// The entry of the screen table that the dungeon screen keeps.
inline constexpr int kDungeonLayoutEntry = 13;
// The chest panel's picture of the "UI" graphic server.
inline constexpr int kChestPanelGraphic = 3030;
inline constexpr float kChestPanelTop = 225; // twips, in a view of the designed height
// Sound of a member drowning.
inline constexpr int kDrowningSound = 67;

class FrmDungeonMain : public forms::Form {
  public:
    // `main`: the main window whose chat parser, spell box and panes the screen uses (null
    // in tests of the screen alone).
    explicit FrmDungeonMain(FrmMain* main = nullptr);
    ~FrmDungeonMain() override;

    // ---- life cycle
    // Enters the dungeon screen; true only when the whole entry ran.
    bool ActivateDungeon();
    // Leaves it: timers off, other players' figures gone; true unless an error ended it.
    bool DeactivateDungeon();
    bool Activated() const { return activated_; }
    void SetActivated(bool value) { activated_ = value; }
    // The main window's background picture handed over when play starts.
    const forms::Picture& MainBackground() const { return mainBackground_; }
    void SetMainBackground(forms::Picture picture) { mainBackground_ = std::move(picture); }

    // ---- text over the view (dungeon_texts.hpp)
    bool AddDungeonText(int window, const std::string& text, std::optional<DungeonTextColour> colour = {},
                        std::optional<int> subGroup = {}) {
        return screens::AddDungeonText(window, text, colour, subGroup);
    }
    bool ClearDungeonText(int window, std::optional<int> subGroup = {}) {
        return screens::ClearDungeonText(window, subGroup);
    }
    void AddCombatMessage(const std::string& text, int messageType = 0, std::optional<int> colourId = {},
                          bool rgbColour = false) {
        screens::AddCombatMessage(text, messageType, colourId, rgbColour);
    }

    // ---- the timers' ticks
    void timAbilityTimer_Timer();
    void timSounds_Timer();
    void timCombat_Timer();
    void timAilment_Timer() { ailmentTick_.Run(); }
    // The four timers on or off, in the order the screen switches them.
    void EnableTimers(bool on);

    // ---- txtMessage, the chat box of the full-size layout
    // Whether it has the keyboard focus.
    bool ChatBoxHasFocus() const;
    // Shown with `text` and the caret at `caret`.
    void SetChatBoxText(const std::string& text, int caret);
    // Opened in a mode (its tag: "" chat, "SPELL" a spell to cast) and focused.
    void OpenChatBox(const std::string& mode);

    // ---- the breath bar: its Tag is the largest breath seen (the 100% mark)
    float BreathMark() const;
    void SetBreathMark(float mark);

    // ---- controls
    forms::PictureBox picMazeWindow;
    forms::SSPanel prgBreathing;
    forms::TextBox txtMessage;
    forms::ControlArray<forms::PictureBox> picPartyChar;
    forms::ControlArray<forms::PictureBox> picPartyHits;
    forms::ControlArray<forms::PictureBox> picPartySpells;
    forms::ControlArray<forms::PictureBox> picPartyComp;
    forms::ControlArray<forms::PictureBox> picPartyCompHits;
    forms::PictureBox picTrap;
    forms::Image imgLocked;
    forms::Image imgDisarm;
    forms::Image imgTrap;
    forms::Label lblTrap;
    forms::Timer timAbilityTimer;
    forms::Timer timSounds;
    forms::Timer timCombat;
    forms::Timer timAilment;
    forms::Image imgWait;
    forms::Label lblCombat;
    forms::Label lblDead;

  private:
    void BuildControls();
    void WireEvents();
    // The steps of the entry after the view was prepared; false where the entry ends early.
    bool EnterSteps();
    void PlaceCamera();
    void OnFormKeyDown(int& keyCode, int shift);
    void OnFormResize();
    void OnMazeWindowResize();
    void OnMazeWindowPaint();
    void OnFormUnload();
    void txtMessage_KeyDown(int& keyCode);
    void HideChatLine();
    // The wait button's hover picture on or off.
    void LightWaitButton(bool lit);
    // Drowning of member `i`; false when the tick must end (the last member died).
    bool Drown(int& i, float breath);
    void MemberBreathMessage(int member, const std::string& one, const std::string& many);

    FrmMain* main_ = nullptr;
    bool activated_ = false;
    // Set while ActivateDungeon runs: showing the form raises Activate, which must not enter again.
    bool entering_ = false;
    bool abilityTickBusy_ = false;
    bool combatTickBusy_ = false;
    heartbeat::AilmentTick ailmentTick_;
    bool waitButtonLit_ = false;
    std::array<float, 3> playerPosition_{};
    forms::Picture mainBackground_;
};

// The dungeon window as its own family and the screens above it reach it: the one made last
// and not yet destroyed, null while there is none (before the wiring makes it, or in a test
// without one).
FrmDungeonMain* TheDungeonWindow();

// The multiplayer window is the active form: the dungeon screen then stays visible.
bool MultiplayerWindowIsActive();
// Every loaded form of that name unloaded (the windows other subsystems own).
void UnloadFormsNamed(const std::string& name);

// The dungeon screen as the rest of the client reaches it.
class FrmDungeonMainHooks : public DungeonHooks {
  public:
    explicit FrmDungeonMainHooks(FrmDungeonMain& form) : form_(form) {}
    forms::Form* Form() override { return &form_; }
    bool Loaded() override { return forms::IsFormLoaded(form_); }
    bool Activated() override { return form_.Activated(); }
    void ActivateDungeon() override { form_.ActivateDungeon(); }
    void DeactivateDungeon() override { form_.DeactivateDungeon(); }
    forms::Visual* MazeWindow() override { return &form_.picMazeWindow; }
    void AddCombatMessage(const std::string& text, int colourId) override;
    void AddCombatMessageRgb(const std::string& text, int rgb) override;
    void AddDungeonText(int window, const std::string& text, int colourId, int line) override;
    void ClearDungeonText(int window, int line) override;
    forms::Visual* LayoutPicture(int part, int index) override;
    void SetPortraitBorder(int member, int style) override;
    void SetBreathGauge(float full, int percent) override;
    void SetCombatTimer(bool enabled) override { form_.timCombat.SetEnabled(enabled); }
    bool CombatTimerEnabled() override { return form_.timCombat.Enabled(); }
    void ShowCombatLabel(bool visible) override { form_.lblCombat.SetVisible(visible); }
    void SetCombatLabelCaption(const std::string& caption) override { form_.lblCombat.SetCaption(caption); }
    void RefreshCombatLabel() override { form_.lblCombat.Refresh(); }
    float BreathGaugeTag() override { return form_.BreathMark(); }
    void SetBreathGaugeTag(float tag) override { form_.SetBreathMark(tag); }
    void SetBreathGaugeFill(int percent) override { form_.prgBreathing.SetFloodPercent(percent); }
    bool BreathGaugeVisible() override { return form_.prgBreathing.Visible(); }
    void ShowBreathGauge(bool visible) override { form_.prgBreathing.SetVisible(visible); }
    bool ChestControlVisible(int control) override;
    void SetChestControlVisible(int control, bool visible) override;
    void SetChestGraphic(int control, int graphic) override;
    void SetChestCaption(const std::string& caption) override { form_.lblTrap.SetCaption(caption); }
    void HideChatBox() override { form_.txtMessage.SetVisible(false); }

  private:
    forms::Visual* ChestControl(int control);
    FrmDungeonMain& form_;
};

} // namespace vx::screens
