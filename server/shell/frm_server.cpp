/*
 * Shows the connected users and the process log, and turns button clicks into calls on the
 * control, transport and sending services. The log owns its lines; LogView only repeats each
 * change in the list box, from loading until the destructor detaches it. Loading ends with a click
 * on the first button, which activates the server. The commands on a single user get their
 * connection id from SelectedConnection, where 0 means there is nothing to act on.
 */
#include "server/shell/frm_server.hpp"

#include "server/shell/frm_main.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_shutdown.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/protocol/messages.hpp"
#include "client/protocol/server_sends.hpp"

#include <charconv>
#include <memory>

namespace vx::server {
namespace {

constexpr int kTwipsPerPixel = 15;

struct ButtonPlace {
    int index;
    const char* caption;
    float left;
};
// Listed from left to right as the buttons stand. The index, not the place in this table, links a
// button to its case in ServerButtonClick.
constexpr ButtonPlace kButtons[] = {
    {FrmServer::kActivate, "Activate Server", 105},
    {FrmServer::kViewCharacter, "&View Character", 2985},
    {FrmServer::kDisconnect, "&Disconnect User", 4740},
    {FrmServer::kSendMessage, "&Send Message", 6495},
};

std::unique_ptr<FrmServer>& Window() {
    static std::unique_ptr<FrmServer> window;
    return window;
}

} // namespace

FrmServer::FrmServer() : forms::Form("frmServer") {
    SetMDIChild(true);
    // Captioned before it is sized, so the size holds the title bar from the start.
    SetCaption(kServerTitle);
    SetBorderStyle(forms::vbFixedSingle);
    SetControlBox(false);
    SetMaxButton(false);
    Move(0, 0, 8325, 6120);

    auto& users = lblLabel.Add(1);
    users.SetCaption("Connected Users");
    users.Move(120, 45, 1575, 270);
    lsvConnected.Move(90, 285, 8130, 1485);
    for (const char* column : {"ID", "Name", "Address", "Char Name", "Data per sec (I/O)"})
        lsvConnected.AddColumn(column);
    for (const auto& place : kButtons) {
        auto& button = cmdServer.Add(place.index);
        button.SetCaption(place.caption);
        button.Move(place.left, 1785, 1710, 405);
    }
    chkDisable.SetCaption("Disable Monster Generation");
    chkDisable.Move(5730, 2280, 2460, 210);
    chkDisable.SetVisible(false);
    auto& monitored = lblLabel.Add(2);
    monitored.SetCaption("Monitored Messages");
    monitored.Move(135, 2325, 1575, 270);
    lstMessages.Move(135, 2565, 8010, 3375);
    lstMessages.SetRepaintInterval(kLogRepaintMs);

    OnLoad = [this] {
        SetCaption(kServerTitle);
        // The view goes in first and activation comes last, so that lines logged by the activation
        // have a list to appear in.
        Logs().processLog.SetView(&logView_);
        // The list is 8010 twips wide, which at 15 twips a pixel passes 534.
        Logs().processLog.Open(hWnd(), 8010 / kTwipsPerPixel);
        // The click is a toggle: it activates only while the server is not yet listening, and
        // would shut down one that is.
        ServerButtonClick(kActivate);
    };
    cmdServer.Handle(&forms::Visual::OnClick, [this](int index) { ServerButtonClick(index); });
    lstMessages.OnDblClick = [] { Logs().processLog.Clear(); };
}

FrmServer::~FrmServer() {
    // The log outlives this window, and its view is a member here, so the log must let go of it
    // first.
    Logs().processLog.SetView(nullptr);
}

int FrmServer::LogView::ShownTopIndex() {
    // An empty list has no top line, so it answers -1, which ShowChange in turn ignores.
    return list_.ListCount() == 0 ? -1 : list_.TopIndex();
}

int FrmServer::LogView::ShownSelectedIndex() {
    return list_.ListIndex();
}

void FrmServer::LogView::ShowChange(const ProcessLog& log, int removedFirst, int addedLast) {
    for (int i = 0; i < removedFirst && list_.ListCount() > 0; ++i)
        list_.RemoveItem(0);
    const auto& lines = log.Lines();
    for (int i = static_cast<int>(lines.size()) - addedLast; i < static_cast<int>(lines.size()); ++i)
        list_.AddItem(lines[static_cast<std::size_t>(i)]);
    // The selection is set before the top line because selecting can scroll the list; the top line
    // set last decides the final position. Indexes outside the list, -1 included, are skipped.
    if (log.SelectedIndex() >= 0 && log.SelectedIndex() < list_.ListCount())
        list_.SetListIndex(log.SelectedIndex());
    if (log.TopIndex() >= 0 && log.TopIndex() < list_.ListCount()) list_.SetTopIndex(log.TopIndex());
}

void FrmServer::LogView::ShowCleared() {
    list_.Clear();
}

int FrmServer::SelectedConnection() const {
    const forms::ListItem* row = lsvConnected.SelectedItem();
    if (!row || row->Key().size() < 2 || row->Key()[0] != '*') return 0;
    const std::string& key = row->Key();
    int id = 0;
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), id);
    // The whole rest of the key must be a positive number that fits an int: "*17" gives 17, while
    // "*17x", "*0" and "*-3" give 0.
    return error == std::errc{} && end == key.data() + key.size() && id > 0 ? id : 0;
}

