/*
 * Connects the TCP server component to the server's transport and gives the rest of the server a
 * small interface to it. Events come in through the handlers set in the constructor and go to
 * ServerTransport, each inside Guarded, so an exception there is reported and does not reach the
 * component. Calls go the other way by connection id. Since a connection can end between two
 * calls, most methods that take an id treat the component's RuntimeError as "no longer connected"
 * and do not pass it on.
 */
#include "server/shell/server_tcp.hpp"

#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"

#include "client/protocol/message_framing.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::server {
namespace {

// An event must not end the program: what a handler raises is reported and the loop goes on.
template <class Step> void Guarded(const char* place, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), place));
    }
}

} // namespace

TcpServerControl::TcpServerControl() {
    server_.onConnected = [this](int id, int, const std::string&) {
        // The end mark and its offset rule are set for each connection before Accepted hears of
        // it, so the message framing is in place when the transport first uses the id.
        server_.SetEndMark(id, EndMarkBytes());
        server_.SetMarkOnEvenOffsets(id, true);
        Guarded("frmServer:ipConnectDaemon_Connected", [&] { Service<ServerTransport>().Accepted(id); });
    };
    server_.onDataIn = [](int id, const tcp::Bytes& line) {
        Guarded("frmServer:ipConnectDaemon_DataIn", [&] { Service<ServerTransport>().Received(id, line); });
    };
    server_.onDisconnected = [](int id, int status, const std::string& description) {
        Guarded("frmServer:ipConnectDaemon_Disconnected",
                [&] { Service<ServerTransport>().Ended(id, status, description); });
    };
    server_.onDataInError = [](int id, int status, const std::string& description) {
        // Reports under the same place name as onDataIn, so a log line with it can come from
        // either handler.
        Guarded("frmServer:ipConnectDaemon_DataIn",
                [&] { Service<ServerTransport>().ReceiveFailed(id, status, description); });
    };
    server_.onError = [](int code, const std::string& description) {
        Guarded("frmServer:ipConnectDaemon_Error",
                [&] { Service<ServerTransport>().ControlError(code, description); });
    };
}

bool TcpServerControl::Listening() {
    return server_.Listening();
}

void TcpServerControl::Listen(const std::string& address, int port) {
    server_.SetNetworkEnabled(true);
    // Address and port are set before listening is switched on, since that last step opens the
    // port with the values it finds.
    server_.SetLocalAddress(address);
    server_.SetLocalPort(port);
    server_.SetListening(true);
}

void TcpServerControl::StopListening() {
    server_.SetListening(false);
}

void TcpServerControl::CloseConnections() {
    for (int id : server_.ConnectionIds())
        server_.SetConnected(id, false);
}

int TcpServerControl::BoundPort() {
    // -1 stands for "not listening", so a configured port is not taken for an open one.
    return server_.Listening() ? server_.LocalPort() : -1;
}

void TcpServerControl::SetLimits(const tcp::ServerLimits& limits) {
    server_.SetLimits(limits);
}

bool TcpServerControl::Connected(int id) {
    try {
        return server_.Connected(id);
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

bool TcpServerControl::Send(int id, const std::vector<std::uint8_t>& bytes) {
    try {
        if (!server_.Connected(id)) return false;
        // True means only that the component accepted the bytes, not that the client received
        // them.
        server_.SetDataToSend(id, bytes);
        return true;
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

void TcpServerControl::Close(int id) {
    try {
        server_.SetConnected(id, false);
    } catch (const vb::RuntimeError&) {
        // Already gone: its end was or will be told.
    }
}

std::string TcpServerControl::RemoteAddress(int id) {
    try {
        return server_.RemoteHost(id) + ":" + std::to_string(server_.RemotePort(id));
    } catch (const vb::RuntimeError&) {
        return "";
    }
}

void TcpServerControl::PauseReading(int id, bool paused) {
    try {
        server_.SetPaused(id, paused);
    } catch (const vb::RuntimeError&) {
        // A connection that has gone reads nothing anyway.
    }
}

std::string PlatformServerAddresses::DefaultAddress() {
    return tcp::DefaultLocalAddress();
}

std::optional<std::vector<std::string>> PlatformServerAddresses::LocalAddresses() {
    std::vector<std::string> addresses = tcp::LocalAddresses();
    // An empty list becomes "none", the interface's one answer for addresses that cannot be had.
    if (addresses.empty()) return std::nullopt;
    return addresses;
}

void TcpServerControl::UpdateCaption() {
    // The server can run without a main window, and then there is no caption to update.
    if (MainWindowLoaded()) MainWindow().modUpdateCaption();
}

} // namespace vx::server
