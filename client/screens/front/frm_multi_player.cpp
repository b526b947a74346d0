/*
 * Runs the window where the player keeps an address book of servers, asks a master server for
 * more, and opens or ends a connection. The constructor lays out and wires the controls once;
 * FormLoad resets them and reads the stored data at each opening, and FormUnload ends a connection
 * that has not reached login. Button presses go through CommandClick, and masterListActive_
 * decides whether the Connect button may copy a master entry instead of connecting to an address
 * book row. The server lists are views of shared connection and address book state, and their rows
 * serve as indexes into it.
 */
#include "client/screens/front/frm_multi_player.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/client_link.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/login_sequence.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_lists.hpp"
#include "client/net/server_ping.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/forms/form.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <chrono>
#include <thread>

namespace vx::screens {
namespace {

constexpr const char* kForm = "frmMultiPlayer";
constexpr int kHoverSound = 66;
constexpr int kBackground = 600;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kExclamation = 48;
constexpr int kYesNoQuestion = 36;
constexpr int kYes = 6;
// Appended to a typed address that contains no colon.
constexpr const char* kDefaultServerPortText = ":26000";

// One button: its index in panCommand, its place in twips, and its picture numbers with the mouse
// away and over it.
struct PanelPlace {
    int index;
    float left, top, width, height;
    int away, over;
};
// Button 0's pictures follow the state (ConnectPicture); the others are fixed.
constexpr PanelPlace kPanels[] = {
    {0, 600, 8475, 1695, 405, 610, 611},  {1, 9705, 8475, 1695, 405, 616, 601},
    {2, 6810, 2880, 1485, 375, 619, 602}, {3, 8355, 2880, 1485, 375, 617, 603},
    {4, 540, 2880, 2055, 375, 621, 604},  {5, 7890, 8475, 1695, 405, 618, 605},
    {7, 9030, 360, 2400, 375, 620, 607},
};

// Answers null for an index without a row in the table, such as 6, so the caller has to test the
// pointer.
const PanelPlace* Place(int index) {
    for (const PanelPlace& place : kPanels)
        if (place.index == index) return &place;
    return nullptr;
}

// Sets colours only, yellow on black; the font itself is left alone.
void SetListFont(forms::RTVListText& list) {
    list.SetBackColor(forms::Rgb(0, 0, 0));
    list.SetForeColor(forms::Rgb(255, 255, 0));
}

// Back style 0 is transparent, so the window's background picture shows behind the text.
void SetLabel(forms::Label& label, forms::Color colour, int alignment) {
    label.SetBackStyle(0);
    label.SetForeColor(colour);
    label.SetAlignment(alignment);
}

// ListIndex is -1 when no row is selected, and the upper test guards against an index past the
// last row. Code that uses ListIndex to reach into a list or the address book should pass this
// test first.
bool HasSelection(const forms::RTVListText& list) {
    return list.ListIndex() >= 0 && list.ListIndex() < list.ListCount();
}

// A list refilled with lines, its top line kept when it is still within the list.
void Refill(forms::RTVListText& list, const std::vector<std::string>& lines) {
    // Read before the list is emptied, because the scroll position belongs to the old contents.
    const int top = list.TopIndex();
    list.Clear();
    for (const std::string& line : lines)
        list.AddItem(line);
    if (top >= 0 && top < list.ListCount()) list.SetTopIndex(top);
}

} // namespace

// Does the work that is needed once per window object: places, colours and event handlers.
// Anything that must be fresh at each opening belongs in FormLoad instead. The parseMessage
// function is kept to receive the lines the player types.
FrmMultiPlayer::FrmMultiPlayer(std::function<void(const std::string&)> parseMessage)
    : forms::Form(kForm), parseMessage_(std::move(parseMessage)) {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    // Lets the form see keys before the focused control does; without it the Enter handler below
    // would miss keys pressed while a list has the focus.
    SetKeyPreview(true);
    SetBackColor(forms::Rgb(0, 0, 0));
    SetForeColor(forms::Rgb(255, 255, 0));
    Move(0, 0, 12015, 9015);
    lstMasterServer.Move(540, 1245, 4335, 1515);
    lstServers.Move(6810, 1245, 4620, 1515);
    lstServerInfo.Move(525, 4320, 4470, 1395);
    lstPlayers.Move(6750, 4335, 4695, 1395);
    lstMessages.Move(540, 6510, 10890, 1395);
    for (forms::RTVListText* list :
         {&lstMasterServer, &lstServers, &lstServerInfo, &lstPlayers, &lstMessages})
        SetListFont(*list);
    txtMessage.Move(540, 8010, 4680, 375);
    txtMessage.SetVisible(false);
    txtMessage.SetBorderStyle(0);
    txtMessage.SetForeColor(forms::Rgb(255, 255, 0));
    txtMessage.SetBackColor(forms::Rgb(0, 0, 0));
    txtMessage.SetMaxLength(256);
    // Each panel is added under its table index, so the index the events report is the one
    // CommandClick and SetPanelPicture work with.
    for (const PanelPlace& place : kPanels) {
        forms::SSPanel& panel = panCommand.Add(place.index);
        panel.Move(place.left, place.top, place.width, place.height);
        panel.SetBevelOuter(0);
    }
    // One tick a second, switched on by ConnectCommand only after an attempt has been started.
    timConnect.SetInterval(1000);
    timConnect.SetEnabled(false);
    lblPlayerName.Move(585, 5970, 10800, 315);
    SetLabel(lblPlayerName, forms::Rgb(0, 255, 0), forms::vbLeftJustify);
    lblPlayerName.SetFontSize(12);
    lblPlayerName.SetFontBold(true);
    lblPlayerName.SetToolTipText("Double-click here to change your Player Name");
    lblPing.Move(6900, 8145, 3345, 255);
    SetLabel(lblPing, forms::Rgb(0, 255, 0), forms::vbCenter);
    lblMasterServer.Move(735, 405, 8265, 270);
    SetLabel(lblMasterServer, forms::Rgb(255, 255, 0), forms::vbLeftJustify);
    lblNumPlayers.Move(9105, 3900, 495, 375);
    SetLabel(lblNumPlayers, forms::Rgb(255, 128, 0), forms::vbCenter);
    lblNumPlayers.SetFontName("Arial");
    lblNumPlayers.SetFontSize(14.25f);
    lblNumPlayers.SetCaption("0");
    lblMSInfo.Move(600, 3480, 4350, 255);
    SetLabel(lblMSInfo, forms::Rgb(255, 255, 0), forms::vbCenter);

    OnLoad = [this] { FormLoad(); };
    OnUnload = [this](int&) { FormUnload(); };
    // Enter opens the message line, but only while connected and while the line is hidden. Once it
    // is visible the form lets the key pass, and MessageKeyDown sends the text.
    OnKeyDown = [this](int& keyCode, int) {
        if (keyCode == kKeyEnter && Flags().Connected && !txtMessage.Visible()) {
            txtMessage.SetVisible(true);
            txtMessage.SetFocus();
        }
    };
    txtMessage.OnKeyDown = [this](int& keyCode, int) { MessageKeyDown(keyCode); };
    lblPlayerName.OnDblClick = [this] { modUpdatePlayerName(true); };
    // The flag is set before the refresh because ConnectPicture reads it to choose the button's
    // picture.
    lstMasterServer.OnClick = [this] {
        SetMasterListActive(true);
        UpdateControls();
    };
    lstMasterServer.OnGotFocus = [this] { SetMasterListActive(true); };
    lstMasterServer.OnMouseMove = [this](int, int, float, float) {
        try {
            if (HasSelection(lstMasterServer))
                lstMasterServer.SetToolTipText(lstMasterServer.List(lstMasterServer.ListIndex()));
        } catch (const std::exception&) {
            // A tool tip that cannot be set is passed over.
        }
    };
    lstMessages.OnDblClick = [this] { lstMessages.Clear(); };
    // A row chosen is pinged: on its Click, which comes once the row is selected (a mouse
    // press is seen before the list selects the row under it).
    lstServers.OnClick = [this] {
        // Cleared before UpdateControls, so the Connect button is drawn for an address book row
        // and not for a master list row.
        SetMasterListActive(false);
        AddressBookData().SelectedAddressIndex = lstServers.ListIndex();
        UpdateControls();
        PingSelectedRow();
    };
    lstServers.OnGotFocus = [this] { SetMasterListActive(false); };
    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) {
        RunReported(kForm, "panCommand_MouseEnter", [&] {
            Service<SoundServices>().VXSPlayWave(kHoverSound);
            SetPanelPicture(index, true);
        });
    });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) {
        try {
            // The Connect button goes back to the picture for the present state, which may have
            // changed while the mouse was over it.
            if (index == kConnect)
                UpdateConnectControl();
            else
                SetPanelPicture(index, false);
        } catch (const std::exception&) {
            // The mouse leaving a button passes errors over.
        }
    });
    timConnect.OnTimer = [this] { ConnectTimer(); };
}

