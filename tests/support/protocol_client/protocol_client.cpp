/*
 * Speaks the wire protocol from the client's end over non-blocking TCP sockets, with a small
 * listener for tests that play the server. A payload going out passes through Frame and SendBytes;
 * bytes coming in go from Fill into the cutter, which gives whole units that Read unframes, checks
 * and splits into fields. Both ends must use the same seed, or the check fails and the unit is
 * only counted as refused. Waiting is done by poll against a deadline, so a silent peer cannot
 * hang a test.
 */
#include "tests/support/protocol_client/protocol_client.hpp"

#include "platform/sec/vexmor_sec.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace vxproto {
namespace {

// Three 16-bit units of 0x007C, low byte first. hostile_peer.cpp has its own copy, and the two
// must stay equal.
constexpr std::uint8_t kMark[6] = {0x7C, 0, 0x7C, 0, 0x7C, 0};

// Never negative, because poll takes a negative timeout as no limit. The cap of one minute keeps
// the value within an int.
int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
}

// Waits until fd is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, Remaining(deadline));
        // Errors and hang-ups wake poll as well, so true means only that the next socket call will
        // not wait; that call finds out which it was.
        if (n > 0) return true;
        if (n == 0) return false;
        // A signal only interrupts the wait: the loop polls again with the time that is left.
        if (errno != EINTR) return false;
    }
}

std::int32_t CheckValue(std::u16string_view units, std::int32_t seed) {
    const Bytes bytes = RawBytes(units);
    return VexmorSecVerify(bytes.data(), static_cast<std::int32_t>(bytes.size()), seed);
}

// Frame uses this to scramble and Unframe to restore, so the library's function has to undo itself
// when run twice with one seed.
void Scramble(std::u16string& units, std::int32_t seed) {
    // Through a byte copy: the library takes 16-bit units as little-endian bytes.
    std::vector<std::uint16_t> buffer(units.begin(), units.end());
    VexmorSecMangleString(buffer.data(), static_cast<std::int32_t>(buffer.size() * 2), seed);
    std::copy(buffer.begin(), buffer.end(), units.begin());
}

// The whole text must be a 32-bit decimal number: "-5" is accepted, while "+5", " 5", "12x4", an
// empty text and "2147483648" give nothing.
std::optional<std::int32_t> StrictNumber(std::u16string_view text) {
    std::string ascii;
    for (char16_t u : text) {
        // Refused before the cast, which would drop the high byte and turn U+0135 into the digit
        // 5.
        if (u > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(u));
    }
    if (ascii.empty() || ascii == "-") return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc{} || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

// Goes through unsigned char so that byte 0xE9 becomes 0x00E9 and not 0xFFE9 where char is signed.
std::u16string Wide(std::string_view text) {
    std::u16string units;
    for (char c : text)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return units;
}

std::string Narrow(std::u16string_view units) {
    std::string text;
    for (char16_t u : units)
        text.push_back(u < 0x100 ? static_cast<char>(u) : '?');
    return text;
}

// Low byte first: 34 12 becomes 0x1234. An odd last byte is dropped without notice, so callers
// that care check the length first.
std::u16string RawUnits(std::span<const std::uint8_t> bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return units;
}

Bytes RawBytes(std::u16string_view units) {
    Bytes bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// Empty fields in the middle are kept, but a separator at the very end adds no empty last field.
// An empty payload gives one empty field.
std::vector<std::u16string> Split(std::u16string_view payload) {
    std::vector<std::u16string> fields;
    for (;;) {
        const std::size_t p = payload.find(kSeparator);
        if (p == std::u16string_view::npos) {
            fields.emplace_back(payload);
            return fields;
        }
        fields.emplace_back(payload.substr(0, p));
        payload.remove_prefix(p + kSeparator.size());
        if (payload.empty()) return fields;
    }
}

// Nothing is escaped, so a field that holds the separator comes back from Split as two.
std::u16string Join(const std::vector<std::u16string>& fields) {
    std::u16string payload;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) payload += kSeparator;
        payload += fields[i];
    }
    return payload;
}

// The check value covers the plain payload only. It is then scrambled together with the separator
// and the payload, and the mark follows unscrambled so that a receiver can find it.
Bytes Frame(std::u16string_view payload, std::int32_t seed) {
    std::u16string framed = Wide(std::to_string(CheckValue(payload, seed)));
    framed += kSeparator;
    framed += payload;
    Scramble(framed, seed);
    Bytes bytes = RawBytes(framed);
    bytes.insert(bytes.end(), std::begin(kMark), std::end(kMark));
    return bytes;
}

