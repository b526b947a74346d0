// The transport over real sockets on the loopback (127.0.0.1 and ::1, port 0): framed lines in,
// answers and relays out, a connection over a cap closed at once, a damaged frame dropping its
// connection. Waits are bounded in passes and time.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_tcp.hpp"

#include "client/foundation/settings.hpp"
#include "client/protocol/message_framing.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include <memory>

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Each character becomes one 16-bit unit before framing, which is right for the plain ASCII
// payloads used here. The returned string is only a container for bytes, zero bytes included, and
// ends with the end mark.
std::string Framed(std::string_view payload) {
    const std::vector<std::uint8_t> bytes = vx::WireBytes(std::u16string(payload.begin(), payload.end()));
    return std::string(bytes.begin(), bytes.end());
}

// The payloads in what a peer read: units cut at the end mark, unscrambled.
Strings Payloads(const std::string& bytes) {
    // Bytes behind the last end mark are left out, as their message is still on its way. Callers
    // therefore keep everything a peer has read and decode it all again on each pass, instead of
    // decoding single reads.
    Strings payloads;
    const std::vector<std::uint8_t> all(bytes.begin(), bytes.end());
    std::u16string units = vx::BytesToUnits(all);
    std::size_t start = 0;
    for (std::size_t mark = units.find(vx::kEndMark); mark != std::u16string::npos;
         mark = units.find(vx::kEndMark, start)) {
        std::u16string unit = units.substr(start, mark - start);
        // A message that cannot be unscrambled stays in the list under a name of its own, so a
        // comparison fails visibly instead of coming up one short.
        payloads.push_back(vx::UnMangleMessage(unit) ? std::string(unit.begin(), unit.end()) : "<damaged>");
        start = mark + vx::kEndMark.size();
    }
    return payloads;
}

// Runs the real socket server and its clients on one thread: nothing is accepted, read or sent on
// the server's side except while Serve runs loop passes. Each test runs once per address family.
class Loopback : public vxtest::ServerShellTest, public testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        // The skip returns from SetUp before the control exists; TearDown still runs and has to
        // cope with that.
        if (GetParam() == "::1" && !vxtest::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
        InstallTransportHandlers();
        control = std::make_unique<TcpServerControl>();
        controlSlot = std::make_unique<vx::ScopedService<ServerControl>>(*control);
        transport.Activating();
        // Port 0 lets the system choose a free port, so parallel runs do not collide. Peers learn
        // the real one from BoundPort.
        control->Listen(GetParam(), 0);
        ASSERT_GT(control->BoundPort(), 0);
    }
    void TearDown() override {
        ResetMessageHandlers();
        // The slot refers to the control, so it goes first. After a skipped SetUp both pointers
        // are null and the resets do nothing.
        controlSlot.reset();
        control.reset();
        ServerShellTest::TearDown();
    }
    // Runs one loop pass before each look at the condition. The condition is called again and
    // again and may do work of its own, such as collecting what a peer has read. The result is
    // false when the bounded wait runs out.
    template <class Done> bool Serve(Done done) {
        return vxtest::PumpUntil([&] {
            RunLoopPass(0);
            return done();
        });
    }
    std::unique_ptr<vxtest::LoopbackPeer> Peer() {
        // A connected peer is not yet known to the server, which accepts it in a later loop pass.
        // Tests therefore wait until IdOf gives more than 0 before they use its id.
        auto peer = std::make_unique<vxtest::LoopbackPeer>(GetParam(), control->BoundPort());
        EXPECT_TRUE(peer->Connected());
        return peer;
    }
    // The id of the connection whose remote port is the peer's.
    int IdOf(const vxtest::LoopbackPeer& peer) {
        // The colon is part of the comparison: without it port 5123 would also match an address
        // ending in ":45123". The size check comes first so that the offset cannot underflow for a
        // short or empty address.
        const std::string port = ":" + std::to_string(peer.LocalPort());
        for (const auto& [id, connection] : NetState().ServerConnections)
            if (connection.Address.size() > port.size() &&
                connection.Address.compare(connection.Address.size() - port.size(), port.size(), port) == 0)
                return id;
        // Zero stands for not accepted yet or already dropped, so a test that needs the id after a
        // drop must save it beforehand.
        return 0;
    }

    std::unique_ptr<TcpServerControl> control;
    std::unique_ptr<vx::ScopedService<ServerControl>> controlSlot;
    // Each service stands before the slot that installs it. Members are destroyed in reverse
    // order, so a slot is gone before the object it refers to.
    ConnectionTransport transport;
    vx::ScopedService<ServerTransport> transportSlot{transport};
    ClientMessageDispatcher dispatcher;
    vx::ScopedService<MessageDispatcher> dispatcherSlot{dispatcher};
};

TEST_P(Loopback, AnswersAndRelaysGoOverTheWire) {
    auto ann = Peer();
    auto bea = Peer();
    ASSERT_TRUE(Serve([&] { return IdOf(*ann) > 0 && IdOf(*bea) > 0; }));
    const int annId = IdOf(*ann), beaId = IdOf(*bea);
    // Sets the flag directly instead of going through the log-in, which has its own tests.
    for (const int id : {annId, beaId})
        ServerConnection(id)->LoggedIn = true;

    // Three messages in one write, so the server has to cut them apart itself. The relay names Bea
    // as its target and reaches her with Ann's id in that place.
    ann->SendSome(Framed("45") + Framed("3") + Framed("16~!:" + std::to_string(beaId) + "~!:2"));
    std::string annRead, beaRead;
    ASSERT_TRUE(Serve([&] {
        annRead += ann->ReadAvailable();
        beaRead += bea->ReadAvailable();
        return Payloads(annRead).size() == 2 && Payloads(beaRead).size() == 1;
    }));
    EXPECT_EQ(Payloads(annRead), (Strings{"45", "3~!:2"}));
    EXPECT_EQ(Payloads(beaRead), Strings{"16~!:" + std::to_string(annId) + "~!:2"});
}