bool FrmMultiPlayer::Loaded() {
    return forms::Form::Loaded();
}

// Pings the server in the selected row. The same number indexes the list and the address book,
// because UpdateAddressList adds the rows in book order; the test against AddressBookCount stops a
// row that the book does not hold. The row is passed along with the address, so the result can be
// shown against it.
void FrmMultiPlayer::PingSelectedRow() {
    try {
        if (!HasSelection(lstServers)) return;
        const int row = lstServers.ListIndex();
        const auto& book = AddressBookData();
        if (row < book.AddressBookCount)
            PingServer(ExtractNullString(book.AddressBook[static_cast<std::size_t>(row)].Address), row);
    } catch (const std::exception& error) {
        ReportError(ErrorReportTextAt(AsRuntimeError(error).description(), "frmMultiPlayer:MouseDown"));
    }
}

// Stores the flag without redrawing; a caller that needs the Connect picture to follow at once
// calls UpdateControls afterwards.
void FrmMultiPlayer::SetMasterListActive(bool active) {
    masterListActive_ = active;
}

// The Connect button's picture is worked out from the connection state, so its numbers in the
// table are not used here. For the others, an index without a table row changes nothing.
void FrmMultiPlayer::SetPanelPicture(int index, bool mouseOver) {
    if (index == kConnect) {
        panCommand(kConnect).SetPicture(GetGraphic("UI", ConnectPicture(mouseOver)));
        return;
    }
    if (const PanelPlace* place = Place(index))
        panCommand(index).SetPicture(GetGraphic("UI", mouseOver ? place->over : place->away));
}

