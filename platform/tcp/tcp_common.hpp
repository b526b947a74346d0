// Inside the platform library only: what the TCP controls share.
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class QTcpSocket;

namespace tcp {

// Makes sure the application object exists before a control's toolkit objects do.
struct ApplicationGuard {
    ApplicationGuard();
};

// An address as text; an IPv4 peer of a dual-stack socket shows as plain IPv4.
std::string AddressText(const QHostAddress& address);
// The socket error numbers that programs and logs know for the toolkit's errors.
int SocketErrorCode(QAbstractSocket::SocketError error);
// Runs `call` from the event loop, unless `context` is gone by then.
template <class F> void PostToLoop(QObject& context, F&& call) {
    QMetaObject::invokeMethod(&context, std::forward<F>(call), Qt::QueuedConnection);
}

// Where `mark` first occurs in `data` at an offset that is a multiple of `step` (1: any offset),
// offsets counted from `data`; npos when it does not. A 16-bit text's mark found at an odd
// offset straddles two of its units and is no mark.
std::size_t FindMark(const std::uint8_t* data, std::size_t size, const std::uint8_t* mark,
                     std::size_t markSize, std::size_t step);
// The largest multiple of `step` not above `n`: bytes that can be handed on or dropped without
// moving later offsets off their step.
inline std::size_t RoundDown(std::size_t n, std::size_t step) {
    return n - n % step;
}

// Lets go of a socket whose signals the caller no longer follows: it is closed after its
// unsent bytes went out (a peer that never reads has a grace period) or at once, and
// deleted from the event loop.
void CloseAndRelease(QTcpSocket* socket, bool handOverUnsent);

} // namespace tcp
