/*
 * Accepts TCP connections, cuts what arrives into lines or chunks, and reports through the owner's
 * handlers. Accept enters a socket in one table under an id; the socket's signals carry that id
 * back, and their receivers look it up again and do nothing once it has gone. Drain alternates
 * CutLine and ReadMore until bytes run out or a handler pauses or closes the connection. An ending
 * seen on the socket is told at once by PeerClosed, while one the program asks for goes through
 * Close, which queues its events.
 */
#include "platform/tcp/tcp_server.hpp"

#include "platform/tcp/tcp_common.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <set>

namespace tcp {
namespace {

constexpr int MostConnectionIds = 32767; // ids are positive 16-bit numbers
// What the toolkit reads ahead of us per connection: with a paused connection it stops
// there, the system's buffers fill, and TCP tells the peer to wait.
constexpr qint64 ReadAheadBytes = 64 * 1024;

// Held by shared pointer, so a Drain still on the stack can read `open` after a handler has closed
// the connection and the table has dropped it.
struct Connection {
    int id = 0;
    QTcpSocket* socket = nullptr; // a child of the listening server
    QByteArray mark;
    qsizetype markStep = 1; // 2: the mark counts only at even offsets from the line's start
    QByteArray pending;     // read, not yet cut into lines
    bool skipping = false;  // inside a line over the limit, until its mark
    bool paused = false;
    bool draining = false;
    bool open = true;
    // Copied on acceptance, because the socket forgets its peer once disconnected, while handlers
    // may still ask during the last Drain.
    std::string host;
    int port = 0;
};

// Line: a line was cut and is to be delivered. Progress: bytes were dropped, so cut again before
// reading. NeedMore: nothing can be cut until ReadMore adds bytes.
enum class Cut { Line, Progress, NeedMore };

} // namespace

struct TcpServer::Impl {
    explicit Impl(TcpServer& o) : owner(o) {}
    ~Impl() { CloseAll(); }

    TcpServer& owner;
    ApplicationGuard app;
    QObject context; // receives every signal and queued event; gone with the control
    QTcpServer server;
    ServerLimits limits;
    bool network = false;
    std::string address;
    int port = 0;
    std::map<int, std::shared_ptr<Connection>> connections;
    std::set<int> unreported; // closed, their onDisconnected still to come
    int lastId = 0;

    // For calls made by the program, where an unknown id raises. The signal receivers search the
    // table themselves, since for them a vanished id is normal.
    std::shared_ptr<Connection> Find(int id) const {
        const auto it = connections.find(id);
        if (it == connections.end())
            vb::Raise(ErrNoSuchConnection, "No connection with the id " + std::to_string(id));
        return it->second;
    }

    // Goes on from the last id given instead of taking the lowest free one, so a closed id is not
    // reused soon. After 32767, 32767 % 32767 + 1 gives 1. Zero means that all ids are taken.
    int NextId() {
        for (int n = 0; n < MostConnectionIds; ++n) {
            lastId = lastId % MostConnectionIds + 1;
            if (!connections.count(lastId) && !unreported.count(lastId)) return lastId;
        }
        return 0;
    }

    template <class F> void Later(F&& call) { PostToLoop(context, std::forward<F>(call)); }

