// What the foundation calls of the subsystems built on top of it: the renderer and sound
// bridge, the loading and welcome windows, the message log, the multiplayer client, the
// main window, the dungeon and city screens, the maze rules and the
// picture helpers. Each interface holds only the operations the foundation uses, under the
// names those subsystems give them, and has one slot (service_slot.hpp). The defaults
// describe a client in which that subsystem has not started: no renderer, no sound, no
// connection, no screen loaded; the wiring installs each subsystem's implementation, tests
// install fakes with ScopedService.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/server_link.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

namespace forms {
class Form;
class MdiForm;
class Visual;
} // namespace forms

namespace vx {

// frmLoading, the borderless "Loading..." progress window.
class LoadingWindowHooks {
  public:
    virtual ~LoadingWindowHooks() = default;
    // The window's form (null while the subsystem has none).
    virtual forms::Form* Form() { return nullptr; }
    // frmLoading.SetValue(-1): one step further.
    virtual void AdvanceStep() {}
    // frmLoading.SetInfo(text, steps): shown (unless NoShowMe) with the text, progress at 0.
    virtual void SetInfo(const std::string& /*text*/, int /*steps*/) {}
    // panCaption's caption; the form's caption (frmLoading.Caption).
    virtual void SetCaption(const std::string& /*text*/) {}
    virtual void SetTitle(const std::string& /*text*/) {}
    virtual void Hide() {}
    // frmLoading.NoShowMe: while set, SetInfo leaves the window hidden.
    virtual void SetNoShowMe(bool /*on*/) {}
    // frmLoading.CurrentStep; -1 while the window is not loaded.
    virtual int CurrentStep() { return -1; }
    // Unload frmLoading: its form unloaded when it is loaded.
    virtual void Unload();
};

// The game's message log (qvcharMessage).
class MessageLogHooks {
  public:
    virtual ~MessageLogHooks() = default;
    // Adds a line; colour -1 is the default colour.
    virtual void qvcharMessage(const std::string& /*text*/, int /*colour*/) {}
    // The log back to its one empty entry (start-up).
    virtual void ResetMessageLog() {}
};

// A companion of a user known to the client: its monster number and the renderer object of
// its figure (0 when it has none).
struct CompanionFigure {
    std::int16_t CompType = 0;
    std::int32_t ObjectID = 0;
};

// The multiplayer client.
class MultiplayerHooks {
  public:
    virtual ~MultiplayerHooks() = default;
    // Takes at most one message from the receive ring and processes it; true when it did.
    virtual bool ProcessClientQueue() { return false; }
    // The Refresh method of the main window's TCP control.
    virtual void RefreshConnection() {}
    // The user number the server gave at log-in; -1 until then.
    virtual int OwnUserNumber() { return -1; }
    // frmMultiPlayer (null while there is none) and ShowGameMessage into its message list.
    virtual forms::Form* MultiplayerWindow() { return nullptr; }
    // The name field of the connected server's listing (64 characters); empty without one.
    virtual std::string ServerName() { return {}; }
    virtual void ShowGameMessage(const std::string& /*text*/) {}
    // Ends the multiplayer session while connected (which takes the player out of play).
    virtual void DisconnectFromServer() {}
    // The companions of a user of the session: how many, and removing them all.
    virtual int CompanionCount(const std::string& /*userKey*/) { return 0; }
    virtual void DeleteCompanions(const std::string& /*userKey*/) {}
    // The companion in a slot is in the user's collection with a figure (CompType not -1).
    virtual bool HasCompanion(const std::string& /*userKey*/, int /*slot*/) { return false; }
    // The companions of every user of SessionUsers (the party's own members among them), user
    // by user in order.
    virtual std::vector<std::vector<CompanionFigure>> SessionCompanions() { return {}; }
    // The connection watch of the main window. PingServer: an echo to the server's host for
    // the ping label. The time of day (seconds) the server last sent data; 0 until then.
    virtual void PingServer() {}
    virtual float LastServerDataTime() { return 0; }
    virtual void SetLastServerDataTime(float /*seconds*/) {}
    // ProcessDisconnection: the connection ended, the local stores read again, the watch
    // stopped; UpdateServerInfo: the server's data shown again; CheckPartyLocation: the
    // player told where the party leader is.
    virtual void ProcessDisconnection() {}
    virtual void UpdateServerInfo() {}
    virtual void CheckPartyLocation() {}
};

// frmMain and its popup menu.
class MainWindowHooks {
  public:
    virtual ~MainWindowHooks() = default;
    // The main window: the forms layer's one MDI form unless the subsystem says otherwise.
    virtual forms::MdiForm* MainForm();
    virtual void SizeMainForm() {}
    // The bottom pane shown, 0 to 5; 1 is the automap.
    virtual int ActiveItemFrame() { return 0; }
    // True while the maze view fills the main window.
    virtual bool MazeFullSize() { return false; }
    // picCharData(0) (left character pane) and picCharData(1) (bottom data pane); null when absent.
    virtual forms::Visual* CharPane(int /*index*/) { return nullptr; }
    // frmPopup, frmPopup.LostFocusX = True, frmPopup.ActivateMenu(type).
    virtual forms::Form* PopupForm() { return nullptr; }
    virtual void PopupLostFocus() {}
    virtual void ActivatePopupMenu(int /*menuType*/) {}
    // frmMain.SetFormCaption: the loaded system's name in the caption.
    virtual void SetFormCaption(const std::string& /*systemName*/) {}
    // frmMain.Initialize: the main window's first set-up.
    virtual void Initialize() {}
    // frmMain.timMultiplayer stopped.
    virtual void StopMultiplayerTimer() {}
    // picAutomap, the automap box (null when absent).
    virtual forms::Visual* AutomapBox() { return nullptr; }
    // The panes of play: QVInitializeCharPane(index), modUpdatePartyList, modUpdatePartyInfo,
    // modConfigureUI, and qvcharShowCompanions(index).
    virtual void QVInitializeCharPane(int /*index*/) {}
    // QVDeInitializeCharPane: character pane 0 or 1 hidden when play ends.
    virtual void QVDeInitializeCharPane(int /*index*/) {}
    virtual void UpdatePartyList() {}
    virtual void UpdatePartyInfo() {}
    virtual void ConfigureUI() {}
    virtual void ShowCompanions(int /*index*/) {}
    // modUpdateInfo: the automap pane's location texts, centred on the party when asked.
    virtual void UpdateInfo(bool /*centre*/) {}
    // The user list of the bottom pane and its caption (lblUserListInfo).
    virtual int UserListCount() { return 0; }
    virtual int UserListIndex() { return -1; }
    virtual void SetUserListIndex(int /*index*/) {}
    virtual int UserListTopIndex() { return 0; }
    virtual void SetUserListTopIndex(int /*index*/) {}
    virtual void ClearUserList() {}
    virtual void AddUserListLine(const std::string& /*text*/, int /*itemData*/) {}
    virtual void SetUserListInfo(const std::string& /*text*/) {}
};

// frmDungeonMain.
class DungeonHooks {
  public:
    virtual ~DungeonHooks() = default;
    virtual forms::Form* Form() { return nullptr; }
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
    // timCombat's interval in ms.
    virtual void SetCombatTimerInterval(int /*ms*/) {}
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
    // Whether the chat box has the keyboard focus.
    virtual bool ChatBoxHasFocus() { return false; }
    // The chat box's text with the caret at `caret`.
    virtual void SetChatBoxText(const std::string& /*text*/, int /*caret*/) {}
    // The chat box opened in a mode (its tag: "" chat, "SPELL" a spell to cast), focused.
    virtual void OpenChatBox(const std::string& /*mode*/) {}
};

// frmCityMain.
class CityHooks {
  public:
    virtual ~CityHooks() = default;
    virtual forms::Form* Form() { return nullptr; }
    virtual void DeactivateCity() {}
    // ActivateCity: the city hub brought up (`returning` when the party comes back from the
    // maze); nothing is shown while the client has no city window.
    virtual void ActivateCity(bool /*returning*/) {}
};

// The maze rules.
class MazeHooks {
  public:
    virtual ~MazeHooks() = default;
    // The group id of a cell; without a cell table -1 outside the dungeon (level 0), 0 inside.
    virtual int GetCellGroup(int /*x*/, int /*z*/, int level) { return level <= 0 ? -1 : 0; }
    // Moves the local player's 3D object and the camera.
    virtual void QVUpdateVXVPosition(int /*x*/, int /*level*/, int /*z*/, int /*facing*/) {}
    // The rules of the cell just entered.
    virtual void QVmazCheckStep(int /*level*/, int /*flag*/) {}

