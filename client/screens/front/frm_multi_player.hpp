// frmMultiPlayer: the server browser and connection screen. The player keeps an address book,
// asks the master server for its list, pings a server, connects and disconnects, reads the
// connection's messages, the connected server's facts and users, and chats once connected.
// The window only starts things: the connection, the log-in and the lists' lines are the
// multiplayer client's, which reaches the window through MultiplayerWindowLink.
#pragma once

#include "client/foundation/multiplayer_window_link.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx::screens {

class FrmMultiPlayer : public forms::Form, public MultiplayerWindowLink {
  public:
    // `parseMessage` is the main window's chat parser (frmMain.modParseMessage).
    explicit FrmMultiPlayer(std::function<void(const std::string&)> parseMessage = {});

    // Commands of panCommand.
    static constexpr int kConnect = 0;
    static constexpr int kSaveAndClose = 1;
    static constexpr int kAddAddress = 2;
    static constexpr int kDeleteAddress = 3;
    static constexpr int kQueryMaster = 4;
    static constexpr int kClose = 5;
    static constexpr int kSetMaster = 7;
    // The longest the master server's answer is waited for, in seconds.
    static constexpr double kMasterWaitSeconds = 10;

    forms::RTVListText lstMasterServer{*this, "lstMasterServer"};
    forms::RTVListText lstServers{*this, "lstServers"};
    forms::RTVListText lstServerInfo{*this, "lstServerInfo"};
    forms::RTVListText lstPlayers{*this, "lstPlayers"};
    forms::RTVListText lstMessages{*this, "lstMessages"};
    forms::TextBox txtMessage{*this, "txtMessage"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};
    forms::Timer timConnect{*this, "timConnect"};
    forms::Label lblPlayerName{*this, "lblPlayerName"};
    forms::Label lblPing{*this, "lblPing"};
    forms::Label lblMasterServer{*this, "lblMasterServer"};
    forms::Label lblNumPlayers{*this, "lblNumPlayers"};
    forms::Label lblMSInfo{*this, "lblMSInfo"};

    void UpdateConnectControl();
    // modUpdatePlayerName: asks for the name (always with `change`, else when there is none)
    // and for the password (with `change`, or while there is none), then shows the name.
    bool modUpdatePlayerName(bool change = false);
    // Button 0's mouse-away picture number as the state stands (for the table of roles).
    int ConnectPicture(bool mouseOver) const;
    // The master list holds the focus (the copy role of button 0 needs it).
    bool MasterListActive() const { return masterListActive_; }

    // MultiplayerWindowLink.
    forms::Form* Window() override { return this; }
    bool Loaded() override;
    void AddMessage(const std::string& text) override;
    void UpdateControls() override;
    void UpdateAddressList() override;
    void ShowServerFacts(const std::vector<std::string>& lines) override;
    void ShowUserCount(int users) override;
    void ShowConnectedUsers(const std::vector<std::string>& lines) override;
    bool ShowPing(std::int32_t milliseconds, int row) override;
    bool ShowPingUnavailable(const std::string& why) override;

  private:
    void FormLoad();
    void FormUnload();
    void CommandClick(int index);
    void SetPanelPicture(int index, bool mouseOver);
    void ConnectCommand();
    bool CopyFromMasterList();
    void AddAddressCommand();
    void DeleteAddressCommand();
    void QueryMasterCommand();
    void SetMasterCommand();
    void ConnectTimer();
    void MessageKeyDown(int& keyCode);
    void SetMasterListActive(bool active);
    void PingSelectedRow();

    std::function<void(const std::string&)> parseMessage_;
    bool masterListActive_ = false;
    bool querying_ = false;
};

} // namespace vx::screens
