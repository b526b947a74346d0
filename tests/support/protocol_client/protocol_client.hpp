// A loopback peer of the game's network protocol, written from docs/protocol.md alone: it
// includes nothing of client/ or server/ and links only the scrambling library, so a test that
// passes with it shows the document is enough to talk to the programs. POSIX sockets; every
// wait has a deadline, none sleeps.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vxproto {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// The documented default of the shared seed.
inline constexpr std::int32_t kDefaultSeed = 1013904242;
inline constexpr std::u16string_view kSeparator = u"~!:";
inline constexpr std::size_t kServerInfoBytes = 874;

// Texts: Latin-1 widened to units and back (the tests' texts are ASCII); records as raw units,
// two bytes a unit, low byte first.
std::u16string Wide(std::string_view text);
std::string Narrow(std::u16string_view units);
std::u16string RawUnits(std::span<const std::uint8_t> bytes);
Bytes RawBytes(std::u16string_view units);

// The split rule and its inverse.
std::vector<std::u16string> Split(std::u16string_view payload);
std::u16string Join(const std::vector<std::u16string>& fields);

// A payload framed for the wire: check value, separator, payload, scrambled, then the end mark.
Bytes Frame(std::u16string_view payload, std::int32_t seed = kDefaultSeed);
// A received unit without its end mark back to its payload; none when it fails its checks.
std::optional<std::u16string> Unframe(std::span<const std::uint8_t> unit, std::int32_t seed = kDefaultSeed);

// Cuts a byte stream at the end mark, counted only at even offsets from a unit's start.
class UnitCutter {
  public:
    void Add(std::span<const std::uint8_t> bytes);
    // The next whole unit without its mark, if one has arrived.
    std::optional<Bytes> Next();
    std::size_t Buffered() const { return buffer_.size(); }

  private:
    Bytes buffer_;
};

struct Message {
    std::u16string payload;
    std::vector<std::u16string> fields; // field 0 is the code
    int Code() const;
    std::string Text(std::size_t field) const; // "" when absent
};
Message Decode(std::u16string payload);

// The 874-byte server description.
struct ServerInfoRecord {
    std::int16_t numUsers = 0;
    std::int16_t maxPlayers = 0;
    std::u16string serverName, version, port, address, connectAddress, systemVersion, systemName,
        serverPassword;
};
std::optional<ServerInfoRecord> DecodeServerInfo(std::span<const std::uint8_t> bytes);
// A text field with its padding (blanks and NUL units) cut off at the end.
std::string Trimmed(std::u16string_view field);

// One TCP connection speaking the protocol.
class ProtocolClient {
  public:
    ProtocolClient() = default;
    ~ProtocolClient();
    ProtocolClient(ProtocolClient&& other) noexcept;
    ProtocolClient& operator=(ProtocolClient&& other) noexcept;
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    // Connects to host ("127.0.0.1", "::1", ...) and port within the deadline. With no time
    // at all it only starts: true when the connection is made or under way (ConnectState).
    bool Connect(const std::string& host, int port, Millis within = Millis(5000));
    // A connection started without waiting: 1 made, 0 under way (the socket is writable once
    // it is decided), -1 failed.
    int ConnectState() const;
    // Wraps an accepted socket.
    static ProtocolClient Adopt(int fd, std::int32_t seed = kDefaultSeed);
    bool Connected() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void SetSeed(std::int32_t seed) { seed_ = seed; }
    // The socket's receive buffer for the next Connect (0: the system's): a peer that stops
    // reading fills a small one soon.
    void SetReceiveBuffer(int bytes) { receiveBuffer_ = bytes; }
    // The local address the next Connect binds to ("127.0.0.7"): loopback hosts apart, so
    // that limits kept per host part the test's peers.
    void SetSourceAddress(std::string address) { source_ = std::move(address); }

    // Sends a framed payload, or the fields joined; false when the bytes did not all go out.
    bool Send(std::u16string_view payload);
    bool SendFields(const std::vector<std::u16string>& fields) { return Send(Join(fields)); }
    bool SendBytes(std::span<const std::uint8_t> bytes);

    // The next message within the deadline; none when nothing whole came, the peer closed, or
    // a unit failed its checks (then Refused() counts it).
    std::optional<Message> Read(Millis within = Millis(5000));
    // The next message of `code` within the deadline; the others before it are passed to
    // `others` when given, else dropped.
    std::optional<Message> ReadCode(int code, Millis within = Millis(5000),
                                    std::vector<Message>* others = nullptr);
    // Reads until the peer closes, within the deadline; true when it closed.
    bool WaitClosed(Millis within = Millis(5000));
    bool PeerClosed() const { return peerClosed_; }
    std::size_t Refused() const { return refused_; }
    void Close();

  private:
    // Waits for bytes once; false at the deadline or when the peer closed.
    bool Fill(Clock::time_point deadline);

    int fd_ = -1;
    std::int32_t seed_ = kDefaultSeed;
    UnitCutter cutter_;
    bool peerClosed_ = false;
    std::size_t refused_ = 0;
    int receiveBuffer_ = 0;
    std::string source_;
};

// A listening socket on the loopback, port 0.
class Listener {
  public:
    explicit Listener(const std::string& host = "127.0.0.1");
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Listening() const { return fd_ >= 0; }
    int Port() const { return port_; }
    int Fd() const { return fd_; }
    // An accepted connection within the deadline.
    std::optional<ProtocolClient> Accept(Millis within, std::int32_t seed = kDefaultSeed);

  private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace vxproto
