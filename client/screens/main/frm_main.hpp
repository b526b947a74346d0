// frmMain: the client's one top-level window. Every other screen shows as a child in the
// area its two panels leave free: the stat panel on the left (four stat panes) and the
// bottom panel (six bottom panes, the party's bars, the messages and the chat line). This
// file holds the frame: sizing, caption, the normal and the full-size dungeon layouts and
// the close request; the panes live in their own modules.
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/list_controls.hpp"
#include "platform/forms/panel_controls.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx::screens {

struct MainWindowPanes;

// The panels' designed sizes in twips.
inline constexpr float kStatPanelWidth = 3285;
inline constexpr float kBottomPanelHeight = 3090;
// The band at the foot of the stat panel, above its page buttons, in pixels.
inline constexpr int kCompanionBandHeight = 28;
// The 3D view's border textures of the normal and the full-size layout.
inline constexpr int kNormalBorderTexture = 25000;
inline constexpr int kFullSizeBorderTexture = 25001;

class FrmMain : public forms::MdiForm, public MessagesPane {
  public:
    // `log`: the message log shown in the messages pane, which shows it here from now on
    // (null in tests that set their own with SetMessageLog).
    explicit FrmMain(GameMessageLog* log = nullptr);
    ~FrmMain() override;

    // ---- the frame
    // The first set-up with the main menu and the loading window; 0.
    int Initialize();
    // 800 x 600 client pixels with a fixed frame (nothing while minimised or full screen).
    void SizeMainForm();
    void SetFormCaption();
    // Lays the frame out; true after a full layout, false when both panels were forced visible.
    bool modConfigureUI();
    bool MazeFullSize() const override { return mazeFullSize_; }
    void SetMazeFullSize(bool on) { mazeFullSize_ = on; }
    // Fits every loaded child screen again; true.
    bool UpdateLoadedForms();
    void ActivateAutomapMenu();
    // A click on a pane-hide button: that panel shown or hidden, the frame laid out again.
    void picPaneHide_Click(int index);

    // ---- pane switching
    // Shows (and fills) a stat pane (`pane` 0) or a bottom pane (`pane` 1); false when refused.
    bool QVActivateDataSection(int pane, int section);
    void imgItemSelection_MouseDown(int index, int button);
    void imgStatSelection_MouseDown(int index);
    // The area pane lists the server's users instead of the area.
    bool ShowUserList() const { return showUserList_; }
    int ActiveStatFrame() const { return activeStatFrame_; }
    void SetActiveStatFrame(int frame) { activeStatFrame_ = frame; }
    int ActiveItemFrame() const { return activeItemFrame_; }
    void SetActiveItemFrame(int frame) { activeItemFrame_ = frame; }
    int ActiveMessageFrame() const { return activeMessageFrame_; }
    void SetActiveMessageFrame(int frame) { activeMessageFrame_ = frame; }
    // Sets a panel up for play (0 the stat panel, 1 the bottom panel) and shows its first panes.
    void QVInitializeCharPane(int index);
    // Hides a panel when play ends (0 the stat panel, 1 the bottom panel; others do nothing); true.
    bool QVDeInitializeCharPane(int index);
    // "SPELL": the spells pane shown with the spell entry box focused; other values do nothing.
    void UpdateCharData(const std::string& value = "");
    // The misc pane redrawn from the call tag ("UPDATE", any case); a nested call returns at once.
    void FormCallback(const std::string& value);
    // qvcharSetInfo: the six numbers become the call tag, which the misc pane describes.
    void qvcharSetInfo(const std::array<std::int16_t, 6>& numbers);
    // qvcharShowItem: the member's inventory slot redrawn in the items pane.
    void ShowItem(int index, int slot);
    // qvcharStats: the stat pane's field redrawn (50 every field).
    void qvcharStats(bool force, int field);