TEST_P(Loopback, ADamagedFrameEndsItsConnection) {
    auto ann = Peer();
    auto bea = Peer();
    ASSERT_TRUE(Serve([&] { return IdOf(*ann) > 0 && IdOf(*bea) > 0; }));
    const int annId = IdOf(*ann);
    // The length is given because the zero bytes would otherwise end the string at the first one.
    // The ten bytes are five 16-bit units that were never scrambled.
    ann->SendSome(std::string("A\0B\0|\0|\0|\0", 10));
    ASSERT_TRUE(Serve([&] {
        ann->ReadAvailable();
        return ann->Ended();
    }));
    EXPECT_EQ(ServerConnection(annId), nullptr);
    EXPECT_NE(ServerConnection(IdOf(*bea)), nullptr);
}

TEST_P(Loopback, ASocketOverTheCapIsClosedAtOnce) {
    Limits().pendingPerAddress = 1;
    auto ann = Peer();
    // Ann must be accepted before Bea connects, otherwise it would be open which of the two is
    // over the cap. Ann stays pending because she never logs in, and both share one address.
    ASSERT_TRUE(Serve([&] { return IdOf(*ann) > 0; }));
    auto bea = Peer();
    ASSERT_TRUE(Serve([&] {
        bea->ReadAvailable();
        return bea->Ended();
    }));
    EXPECT_EQ(NetState().ServerConnections.size(), 1u);
    // The refused socket must not have disturbed the first one, which is still served.
    ann->SendSome(Framed("45"));
    std::string annRead;
    ASSERT_TRUE(Serve([&] {
        annRead += ann->ReadAvailable();
        return !Payloads(annRead).empty();
    }));
    EXPECT_EQ(Payloads(annRead), Strings{"45"});
}

// A logged-in peer that stops reading: once what waits for it passes the unsent-bytes limit
// (a setting, read at activation) it is dropped with its user, while the peer that reads gets
// every broadcast, in order, before and after, and is never dropped itself.
TEST_P(Loopback, APeerThatStopsReadingIsDroppedAtTheUnsentLimitAndTheOthersGoOn) {
    CreateClientKey();
    ASSERT_TRUE(vx::WriteSetting("ServerMaxUnsentBytes", "65536"));
    // SetUp has already activated the transport with the earlier value; the limit is read only at
    // activation, so it is done again after the setting is written.
    transport.Activating();
    ASSERT_EQ(Limits().maxUnsentBytes, 65536u);
    auto ann = std::make_unique<vxtest::LoopbackPeer>(GetParam(), control->BoundPort(), 4096);
    auto bea = Peer();
    ASSERT_TRUE(Serve([&] { return IdOf(*ann) > 0 && IdOf(*bea) > 0; }));
    const int annId = IdOf(*ann), beaId = IdOf(*bea);
    for (const int id : {annId, beaId})
        ServerConnection(id)->LoggedIn = true;

    const std::string padding(4000, 'p');
    int broadcasts = 0;
    std::string beaRead;
    const auto Broadcast = [&] {
        // The running number in front of the padding lets the end of the test prove order and
        // completeness. The padding makes each message about 8,000 bytes at two bytes a unit.
        Send(vx::ToLoggedIn(), vx::msg::Chat{vx::ChatKind::Say, std::to_string(broadcasts++) + padding});
    };
    // Bea is read on every pass and Ann never. Four broadcasts a pass add some 32,000 bytes to
    // what waits for Ann, so the limit is passed a few passes after the system's own buffers have
    // filled. Once she is gone the condition returns before sending more.
    ASSERT_TRUE(Serve([&] {
        beaRead += bea->ReadAvailable();
        if (!ServerConnection(annId)) return true;
        for (int i = 0; i < 4; ++i)
            Broadcast();
        return false;
    }));
    EXPECT_EQ(ServerUser(annId), nullptr);
    const int beforeDrop = broadcasts;
    for (int i = 0; i < 8; ++i)
        Broadcast();
    Strings numbered;
    // The list is rebuilt from all bytes read so far on each pass. Only payloads longer than the
    // padding are broadcasts; anything shorter, such as a notice about the drop, is passed over.
    // Cutting the padding off the end leaves "4~!:0~!:17" for number 17.
    ASSERT_TRUE(Serve([&] {
        beaRead += bea->ReadAvailable();
        numbered.clear();
        for (const std::string& payload : Payloads(beaRead))
            if (payload.size() > padding.size())
                numbered.push_back(payload.substr(0, payload.size() - padding.size()));
        return numbered.size() == static_cast<std::size_t>(broadcasts);
    }));
    for (int i = 0; i < broadcasts; ++i)
        ASSERT_EQ(numbered[static_cast<std::size_t>(i)], "4~!:0~!:" + std::to_string(i));
    EXPECT_GT(broadcasts, beforeDrop);
    EXPECT_NE(ServerConnection(beaId), nullptr);
    EXPECT_EQ(NetState().ServerConnections.size(), 1u);
}

// The suffixes are given by hand because test names allow neither dots nor colons, which both
// addresses contain.
INSTANTIATE_TEST_SUITE_P(Transport, Loopback, testing::Values("127.0.0.1", "::1"),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return p.param == "::1" ? std::string("ipv6") : std::string("ipv4");
                         });

} // namespace
