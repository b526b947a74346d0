// The server's listening socket: the platform's TCP server control behind the shell's
// ServerControl, and the machine's addresses behind ServerAddresses. Each accepted connection
// gets the end mark "|||" as 16-bit units, found only at even offsets, and the limits; its
// events go to the installed ServerTransport.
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
    void SetLimits(const tcp::ServerLimits& limits) override;
    bool Connected(int id) override;
    bool Send(int id, const std::vector<std::uint8_t>& bytes) override;
    void Close(int id) override;
    std::string RemoteAddress(int id) override;
    void PauseReading(int id, bool paused) override;
    void UpdateCaption() override;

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
