/*
 * Opens a TCP connection to a given address and port and lets the caller send and read in small
 * steps. The constructor connects while the socket still blocks and then makes it non-blocking, so
 * the later calls return with whatever the system can do now. A failed set-up leaves the
 * descriptor at -1, and the sending, reading and port calls check for that. A separate probe tells
 * callers whether IPv6 loopback can be used at all.
 */
#include "tests/platform/tcp/loopback_peer.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace vxtest {
namespace {

bool MakeAddress(const std::string& address, int port, sockaddr_storage& out, socklen_t& length) {
    std::memset(&out, 0, sizeof out);
    if (address.find(':') != std::string::npos) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&out);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *a;
        return inet_pton(AF_INET6, address.c_str(), &a->sin6_addr) == 1;
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *a;
    return inet_pton(AF_INET, address.c_str(), &a->sin_addr) == 1;
}

} // namespace

LoopbackPeer::LoopbackPeer(const std::string& address, int port, int receiveBuffer, int sendBuffer) {
    sockaddr_storage where{};
    socklen_t length = 0;
    if (!MakeAddress(address, port, where, length)) return;
    const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Buffer sizes go in before the connect because TCP settles its window scaling during the
    // handshake.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (sendBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    // A loopback connect completes in the listener's backlog, without its program.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&where), length) != 0) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd;
}

LoopbackPeer::~LoopbackPeer() {
    Close();
}

std::size_t LoopbackPeer::SendSome(std::string_view bytes) {
    if (fd_ < 0 || bytes.empty()) return 0;
    // MSG_NOSIGNAL makes a send to a closed connection return an error, which becomes 0 here,
    // where SIGPIPE would otherwise end the test program.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

std::string LoopbackPeer::ReadAvailable() {
    std::string got;
    char buffer[65536];
    while (fd_ >= 0 && !ended_) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ended_ = true;
        } else {
            // Nothing more to read now, or a signal cut in: the caller polls again, and ended_
            // stays false.
            break;
        }
    }
    return got;
}

int LoopbackPeer::LocalPort() const {
    sockaddr_storage where{};
    socklen_t length = sizeof where;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&where), &length) != 0) return -1;
    if (where.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&where)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&where)->sin_port);
}

void LoopbackPeer::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool HasIpv6Loopback() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    // The port is left at zero, so the system picks a free one and a port in use cannot make the
    // probe fail.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace vxtest
