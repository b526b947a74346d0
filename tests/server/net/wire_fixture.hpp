// The server's real socket on the loopback (127.0.0.1, port 0) with the transport's entries,
// and protocol clients that speak only what docs/protocol.md says. Every wait is bounded.
#pragma once

#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_tcp.hpp"

#include "client/data/system_state.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// The server runs in the test's own flow: its loop passes are made inside Await and AwaitClosed,
// so a client's message is handled during a wait and not when it is sent.
class ServerOverTheWire : public ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        LoadTestSystemHeader();
        vx::server::Settings().WelcomeText = "Welcome!";
        vx::server::Info().MaxPlayers = 16;
        vx::server::InstallTransportHandlers();
        control = std::make_unique<vx::server::TcpServerControl>();
        controlSlot = std::make_unique<vx::ScopedService<vx::server::ServerControl>>(*control);
        transport.Activating();
        // Port 0 lets the system pick a free port, so runs do not collide; BoundPort then tells
        // the clients which one it was. The transport has been activated beforehand, so it is
        // ready before a first connection can arrive.
        control->Listen("127.0.0.1", 0);
        ASSERT_GT(control->BoundPort(), 0);
    }
    // The slot holds a reference to the control, so it goes first; the other way round the service
    // would point at a destroyed object for a moment.
    void TearDown() override {
        vx::server::ResetMessageHandlers();
        controlSlot.reset();
        control.reset();
        ServerShellTest::TearDown();
    }
    // A failed connection is recorded as a test failure, but the client is returned all the same.
    vxproto::ProtocolClient Client() {
        vxproto::ProtocolClient client;
        EXPECT_TRUE(client.Connect("127.0.0.1", control->BoundPort()));
        return client;
    }
    // The next message of `client` with `code`, the server served meanwhile; earlier ones
    // are kept in `skipped`.
    std::optional<vxproto::Message> Await(vxproto::ProtocolClient& client, int code,
                                          std::vector<vxproto::Message>* skipped = nullptr) {
        // Each round makes one server pass without waiting and then reads all that has arrived.
        // Reading comes before the check for a closed connection, so an answer sent just before
        // the server hung up is still found. The result is empty when the peer closed or the wait
        // ran out first.
        std::optional<vxproto::Message> found;
        PumpUntil([&] {
            vx::server::RunLoopPass(0);
            while (auto message = client.Read(vxproto::Millis(0))) {
                if (message->Code() == code) {
                    found = std::move(message);
                    return true;
                }
                if (skipped) skipped->push_back(*message);
            }
            return client.PeerClosed();
        });
        return found;
    }
    bool AwaitClosed(vxproto::ProtocolClient& client) {
        return PumpUntil([&] {
            vx::server::RunLoopPass(0);
            while (client.Read(vxproto::Millis(0))) {
            }
            return client.PeerClosed();
        });
    }
    // The three requests; the log-in's answer.
    std::optional<vxproto::Message> LogIn(vxproto::ProtocolClient& client, const std::string& id,
                                          const std::string& name, const std::string& password) {
        // Each request waits for its answer before the next is sent. The first two answers must be
        // "1", but the log-in's answer is handed back unchecked, so a test may expect a refusal
        // too.
        client.SendFields({u"21", vxproto::Wide(id)});
        const auto ban = Await(client, 21);
        EXPECT_TRUE(ban && ban->Text(1) == "1");
        client.SendFields({u"2", u"VXQ7", u"1.20", u"The Test Lands"});
        const auto version = Await(client, 2);
        EXPECT_TRUE(version && version->Text(1) == "1");
        client.SendFields(
            {u"1", vxproto::Wide(name), vxproto::Wide(id), vxproto::Wide(password), vxproto::Wide(password)});
        return Await(client, 1);
    }

    std::unique_ptr<vx::server::TcpServerControl> control;
    std::unique_ptr<vx::ScopedService<vx::server::ServerControl>> controlSlot;
    // Each slot is declared after the object it refers to. Members are destroyed in reverse order,
    // so the service is withdrawn before its object goes.
    vx::server::ConnectionTransport transport;
    vx::ScopedService<vx::server::ServerTransport> transportSlot{transport};
    vx::server::ClientMessageDispatcher dispatcher;
    vx::ScopedService<vx::server::MessageDispatcher> dispatcherSlot{dispatcher};
};

} // namespace vxtest
