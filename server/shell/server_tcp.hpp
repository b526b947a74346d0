// The server's listening socket: the platform's TCP server control behind the shell's
// ServerControl, and the machine's addresses behind ServerAddresses. Every line a connection
// sends is queued for the message loop; accepted and ended connections show in the process log.
#pragma once

#include "server/shell/server_control.hpp"
#include "server/shell/server_settings.hpp"

#include "platform/tcp/tcp_server.hpp"

namespace vx::server {

class TcpServerControl : public ServerControl {
  public:
    TcpServerControl();
    bool Listening() override;
    void Listen(const std::string& address, int port) override;
    void StopListening() override;
    void CloseConnections() override;
    int BoundPort() override;

    tcp::TcpServer& Socket() { return server_; }

  private:
    tcp::TcpServer server_;
};

class PlatformServerAddresses : public ServerAddresses {
  public:
    std::string DefaultAddress() override;
    std::optional<std::vector<std::string>> LocalAddresses() override;
};

} // namespace vx::server
