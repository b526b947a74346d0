// frmMain, the server's main window: the frame of the status window and the administration
// windows, with the server's state and the master server's in its top bar, the server's
// message list along its bottom, the saving timer and the "&Server" and "&Players" menus.
// Closing it asks first and shuts the server down; unloading it ends the message loop.
#pragma once

#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/forms/forms.hpp"

namespace vx::server {

class FrmMain : public forms::MdiForm {
  public:
    FrmMain();
    ~FrmMain() override;

    static constexpr int kMainWindow = 0, kConfigure = 1, kManage = 2, kExit = 3;
    static constexpr int kParties = 0;

    // The command of an item of MENU_SERVER_SUB or MENU_PLAYERS_SUB.
    void ServerMenuClick(int index);
    void PlayersMenuClick(int index);

    forms::PictureBox picToolbar{*this, "picToolbar"};
    forms::TextBox txtLocalIP{picToolbar, "txtLocalIP"};
    forms::TextBox txtMasterServer{picToolbar, "txtMasterServer"};
    forms::PictureBox picMessages{*this, "picMessages"};
    forms::ListBox lstMessages{picMessages, "lstMessages"};
    // Saves the server files every minute.
    forms::Timer timMonitor{*this, "timMonitor"};
    // The keep-alive: pings, user lists and silent connections, every 2 s.
    forms::Timer tmrPing{*this, "tmrPing"};
    // The combat queues' tick, every 1.5 s while the dungeon runs: its owner starts it.
    forms::Timer timCombat{*this, "timCombat"};
    // Lists the server at the master server: a second after start, then every 50 s.
    forms::Timer timMasterServer{*this, "timMasterServer"};
    // Checks one monster group a second while the dungeon runs.
    forms::Timer timDungeon{*this, "timDungeon"};

    forms::Menu MENU_SERVER{*this, "MENU_SERVER"};
    forms::Menu MENU_PLAYERS{*this, "MENU_PLAYERS"};
    forms::Menu mnuMainWindow{MENU_SERVER, "MENU_SERVER_SUB", kMainWindow};
    forms::Menu mnuConfigure{MENU_SERVER, "MENU_SERVER_SUB", kConfigure};
    forms::Menu mnuManage{MENU_SERVER, "MENU_SERVER_SUB", kManage};
    forms::Menu mnuExit{MENU_SERVER, "MENU_SERVER_SUB", kExit};
    forms::Menu mnuParties{MENU_PLAYERS, "MENU_PLAYERS_SUB", kParties};

    // The title, the release and build, and the loaded system's name and version.
    void modUpdateCaption();
    // tmrPing's tick: the master-server box when no master is set, then the keep-alive.
    void PingTick();
    // The window, unless minimized, grows to hold the free area its children need beside the
    // top bar and the whole message list: its smallest size.
    void KeepRoomForChildren();

  private:
    void ShowMessage(const std::string& line);
};

// The free area the windows shown inside the main window need, in twips: the largest of them
// (the data manager) placed at its top left corner.
inline constexpr float kChildRoomWidth = 12225, kChildRoomHeight = 8190;

// The program version whose revision is the build number.
inline constexpr int kServerMajorVersion = 1;
inline constexpr int kServerMinorVersion = 0;
std::string ServerCaption();

// The one main window, made on first use.
FrmMain& MainWindow();
bool MainWindowLoaded();
// Shows it: its Load reads the settings file.
void ShowMainWindow();
// Destroys it with its child windows: at the program's end, and between tests.
void UnloadMainWindow();

// The answer of a command whose window or connection list this server does not have.
void CommandNotAvailable(const std::string& command);

// The administrator's console, above the shell: "&Manage" opens its hub, "&Parties" the current
// parties, the status window's "&View Character" the character of a connection's user. Without
// one each command says it is not available.
class ManagementConsole {
  public:
    virtual ~ManagementConsole() = default;
    virtual void ShowManagement();
    virtual void ShowParties();
    virtual void ViewCharacter(std::int32_t connectionId);
    // Before the main window goes: the console's windows live inside it.
    virtual void UnloadConsole() {}
};

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ManagementConsole);
} // namespace vx
