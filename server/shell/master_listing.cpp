/*
 * Announces this server to the master server and withdraws it again, over a connection opened
 * afresh for each request. ConnectMasterServer checks the stored address and port, remembers the
 * mode and starts connecting; the client's event then reaches Connected, which sends the one
 * message, closes and shows the outcome. The timer tick repeats the listing through the service
 * slot. ConfigureMasterServer stores the address that connecting depends on, and the time of the
 * latest event decides MasterResponding.
 */
#include "server/shell/master_listing.hpp"

#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

#include <charconv>
#include <optional>

namespace vx::server {
namespace {

std::string MasterAddress() {
    return vb::Trim(ExtractNullString(Settings().MasterServerInfo.Address));
}

// The port text as a number from 1 to 65535; none for anything else.
std::optional<int> MasterPort() {
    const std::string text = vb::Trim(ExtractNullString(Settings().MasterServerInfo.Port));
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The whole text must be a number in range: "7000" gives 7000, while "7000a" stops before the
    // end, "70000" exceeds 65535 and an empty text has nothing to read.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

TcpMasterServerListing::TcpMasterServerListing() : lastContactMonotonic_(vb::MonotonicSeconds()) {
    client_.onConnected = [this](int status, const std::string& description) {
        Connected(status, description);
    };
}

bool TcpMasterServerListing::ConfigureMasterServer() {
    auto& master = Settings().MasterServerInfo;
    // Here NumUsers serves as a mark: -1 means the question was declined, so it is not asked
    // again.
    if (master.NumUsers == -1) return false;
    return AnswerOrShowError("modServer:ConfigureMasterServer", false, [&] {
        const std::string answer = qvInputBox("Master Server Address",
                                              "If you wish to set up a master server connection please "
                                              "enter the address (format x.x.x.x:port) below:",
                                              kDefaultMasterHost);
        if (answer.empty()) {
            master.NumUsers = -1;
            return false;
        }
        // Splits at the first colon: "host:7000" stores "host" and "7000". The port is not checked
        // here; MasterPort judges it at each connection attempt. Without a colon the default port
        // is stored.
        if (const auto colon = answer.find(':'); colon != std::string::npos) {
            AssignFixed(master.Address, answer.substr(0, colon), 128);
            AssignFixed(master.Port, answer.substr(colon + 1), 5);
        } else {
            AssignFixed(master.Address, vb::Trim(answer), 128);
            AssignFixed(master.Port, kDefaultMasterPort, 5);
        }
        return WriteServerDataFile();
    });
}

void TcpMasterServerListing::ConnectMasterServer(int mode) {
    if (Settings().MasterServerInfo.Address.front() == '\0' || MasterAddress().empty()) return;
    // Kept for Connected, which runs on the client's event and must know whether to list or to
    // remove.
    mode_ = mode;
    const std::optional<int> port = MasterPort();
    if (!port) {
        ShowStatus(kMasterNotAvailableText);
        return;
    }
    try {
        // Any earlier connection is dropped before the new remote end is set; local port 0 lets
        // the system pick one.
        client_.SetConnected(false);
        client_.SetNetworkEnabled(true);
        client_.SetRemoteHost(MasterAddress());
        client_.SetRemotePort(*port);
        client_.SetLocalPort(0);
        client_.SetConnected(true);
    } catch (const std::exception&) {
        ShowStatus(kMasterNotAvailableText);
    }
}

bool TcpMasterServerListing::MasterResponding() {
    return vb::MonotonicSeconds() - lastContactMonotonic_ <= kMasterSilenceSeconds;
}

void TcpMasterServerListing::Connected(int status, const std::string& description) {
    lastContact_ = vb::Timer();
    lastContactMonotonic_ = vb::MonotonicSeconds();
    try {
        std::string text;
        if (status == 0 && client_.Connected()) {
            // Only mode 0 lists; every other value, such as the -1 from DeactivateServer, removes.
            const MessageCode code = mode_ == 0 ? MessageCode::ListAtMaster : MessageCode::RemoveFromMaster;
            client_.SetDataToSend(
                WireBytes(code, {MessageField::Raw(ServerInfoWireImage(PublicServerInfo()))}));
            text = kMasterActiveText;
        } else {
            text = "Master Server NOT FOUND (" + description + ")";
        }
        // Closes once the bytes went out; the master server answers nothing.
        client_.SetConnected(false);
        ShowStatus(text + "\r\n" + MasterAddress());
    } catch (const std::exception& error) {
        client_.SetConnected(false);
        ShowError(ServerErrorText(AsRuntimeError(error), "frmMain:ipMasterServer_Connect"));
    }
}

void TcpMasterServerListing::ShowStatus(const std::string& text) {
    // Kept even while the main window is not loaded, so StatusText still has the latest outcome.
    status_ = text;
    if (MainWindowLoaded()) MainWindow().txtMasterServer.SetText(text);
}

void MasterServerTimerTick() {
    if (MainWindowLoaded() && MainWindow().timMasterServer.Interval() != kMasterListingIntervalMs)
        MainWindow().timMasterServer.SetInterval(kMasterListingIntervalMs);
    Service<MasterServerListing>().ConnectMasterServer(0);
}

} // namespace vx::server