void FrmServer::UpdateStatus() {
    const bool listening = Service<ServerControl>().Listening();
    cmdServer[kDisconnect].SetEnabled(listening);
    cmdServer[kSendMessage].SetEnabled(listening);
    // The caption names what the next click will do, not the present state.
    cmdServer[kActivate].SetCaption(listening ? "Deactivate Server" : "Activate Server");
}

void FrmServer::ServerButtonClick(int index) {
    switch (index) {
    case kActivate:
        if (Service<ServerControl>().Listening())
            ShutdownServer();
        else
            ActivateServer();
        break;
    case kDisconnect:
        if (const int id = SelectedConnection(); id > 0) {
            Service<ServerTransport>().DisconnectUser(id);
            UpdateStatus();
        }
        break;
    case kSendMessage: {
        const std::string answer = qvInputBox("Send Message to Player", "Message to send?");
        // Cancel and an empty message both end here, with nothing sent or logged.
        if (answer.empty()) break;
        std::string text = "FROM SERVER -- " + answer;
        // Logged as sent only when it was.
        if (!Service<ServerSends>().Send(ToLoggedIn(), msg::Chat{ChatKind::Say, text})) {
            CommandNotAvailable("Sending a message to the players");
            break;
        }
        // Typing "hi" sends "FROM SERVER -- hi" and logs " (SERVER) FROM SERVER -- hi".
        std::string line = " (SERVER) " + text;
        AddServerMessage(line);
        break;
    }
    case kViewCharacter:
        if (const int id = SelectedConnection(); id > 0) Service<ManagementConsole>().ViewCharacter(id);
        break;
    default:
        break;
    }
}

FrmServer& StatusWindow() {
    // Creating the window does not load it; the Load handler, and with it the activation, waits
    // for Show.
    if (!Window()) Window() = std::make_unique<FrmServer>();
    return *Window();
}

bool StatusWindowLoaded() {
    return Window() && Window()->Loaded();
}

void ShowStatusWindow() {
    // Its place is inside the main window.
    MainWindow();
    // Loading happens at the first Show, so choosing the menu item again does not toggle the
    // server.
    StatusWindow().Show();
}

void UnloadStatusWindow() {
    // Does nothing when no window exists. A window made afterwards is a new one, and loading it
    // clicks the activate button again.
    Window().reset();
}

} // namespace vx::server

namespace vx {
// UnloadMainWindow calls the same function, so whichever comes second finds an empty pointer.
VX_GAME_STATE_PART(Screens, App, "server status window", server::UnloadStatusWindow)
} // namespace vx
