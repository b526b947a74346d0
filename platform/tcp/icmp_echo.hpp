// The ICMP echo control: sends echo requests (type 8, code 0) to one IPv4 host and tells of
// each reply with its round trip, and of each request left unanswered past the time-out.
// Set up in the order SetActive(false), SetRemoteHost, SetActive(true), SetIcmpType(8),
// SetIcmpCode(0); SetDataToSend then sends one request carrying those bytes.
//
// It sends through the system's unprivileged ICMP datagram socket, so it needs no rights of
// its own; where the system refuses that socket to the user's group, switching the control
// on raises ErrSocketTypeNotSupported with the reason, and nothing is ever answered for it.
// Runs on the one UI thread: its events come from the toolkit's event loop, never from
// inside a call the program makes on it.
#pragma once

#include "platform/tcp/tcp_server.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tcp {

// Raised when the system offers no ICMP echo socket to this user (the socket error number
// programs know for an unsupported socket type).
constexpr int ErrSocketTypeNotSupported = 10044;
// Raised by SetDataToSend while the control is off, or for a request it cannot send.
constexpr int ErrEchoNotActive = 25052;
constexpr int ErrEchoUnsupportedMessage = 25053;

// Event codes besides the socket error numbers.
constexpr int StatusHostNotFound = 11001;
constexpr int StatusNotIpv4 = 10047; // address family not supported

constexpr std::uint8_t IcmpEchoRequest = 8;
constexpr std::uint8_t IcmpEchoReply = 0;
constexpr std::size_t IcmpHeaderSize = 8;

// The ones' complement sum of RFC 1071 over the bytes (an odd last byte padded with zero).
std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes);
// An echo request as it goes on the wire after the IP header, check sum filled in.
Bytes BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                       std::span<const std::uint8_t> payload);

struct EchoReply {
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    Bytes payload;
};
// An echo reply (type 0, code 0) with a sound check sum; nothing for any other message.
std::optional<EchoReply> ParseEchoReply(std::span<const std::uint8_t> message);

// What the control sends through. The default is the system's ICMP datagram socket; tests
// hand in a socket pair to play the far end.
struct EchoSocketCalls {
    // A new non-blocking socket, or minus the system's error number.
    std::function<int()> open;
    // Sends one message to the IPv4 address (host byte order); 0 or the system's error number.
    std::function<int(int fd, std::uint32_t ipv4, std::span<const std::uint8_t> message)> send;
};
EchoSocketCalls SystemEchoSocket();

class IcmpEcho {
  public:
    IcmpEcho();
    explicit IcmpEcho(EchoSocketCalls calls);
    ~IcmpEcho();
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    // Events, each from the event loop; a handler may call any member but must not destroy
    // the control.
    // A reply to the request `sequence` came from `host` after `roundTripMs`.
    std::function<void(const std::string& host, int sequence, double roundTripMs, const Bytes& data)> onReply;
    // No reply to the request `sequence` came within the time-out; a late one is ignored.
    std::function<void(const std::string& host, int sequence)> onTimeout;
    // A request could not go out (host not found, network unreachable, ...).
    std::function<void(int code, const std::string& description)> onError;

    // True opens the socket (raising ErrSocketTypeNotSupported with the reason when the system
    // refuses it); false closes it and forgets the requests still out, without events.
    void SetActive(bool on);
    bool Active() const;
    // A name or a dotted IPv4 address; a name is looked up when a request is sent.
    void SetRemoteHost(const std::string& host);
    const std::string& RemoteHost() const;
    // Only the echo request (8, 0) can be sent; SetDataToSend refuses any other.
    void SetIcmpType(int type);
    void SetIcmpCode(int code);
    void SetTimeoutMs(int milliseconds);
    // Sends one request with `data` as its payload; its sequence number is the one returned.
    int SetDataToSend(const Bytes& data);
    // Requests sent and neither answered nor timed out.
    std::size_t Outstanding() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tcp
