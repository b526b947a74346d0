// The connection to a game server as the client owns it: the TCP socket and the echo control
// that times the ping, with their events (connected, data, closed, error, the echo's reply).
// The bytes go one way: the socket, the chunk decoding into the receive ring, then the queue
// pass hands each message to its handler. One connection lives while the program runs (the
// wiring makes it); a test makes its own, which answers while it lives.
#pragma once

#include "platform/tcp/icmp_echo.hpp"
#include "platform/tcp/tcp_client.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vx {

class ClientConnection {
  public:
    ClientConnection();
    // With the echo's socket calls given (a test's).
    explicit ClientConnection(tcp::EchoSocketCalls echoCalls);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    tcp::TcpClient& Socket() { return socket_; }
    tcp::IcmpEcho& Echo() { return echo_; }

    void Connected(int statusCode, const std::string& description);
    // `bytes`: the chunk as the socket received it (UTF-16LE, low byte first).
    void DataIn(std::span<const std::uint8_t> bytes, bool endOfLine);
    void Disconnected(int statusCode, const std::string& description);
    void Error(int errorCode, const std::string& description);
    // The echo's reply: the ping timed from when the echo was sent, warned of when it degraded,
    // and shown in the multiplayer window or else the main window.
    void EchoReply();

  private:
    void Attach();
    tcp::TcpClient socket_;
    tcp::IcmpEcho echo_;
    // The last byte of a chunk of odd length: the first half of the next chunk's first character.
    std::optional<std::uint8_t> carried_;
    ClientConnection* previous_ = nullptr;
};

// The socket and the echo of the connection that lives; null when none does.
tcp::TcpClient* ClientControl();
tcp::IcmpEcho* EchoControl();

} // namespace vx
