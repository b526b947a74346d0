#include "server/shell/server_tcp.hpp"

#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"

namespace vx::server {

TcpServerControl::TcpServerControl() {
    server_.onConnected = [this](int id, int, const std::string&) {
        AddProcess("Connection " + std::to_string(id) + " accepted from " + server_.RemoteHost(id));
    };
    server_.onDataIn = [](int id, const tcp::Bytes& line) {
        RunState().queue.push_back(QueuedMessage{id, std::string(line.begin(), line.end())});
    };
    server_.onDisconnected = [](int id, int status, const std::string& description) {
        std::string text = "Connection " + std::to_string(id) + " closed";
        if (status != tcp::StatusOk) text += ": " + description;
        AddProcess(text);
    };
    server_.onDataInError = [](int id, int, const std::string& description) {
        ReportServerError("Connection " + std::to_string(id) + ": " + description);
    };
}

bool TcpServerControl::Listening() {
    return server_.Listening();
}

void TcpServerControl::Listen(const std::string& address, int port) {
    server_.SetNetworkEnabled(true);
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
    return server_.Listening() ? server_.LocalPort() : -1;
}

std::string PlatformServerAddresses::DefaultAddress() {
    return tcp::DefaultLocalAddress();
}

std::optional<std::vector<std::string>> PlatformServerAddresses::LocalAddresses() {
    std::vector<std::string> addresses = tcp::LocalAddresses();
    if (addresses.empty()) return std::nullopt;
    return addresses;
}

} // namespace vx::server
