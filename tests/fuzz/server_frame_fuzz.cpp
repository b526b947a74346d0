// The server's reading of one connection's byte stream: cut into lines at the end mark (at an
// even offset, as the socket control cuts them; a line over the longest is skipped and told),
// each line's frame checked (whole units, not empty, not over the longest, within the flood
// budget and the ring share), queued, then unscrambled, checked and read by its layout through
// the dispatcher with every entry installed. The first byte picks the sender's state (new,
// checked, logged in); the rest is the stream.
//
// Whatever arrives, only the sender suffers: the others keep their connections, users and
// party; a dropped sender leaves nothing behind (no user, checks, budget, waiting message or
// pause); the user count matches the connections; a refused message changes nothing.
#include "tests/fuzz/server_message_fixture.hpp"

#include "server/shell/server_loop.hpp"

#include "client/protocol/message_framing.hpp"
#include "platform/tcp/tcp_server.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vxfuzz::kSender;

// Where the mark first starts at an even offset (a mark across two units is none); npos if nowhere.
std::size_t FindMark(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& mark) {
    for (std::size_t at = 0; at + mark.size() <= size; at += 2)
        if (std::memcmp(data + at, mark.data(), mark.size()) == 0) return at;
    return std::string::npos;
}

// Lines of the stream as the socket control hands them in; a line over the longest is a
// receive failure. Bytes after the last mark wait for more and are not handed in.
void Feed(vx::server::ConnectionTransport& transport, const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> mark = vx::EndMarkBytes();
    const std::size_t most = vx::server::Limits().maxMessageBytes;
    std::size_t at = 0;
    while (at < size && vx::server::ServerConnection(kSender)) {
        const std::size_t found = FindMark(data + at, size - at, mark);
        if (found == std::string::npos) return;
        if (found > most)
            transport.ReceiveFailed(kSender, tcp::StatusNoBufferSpace, "A line over the longest was skipped");
        else
            transport.Received(kSender, std::vector<std::uint8_t>(data + at, data + at + found));
        at += found + mark.size();
    }
}

void CheckAfter() {
    using namespace vx::server;
    const auto& net = NetState();
    if (static_cast<std::size_t>(Info().NumUsers) != net.ServerConnections.size()) std::abort();
    for (const std::int32_t peer : {2, 3, 4})
        if (!ServerConnection(peer) || !ServerUser(peer)) std::abort();
    if (!IsLoggedIn(2) || !IsLoggedIn(3) || IsLoggedIn(4)) std::abort();
    if (!ServerConnection(kSender)) {
        if (ServerUser(kSender) || net.checks.count(kSender) || net.budgets.count(kSender) ||
            net.paused.count(kSender) || RunState().queue.Waiting(kSender) != 0)
            std::abort();
    }
    vxfuzz::CheckServer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vxfuzz::CountingSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static vx::server::TransportConnectedUsers users;
    static vx::ScopedService<vx::ConnectedUsersView> usersSlot(users);
    static vx::server::DungeonConnectionParties parties;
    static vx::ScopedService<vx::server::ConnectionParties> partiesSlot(parties);
    static const bool installed = (vxfuzz::InstallEveryHandler(), true);
    (void)installed;
    if (size < 1) return 0;
    vxfuzz::PrepareServer(sockets, static_cast<vxfuzz::SenderState>(data[0] % vxfuzz::kSenderStates));
    // Small limits, so that a short input reaches each of them.
    auto& limits = vx::server::Limits();
    limits.maxMessageBytes = 1024;
    limits.queueShare = 4;
    limits.floodMessages = 12;
    limits.floodBytes = 4096;

    vx::server::ConnectionTransport transport;
    Feed(transport, data + 1, size - 1);
    auto& queue = vx::server::RunState().queue;
    vx::server::QueuedMessage message;
    while (queue.Take(message))
        vxfuzz::DispatchLine(sockets, message.connectionId, message.bytes);
    CheckAfter();
    return 0;
}
