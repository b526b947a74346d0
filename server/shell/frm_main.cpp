/*
 * Builds the server's outer window and ties its timers, menus and message list to the services
 * that do the work. The constructor does the wiring, the Load handler then initializes the data
 * and fills the status box, and timer ticks go on to saving, listing, keep-alive and dungeon code.
 * Message lines arrive through a hook in the shared logs, held from construction to destruction.
 * One instance exists at a time, made on first use and destroyed by UnloadMainWindow.
 */
#include "server/shell/frm_main.hpp"

#include "server/shell/frm_configure.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/master_listing.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_shutdown.hpp"
#include "server/shell/server_startup.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <memory>

namespace vx::server {
namespace {

constexpr int kPingIntervalMs = 2000;
constexpr int kDungeonIntervalMs = 1000;
constexpr int kCombatIntervalMs = 1500;
constexpr int kFirstListingMs = 1000;

// A static inside a function is constructed at the first call, so the pointer is ready whichever
// start-up code asks for it first.
std::unique_ptr<FrmMain>& Window() {
    static std::unique_ptr<FrmMain> window;
    return window;
}

void StatusBox(forms::TextBox& box, float left) {
    box.Move(left, 30, 2985, 540);
    box.SetMultiLine(true);
    box.SetLocked(true);
    box.SetBackColor(forms::vbBlack);
    box.SetForeColor(forms::vbYellow);
}

} // namespace

FrmMain::FrmMain() : forms::MdiForm("frmMain") {
    SetCaption(kServerTitle);
    Move(0, 0, 11010, 7155);
    SetBackColor(forms::vbApplicationWorkspace);
    SetWindowState(forms::vbMaximized);

    picToolbar.SetAlign(forms::vbAlignTop);
    picToolbar.SetHeight(645);
    StatusBox(txtLocalIP, 30);
    StatusBox(txtMasterServer, 3030);
    txtMasterServer.SetText("Connecting to Master Server...");
    picMessages.SetAlign(forms::vbAlignBottom);
    picMessages.SetHeight(1845);
    lstMessages.SetBackColor(forms::vbBlack);
    lstMessages.SetForeColor(forms::vbWhite);
    // Every chat line lands here: drawn a few times a second, not once a line.
    lstMessages.SetRepaintInterval(kLogRepaintMs);
    lstMessages.Move(0, 0, picMessages.ScaleWidth(), picMessages.ScaleHeight());
    // The list does not follow its picture box by itself, so it is fitted again whenever the
    // bottom bar changes size.
    picMessages.OnResize = [this] {
        lstMessages.Move(0, 0, picMessages.ScaleWidth(), picMessages.ScaleHeight());
    };

    timMonitor.SetInterval(SaveIntervalMs());
    timMonitor.SetEnabled(true);
    timMonitor.OnTimer = [] { SaveServerData(); };
    tmrPing.SetInterval(kPingIntervalMs);
    tmrPing.SetEnabled(true);
    tmrPing.OnTimer = [this] { PingTick(); };
    // No handler is set here, unlike timDungeon below: whoever starts this timer has to supply
    // OnTimer as well.
    timCombat.SetInterval(kCombatIntervalMs);
    timCombat.SetEnabled(false);
    // The listing itself comes with the master server's connection; the timer is the main
    // window's, since closing the window stops it whatever the answer.
    timMasterServer.SetInterval(kFirstListingMs);
    timMasterServer.SetEnabled(true);
    timMasterServer.OnTimer = [] { MasterServerTimerTick(); };
    timDungeon.SetInterval(kDungeonIntervalMs);
    timDungeon.SetEnabled(false);
    timDungeon.OnTimer = [] { Service<ServerDungeon>().DungeonTick(); };

    MENU_SERVER.SetCaption("&Server");
    MENU_PLAYERS.SetCaption("&Players");
    mnuMainWindow.SetCaption("&Main Window");
    mnuConfigure.SetCaption("&Configure");
    mnuManage.SetCaption("&Manage");
    mnuExit.SetCaption("E&xit");
    mnuParties.SetCaption("&Parties");
    // The item pointer is captured by copy, so each handler keeps its own menu. One handler serves
    // all four because their indexes are the case constants of ServerMenuClick.
    for (forms::Menu* item : {&mnuMainWindow, &mnuConfigure, &mnuManage, &mnuExit})
        item->OnClick = [this, item] { ServerMenuClick(item->Index()); };
    mnuParties.OnClick = [this] { PlayersMenuClick(kParties); };

    // Earlier lines are appended in stored order, while ShowMessage inserts at the top; the two
    // agree as long as the store holds the newest line first. The hook is set after this replay,
    // so no line appears twice.
    for (const std::string& line : Logs().messages)
        lstMessages.AddItem(line);
    Logs().showMessage = [this](const std::string& line) { ShowMessage(line); };

    OnLoad = [this] {
        modUpdateCaption();
        InitializeData();
        // Read after InitializeData, so a status text set during initialization is the one shown.
        txtLocalIP.SetText(StatusState().statusBox);
        KeepRoomForChildren();
        // Comes after KeepRoomForChildren, which may change the height used here. On a screen
        // 11520 twips high, a window of 9000 gets top 2520 and so rests on the bottom edge.
        if (WindowState() != forms::vbMaximized) SetTop(forms::Screen().Height() - Height());
        Service<ServerDungeon>().ShowMonsterManager();
    };
    OnResize = [this] {
        KeepRoomForChildren();
        Service<ServerDungeon>().MainWindowResized();
    };
    OnQueryUnload = [this](int& cancel, int unloadMode) {
        // A refused close sets cancel and returns before the listing timer is stopped, so a server
        // that stays open goes on being listed.
        if (!QueryCloseServer(static_cast<UnloadMode>(unloadMode))) {
            cancel = -1;
            return;
        }
        timMasterServer.SetEnabled(false);
    };
    OnUnload = [](int&) { RunState().QuitRequested = true; };
}

FrmMain::~FrmMain() {
    // The hook captured this window; left in place, the next logged line would call into a
    // destroyed object.
    Logs().showMessage = nullptr;
}

void FrmMain::ShowMessage(const std::string& line) {
    lstMessages.AddItem(line, 0);
    // The newest line is at index 0, so the oldest is last. A full list briefly holds one line too
    // many and then drops that last one.
    if (lstMessages.ListCount() > static_cast<int>(kServerMessageLines))
        lstMessages.RemoveItem(lstMessages.ListCount() - 1);
}

std::string ServerCaption() {
    const SystemHeader& header = System().LoadedSystemHeader;
    return std::string(kServerTitle) + " (" + kReleaseText + ") Build " +
           std::to_string(kServerMajorVersion) + "." + std::to_string(kServerMinorVersion) + "." +
           std::to_string(kProgramRevision) + " -- Running system " + header.SystemName + ", Version " +
           header.SystemVersion + ".";
}

void FrmMain::modUpdateCaption() {
    SetCaption(ServerCaption());
}

void FrmMain::KeepRoomForChildren() {
    // A maximized window that the desktop did not make as large as the screen (one without a
    // window manager) keeps its own size, so it counts too.
    if (WindowState() == forms::vbMinimized) return;
    RECT free{};
    if (!GetClientRect(ClientArea(), &free)) return;
    // Gives the shortfall in twips, or 0 when there is room. At 15 twips a pixel, a free width of
    // 800 pixels is 12000 twips, 225 short of 12225; 815 pixels is exactly enough.
    const auto lacking = [](float room, LONG pixels) {
        return std::max(0.0f, room - static_cast<float>(pixels * forms::TwipsPerPixel));
    };
    const float wider = lacking(kChildRoomWidth, free.right - free.left);
    const float taller = lacking(kChildRoomHeight, free.bottom - free.top);
    // The shortfall of the free area is added to the outer size, so borders and bars need no
    // reckoning. If the move raises OnResize, that handler calls this method again, and the growth
    // ends once nothing is lacking.
    if (wider > 0 || taller > 0) Move(Left(), Top(), Width() + wider, Height() + taller);
}

void FrmMain::PingTick() {
    // A missing address, blanks included, takes precedence over a silent master. With a responding
    // master the box is left alone, and the keep-alive below runs in all three cases.
    if (vb::Trim(ExtractNullString(Settings().MasterServerInfo.Address)).empty())
        txtMasterServer.SetText("*** NOT LISTED WITH MASTER ***");
    else if (!Service<MasterServerListing>().MasterResponding())
        txtMasterServer.SetText(kMasterNotRespondingText);
    Service<ServerTransport>().KeepAliveTick();
}

void FrmMain::ServerMenuClick(int index) {
    switch (index) {
    case kMainWindow:
        ShowStatusWindow();
        break;
    case kConfigure: {
        FrmConfigure dialog;
        dialog.Show(forms::vbModal);
        break;
    }
    case kManage:
        Service<ManagementConsole>().ShowManagement();
        break;
    case kExit:
        // Unloaded from code: no question and no shut-down, as the management window's
        // backup and restore rely on.
        Unload(forms::vbFormCode);
        // OnQueryUnload receives this mode and passes it to QueryCloseServer.
        break;
    default:
        break;
    }
}

void FrmMain::PlayersMenuClick(int index) {
    if (index == kParties) Service<ManagementConsole>().ShowParties();
}

FrmMain& MainWindow() {
    // A call after UnloadMainWindow builds a new window, so references from before must not be
    // kept. Code that only wants to know whether one is there asks MainWindowLoaded, which creates
    // nothing.
    if (!Window()) Window() = std::make_unique<FrmMain>();
    return *Window();
}

bool MainWindowLoaded() {
    return Window() && Window()->Loaded();
}

void ShowMainWindow() {
    MainWindow().Show();
}

void UnloadMainWindow() {
    // The children first: their windows live inside the main window's.
    UnloadStatusWindow();
    // Without a main window the two services are not called. The reset comes last, while the
    // windows inside are already gone.
    if (Window()) {
        Service<ManagementConsole>().UnloadConsole();
        Service<ServerDungeon>().UnloadMonsterManager();
    }
    Window().reset();
}

void CommandNotAvailable(const std::string& command) {
    forms::MsgBox(command + " is not available in this server.", kInformation, kServerTitle);
}

// This and the next two are the base answers, which a real console overrides.
void ManagementConsole::ShowManagement() {
    CommandNotAvailable("The management window");
}

void ManagementConsole::ShowParties() {
    CommandNotAvailable("The parties window");
}

void ManagementConsole::ViewCharacter(std::int32_t) {
    CommandNotAvailable("The character view");
}

} // namespace vx::server

namespace vx {
// The class serves as its own default, so the refusals above apply until another console takes its
// place.
VX_DEFINE_SERVICE(server::ManagementConsole, server::ManagementConsole)
VX_GAME_STATE_PART(Screens, App, "server main window", server::UnloadMainWindow)
} // namespace vx
