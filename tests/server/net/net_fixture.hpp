// The transport's tests: the shell's fixture with a socket stand-in that records per
// connection what was sent (unscrambled), closed and paused, and the real transport, send,
// dispatcher and entries installed. Messages go in as the socket would hand them: framed lines.
#pragma once

#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <functional>
#include <map>
#include <set>

namespace vxtest {

// Code page 1252 has no place for most 16-bit units, so this suits text. Records with raw units
// are compared through SentUnits instead.
inline std::string Narrow(std::u16string_view units) {
    return vb::Utf16ToCp1252(units);
}
inline std::u16string Wide(std::string_view text) {
    return vb::Cp1252ToUtf16(text);
}

// A line as the socket hands it in: the framed message without its end mark.
inline std::vector<std::uint8_t> Line(std::u16string_view payload) {
    std::vector<std::uint8_t> bytes = vx::WireBytes(payload);
    bytes.resize(bytes.size() - vx::EndMarkBytes().size());
    return bytes;
}

// Replaces the real socket for the transport. connected decides which ids exist: the fixture adds
// to it and Close removes from it, while the recorded messages stay, so a test can still read what
// an ended connection was told last.
class SocketStandIn : public vx::server::ServerControl {
  public:
    std::set<int> connected;
    std::map<int, std::string> addresses;
    std::map<int, std::vector<std::string>> sent;     // payloads, unscrambled
    std::map<int, std::vector<std::u16string>> units; // the same as units, for raw records
    std::vector<int> closed;
    std::map<int, bool> paused;
    tcp::ServerLimits limits;

    bool listening = false;
    bool Listening() override { return listening; }
    void Listen(const std::string&, int) override { listening = true; }
    void StopListening() override { listening = false; }
    void SetLimits(const tcp::ServerLimits& given) override { limits = given; }
    bool Connected(int id) override { return connected.count(id) != 0; }
    // Runs as each send is handed over, before it is recorded.
    std::function<void(int id)> onSend;
    bool Send(int id, const std::vector<std::uint8_t>& bytes) override {
        // As with a socket already gone, nothing is recorded and the hook does not run.
        if (!connected.count(id)) return false;
        // The id was checked before the hook, so a message is still recorded when the hook itself
        // closes the connection.
        if (onSend) onSend(id);
        std::vector<std::uint8_t> unit = bytes;
        const std::size_t mark = vx::EndMarkBytes().size();
        EXPECT_GE(unit.size(), mark);
        // Undoes the framing in the reverse order: first the end mark goes, then the units are
        // unscrambled. A message sent without proper framing fails the test here.
        unit.resize(unit.size() - mark);
        std::u16string text = vx::BytesToUnits(unit);
        EXPECT_TRUE(vx::UnMangleMessage(text));
        // Both maps get one entry per message, so the same index means the same message in either
        // form.
        sent[id].push_back(Narrow(text));
        units[id].push_back(text);
        return true;
    }
    void Close(int id) override {
        // Every call is noted, also a repeated one for the same id, so tests can count closes. The
        // address is kept and can still be asked for afterwards.
        closed.push_back(id);
        connected.erase(id);
    }
    std::string RemoteAddress(int id) override {
        const auto it = addresses.find(id);
        return it == addresses.end() ? "" : it->second;
    }
    void PauseReading(int id, bool on) override { paused[id] = on; }
};

class NetTest : public ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        vx::server::InstallTransportHandlers();
    }
    void TearDown() override {
        vx::server::ResetMessageHandlers();
        ServerShellTest::TearDown();
    }
    // The socket accepted connection `id` from `host`.
    void Connect(int id, const std::string& host = "127.0.0.1") {
        socket.connected.insert(id);
        socket.addresses[id] = host + ":" + std::to_string(40000 + id);
        transport.Accepted(id);
    }
    // What the log-in issue's handler will set.
    static void LogIn(int id, const std::string& name) {
        // Sets the state directly, with no messages sent. The connection must exist, as neither
        // pointer is checked.
        vx::server::ServerConnection(id)->LoggedIn = true;
        vx::server::ServerUser(id)->Name = name;
        vx::server::ServerUser(id)->CharName = name + "'s hero";
    }
    // Goes through the transport as a real line would, with its limits and queueing, whereas
    // Dispatch calls the reader directly and hands back the outcome.
    void Receive(int id, std::string_view payload) { transport.Received(id, Line(Wide(payload))); }
    void ReceiveUnits(int id, std::u16string_view payload) { transport.Received(id, Line(payload)); }
    // Received and dispatched at once.
    vx::server::MessageOutcome Dispatch(int id, std::string_view payload) {
        return DispatchUnits(id, Wide(payload));
    }
    vx::server::MessageOutcome DispatchUnits(int id, std::u16string_view payload) {
        const std::vector<std::uint8_t> line = Line(payload);
        return vx::server::ReadClientMessage(id, line);
    }
    std::vector<std::string> Sent(int id) {
        // Looks the id up without creating an entry, and returns a copy that stays valid after
        // ClearSent.
        auto it = socket.sent.find(id);
        return it == socket.sent.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<std::u16string> SentUnits(int id) {
        auto it = socket.units.find(id);
        return it == socket.units.end() ? std::vector<std::u16string>{} : it->second;
    }
    void ClearSent() {
        // Both forms are emptied together to keep their indexes in step. The notes on closed and
        // paused connections remain.
        socket.sent.clear();
        socket.units.clear();
    }
    // The process log without its times.
    std::vector<std::string> Lines() const {
        // Joins the lines still waiting to be written with those already written, so a test need
        // not flush the log first. Each is cut behind its first " -- ", which leaves for example
        // "Ann Connected! (1)". The waiting ones come first, so the order is not that of time.
        std::vector<std::string> lines;
        for (const std::string& line : vx::server::Logs().processLog.Waiting())
            lines.push_back(line.substr(line.find(" -- ") + 4));
        for (const std::string& line : ProcessLines())
            lines.push_back(line.substr(line.find(" -- ") + 4));
        return lines;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Services come before their slots here too, so that on destruction every slot is released
    // while its service still exists.
    SocketStandIn socket;
    vx::ScopedService<vx::server::ServerControl> socketSlot{socket};
    vx::server::ConnectionTransport transport;
    vx::server::ClientMessageDispatcher dispatcher;
    vx::ScopedService<vx::server::MessageDispatcher> dispatcherSlot{dispatcher};
    vx::ScopedService<vx::server::ServerTransport> transportSlot{transport};
    vx::server::NetServerSends sends;
    vx::ScopedService<vx::ServerSends> sendsSlot{sends};
};

} // namespace vxtest
