// The TCP server control: listens on one address and port, accepts every incoming
// connection itself and names it by a positive 16-bit id, cuts what each connection
// receives into lines at that connection's end mark, and sends bytes unchanged. It runs on
// the one UI thread: its events come from the toolkit's event loop (the program's message
// loop or any nested pump), never from inside a call the program makes on it.
//
// Limits guard the program against its peers: a line longer than MaxLineBytes is not
// buffered (the data-in error event tells of it and the line is skipped up to its mark); a
// connection whose unsent bytes would pass MaxUnsentBytes (a peer that stops reading) is
// dropped; a paused connection is not read, so its lines wait and TCP slows the peer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tcp {

using Bytes = std::vector<std::uint8_t>;

// Raised (as the runtime's numbered error) when listening cannot bind its address and port.
constexpr int ErrBindFailed = 25050;
// Raised when a per-connection member names an id the control does not hold.
constexpr int ErrNoSuchConnection = 25051;

// Status and error codes the events carry (the socket error numbers peers' programs know).
constexpr int StatusOk = 0;
constexpr int StatusConnectionAborted = 10053; // dropped by this side: unsent bytes over the limit
constexpr int StatusConnectionReset = 10054;   // reset by the peer
constexpr int StatusNoBufferSpace = 10055;     // a line over the limit
constexpr int StatusTimedOut = 10060;

struct ServerLimits {
    std::size_t maxLineBytes = 32768;              // the longest line, end mark not counted
    std::size_t maxUnsentBytes = 4u * 1024 * 1024; // per connection
};

// The machine's first address that is up and not a loopback (IPv4 first), else 127.0.0.1.
std::string DefaultLocalAddress();
// The addresses of the machine's interfaces that are up, loopback included, in the system's
// order (link-local ones left out: they cannot be bound without a scope).
std::vector<std::string> LocalAddresses();

class TcpServer {
  public:
    TcpServer();
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Events. Each runs from the event loop; a handler may call any member, closing
    // connections included, but must not destroy the control.
    // An incoming connection was accepted and given `id` (status 0).
    std::function<void(int id, int status, const std::string& description)> onConnected;
    // One line received up to the connection's end mark, the mark left out (without a mark:
    // the bytes of one read).
    std::function<void(int id, const Bytes& line)> onDataIn;
    // A line longer than the limit arrived: it is skipped up to its end mark.
    std::function<void(int id, int status, const std::string& description)> onDataInError;
    // A connection ended: closed by the peer, dropped on an error or a limit, or closed by
    // SetConnected(id, false). Comes once per id; the id is not given out again before it.
    std::function<void(int id, int status, const std::string& description)> onDisconnected;
    // An error of the control or of a connection, before that connection's onDisconnected.
    std::function<void(int code, const std::string& description)> onError;
    // Every byte handed to SetDataToSend for the connection has gone to the system.
    std::function<void(int id)> onReadyToSend;

    void SetLimits(const ServerLimits& limits);
    const ServerLimits& Limits() const;

    // The network switch: turned on before LocalAddress is read or listening starts.
    void SetNetworkEnabled(bool on);
    bool NetworkEnabled() const;

    // The address to listen on: empty for every address; "127.0.0.1", "::1" and the like.
    // Reading it with none set gives the machine's default address (its first address that
    // is not a loopback, else "127.0.0.1").
    void SetLocalAddress(const std::string& address);
    std::string LocalAddress() const;
    // The port to listen on; 0 binds a free one, which LocalPort reports once listening.
    void SetLocalPort(int port);
    int LocalPort() const;

    // Starts (ErrBindFailed when the address and port cannot be bound, or the network
    // switch is off) or stops listening. Stopping leaves accepted connections open.
    void SetListening(bool on);
    bool Listening() const;

    // Per connection; each raises ErrNoSuchConnection for an id the control does not hold.
    bool Connected(int id) const;
    // False closes the connection after its unsent bytes went out; onDisconnected follows
    // from the event loop. True does nothing.
    void SetConnected(int id, bool on);
    void SetDataToSend(int id, const Bytes& bytes);
    void SetEndMark(int id, const Bytes& mark);
    // On: the connection's mark counts only at an even offset from its line's start, as in a
    // stream of 16-bit units (a mark across two units is data).
    void SetMarkOnEvenOffsets(int id, bool on);
    // Paused: nothing more is read or handed to onDataIn until it is resumed.
    void SetPaused(int id, bool paused);
    std::string RemoteHost(int id) const;
    int RemotePort(int id) const;
    std::size_t UnsentBytes(int id) const;

    // The ids held now, ascending.
    std::vector<int> ConnectionIds() const;

    // Closes every connection (without events) and stops listening.
    void Reset();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tcp