// Picks the resting picture by state, and the mouse-over picture is the next number. The order of
// the tests matters: a live connection wins over an attempt or query under way, and both win over
// a selected master row. Connected with the mouse over gives 612 + 1 = 613; idle with no master
// row selected and the mouse away gives 610.
int FrmMultiPlayer::ConnectPicture(bool mouseOver) const {
    int away = 610;
    if (Flags().Connected)
        away = 612;
    else if (NetState().mpClientState != kNotConnected)
        away = 608;
    else if (masterListActive_ && HasSelection(lstMasterServer))
        away = 614;
    return mouseOver ? away + 1 : away;
}

// Resets the controls, loads the stored address book, then fills the lists and asks for a player
// name if none is held. The order counts: the book is cleared before the file is read, and the
// list is filled only after that.
void FrmMultiPlayer::FormLoad() {
    RunReported(kForm, "Form_Load", [&] {
        // The window lives for the whole run: each opening starts as a new one would.
        SetTag("");
        for (forms::RTVListText* list :
             {&lstMasterServer, &lstServers, &lstServerInfo, &lstPlayers, &lstMessages})
            list->Clear();
        lstMasterServer.SetEnabled(true);
        txtMessage.SetVisible(false);
        txtMessage.SetText("");
        lblMSInfo.SetCaption("");
        lblPing.SetCaption(PingingOff() ? "Ping not available" : "");
        ClearAddressBook();
        SetPicture(GetGraphic("UI", kBackground));
        for (int index : {kSaveAndClose, kAddAddress, kDeleteAddress, kQueryMaster, kClose, kSetMaster})
            SetPanelPicture(index, false);
        if (forms::MdiForm* main = MainWindow().MainForm()) {
            RECT client{};
            GetClientRect(main->hWnd(), &client);
            const auto& screen = forms::Screen();
            // Fills the main window's client area. The rectangle is in pixels and Move takes
            // twips, so at 15 twips per pixel a width of 800 becomes 12000. An empty rectangle
            // leaves the size as it was.
            if (client.right > client.left)
                Move(0, 0, static_cast<float>(client.right - client.left) * screen.TwipsPerPixelX(),
                     static_cast<float>(client.bottom - client.top) * screen.TwipsPerPixelY());
        }
        // No row is being connected to; ConnectTimer tests for this with >= 0.
        NetState().ConnectRowIndex = -1;
        masterListActive_ = false;
        // The connection control's network switch, which a disconnection leaves off.
        if (tcp::TcpClient* control = ClientControl(); control && !control->NetworkEnabled())
            control->SetNetworkEnabled(true);
        ReadMultiDataFile();
        UpdateAddressList();
        UpdateControls();
        ShowServerInWindow();
        // Asks until PlayerNameRefusal returns an empty text, which means the name is accepted.
        if (vb::Trim(NetState().mpPlayerName).empty()) {
            std::string name;
            for (;;) {
                name = qvInputBox("Please enter your Player name (this is not your "
                                  "character name -- it is the name that people will see "
                                  "on the server list as the characters 'owner'):",
                                  "Player Name", "", "");
                const std::string refusal = PlayerNameRefusal(name);
                if (refusal.empty()) break;
                qvMessageBox(refusal, kExclamation, "Player Name");
            }
            NetState().mpPlayerName = name;
            // A blank name that was accepted marks the form with the tag "X" and ends the loading
            // here, so the player count, user list and password step are skipped.
            if (vb::Trim(name).empty()) {
                SetTag("X");
                return;
            }
        }
        lblNumPlayers.SetCaption(std::to_string(NetState().CurrentServerInfo.NumUsers));
        ShowUsersInWindow();
        modUpdatePlayerName();
    });
}

