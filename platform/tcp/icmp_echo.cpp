/*
 * Sends ICMP echo requests over a datagram socket and matches replies to them by sequence number,
 * driven by the Qt event loop. SetDataToSend picks a sequence and finds the address, Impl::Send
 * transmits and starts a timer, and then Receive or TimedOut removes the pending entry and calls
 * the owner's handler. SetActive(true) must come before sending. Handlers may switch the control
 * off or on, so a generation number marks work begun for an earlier socket.
 */
#include "platform/tcp/icmp_echo.hpp"

#include "platform/tcp/tcp_common.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tcp {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultTimeoutMs = 5000;
// Sizes the buffer in Receive and is the base of the length limit in SetDataToSend.
constexpr std::size_t MaxMessage = 65536;

// Network order, high byte first. The caller must make sure that at + 1 is inside the span.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

void PutWord(Bytes& b, std::size_t at, std::uint16_t value) {
    b[at] = static_cast<std::uint8_t>(value >> 8);
    b[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::string SystemError(int number) {
    return std::strerror(number);
}

// A failure comes back as the negated errno, so one int carries either the descriptor or the
// reason.
int OpenIcmpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    return fd >= 0 ? fd : -errno;
}

// `ipv4` is in host byte order, as QHostAddress::toIPv4Address gives it. Returns 0 or the errno; 0
// means only that the system took the datagram.
int SendTo(int fd, std::uint32_t ipv4, std::span<const std::uint8_t> message) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ipv4);
    const ssize_t sent =
        ::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? errno : 0;
}

std::string RefusalText(int number) {
    std::string text = "The system refuses this user an ICMP echo socket (" + SystemError(number) + ")";
    if (number == EACCES || number == EPERM)
        text += "; the user's group must lie in net.ipv4.ping_group_range";
    return text;
}

} // namespace

std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += Word(bytes, i);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (i < bytes.size()) sum += static_cast<std::uint32_t>(bytes[i] << 8);
    // Folding can itself carry, hence the loop: 0x1FFFF gives 0x10000, which gives 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

Bytes BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                       std::span<const std::uint8_t> payload) {
    Bytes message(IcmpHeaderSize + payload.size(), 0);
    message[0] = IcmpEchoRequest;
    PutWord(message, 4, identifier);
    PutWord(message, 6, sequence);
    std::copy(payload.begin(), payload.end(), message.begin() + IcmpHeaderSize);
    // Must come last, while the checksum field is still zero, since the sum covers the whole
    // message.
    PutWord(message, 2, InternetChecksum(message));
    return message;
}

std::optional<EchoReply> ParseEchoReply(std::span<const std::uint8_t> message) {
    if (message.size() < IcmpHeaderSize || message[0] != IcmpEchoReply || message[1] != 0)
        return std::nullopt;
    // Summed together with its own checksum, an intact message gives 0xFFFF, whose complement is
    // 0.
    if (InternetChecksum(message) != 0) return std::nullopt;
    EchoReply reply;
    reply.identifier = Word(message, 4);
    reply.sequence = Word(message, 6);
    reply.payload.assign(message.begin() + IcmpHeaderSize, message.end());
    return reply;
}

EchoSocketCalls SystemEchoSocket() {
    return EchoSocketCalls{OpenIcmpSocket, SendTo};
}

struct IcmpEcho::Impl {
    Impl(IcmpEcho& o, EchoSocketCalls c) : owner(o), calls(std::move(c)) {}
    ~Impl() { Close(); }

    struct Pending {
        Clock::time_point sent;
        std::unique_ptr<QTimer> timer;
    };

    IcmpEcho& owner;
    EchoSocketCalls calls;
    ApplicationGuard app;
    // Receiver of the notifier, timer and lookup callbacks, which hold plain pointers or
    // references to this Impl; once it is destroyed, Qt no longer calls them.
    QObject context;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // Bumped by every switch on or off, so a name looked up for an old socket sends nothing.
    unsigned generation = 0;
    std::string host;
    int type = IcmpEchoRequest;
    int code = 0;
    int timeoutMs = DefaultTimeoutMs;
    std::uint16_t nextSequence = 1;
    std::map<std::uint16_t, Pending> pending;

    template <class F> void Later(F&& call) { PostToLoop(context, std::forward<F>(call)); }

    // The handler is looked up when the posted call runs, so one set or removed in the meantime
    // counts.
    void TellError(int number, const std::string& description) {
        Later([this, number, description] {
            if (owner.onError) owner.onError(number, description);
        });
    }