std::optional<std::u16string> Unframe(std::span<const std::uint8_t> unit, std::int32_t seed) {
    if (unit.size() % 2 != 0) return std::nullopt;
    std::u16string framed = RawUnits(unit);
    Scramble(framed, seed);
    // The first separator ends the check value; later ones belong to the payload.
    const std::size_t p = framed.find(kSeparator);
    if (p == std::u16string::npos) return std::nullopt;
    const auto received = StrictNumber(std::u16string_view(framed).substr(0, p));
    std::u16string payload = framed.substr(p + kSeparator.size());
    if (!received || *received != CheckValue(payload, seed)) return std::nullopt;
    return payload;
}

void UnitCutter::Add(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Bytes> UnitCutter::Next() {
    // Steps by whole units, so a mark at an odd offset counts as data. With 41 00 and then the
    // mark, the match is at 2 and the unit is 41 00. An incomplete mark stays in the buffer until
    // more bytes come.
    for (std::size_t at = 0; at + sizeof kMark <= buffer_.size(); at += 2) {
        if (!std::equal(std::begin(kMark), std::end(kMark), buffer_.begin() + static_cast<long>(at)))
            continue;
        Bytes unit(buffer_.begin(), buffer_.begin() + static_cast<long>(at));
        // The mark goes too, so the next unit starts at offset 0 and even offsets are again
        // counted from its own start.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(at + sizeof kMark));
        return unit;
    }
    return std::nullopt;
}

// -1 stands for no fields and for a code that is not a number; a code sent as "-1" reads the same.
int Message::Code() const {
    return fields.empty() ? -1 : StrictNumber(fields[0]).value_or(-1);
}

std::string Message::Text(std::size_t field) const {
    return field < fields.size() ? Narrow(fields[field]) : std::string();
}

Message Decode(std::u16string payload) {
    Message message;
    // Split has to copy the fields out before the payload is moved away.
    message.fields = Split(payload);
    message.payload = std::move(payload);
    return message;
}

std::optional<ServerInfoRecord> DecodeServerInfo(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kServerInfoBytes) return std::nullopt;
    ServerInfoRecord r;
    r.numUsers = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
    r.maxPlayers = static_cast<std::int16_t>(bytes[2] | (bytes[3] << 8));
    std::size_t at = 4;
    // Each call moves `at` on, so the order of the calls below is the record's layout: serverName
    // takes bytes 4 to 131 and version starts at 132. The last field ends at byte 874, so
    // kServerInfoBytes must not be smaller.
    const auto text = [&](std::u16string& field, std::size_t characters) {
        field = RawUnits(bytes.subspan(at, characters * 2));
        at += characters * 2;
    };
    text(r.serverName, 64);
    text(r.version, 7);
    text(r.port, 5);
    text(r.address, 128);
    text(r.connectAddress, 128);
    text(r.systemVersion, 7);
    text(r.systemName, 64);
    text(r.serverPassword, 32);
    return r;
}

// Takes fixed-width padding, spaces or zero units, off the end only.
std::string Trimmed(std::u16string_view field) {
    while (!field.empty() && (field.back() == u' ' || field.back() == 0))
        field.remove_suffix(1);
    return Narrow(field);
}

ProtocolClient::~ProtocolClient() {
    Close();
}

ProtocolClient::ProtocolClient(ProtocolClient&& other) noexcept {
    *this = std::move(other);
}

ProtocolClient& ProtocolClient::operator=(ProtocolClient&& other) noexcept {
    if (this != &other) {
        Close();
        // The other client is left with -1, so its destructor does not close the socket that now
        // belongs here.
        fd_ = std::exchange(other.fd_, -1);
        seed_ = other.seed_;
        // Bytes received but not yet read move along with the socket.
        cutter_ = std::move(other.cutter_);
        peerClosed_ = other.peerClosed_;
        refused_ = other.refused_;
        receiveBuffer_ = other.receiveBuffer_;
        source_ = other.source_;
    }
    return *this;
}

int ProtocolClient::ConnectState() const {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLOUT, 0};
    // A socket turns writable when its connect has ended, well or badly; SO_ERROR then tells
    // which. Until then the answer is 0.
    if (::poll(&p, 1, 0) <= 0) return 0;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return -1;
    return 1;
}

