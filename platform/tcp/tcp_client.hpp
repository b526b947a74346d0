// The TCP client control: one outgoing connection, set up in the order
// SetConnected(false), SetNetworkEnabled(true), SetRemoteHost, SetRemotePort,
// SetLocalPort(0), SetConnected(true); the outcome arrives later as onConnected.
// Runs on the one UI thread; its events come from the toolkit's event loop.
#pragma once

#include "platform/tcp/tcp_server.hpp"

#include <memory>
#include <string>

namespace tcp {

class TcpClient {
  public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // The outcome of SetConnected(true): status 0 with Connected() true once connected,
    // otherwise the socket error number (refused, host not found, timed out, ...).
    std::function<void(int status, const std::string& description)> onConnected;
    // Received bytes. With an end-of-line mark set: each line up to the mark, the mark left
    // out, with `endOfLine` true, and the bytes of a line grown past MaxLineBytes without its
    // mark with `endOfLine` false (the line goes on in the next chunk). Without a mark: the
    // bytes of each read, with `endOfLine` true.
    std::function<void(const Bytes& chunk, bool endOfLine)> onDataIn;
    // The connection ended without SetConnected(false): closed by the peer (status 0) or
    // broken (the socket error number). Not raised for a connection attempt that failed:
    // onConnected tells of that.
    std::function<void(int status, const std::string& description)> onDisconnected;
    // An error of the control that is no socket's ending.
    std::function<void(int code, const std::string& description)> onError;

    void SetNetworkEnabled(bool on);
    bool NetworkEnabled() const;
    void SetRemoteHost(const std::string& host); // a name or an address
    void SetRemotePort(int port);
    void SetLocalPort(int port); // 0: any
    // The host and port set, or once connected the peer's address and port.
    std::string RemoteHost() const;
    int RemotePort() const;

    // True starts connecting (closing any connection held first); false closes after the
    // unsent bytes went out, with no event. Connecting with the network switch off or
    // without a host reports its failure through onConnected.
    void SetConnected(bool on);
    bool Connected() const;
    // Sends bytes unchanged; raises ErrNoSuchConnection when not connected.
    void SetDataToSend(const Bytes& bytes);
    // The end-of-line mark received data is cut at; empty: none.
    void SetEndOfLine(const Bytes& mark);
    const Bytes& EndOfLine() const;
    // On: the mark counts only at an even offset from the line's start, as in a stream of
    // 16-bit units (a mark across two units is data); a line's pieces keep even lengths.
    void SetMarkOnEvenOffsets(bool on);
    bool MarkOnEvenOffsets() const;
    void SetMaxLineBytes(std::size_t bytes);
    std::size_t MaxLineBytes() const;
    // Hands the unsent bytes to the system now and delivers what has arrived.
    void Refresh();
    // How long a connection attempt may take before onConnected reports a time-out.
    void SetConnectTimeoutMs(int milliseconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tcp