// A connection that is logged in outlives the window. In any other state the connection is ended,
// a multiplayer character in slot 0 is put away, and the Connected flag is cleared.
void FrmMultiPlayer::FormUnload() {
    try {
        // Stopped first, so no further tick works on an attempt that is being given up.
        timConnect.SetEnabled(false);
        ConnectionState& net = NetState();
        net.Connecting = false;
        querying_ = false;
        if (!(Flags().Connected && net.mpClientState == kLoggedIn)) {
            // A connection that is up (or under way) but not logged in ends here: nothing else
            // would close it once the window is gone.
            if (Flags().Connected ||
                (net.mpClientState != kNotConnected && net.mpClientState != kMasterQuery))
                ProcessDisconnection();
            else if (net.mpClientState == kMasterQuery)
                CloseServerConnection();
            // Saved before it is unloaded, because the save reads the character from slot 0. A
            // single-player character has a zero here and stays loaded.
            if (Party().Member(0).MultiplayerCharacter != 0) {
                SaveCharacterRecord(0);
                QVcharUnloadCharacter(0);
            }
            Flags().Connected = false;
        }
        if (forms::MdiForm* main = MainWindow().MainForm()) main->SetFocus();
    } catch (const std::exception&) {
        // Closing passes errors over.
    }
    SetMousePointer(forms::vbDefault);
}