bool ProtocolClient::Connect(const std::string& host, int port, Millis within) {
    Close();
    peerClosed_ = false;
    const Clock::time_point deadline = Clock::now() + within;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses are taken, so no name lookup can delay the call past its deadline.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (receiveBuffer_ > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
        // A player's message goes out when sent, not after the previous one is acknowledged:
        // relay latencies measure the server, not the sender's coalescing.
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (!source_.empty() && a->ai_family == AF_INET) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source_.c_str(), &local.sin_addr);
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        // Set before connect, so that the wait happens in WaitFor, under the deadline, and not
        // inside connect.
        SetNonBlocking(fd);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A time limit of zero only starts the connection: the result is true while it is still
        // pending, and ConnectState tells how it ends.
        if (rc != 0 && errno == EINPROGRESS && within.count() == 0) {
            fd_ = fd;
            break;
        }
        if (rc != 0 && errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            rc = error == 0 ? 0 : -1;
        }
        if (rc == 0)
            fd_ = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
}

// Takes over the descriptor, which the client's destructor will close.
ProtocolClient ProtocolClient::Adopt(int fd, std::int32_t seed) {
    ProtocolClient client;
    SetNonBlocking(fd);
    client.fd_ = fd;
    client.seed_ = seed;
    return client;
}

bool ProtocolClient::Send(std::u16string_view payload) {
    return SendBytes(Frame(payload, seed_));
}

bool ProtocolClient::SendBytes(std::span<const std::uint8_t> bytes) {
    // One limit of five seconds for all waiting in this call. After a false result part of the
    // bytes may already be out, leaving the peer with a cut unit.
    const Clock::time_point deadline = Clock::now() + Millis(5000);
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
        // process. One send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd_, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return fd_ >= 0;
}

bool ProtocolClient::Fill(Clock::time_point deadline) {
    if (fd_ < 0 || peerClosed_ || !WaitFor(fd_, POLLIN, deadline)) return false;
    std::uint8_t chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
        cutter_.Add(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
        return true;
    }
    // 0 bytes is the peer's orderly close; an error other than a retry counts as closed too.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) peerClosed_ = true;
    return false;
}

std::optional<Message> ProtocolClient::Read(Millis within) {
    const Clock::time_point deadline = Clock::now() + within;
    for (;;) {
        // Units already buffered come first, so messages that arrived before the peer closed can
        // still be read afterwards.
        if (auto unit = cutter_.Next()) {
            if (auto payload = Unframe(*unit, seed_)) return Decode(std::move(*payload));
            ++refused_;
            continue;
        }
        // Fill can fail before the deadline, after an interrupted recv or the one-minute cap on a
        // poll; the loop then tries again.
        if (!Fill(deadline) && (peerClosed_ || Clock::now() >= deadline || fd_ < 0)) return std::nullopt;
    }
}

// Messages with other codes go to `others` in order of arrival, or are lost when it is null.
std::optional<Message> ProtocolClient::ReadCode(int code, Millis within, std::vector<Message>* others) {
    const Clock::time_point deadline = Clock::now() + within;
    while (auto message = Read(std::chrono::duration_cast<Millis>(deadline - Clock::now()))) {
        if (message->Code() == code) return message;
        if (others) others->push_back(std::move(*message));
        if (Clock::now() >= deadline) break;
    }
    return std::nullopt;
}

// A close shows only once recv reaches it, so pending data is taken in first; it stays in the
// cutter for a later Read.
bool ProtocolClient::WaitClosed(Millis within) {
    const Clock::time_point deadline = Clock::now() + within;
    while (!peerClosed_ && fd_ >= 0)
        if (!Fill(deadline) && Clock::now() >= deadline) break;
    return peerClosed_;
}

void ProtocolClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Listener::Listener(const std::string& host) {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const bool ipv6 = host.find(':') != std::string::npos;
    if (ipv6) {
        v6.sin6_family = AF_INET6;
        if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) != 1) return;
    } else {
        v4.sin_family = AF_INET;
        if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return;
    }
    sockaddr* address = ipv6 ? reinterpret_cast<sockaddr*>(&v6) : reinterpret_cast<sockaddr*>(&v4);
    socklen_t size = ipv6 ? sizeof v6 : sizeof v4;
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // The port was left 0, so the system picks a free one and getsockname tells which.
    if (::bind(fd, address, size) != 0 || ::listen(fd, 16) != 0 || ::getsockname(fd, address, &size) != 0) {
        ::close(fd);
        return;
    }
    port_ = ntohs(ipv6 ? v6.sin6_port : v4.sin_port);
    // Keeps accept4 from blocking if the waiting connection vanishes between poll and the call.
    SetNonBlocking(fd);
    fd_ = fd;
}

Listener::~Listener() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<ProtocolClient> Listener::Accept(Millis within, std::int32_t seed) {
    if (fd_ < 0 || !WaitFor(fd_, POLLIN, Clock::now() + within)) return std::nullopt;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return ProtocolClient::Adopt(fd, seed);
}

} // namespace vxproto
