// The main window's connection events: the TCP control's connect, data, disconnect and error
// events, and the echo reply that times the ping. They reach the multiplayer client through
// its hooks and its connection; without a client each says so instead of pretending to have
// done its part.
#pragma once

#include "platform/forms/controls.hpp"
#include "platform/tcp/icmp_echo.hpp"
#include "platform/tcp/tcp_client.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vx::screens {

inline constexpr int kStateConnecting = 1, kStateLoggedIn = 5, kStateMasterQuery = 7;

class MainWindowNetwork {
  public:
    // `pingLabel`: the main window's lblPing, used while the multiplayer window is not loaded.
    // The events of `ipMain` and `icmpPing` come to the handlers below while this lives.
    MainWindowNetwork(forms::Label& pingLabel, tcp::TcpClient& ipMain, tcp::IcmpEcho& icmpPing);
    ~MainWindowNetwork();
    MainWindowNetwork(const MainWindowNetwork&) = delete;
    MainWindowNetwork& operator=(const MainWindowNetwork&) = delete;

    void ipMain_Connected(int statusCode, const std::string& description);
    // `bytes`: the chunk as the control received it (UTF-16LE, low byte first).
    void ipMain_DataIn(std::span<const std::uint8_t> bytes, bool endOfLine);
    void ipMain_Disconnected(int statusCode, const std::string& description);
    void ipMain_Error(int errorCode, const std::string& description);
    void ICMPPing_Reply();

  private:
    forms::Label& lblPing_;
    tcp::TcpClient& ipMain_;
    tcp::IcmpEcho& icmpPing_;
    // The last byte of a chunk of odd length: the first half of the next chunk's first character.
    std::optional<std::uint8_t> carried_;
};

} // namespace vx::screens
