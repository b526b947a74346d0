// The socket calls of an echo control that sends nothing off the machine: each socket is one
// end of a local pair (the far end kept, and closed with this object), and each request goes to
// a callback with its host's address instead of the network.
#pragma once

#include "platform/tcp/icmp_echo.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace vxtest {

class LocalEchoSocket {
  public:
    using Sent = std::function<void(std::uint32_t ipv4, std::span<const std::uint8_t> message)>;
    explicit LocalEchoSocket(Sent onSend) : onSend_(std::move(onSend)) {}
    ~LocalEchoSocket() {
        for (int end : farEnds_)
            ::close(end);
    }
    LocalEchoSocket(const LocalEchoSocket&) = delete;
    LocalEchoSocket& operator=(const LocalEchoSocket&) = delete;

    tcp::EchoSocketCalls Calls() {
        return {[this] {
                    int pair[2];
                    if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, pair) != 0) return -errno;
                    farEnds_.push_back(pair[1]);
                    return pair[0];
                },
                [this](int, std::uint32_t ipv4, std::span<const std::uint8_t> message) {
                    onSend_(ipv4, message);
                    return 0;
                }};
    }

  private:
    Sent onSend_;
    std::vector<int> farEnds_;
};

} // namespace vxtest