// Asks for the name when `change` is set or none is held, and for the password when `change` is
// set or none is stored. A refused name is explained and asked for again. The answer is true only
// when the steps run through to the label, so an error on the way gives false.
bool FrmMultiPlayer::modUpdatePlayerName(bool change) {
    bool done = false;
    RunReported("frmMultiplayer", "modUpdatePlayerName", [&] {
        ConnectionState& net = NetState();
        if (change || vb::Trim(net.mpPlayerName).empty()) {
            for (;;) {
                const std::string name =
                    qvInputBox("Player Name", "Please enter your Player Name", net.mpPlayerName, "");
                // An empty answer keeps the name there is: a box that cannot be left unanswered
                // would hold the player in it.
                if (vb::Trim(name).empty()) break;
                const std::string refusal = PlayerNameRefusal(name);
                if (refusal.empty()) {
                    net.mpPlayerName = name;
                    break;
                }
                qvMessageBox(refusal, kExclamation, "Player Name");
            }
        }
        if (change || AddressBookData().password.empty()) {
            // The box opens empty: the stored text is scrambled and never shown.
            const std::string typed = qvInputBox("Password",
                                                 "Please enter your Player password "
                                                 "(you only enter this ONCE so don't forget it!)",
                                                 "", "True");
            // An empty answer leaves the stored password as it was.
            if (!typed.empty()) SetTypedPassword(typed);
        }
        lblPlayerName.SetCaption("Player Name: " + net.mpPlayerName);
        done = true;
    });
    return done;
}

// Brings the buttons and the master server label into line with the present state. It does nothing
// during shutdown or while the window is not loaded, so code that reacts to network events can
// call it at any time.
void FrmMultiPlayer::UpdateControls() {
    if (Flags().ShuttingDown || !forms::Form::Loaded()) return;
    RunReported(kForm, "UpdateControls", [&] {
        const std::string master = MasterServerAddress();
        if (master.empty()) {
            lblMasterServer.SetCaption("[NO MASTER SERVER DEFINED]");
            panCommand(kQueryMaster).SetEnabled(false);
        } else {
            lblMasterServer.SetCaption("Master Server Address is: " + master);
            panCommand(kQueryMaster).SetEnabled(!querying_);
        }
        if (Flags().Connected) {
            // A live connection must not be disturbed by a master query, so the button is off even
            // when a master address is set.
            panCommand(kQueryMaster).SetEnabled(false);
        } else {
            // Without a connection, the players and server facts on show belong to a server that
            // has been left.
            lstPlayers.Clear();
            lstServerInfo.Clear();
            // The button stays usable during an attempt even with no row selected, since pressing
            // it then is how the player cancels.
            panCommand(kConnect).SetEnabled(HasSelection(lstServers) || HasSelection(lstMasterServer) ||
                                            NetState().Connecting);
        }
        UpdateConnectControl();
    });
}

// Redraws the button as if the mouse were away from it, even when the pointer is still over it;
// the next MouseEnter brings the other picture back.
void FrmMultiPlayer::UpdateConnectControl() {
    RunReported(kForm, "UpdateConnectControl", [&] { SetPanelPicture(kConnect, false); });
}

// Rebuilds the rows from the address book and selects the old row number again if it still exists.
// The selection follows the position, not the server: with row 2 selected and row 0 removed from
// the book, the selection ends on the entry that used to be row 3.
void FrmMultiPlayer::UpdateAddressList() {
    if (!forms::Form::Loaded()) return;
    RunReported(kForm, "UpdateAddressList", [&] {
        const int selected = lstServers.ListIndex();
        lstServers.Clear();
        const AddressBookState& book = AddressBookData();
        for (int i = 0; i < book.AddressBookCount; ++i)
            lstServers.AddItem(GetAddressString(i));
        if (selected >= 0 && selected < lstServers.ListCount()) lstServers.SetListIndex(selected);
    });
}

// Text that arrives while the window is not loaded is dropped, not kept for the next opening.
void FrmMultiPlayer::AddMessage(const std::string& text) {
    if (!forms::Form::Loaded()) return;
    std::string line = text;
    qvAddStringToList(hWnd(), lstMessages, line, false, false);
}

void FrmMultiPlayer::ShowServerFacts(const std::vector<std::string>& lines) {
    if (!forms::Form::Loaded()) return;
    lstServerInfo.Clear();
    for (const std::string& line : lines)
        lstServerInfo.AddItem(line);
}