    void Accept(QTcpSocket* socket) {
        const int id = NextId();
        if (id == 0) {
            socket->abort();
            socket->deleteLater();
            if (owner.onError) owner.onError(StatusNoBufferSpace, "Too many connections: one refused");
            return;
        }
        auto conn = std::make_shared<Connection>();
        conn->id = id;
        conn->socket = socket;
        conn->host = AddressText(socket->peerAddress());
        conn->port = socket->peerPort();
        socket->setReadBufferSize(ReadAheadBytes);
        // Replies and relays are small and go out one by one: coalescing them behind an
        // unacknowledged segment holds each for the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(socket, &QTcpSocket::readyRead, &context, [this, id] { Drain(id); });
        QObject::connect(socket, &QTcpSocket::disconnected, &context, [this, id] { PeerClosed(id); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, &context,
                         [this, id](QAbstractSocket::SocketError error) { SocketFailed(id, error); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, &context, [this, id](qint64) { Written(id); });
        // Entered before onConnected is told, so the handler can already set the mark, send or
        // close by this id.
        connections[id] = conn;
        if (owner.onConnected) owner.onConnected(id, StatusOk, "Connection accepted");
        // Bytes that came with the connection are cut with the mark the handler just set.
        Later([this, id] { Drain(id); });
    }

    // Cuts at most one line from the front of `pending`. Without a mark, everything pending counts
    // as one line; with one, the mark is removed along with its line but not delivered.
    Cut CutLine(Connection& conn, QByteArray& line) {
        const qsizetype most = static_cast<qsizetype>(limits.maxLineBytes);
        if (conn.mark.isEmpty()) {
            if (conn.pending.isEmpty()) return Cut::NeedMore;
            line.swap(conn.pending);
            conn.pending.clear();
            return Cut::Line;
        }
        const qsizetype markSize = conn.mark.size();
        const std::size_t found =
            FindMark(reinterpret_cast<const std::uint8_t*>(conn.pending.constData()),
                     static_cast<std::size_t>(conn.pending.size()),
                     reinterpret_cast<const std::uint8_t*>(conn.mark.constData()),
                     static_cast<std::size_t>(markSize), static_cast<std::size_t>(conn.markStep));
        const qsizetype at = found == std::string::npos ? -1 : static_cast<qsizetype>(found);
        // Bytes of a skipped line dropped in whole steps, so later offsets stay on the step.
        const auto droppable = [&] {
            // The last markSize - 1 bytes stay, as they may begin a mark. With 12 bytes pending, a
            // 2-byte mark and step 2, 11 rounds down to 10 and 2 bytes stay.
            return static_cast<qsizetype>(RoundDown(
                static_cast<std::size_t>(std::max<qsizetype>(0, conn.pending.size() - (markSize - 1))),
                static_cast<std::size_t>(conn.markStep)));
        };
        if (conn.skipping) {
            if (at < 0) {
                conn.pending.remove(0, droppable());
                return Cut::NeedMore;
            }
            // The mark that ends the skipped line goes too, so the next cut starts on a fresh
            // line.
            conn.pending.remove(0, at + markSize);
            conn.skipping = false;
            return Cut::Progress;
        }
        if (at >= 0 && at <= most) {
            line = conn.pending.left(at);
            conn.pending.remove(0, at + markSize);
            return Cut::Line;
        }
        // With a limit of 10 and a 2-byte mark, 11 bytes may still be a full line and half its
        // mark, so more is awaited; at 12 without a mark the line is too long.
        if (at < 0 && conn.pending.size() < most + markSize) return Cut::NeedMore;
        // No mark where a line of the longest length would end.
        if (at >= 0) {
            // The whole line is here, so it goes in one step and no skipping is needed. This can
            // happen when the limit was lowered after the bytes were read.
            conn.pending.remove(0, at + markSize);
        } else {
            conn.skipping = true;
            conn.pending.remove(0, droppable());
        }
        if (owner.onDataInError)
            owner.onDataInError(conn.id, StatusNoBufferSpace,
                                "A line longer than " + std::to_string(limits.maxLineBytes) +
                                    " bytes was skipped");
        return Cut::Progress;
    }

    // Fills `pending` only up to the longest line plus its mark: a limit of 10 gives 12 with a
    // 2-byte mark, and 10 with none. The rest stays in the socket, which is what lets a pause hold
    // the peer back. False means no room or nothing to read.
    bool ReadMore(Connection& conn) {
        const qsizetype cap = static_cast<qsizetype>(limits.maxLineBytes) +
                              std::max<qsizetype>(conn.mark.size(), 1) - (conn.mark.isEmpty() ? 1 : 0);
        const qsizetype room = cap - conn.pending.size();
        if (room <= 0) return false;
        const QByteArray chunk = conn.socket->read(room);
        if (chunk.isEmpty()) return false;
        conn.pending.append(chunk);
        return true;
    }

    void Drain(int id) {
        const auto it = connections.find(id);
        if (it == connections.end()) return;
        const std::shared_ptr<Connection> conn = it->second;
        // A handler that pumps events must not cut the same buffer again underneath us.
        if (conn->draining) return;
        conn->draining = true;
        // Both flags are tested again on each round, because the handlers called from CutLine and
        // below may pause or close this connection.
        while (conn->open && !conn->paused) {
            QByteArray line;
            const Cut cut = CutLine(*conn, line);
            if (cut == Cut::Line) {
                if (owner.onDataIn) owner.onDataIn(id, Bytes(line.begin(), line.end()));
            } else if (cut == Cut::NeedMore && !ReadMore(*conn)) {
                break;
            }
        }
        conn->draining = false;
    }

    void Written(int id) {
        const auto it = connections.find(id);
        if (it == connections.end()) return;
        // Told only when the socket's own buffer is empty, not after each partial write.
        if (it->second->socket->bytesToWrite() == 0 && owner.onReadyToSend) owner.onReadyToSend(id);
    }

    void PeerClosed(int id, int status = StatusOk,
                    const std::string& description = "Remote host closed the connection") {
        const auto it = connections.find(id);
        if (it == connections.end()) return;
        const std::shared_ptr<Connection> conn = it->second;
        // Delivers what arrived before the close, so onDataIn comes ahead of onDisconnected; a
        // paused connection is left undrained.
        if (!conn->paused) Drain(id);
        // A handler run by Drain may have closed the connection, and Close has then already queued
        // its onDisconnected.
        if (!conn->open) return;
        Forget(*conn);
        conn->socket->deleteLater();
        if (owner.onDisconnected) owner.onDisconnected(id, status, description);
    }

    void SocketFailed(int id, QAbstractSocket::SocketError error) {
        const auto it = connections.find(id);
        if (it == connections.end()) return;
        QTcpSocket* socket = it->second->socket;
        // A peer that closes, cleanly or not, is told by the disconnected signal.
        if (error == QAbstractSocket::RemoteHostClosedError) return;
        const int code = SocketErrorCode(error);
        const std::string text = socket->errorString().toStdString();
        if (owner.onError) owner.onError(code, text);
        // If the socket is already down, the ending is told here with the error's code and text.
        // Forget then cuts the signals, so a later disconnected signal cannot tell it again.
        if (socket->state() == QAbstractSocket::UnconnectedState) PeerClosed(id, code, text);
    }

    // Takes a connection out of the table; its id stays reserved until the event is told.
    void Forget(Connection& conn) {
        conn.open = false;
        connections.erase(conn.id);
        QObject::disconnect(conn.socket, nullptr, &context, nullptr);
    }

    // Takes the connection out at once but tells of it from the event loop, so no handler runs
    // inside the program's call. The id waits in `unreported` until then, which keeps NextId from
    // giving it to a newcomer first. With a status other than StatusOk, onError comes before
    // onDisconnected.
    void Close(const std::shared_ptr<Connection>& conn, bool handOverUnsent, int status,
               const std::string& description) {
        const int id = conn->id;
        Forget(*conn);
        unreported.insert(id);
        CloseAndRelease(conn->socket, handOverUnsent);
        if (status != StatusOk)
            Later([this, status, description] {
                if (owner.onError) owner.onError(status, description);
            });
        Later([this, id, status, description] {
            unreported.erase(id);
            if (owner.onDisconnected) owner.onDisconnected(id, status, description);
        });
    }

    // Drops the connections with their unsent bytes and queues no events for them. Clearing `open`
    // ends a Drain that is still on the stack when a handler calls Reset, and cutting the signals
    // before abort keeps PeerClosed from being entered during the walk.
    void CloseAll() {
        for (auto& [id, conn] : connections) {
            conn->open = false;
            QObject::disconnect(conn->socket, nullptr, &context, nullptr);
            conn->socket->abort();
            conn->socket->deleteLater();
        }
        connections.clear();
        unreported.clear();
        server.close();
    }
};

TcpServer::TcpServer() : impl_(std::make_unique<Impl>(*this)) {
    QObject::connect(&impl_->server, &QTcpServer::newConnection, &impl_->context, [this] {
        while (QTcpSocket* socket = impl_->server.nextPendingConnection())
            impl_->Accept(socket);
    });
    QObject::connect(&impl_->server, &QTcpServer::acceptError, &impl_->context,
                     [this](QAbstractSocket::SocketError error) {
                         if (onError)
                             onError(SocketErrorCode(error), impl_->server.errorString().toStdString());
                     });
}

TcpServer::~TcpServer() = default;

void TcpServer::SetLimits(const ServerLimits& limits) {
    impl_->limits = limits;
    // With a limit of zero and no mark, ReadMore would have no room and nothing would ever be
    // delivered.
    if (impl_->limits.maxLineBytes == 0) impl_->limits.maxLineBytes = 1;
}

const ServerLimits& TcpServer::Limits() const {
    return impl_->limits;
}

void TcpServer::SetNetworkEnabled(bool on) {
    impl_->network = on;
}

bool TcpServer::NetworkEnabled() const {
    return impl_->network;
}

void TcpServer::SetLocalAddress(const std::string& address) {
    impl_->address = address;
}

std::string TcpServer::LocalAddress() const {
    return impl_->address.empty() ? DefaultLocalAddress() : impl_->address;
}

void TcpServer::SetLocalPort(int port) {
    impl_->port = port;
}

int TcpServer::LocalPort() const {
    // While listening this is the port really bound, which matters when port 0 let the system
    // choose one.
    return impl_->server.isListening() ? impl_->server.serverPort() : impl_->port;
}

// Switching off stops only the accepting; connections already in the table go on.
void TcpServer::SetListening(bool on) {
    auto& server = impl_->server;
    if (!on) {
        server.close();
        return;
    }
    // A new address or port therefore takes effect only after listening was switched off and on
    // again.
    if (server.isListening()) return;
    const std::string where =
        (impl_->address.empty() ? "every address" : impl_->address) + " port " + std::to_string(impl_->port);
    if (!impl_->network) vb::Raise(ErrBindFailed, "Cannot listen on " + where + ": the network is off");
    if (impl_->port < 0 || impl_->port > 65535)
        vb::Raise(ErrBindFailed, "Cannot listen on " + where + ": no such port");
    QHostAddress host(QHostAddress::Any);
    if (!impl_->address.empty() && !host.setAddress(QString::fromStdString(impl_->address)))
        vb::Raise(ErrBindFailed, "Cannot listen on " + where + ": not an address");
    if (!server.listen(host, static_cast<quint16>(impl_->port)))
        vb::Raise(ErrBindFailed, "Cannot listen on " + where + ": " + server.errorString().toStdString());
}

bool TcpServer::Listening() const {
    return impl_->server.isListening();
}

// A connection already closed raises instead of giving false, since its id has left the table.
bool TcpServer::Connected(int id) const {
    return impl_->Find(id)->socket->state() == QAbstractSocket::ConnectedState;
}

// True only checks that the id exists; a server connection cannot be reopened.
void TcpServer::SetConnected(int id, bool on) {
    const auto conn = impl_->Find(id);
    if (!on) impl_->Close(conn, true, StatusOk, "Connection closed");
}

void TcpServer::SetDataToSend(int id, const Bytes& bytes) {
    const auto conn = impl_->Find(id);
    const auto unsent = static_cast<std::size_t>(conn->socket->bytesToWrite());
    // With a limit of 100 and 60 bytes waiting, 40 more are accepted but 41 drop the connection.
    // The call itself does not raise then; the events follow later, and further calls with this id
    // raise.
    if (unsent + bytes.size() > impl_->limits.maxUnsentBytes) {
        impl_->Close(conn, false, StatusConnectionAborted,
                     "Connection " + std::to_string(id) + " dropped: its peer does not read what is sent");
        return;
    }
    conn->socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The new mark also applies to bytes pending but not yet cut. Setting it delivers nothing by
// itself.
void TcpServer::SetEndMark(int id, const Bytes& mark) {
    impl_->Find(id)->mark =
        QByteArray(reinterpret_cast<const char*>(mark.data()), static_cast<qsizetype>(mark.size()));
}

void TcpServer::SetMarkOnEvenOffsets(int id, bool on) {
    impl_->Find(id)->markStep = on ? 2 : 1;
}

void TcpServer::SetPaused(int id, bool paused) {
    const auto conn = impl_->Find(id);
    if (conn->paused == paused) return;
    conn->paused = paused;
    // Queued, so onDataIn never runs inside this call. If the connection is closed or paused again
    // before then, Drain hands out nothing.
    if (!paused) impl_->Later([impl = impl_.get(), id] { impl->Drain(id); });
}

std::string TcpServer::RemoteHost(int id) const {
    return impl_->Find(id)->host;
}

int TcpServer::RemotePort(int id) const {
    return impl_->Find(id)->port;
}

std::size_t TcpServer::UnsentBytes(int id) const {
    return static_cast<std::size_t>(impl_->Find(id)->socket->bytesToWrite());
}

// A copy in ascending order, so the caller can close connections while walking it.
std::vector<int> TcpServer::ConnectionIds() const {
    std::vector<int> ids;
    for (const auto& entry : impl_->connections)
        ids.push_back(entry.first);
    return ids;
}

void TcpServer::Reset() {
    impl_->CloseAll();
}

} // namespace tcp
