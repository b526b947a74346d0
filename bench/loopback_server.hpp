// A benchmark's own server on a free loopback port, on a thread of its own: the port listens from
// the start, and the derived server's Run takes the connections. A derived server calls Start at
// the end of its constructor and Stop first in its destructor, so its thread never outlives it.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace vxbench {

class LoopbackServer {
  public:
    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), size) == 0 && ::listen(listen_, 4) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
    }
    virtual ~LoopbackServer() {
        Stop();
        ::close(listen_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // 0 when the port could not be had.
    int Port() const { return port_; }

  protected:
    void Start() {
        if (port_ != 0) thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
    }
    // The next connection, or -1 once stopped.
    int Accept() { return ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC); }
    bool Stopping() const { return stop_; }
    virtual void Run() = 0;

  private:
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace vxbench
