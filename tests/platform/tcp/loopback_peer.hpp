// The far end of a loopback TCP connection for the control tests, on plain sockets so the
// test decides when it reads and writes. Never blocks after connecting.
#pragma once

#include "platform/winapi/message_queue.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vxtest {

class LoopbackPeer {
  public:
    // receiveBuffer > 0 shrinks the peer's receive buffer (a peer that stops reading fills
    // up sooner); sendBuffer likewise for its send buffer.
    LoopbackPeer(const std::string& address, int port, int receiveBuffer = 0, int sendBuffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // Sends what the system takes now; the number of bytes taken.
    std::size_t SendSome(std::string_view bytes);
    // Reads what has arrived; sets Ended() once the other side closed.
    std::string ReadAvailable();
    bool Ended() const { return ended_; }
    int LocalPort() const;
    void Close();

  private:
    int fd_ = -1;
    bool ended_ = false;
};

// Runs the toolkit's events until `done` holds, at most `passes` waits and 20 seconds.
template <class Done> bool PumpUntil(Done done, int passes = 4000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < passes && std::chrono::steady_clock::now() < deadline; ++i) {
        if (done()) return true;
        WaitMessageTimeout(5);
    }
    return done();
}

// Whether the machine has an IPv6 loopback to bind.
bool HasIpv6Loopback();

} // namespace vxtest