void FrmMultiPlayer::ShowUserCount(int users) {
    if (forms::Form::Loaded()) lblNumPlayers.SetCaption(std::to_string(users));
}

// Goes through Refill and not a plain clear, so a repeated update does not throw the player back
// to the top of the list.
void FrmMultiPlayer::ShowConnectedUsers(const std::vector<std::string>& lines) {
    if (forms::Form::Loaded()) Refill(lstPlayers, lines);
}

// False tells the caller that there was no window to show the result in. A row outside the list,
// for instance after a deletion, still updates the label; a valid row has its text built again
// from the address book.
bool FrmMultiPlayer::ShowPing(std::int32_t milliseconds, int row) {
    if (!forms::Form::Loaded()) return false;
    lblPing.SetCaption("Last Ping " + std::to_string(milliseconds) + "ms");
    if (row >= 0 && row < lstServers.ListCount()) lstServers.SetList(row, GetAddressString(row));
    return true;
}

bool FrmMultiPlayer::ShowPingUnavailable(const std::string& why) {
    if (!forms::Form::Loaded()) return false;
    lblPing.SetCaption("Ping not available");
    AddMessage(why);
    return true;
}

// Enter sends and closes the line, Escape closes it without sending. The key code is set to 0
// through the reference so that the text box does not act on the key as well.
void FrmMultiPlayer::MessageKeyDown(int& keyCode) {
    RunReported("frmMultiplayer", "txtMessage_KeyDown", [&] {
        if (keyCode == kKeyEnter) {
            // Taken before the box is emptied. The box is hidden and cleared before the text is
            // handed on, so the handler finds the line already closed.
            const std::string text = txtMessage.Text();
            txtMessage.SetVisible(false);
            txtMessage.SetText("");
            if (parseMessage_ && !text.empty()) parseMessage_(text);
            keyCode = 0;
        } else if (keyCode == kKeyEscape) {
            txtMessage.SetVisible(false);
            txtMessage.SetText("");
            keyCode = 0;
        }
    });
}

// Runs the command for a button. An index without a case does nothing.
void FrmMultiPlayer::CommandClick(int index) {
    RunReported(kForm, "panCommand_Click", [&] {
        switch (index) {
        case kConnect:
            ConnectCommand();
            break;
        case kSaveAndClose:
            // Written before the window goes. Closing with kClose skips this step, and FormLoad
            // clears the address book and reads the file again at the next opening.
            WriteMultiDataFile();
            Unload();
            break;
        case kAddAddress:
            AddAddressCommand();
            break;
        case kDeleteAddress:
            DeleteAddressCommand();
            break;
        case kQueryMaster:
            QueryMasterCommand();
            break;
        case kClose:
            Unload();
            break;
        case kSetMaster:
            SetMasterCommand();
            break;
        default:
            break;
        }
    });
}

