// Inside the platform library only: what the TCP controls share.
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>

#include <string>

namespace tcp {

// Makes sure the application object exists before a control's toolkit objects do.
struct ApplicationGuard {
    ApplicationGuard();
};

// An address as text; an IPv4 peer of a dual-stack socket shows as plain IPv4.
std::string AddressText(const QHostAddress& address);
// The socket error numbers that programs and logs know for the toolkit's errors.
int SocketErrorCode(QAbstractSocket::SocketError error);
// The machine's first address that is up and not a loopback (IPv4 first), else 127.0.0.1.
std::string DefaultLocalAddress();

} // namespace tcp
