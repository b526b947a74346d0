#include "platform/tcp/tcp_client.hpp"

#include "platform/tcp/tcp_common.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace tcp {

struct TcpClient::Impl {
    explicit Impl(TcpClient& o) : owner(o) {}
    ~Impl() {
        timeout.stop();
        if (socket) {
            QObject::disconnect(socket, nullptr, &context, nullptr);
            socket->abort();
            delete socket;
        }
    }

    TcpClient& owner;
    ApplicationGuard app;
    QObject context;
    QTcpSocket* socket = nullptr; // owned; handed to the toolkit to finish closing
    QTimer timeout;
    bool network = false;
    std::string host;
    int port = 0;
    int localPort = 0;
    int timeoutMs = 30000;

    template <class F> void Later(F&& call) { PostToLoop(context, std::forward<F>(call)); }

    void Tell(int status, const std::string& description) {
        if (owner.onConnected) owner.onConnected(status, description);
    }

    // Leaves the current socket to close on its own (after its unsent bytes) or at once.
    void Drop(bool handOverUnsent) {
        timeout.stop();
        if (!socket) return;
        QTcpSocket* old = socket;
        socket = nullptr;
        QObject::disconnect(old, nullptr, &context, nullptr);
        CloseAndRelease(old, handOverUnsent);
    }

    void Failed(QTcpSocket* from, int status, const std::string& description) {
        if (from != socket) return;
        Drop(false);
        Tell(status, description);
    }

    void Start() {
        Drop(false);
        if (!network || host.empty() || port <= 0 || port > 65535) {
            const std::string why = !network ? "the network is off" : host.empty() ? "no remote host" : "no such port";
            Later([this, why] { Tell(StatusTimedOut, "Cannot connect: " + why); });
            return;
        }
        auto* s = new QTcpSocket;
        socket = s;
        QObject::connect(s, &QTcpSocket::connected, &context, [this, s] {
            if (s != socket) return;
            timeout.stop();
            Tell(StatusOk, "Connected");
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, &context, [this, s](QAbstractSocket::SocketError error) {
            if (s != socket) return;
            // After a connection, a peer's close only ends it; before, every error is the outcome.
            if (s->state() == QAbstractSocket::ConnectedState) return;
            Failed(s, SocketErrorCode(error), s->errorString().toStdString());
        });
        QObject::connect(&timeout, &QTimer::timeout, s, [this, s] {
            Failed(s, StatusTimedOut, "Connection attempt timed out");
        });
        if (localPort > 0) s->bind(QHostAddress::Any, static_cast<quint16>(localPort));
        timeout.setSingleShot(true);
        timeout.start(timeoutMs);
        s->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    }
};

TcpClient::TcpClient() : impl_(std::make_unique<Impl>(*this)) {}

TcpClient::~TcpClient() = default;

void TcpClient::SetNetworkEnabled(bool on) {
    impl_->network = on;
}

bool TcpClient::NetworkEnabled() const {
    return impl_->network;
}

void TcpClient::SetRemoteHost(const std::string& host) {
    impl_->host = host;
}

void TcpClient::SetRemotePort(int port) {
    impl_->port = port;
}

void TcpClient::SetLocalPort(int port) {
    impl_->localPort = port;
}

std::string TcpClient::RemoteHost() const {
    if (Connected()) return AddressText(impl_->socket->peerAddress());
    return impl_->host;
}

int TcpClient::RemotePort() const {
    if (Connected()) return impl_->socket->peerPort();
    return impl_->port;
}

void TcpClient::SetConnected(bool on) {
    if (on)
        impl_->Start();
    else
        impl_->Drop(true);
}

bool TcpClient::Connected() const {
    return impl_->socket && impl_->socket->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::SetDataToSend(const Bytes& bytes) {
    if (!Connected()) vb::Raise(ErrNoSuchConnection, "Not connected");
    impl_->socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void TcpClient::SetConnectTimeoutMs(int milliseconds) {
    impl_->timeoutMs = std::max(1, milliseconds);
}

} // namespace tcp
