#include "platform/tcp/tcp_client.hpp"

#include "platform/tcp/tcp_common.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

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
    int drops = 0; // sockets let go so far
    std::string host;
    int port = 0;
    int localPort = 0;
    int timeoutMs = 30000;
    Bytes endOfLine;
    std::size_t markStep = 1; // 2: the mark counts only at even offsets
    std::size_t maxLine = 1u << 20;
    Bytes received; // the start of a line whose mark has not come yet
    bool wasConnected = false;
    int lastError = StatusOk;
    std::string lastErrorText;

    template <class F> void Later(F&& call) { PostToLoop(context, std::forward<F>(call)); }
    void Deliver(const Bytes& chunk, bool endOfLineReached);
    // Takes what arrived and hands it on by lines.
    void Read(QTcpSocket* from);
    // The peer closed the connection or it broke.
    void Ended(QTcpSocket* from);

    void Tell(int status, const std::string& description) {
        if (owner.onConnected) owner.onConnected(status, description);
    }

    // Leaves the current socket to close on its own (after its unsent bytes) or at once.
    void Drop(bool handOverUnsent) {
        ++drops;
        timeout.stop();
        received.clear();
        wasConnected = false;
        lastError = StatusOk;
        lastErrorText.clear();
        if (!socket) return;
        QTcpSocket* old = socket;
        socket = nullptr;
        QObject::disconnect(old, nullptr, &context, nullptr);
        CloseAndRelease(old, handOverUnsent);
    }

    void Failed(QTcpSocket* from, int status, const std::string& description) {
        if (from != socket) return;
        Drop(false);
        TellLater([this, status, description] { Tell(status, description); });
    }

    // An outcome told from the dropped socket's own signal goes out once the toolkit has left
    // it: a handler that turns the event loop would otherwise free the socket under it. A
    // connection closed or begun meanwhile drops the old outcome.
    template <class F> void TellLater(F&& tell) {
        Later([this, drop = drops, tell = std::forward<F>(tell)] {
            if (drop == drops) tell();
        });
    }

    void Start() {
        Drop(false);
        if (!network || host.empty() || port <= 0 || port > 65535) {
            const std::string why = !network       ? "the network is off"
                                    : host.empty() ? "no remote host"
                                                   : "no such port";
            Later([this, why] { Tell(StatusTimedOut, "Cannot connect: " + why); });
            return;
        }
        auto* s = new QTcpSocket;
        socket = s;
        QObject::connect(s, &QTcpSocket::connected, &context, [this, s] {
            if (s != socket) return;
            timeout.stop();
            // A player's moves and lines are small and go out one by one, as the server's do.
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            wasConnected = true;
            Tell(StatusOk, "Connected");
        });
        QObject::connect(
            s, &QTcpSocket::errorOccurred, &context, [this, s](QAbstractSocket::SocketError error) {
                if (s != socket) return;
                // After a connection an error ends it: the disconnected signal tells of it. Before,
                // every error is the outcome of the attempt.
                if (wasConnected) {
                    if (error == QAbstractSocket::RemoteHostClosedError) return;
                    lastError = SocketErrorCode(error);
                    lastErrorText = s->errorString().toStdString();
                    // An error that leaves the connection up is the control's error event.
                    Later([this, s, code = lastError, text = lastErrorText] {
                        if (s == socket && s->state() == QAbstractSocket::ConnectedState && owner.onError)
                            owner.onError(code, text);
                    });
                    return;
                }
                Failed(s, SocketErrorCode(error), s->errorString().toStdString());
            });
        QObject::connect(s, &QTcpSocket::readyRead, &context, [this, s] { Read(s); });
        QObject::connect(s, &QTcpSocket::disconnected, &context, [this, s] { Ended(s); });
        QObject::connect(&timeout, &QTimer::timeout, s,
                         [this, s] { Failed(s, StatusTimedOut, "Connection attempt timed out"); });
        if (localPort > 0) s->bind(QHostAddress::Any, static_cast<quint16>(localPort));
        timeout.setSingleShot(true);
        timeout.start(timeoutMs);
        s->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    }
};

void TcpClient::Impl::Deliver(const Bytes& chunk, bool endOfLineReached) {
    if (owner.onDataIn) owner.onDataIn(chunk, endOfLineReached);
}

void TcpClient::Impl::Read(QTcpSocket* from) {
    if (from != socket) return;
    const QByteArray got = from->readAll();
    if (got.isEmpty()) return;
    if (endOfLine.empty()) {
        Deliver(Bytes(got.begin(), got.end()), true);
        return;
    }
    received.insert(received.end(), got.begin(), got.end());
    // A handler may close or replace the connection; then the rest is not delivered.
    while (from == socket) {
        const std::size_t at =
            FindMark(received.data(), received.size(), endOfLine.data(), endOfLine.size(), markStep);
        if (at != std::string::npos) {
            const auto mark = received.begin() + static_cast<std::ptrdiff_t>(at);
            Bytes line(received.begin(), mark);
            received.erase(received.begin(), mark + static_cast<std::ptrdiff_t>(endOfLine.size()));
            Deliver(line, true);
            continue;
        }
        if (received.size() <= maxLine) return;
        // A line too long to keep goes out in pieces; the bytes that may begin the mark stay,
        // and a piece keeps the step so later offsets stay on it.
        const auto keep =
            static_cast<std::ptrdiff_t>(RoundDown(received.size() - (endOfLine.size() - 1), markStep));
        if (keep == 0) return;
        Bytes part(received.begin(), received.begin() + keep);
        received.erase(received.begin(), received.begin() + keep);
        Deliver(part, false);
    }
}

void TcpClient::Impl::Ended(QTcpSocket* from) {
    if (from != socket || !wasConnected) return;
    Read(from);
    if (from != socket) return;
    const int status = lastError;
    const std::string text =
        status == StatusOk ? std::string("Connection closed by the remote host") : lastErrorText;
    Drop(false);
    TellLater([this, status, text] {
        if (owner.onDisconnected) owner.onDisconnected(status, text);
    });
}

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

void TcpClient::SetEndOfLine(const Bytes& mark) {
    impl_->endOfLine = mark;
}

const Bytes& TcpClient::EndOfLine() const {
    return impl_->endOfLine;
}

void TcpClient::SetMarkOnEvenOffsets(bool on) {
    impl_->markStep = on ? 2 : 1;
}

bool TcpClient::MarkOnEvenOffsets() const {
    return impl_->markStep == 2;
}

void TcpClient::SetMaxLineBytes(std::size_t bytes) {
    impl_->maxLine = std::max<std::size_t>(1, bytes);
}

std::size_t TcpClient::MaxLineBytes() const {
    return impl_->maxLine;
}

void TcpClient::Refresh() {
    QTcpSocket* s = impl_->socket;
    if (s == nullptr || !Connected()) return;
    s->flush();
    // Takes what the system holds for the socket now, without waiting for the event loop.
    s->waitForReadyRead(0);
    impl_->Read(s);
}

void TcpClient::SetConnectTimeoutMs(int milliseconds) {
    impl_->timeoutMs = std::max(1, milliseconds);
}

} // namespace tcp