// One button with four meanings, tested in this order: cancel an attempt under way, leave a
// connected server, copy the selected master entry into the address book, or connect to the
// selected address book row. Each of the first three returns, so a single press never disconnects
// and connects again.
void FrmMultiPlayer::ConnectCommand() {
    ConnectionState& net = NetState();
    net.ConnectRowIndex = lstServers.ListIndex();
    if (net.Connecting) {
        SetMousePointer(forms::vbDefault);
        timConnect.SetEnabled(false);
        ProcessDisconnection();
        // An attempt that never reached the connected state has no disconnection to run.
        if (net.mpClientState != kNotConnected) CloseServerConnection();
        net.Connecting = false;
        UpdateControls();
        return;
    }
    // Ensures that a connection attempt has a name to give the server, even if the player never
    // entered one.
    if (net.mpPlayerName.empty()) net.mpPlayerName = "Unnamed";
    if (Flags().Connected) {
        SetMousePointer(forms::vbDefault);
        ProcessDisconnection();
        // ProcessDisconnection's success is read from the Connected flag; if that is still set,
        // the controls stay as they are and the player is told.
        if (!Flags().Connected)
            UpdateControls();
        else
            ShowGameMessage("Error disconnecting from Server!");
        return;
    }
    if (masterListActive_ && HasSelection(lstMasterServer)) {
        CopyFromMasterList();
        return;
    }
    if (!HasSelection(lstServers)) return;
    AddressBookState& book = AddressBookData();
    const int row = lstServers.ListIndex();
    if (row >= book.AddressBookCount) return;
    ServerAddressEntry& entry = book.AddressBook[static_cast<std::size_t>(row)];
    SetMousePointer(forms::vbHourglass);
    // The watch is started before the connection call, so that it covers the attempt from its
    // beginning; the timer that drives it starts only if the call succeeds.
    StartConnectWatch(row);
    // `entry` is a reference, so the placeholder goes into the address book itself and not only
    // into the message. A name starting with a null character counts as empty, because the stored
    // field has a fixed width.
    if (entry.Name.empty() || entry.Name.front() == '\0') AssignFixed(entry.Name, "<unknown>", 64);
    AddMessage("Connecting to " + vb::Trim(entry.Name) + "...");
    book.SelectedAddressIndex = row;
    if (ConnectToServer(vb::Trim(ExtractNullString(entry.Address)))) {
        UpdateConnectControl();
        timConnect.SetEnabled(true);
    } else {
        ShowGameMessage("Error connecting to server!");
    }
}

// Adds the selected master server to the address book. It returns false when the row has no entry
// behind it or the server is already held; in the second case the existing row is selected, so the
// player can connect to it straight away.
bool FrmMultiPlayer::CopyFromMasterList() {
    const auto& list = NetState().MasterServerList;
    // Entry 0 of the master list is a blank filler, so row 0 on screen is entry 1. The "None
    // Returned!" row gives 1 against a list of size 1 and is turned away by the test below.
    const auto at = static_cast<std::size_t>(lstMasterServer.ListIndex()) + 1;
    if (at >= list.size()) return false;
    // A copy, so the values stay good even if the master list is refilled.
    const ServerInfo server = list[at];
    const std::string address = vb::Trim(ExtractNullString(server.Address));
    const std::string port = vb::Trim(ExtractNullString(server.Port));
    AddressBookState& book = AddressBookData();
    for (int i = 0; i < book.AddressBookCount; ++i) {
        const std::string& held = book.AddressBook[static_cast<std::size_t>(i)].Address;
        // A held address is a single text with host and port together, so the two parts are looked
        // for separately within it.
        if (held.find(address) != std::string::npos && held.find(port) != std::string::npos) {
            qvMessageBox("Server already in your address book!", kExclamation, "Add Server");
            if (i < lstServers.ListCount()) lstServers.SetListIndex(i);
            return false;
        }
    }
    AppendAddress(vb::Trim(ExtractNullString(server.ConnectAddress)),
                  vb::Trim(ExtractNullString(server.ServerName)));
    UpdateAddressList();
    // The refilled list has the new entry last. With that row selected and the master list no
    // longer active, the next press of Connect goes to this server.
    if (lstServers.ListCount() > 0) lstServers.SetListIndex(lstServers.ListCount() - 1);
    lstServers.SetFocus();
    SetMasterListActive(false);
    return true;
}

// A bare host gets the default port, so "gameserver" is stored as "gameserver:26000", while
// "gameserver:27000" is kept as typed. An empty answer adds nothing.
void FrmMultiPlayer::AddAddressCommand() {
    std::string address = qvInputBox("Enter the address and port of the server you wish "
                                     "to add to your addressbook (for example: "
                                     "192.168.0.10:26000, or gameserver:26000).",
                                     "Add Address", "", "");
    if (address.empty()) return;
    if (address.find(':') == std::string::npos) address += kDefaultServerPortText;
    AppendAddress(address);
    UpdateAddressList();
}