    // The maze data, answered from the loaded tables once the maze rules are installed;
    // until then each of these raises "not available".
    // Index in the cell table of a position's cell (QVCurrentDataPosition).
    virtual int QVCurrentDataPosition(int x, int z, int level);
    // Sets the automap state word of a cell (3: a body lies in the rock there).
    virtual void SetCellState(int cellIndex, int state);
    // Places the portal objects of the sealed portal in the maze (ProcessPortalSeal).
    virtual void ProcessPortalSeal();
    // The deepest dungeon level the party has reached (automap record 2).
    virtual int DeepestLevelReached();
    // The cell number within its level (QVCurrentPosition).
    virtual int QVCurrentPosition(int x, int z, int level);
    // The list index of a modifier of `kind` among the cell's modifiers (GetModifiers, then
    // QVCheckForModifier); -1 when none.
    virtual int CellModifierOfKind(int kind, int x, int z, int level);
    // The home place of a one-of-a-kind item (CheckMazeItem): true with the place filled.
    virtual bool CheckMazeItem(int itemId, std::array<int, 3>& place);
    // Puts an item (item table row) into a cell: its object and item modifier; false on failure.
    virtual bool AddItemObjectToMaze(int tableIndex, int column, int row, int level);
    // The highest dungeon level of the loaded system.
    virtual int MaxMazeLevel();
    // Redraws of the view and the dungeon text: nothing without a view.
    virtual void mazRefreshView() {}
    virtual void QVmazLookAround() {}
    // mazValidateLevel: repairs the member's level and opens the automap file; nothing
    // to do without the maze rules.
    virtual void mazValidateLevel(int /*index*/) {}
    // QVmazPerceiveSquare(kind, sure): the party perceives a modifier kind of its cell
    // (-1: with certainty); nothing to perceive without the maze rules.
    virtual void QVmazPerceiveSquare(int /*kind*/, int /*sure*/) {}
};

// The graphic servers' picture helpers.
class PictureHooks {
  public:
    virtual ~PictureHooks() = default;
    // Paints the interface background into the main window.
    virtual void BltBackgroundToMDI() {}
    // graCreateServers: false when a server is missing. Without the picture subsystem there
    // are no servers to create (HasGraphicServers false) and start-up goes on without them.
    virtual bool HasGraphicServers() { return false; }
    virtual bool graCreateServers() { return false; }
};

// The front end: the game's web window, help pages and the welcome screen.
class FrontEndHooks {
  public:
    virtual ~FrontEndHooks() = default;
    // frmWebWindow.Initialize(topic): false when the game has no web window to show it in.
    virtual bool ShowWebWindow(int /*topic*/) { return false; }
    // The topic's page: a web address with `web`, else a local page; empty for none.
    virtual std::string GetHelpLessonPath(int /*topic*/, bool /*web*/) { return {}; }
    // frmWelcome.lblLoading, shown only while the welcome screen is loaded.
    virtual void ShowLoadingLabel(const std::string& /*text*/) {}
    // frmWelcome.Initialize (inside the main window when full screen) and its unloading.
    virtual void ShowWelcome(bool /*insideMainWindow*/) {}
    virtual void UnloadWelcome() {}
    // Hands the loaded client to the main menu (frmMenu shown); false when there is none yet.
    virtual bool ShowMainMenu() { return false; }
    virtual void UnloadMainMenu() {}
    // The character windows of play: charLoadCharacterWindows (the city or dungeon screen of
    // the active character), qvcharUnloadWindows, and unloading frmMessagesFloat.
    virtual void LoadCharacterWindows() {}
    virtual void UnloadCharacterWindows() {}
    virtual void UnloadFloatingMessages() {}
    // qvmulLoadFight(cell group, member): combat orders from the members' defaults.
    virtual void LoadFight(int /*cellGroup*/, int /*member*/) {}
    // frmCombatPaused shown top-most while combat is paused; false when there is none.
    virtual bool ShowCombatPaused() { return false; }
    virtual void UnloadCombatPaused() {}
    // frmPartyOptions, shown until the player closes it; false when there is none.
    virtual bool ShowPartyOptions() { return false; }
};

// The desktop's clipboard (the forms layer has none yet).
class ClipboardHooks {
  public:
    virtual ~ClipboardHooks() = default;
    // Replaces the clipboard's contents with the text; false when there is no clipboard.
    virtual bool SetText(const std::string& /*text*/) { return false; }
};

VX_DECLARE_SERVICE(LoadingWindowHooks);
VX_DECLARE_SERVICE(MessageLogHooks);
VX_DECLARE_SERVICE(MultiplayerHooks);
VX_DECLARE_SERVICE(MainWindowHooks);
VX_DECLARE_SERVICE(DungeonHooks);
VX_DECLARE_SERVICE(CityHooks);
VX_DECLARE_SERVICE(MazeHooks);
VX_DECLARE_SERVICE(PictureHooks);
VX_DECLARE_SERVICE(FrontEndHooks);
VX_DECLARE_SERVICE(ClipboardHooks);

inline LoadingWindowHooks& LoadingWindow() {
    return Service<LoadingWindowHooks>();
}
inline MessageLogHooks& MessageLog() {
    return Service<MessageLogHooks>();
}
inline MultiplayerHooks& Multiplayer() {
    return Service<MultiplayerHooks>();
}
inline MainWindowHooks& MainWindow() {
    return Service<MainWindowHooks>();
}
inline DungeonHooks& DungeonScreen() {
    return Service<DungeonHooks>();
}
inline CityHooks& CityScreen() {
    return Service<CityHooks>();
}
inline MazeHooks& MazeRules() {
    return Service<MazeHooks>();
}
inline PictureHooks& Pictures() {
    return Service<PictureHooks>();
}
inline FrontEndHooks& FrontEnd() {
    return Service<FrontEndHooks>();
}
inline ClipboardHooks& Clipboard() {
    return Service<ClipboardHooks>();
}

} // namespace vx