    // Switching on while already on replaces the socket and drops the requests still waiting. When
    // opening fails, the control is left inactive, because Close has already reset fd.
    void Open() {
        Close();
        ++generation;
        const int opened = calls.open ? calls.open() : -EAFNOSUPPORT;
        if (opened < 0) vb::Raise(ErrSocketTypeNotSupported, RefusalText(-opened));
        fd = opened;
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &context, [this] { Receive(); });
    }

    // Requests still waiting are dropped silently: their timers go with them, and neither onReply
    // nor onTimeout is called. The notifier is disabled before the descriptor is closed, so it
    // never watches a closed one.
    void Close() {
        ++generation;
        pending.clear();
        // Possibly closed from a handler its own signal runs: it goes from the event loop.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    void Send(std::uint32_t ipv4, std::uint16_t sequence, const Bytes& data) {
        // Datagram ICMP sockets put their own identifier in; the sequence tells replies apart.
        const Bytes message = BuildEchoRequest(0, sequence, data);
        // A failed send leaves no pending entry, so the error is not followed by a timeout.
        if (const int failed = calls.send(fd, ipv4, message); failed != 0) {
            TellError(failed, "The echo request to " + host + " could not be sent: " + SystemError(failed));
            return;
        }
        // Once sequences have wrapped, an entry still waiting under this number is reused: its
        // start time and timer are replaced, and the older request gets no timeout of its own.
        Pending& p = pending[sequence];
        p.sent = Clock::now();
        p.timer = std::make_unique<QTimer>();
        p.timer->setSingleShot(true);
        QObject::connect(p.timer.get(), &QTimer::timeout, &context, [this, sequence] { TimedOut(sequence); });
        p.timer->start(timeoutMs);
    }

    void TimedOut(std::uint16_t sequence) {
        auto found = pending.find(sequence);
        if (found == pending.end()) return;
        // The timer is the one running this slot: it goes from the event loop, not here.
        found->second.timer.release()->deleteLater();
        // Erased before the handler runs, so the handler sees Outstanding without this request and
        // may switch the control off.
        pending.erase(found);
        if (owner.onTimeout) owner.onTimeout(host, sequence);
    }

    // Reads until the socket has no more to give, as several replies may wait behind one signal.
    // Messages that do not parse or match no pending sequence are skipped.
    void Receive() {
        std::uint8_t buffer[MaxMessage];
        const unsigned current = generation;
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && owner.onError)
                    owner.onError(errno, "Receiving echo replies failed: " + SystemError(errno));
                return;
            }
            const auto reply =
                ParseEchoReply(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
            if (!reply) continue;
            auto found = pending.find(reply->sequence);
            if (found == pending.end()) continue; // late, repeated or not ours
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - found->second.sent).count();
            // This also destroys the timer, so an answered request cannot time out later.
            pending.erase(found);
            if (owner.onReply) owner.onReply(host, reply->sequence, ms, reply->payload);
            // A handler that switched the control off or on again ends this socket's reading.
            if (current != generation) return;
        }
    }
};

IcmpEcho::IcmpEcho() : IcmpEcho(SystemEchoSocket()) {}

IcmpEcho::IcmpEcho(EchoSocketCalls calls) : impl_(std::make_unique<Impl>(*this, std::move(calls))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
IcmpEcho::~IcmpEcho() = default;

void IcmpEcho::SetActive(bool on) {
    if (on)
        impl_->Open();
    else
        impl_->Close();
}

bool IcmpEcho::Active() const {
    return impl_->fd >= 0;
}

void IcmpEcho::SetRemoteHost(const std::string& host) {
    impl_->host = host;
}

const std::string& IcmpEcho::RemoteHost() const {
    return impl_->host;
}

// Any value is stored; SetDataToSend is where an unsupported type or code is refused.
void IcmpEcho::SetIcmpType(int type) {
    impl_->type = type;
}

void IcmpEcho::SetIcmpCode(int code) {
    impl_->code = code;
}

// Zero and negative values become 1 ms. Timers already running keep the time they were started
// with.
void IcmpEcho::SetTimeoutMs(int milliseconds) {
    impl_->timeoutMs = std::max(1, milliseconds);
}

// Misuse is raised to the caller, while host and sending failures go to onError. The sequence is
// returned, and used up, in those cases too, so the caller can't take it as proof that a request
// left.
int IcmpEcho::SetDataToSend(const Bytes& data) {
    Impl& m = *impl_;
    if (m.fd < 0) vb::Raise(ErrEchoNotActive, "The echo control is not active");
    if (m.type != IcmpEchoRequest || m.code != 0)
        vb::Raise(ErrEchoUnsupportedMessage, "Only echo requests (type 8, code 0) can be sent");
    if (data.size() > MaxMessage - IcmpHeaderSize - 60)
        vb::Raise(vb::ErrInvalidCall, "The echo data is too long");
    const std::uint16_t sequence = m.nextSequence++;
    // After 65535 the counter wraps to 0 and is moved on to 1, so 0 is never handed out.
    if (m.nextSequence == 0) m.nextSequence = 1;
    // An address written out in digits is sent to at once, without a lookup.
    const QHostAddress literal(QString::fromStdString(m.host));
    if (!literal.isNull()) {
        if (literal.protocol() != QAbstractSocket::IPv4Protocol)
            m.TellError(StatusNotIpv4, "Only IPv4 hosts can be pinged: " + m.host);
        else
            m.Send(literal.toIPv4Address(), sequence, data);
        return sequence;
    }
    if (m.host.empty()) {
        m.TellError(StatusHostNotFound, "No remote host to ping");
        return sequence;
    }
    // Copies, because the lookup answers later, when the host may have been changed and the socket
    // replaced.
    const unsigned generation = m.generation;
    const std::string host = m.host;
    QHostInfo::lookupHost(QString::fromStdString(host), &m.context,
                          [&m, generation, host, sequence, data](const QHostInfo& info) {
                              if (generation != m.generation) return;
                              // The first IPv4 address is used and the rest are ignored.
                              for (const QHostAddress& address : info.addresses())
                                  if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                                      m.Send(address.toIPv4Address(), sequence, data);
                                      return;
                                  }
                              if (m.owner.onError)
                                  m.owner.onError(StatusHostNotFound, "No IPv4 address found for " + host);
                          });
    return sequence;
}

// Counts requests that were sent and await a reply; one whose host name is still being looked up
// is not included.
std::size_t IcmpEcho::Outstanding() const {
    return impl_->pending.size();
}

} // namespace tcp