    // ---- the messages pane (read by the message log)
    int TopMessageIndex() override { return topMessageIndex_; }
    void SetTopMessageIndex(int index) override { topMessageIndex_ = index; }
    // 0 reads as 5, which is then kept.
    int NumMessageLabels() override;
    void SetNumMessageLabels(int count) { numMessageLabels_ = count; }
    // Loads the labels of play first when they are not there yet.
    forms::Label& lblMessage(int index) override;
    forms::RTVScrollbar& RTVScrollbarMessages() override { return rtvScrollbarMessages; }
    HWND MeasuringWindow() override { return picCharData[1].hWnd(); }
    int LineWidthPixels() override;
    // The message labels 1 to NumMessageLabels() - 1, stacked under label 0.
    void LoadMessageLabels();

    // ---- the chat line and the messages pane (frm_main_chat.cpp)
    // Parses and sends one chat line (code 4); true when it was sent or was empty.
    bool modParseMessage(const std::string& message);
    // The log the messages scroll bar pages through.
    void SetMessageLog(GameMessageLog* log) { messageLog_ = log; }
    // A key for the common key handler; during play it counts as the player's activity.
    bool ProcessKey(int keyCode, int shift);

    // A step of the window's load (frm_main_load.cpp): an error asks whether to go on;
    // No ends the program and unloads the window. True when the load goes on.
    bool RunLoadStep(const std::function<void()>& step);

    // ---- the timers (frm_main_timers.cpp)
    void timGameMusic_Timer();
    void timPartySave_Timer();
    void timGameUpdate_Timer();
    void timMultiplayer_Timer();

    // The panes with modules of their own (character page, spells, items and buffers).
    MainWindowPanes& Panes() { return *panes_; }

    // ---- controls
    forms::PictureBox picTop;
    forms::ControlArray<forms::PictureBox> picCharData;
    forms::ControlArray<forms::PictureBox> picPaneHide;
    forms::ControlArray<forms::PictureBox> picStatPane;
    forms::ControlArray<forms::Image> imgStatSelection;
    forms::ControlArray<forms::PictureBox> picItemPane;
    forms::ControlArray<forms::Image> imgItemSelection;
    forms::PictureBox picAutomap;
    forms::RTVListText RTVListTextUserList;
    forms::Label lblUserListInfo;
    forms::ControlArray<forms::Label> lblMessage_;
    forms::RTVScrollbar rtvScrollbarMessages;
    forms::TextBox txtMessage;
    forms::Label lblPing;
    forms::Label lblConnection;
    forms::Label lblCall;
    forms::ControlArray<forms::Image> imgStatsGraph;
    // Stat pane 1: resistances, abilities, languages; stat pane 2: guilds, skills, penalty,
    // abilities; stat pane 3: the talk button of the misc pane.
    forms::ControlArray<forms::Label> lblPaneResistanceRes;
    forms::ControlArray<forms::Image> imgPaneResistanceResTooltip;
    forms::ControlArray<forms::Label> lblPaneResistanceAbility;
    forms::ControlArray<forms::Image> imgPaneResistanceAbilityTooltip;
    forms::Label lblPaneResistanceLanguages;
    // The names beside the values (the eleven resistances, then the three abilities) and the
    // headings of the three groups.
    forms::ControlArray<forms::Label> lblPaneResistanceName;
    forms::ControlArray<forms::Label> lblPaneResistanceHeading;
    forms::Label lblPaneGuildInfo;
    forms::ControlArray<forms::Label> lblPaneGuildSkills;
    forms::ControlArray<forms::Image> imgPaneGuildSkillsTooltip;
    forms::Label lblPaneGuildPenalty;
    forms::ControlArray<forms::Label> lblPaneGuildAbilities;
    forms::ControlArray<forms::Image> imgPaneGuildAbilitiesTooltip;
    // The guild pane's names beside the three skill values and the headings of its groups
    // (the guilds, the skills, the abilities).
    forms::ControlArray<forms::Label> lblPaneGuildSkillName;
    forms::ControlArray<forms::Label> lblPaneGuildHeading;
    forms::SSPanel panMiscTalk;
    forms::Timer timGameMusic;
    forms::Timer timPartySave;
    forms::Timer timGameUpdate;
    forms::Timer timMultiplayer;