void FrmMultiPlayer::DeleteAddressCommand() {
    if (!HasSelection(lstServers)) return;
    const int row = lstServers.ListIndex();
    if (qvMessageBox(
            "Are you sure you want to delete the following entry: " + vb::Trim(lstServers.List(row)) + "?",
            kYesNoQuestion, "Delete Entry") == kYes) {
        // The entry leaves the book and the list under the same row number, which keeps the two in
        // step. The refill afterwards also renews the text of the remaining rows.
        RemoveAddress(row);
        lstServers.RemoveItem(row);
    }
    UpdateAddressList();
}

// Asks the master server for its list and waits here for the answer. DoMPEvents keeps the program
// running during the wait, so buttons can be pressed and the window closed before the loop ends;
// querying_ keeps a second query from starting inside the first.
void FrmMultiPlayer::QueryMasterCommand() {
    // One query at a time: a press from inside the wait does nothing.
    if (querying_ || MasterServerAddress().empty()) return;
    querying_ = true;
    // Clears the flag however the function is left, including the early returns in the wait and an
    // exception; otherwise no later query could start.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{querying_};
    ConnectionState& net = NetState();
    lstMasterServer.Clear();
    SetMousePointer(forms::vbHourglass);
    // FormUnload recognises a query by this state and then simply closes the connection, without
    // running a full disconnection.
    net.mpClientState = kMasterQuery;
    net.mpDisconnected = false;
    // Leaves only the blank entry 0, so a size above 1 is the sign that servers have arrived.
    net.MasterServerList.assign(1, ServerInfo{});
    QueryMasterServer();
    const double start = vb::MonotonicSeconds();
    while (net.MasterServerList.size() <= 1) {
        DoMPEvents();
        // Tested right after the events have run, since they may have closed the window or ended
        // the program; the controls must not be touched after that.
        if (Flags().QuitRequested || Flags().ShuttingDown || !forms::Form::Loaded()) return;
        if (vb::MonotonicSeconds() - start > kMasterWaitSeconds) break;
        // The size is tested again so that an answer received in this pass is not held up by the
        // sleep. The short sleep keeps the wait from using a whole processor.
        if (net.MasterServerList.size() <= 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!forms::Form::Loaded()) return;
    if (net.MasterServerList.size() > 1) {
        // Starts at entry 1 to leave the blank filler out of both the rows and the summary.
        const std::vector<ServerInfo> servers(net.MasterServerList.begin() + 1, net.MasterServerList.end());
        for (const ServerInfo& server : servers)
            lstMasterServer.AddItem(MasterListLine(server));
        lblMSInfo.SetCaption(MasterListSummary(servers));
        lstMasterServer.SetEnabled(true);
    } else {
        lstMasterServer.AddItem("None Returned!");
        // Keeps the notice from being picked as if it were a server. The list is enabled again by
        // a query that finds servers or by the next FormLoad.
        lstMasterServer.SetEnabled(false);
        lblMSInfo.SetCaption("");
    }
    // The query's connection ends here, and with it the query's state: closed from this side
    // it raises no disconnection that would return the state to idle.
    CloseServerConnection();
    SetMousePointer(forms::vbDefault);
    UpdateControls();
}

void FrmMultiPlayer::SetMasterCommand() {
    const std::string typed =
        qvInputBox("Enter the master server (format x.x.x.x)", "Set Master Server", "", "");
    // An empty answer keeps the present master server; the refresh below shows the address and
    // updates the query button.
    if (!typed.empty()) SetMasterServer(typed);
    UpdateControls();
}

// While ConnectWatchTick answers true the attempt is still being watched and the timer runs on. On
// false the watch is over, whatever the outcome: the timer stops, Connecting is cleared so the
// next press is not taken as a cancel, and the hourglass goes. The controls are refreshed here
// only after a login to a chosen row.
void FrmMultiPlayer::ConnectTimer() {
    if (ConnectWatchTick()) return;
    timConnect.SetEnabled(false);
    NetState().Connecting = false;
    SetMousePointer(forms::vbDefault);
    if (NetState().mpClientState == kLoggedIn && NetState().ConnectRowIndex >= 0) UpdateControls();
}

} // namespace vx::screens
