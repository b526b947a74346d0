/*
 * Holds the helpers the TCP controls share for searching bytes, wording addresses, numbering
 * errors and closing sockets. They keep no state between calls. FindMark returns an offset for the
 * caller to cut at, while CloseAndRelease takes over a socket and sees to its deletion. The two
 * address listings both word their results through AddressText.
 */
#include "platform/tcp/tcp_common.hpp"
#include "platform/tcp/tcp_server.hpp"

#include "platform/winapi/qt_windows.hpp"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace tcp {
namespace {

constexpr int CloseGraceMs = 10000;

} // namespace

std::size_t FindMark(const std::uint8_t* data, std::size_t size, const std::uint8_t* mark,
                     std::size_t markSize, std::size_t step) {
    // An empty mark is never found, so callers treat "no mark" as a case of their own.
    if (markSize == 0 || markSize > size) return std::string::npos;
    for (std::size_t at = 0; at + markSize <= size; at += step)
        if (std::equal(mark, mark + markSize, data + at)) return at;
    return std::string::npos;
}

ApplicationGuard::ApplicationGuard() {
    winapi::EnsureGuiApplication();
}

std::string AddressText(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return (isIpv4 ? QHostAddress(ipv4) : address).toString().toStdString();
}

int SocketErrorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    // The toolkit's unknown error is -1 and so becomes 19999.
    default:
        // Errors without a socket number of their own keep the toolkit's number, kept apart.
        return 20000 + static_cast<int>(error);
    }
}

void CloseAndRelease(QTcpSocket* socket, bool handOverUnsent) {
    // Connected before closing starts, because abort and sometimes disconnectFromHost reach the
    // unconnected state inside the call.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (handOverUnsent && socket->state() == QAbstractSocket::ConnectedState) {
        socket->disconnectFromHost();
        // The socket is the timer's context, so the abort is dropped if the socket is deleted
        // within the grace period.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            QTimer::singleShot(CloseGraceMs, socket, [socket] { socket->abort(); });
    } else {
        socket->abort();
    }
    // A socket that never connected gives no disconnected signal, so it is released here. A second
    // deleteLater does no harm.
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

// The first IPv4 address in interface order wins; the first IPv6 one serves only when no interface
// has IPv4, and loopback is the last resort.
std::string DefaultLocalAddress() {
    QHostAddress ipv6;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.isLoopback() || address.isLinkLocal()) continue;
            if (address.protocol() == QAbstractSocket::IPv4Protocol) return AddressText(address);
            if (ipv6.isNull() && address.protocol() == QAbstractSocket::IPv6Protocol) ipv6 = address;
        }
    }
    return ipv6.isNull() ? "127.0.0.1" : AddressText(ipv6);
}

// Unlike DefaultLocalAddress, this keeps loopback addresses and interfaces that are up but not
// running.
std::vector<std::string> LocalAddresses() {
    std::vector<std::string> addresses;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        if (!(face.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries())
            if (!entry.ip().isLinkLocal()) addresses.push_back(AddressText(entry.ip()));
    }
    return addresses;
}

} // namespace tcp