  private:
    void BuildControls();
    void WireChatLine();
    void WirePaneKeys();
    void WireTimers();
    void txtMessage_KeyDown(int keyCode);
    void RTVScrollbarMessages_Change();
    // The multiplayer watch's steps; true when the connection timed out.
    bool CheckServerTimeout();
    void OnFormLoad();
    void OnFormResize();
    void OnFormActivate();
    void OnFormQueryUnload(int& cancel, int unloadMode);
    // The full-size layout's column of party pictures in the dungeon window.
    void ArrangePartyColumn();
    void HideDungeonPartyPictures();
    void PlaceChestPanel();
    void BuildStatPaneControls();
    void FillResistancePane();
    void FillGuildPane();
    // The automap pane's first start of the renderer; false when refused.
    bool StartAutomapPane();

    bool mazeFullSize_ = false;
    // The panels' background pictures are given once for the program's run.
    bool panePicturesLoaded_[2] = {false, false};
    bool savedPanelVisible_[2] = {true, true};
    bool panelsForced_ = false;
    bool automapHomeSaved_ = false;
    float automapHome_[4] = {0, 0, 0, 0};
    bool resizeBusy_ = false;
    int topMessageIndex_ = 0;
    int numMessageLabels_ = 0;
    int activeStatFrame_ = 0;
    int activeItemFrame_ = 0;
    int activeMessageFrame_ = 0;
    bool callbackBusy_ = false;
    bool showUserList_ = false;
    GameMessageLog* messageLog_ = nullptr;
    bool scrollBusy_ = false;
    bool multiplayerBusy_ = false;
    // Last: its controls go before the form's own.
    std::unique_ptr<MainWindowPanes> panes_;
};

// The main window as the rest of the client reaches it.
class FrmMainHooks : public MainWindowHooks {
  public:
    explicit FrmMainHooks(FrmMain& form) : form_(form) {}
    forms::MdiForm* MainForm() override { return &form_; }
    void SizeMainForm() override { form_.SizeMainForm(); }
    int ActiveItemFrame() override { return form_.ActiveItemFrame(); }
    bool MazeFullSize() override { return form_.MazeFullSize(); }
    forms::Visual* CharPane(int index) override;
    forms::Form* PopupForm() override;
    void PopupLostFocus() override;
    void ActivatePopupMenu(int menuType) override;
    void SetFormCaption(const std::string& /*systemName*/) override { form_.SetFormCaption(); }
    void Initialize() override { form_.Initialize(); }
    void StopMultiplayerTimer() override { form_.timMultiplayer.SetEnabled(false); }
    forms::Visual* AutomapBox() override { return &form_.picAutomap; }
    void ConfigureUI() override { form_.modConfigureUI(); }
    void QVInitializeCharPane(int index) override { form_.QVInitializeCharPane(index); }
    void UpdatePartyList() override;
    void UpdatePartyInfo() override;
    void UpdateInfo(bool centre) override;
    // qvcharShowCompanions: the member's companions, when it is the one displayed.
    void ShowCompanions(int index) override;
    bool UserListShown() override { return form_.ShowUserList(); }
    int UserListCount() override { return form_.RTVListTextUserList.ListCount(); }
    int UserListIndex() override { return form_.RTVListTextUserList.ListIndex(); }
    void SetUserListIndex(int index) override { form_.RTVListTextUserList.SetListIndex(index); }
    int UserListTopIndex() override { return form_.RTVListTextUserList.TopIndex(); }
    void SetUserListTopIndex(int index) override { form_.RTVListTextUserList.SetTopIndex(index); }
    void ClearUserList() override { form_.RTVListTextUserList.Clear(); }
    void AddUserListLine(const std::string& text, int itemData) override;
    void SetUserListInfo(const std::string& text) override { form_.lblUserListInfo.SetCaption(text); }
    int ActiveStatButton() override { return form_.ActiveStatFrame(); }
    void ActivateDataSection(int panel, int section) override { form_.QVActivateDataSection(panel, section); }
    void ShowAutomapCoords(const std::string& text) override;
    void HideAutomapCoords() override;
    void ActivateAutomapMenu(bool showWrite, bool showReadItems) override;

  private:
    FrmMain& form_;
};

// The main window as the screens above its family reach it: the program's one MDI form, null
// while that is no main window (before it is made, or in a test without one).
FrmMain* TheMainWindow();

} // namespace vx::screens
