// The least a server can do to relay a chat line, the fair floor of the server's relay: on a
// thread of its own, it takes one sender and one receiver on loopback, cuts what the sender
// sends at the end mark, unscrambles and checks each unit, reads its code and fields, builds
// the line the receiver is told, scrambles and frames it with the project's own functions and
// sends it in one call a message. No game code, no toolkit, no console.
#pragma once

#include "bench/loopback_server.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vxbench {

class FramedRelay final : public LoopbackServer {
  public:
    FramedRelay() { Start(); }
    ~FramedRelay() override { Stop(); }
    // Port(): the first connection is the sender, the second the receiver.

  private:
    void Run() override {
        const int sender = Accept();
        const int receiver = sender < 0 ? -1 : Accept();
        if (receiver >= 0) {
            const int on = 1;
            ::setsockopt(receiver, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Relay(sender, receiver);
        }
        if (sender >= 0) ::close(sender);
        if (receiver >= 0) ::close(receiver);
    }

    void Relay(int sender, int receiver) {
        const std::vector<std::uint8_t> mark = vx::EndMarkBytes();
        std::vector<std::uint8_t> pending;
        std::vector<std::uint8_t> buffer(65536);
        while (!Stopping()) {
            pollfd p{sender, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(sender, buffer.data(), buffer.size(), 0);
            if (n <= 0) return;
            pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
            std::size_t start = 0;
            for (;;) {
                // The mark counts at even offsets only: a unit's high byte may look like it.
                auto at = pending.begin() + static_cast<std::ptrdiff_t>(start);
                while ((at = std::search(at, pending.end(), mark.begin(), mark.end())) != pending.end() &&
                       (at - pending.begin() - static_cast<std::ptrdiff_t>(start)) % 2 != 0)
                    ++at;
                if (at == pending.end()) break;
                const auto begin = pending.begin() + static_cast<std::ptrdiff_t>(start);
                RelayOne(std::string_view(reinterpret_cast<const char*>(&*begin),
                                          static_cast<std::size_t>(at - begin)),
                         receiver);
                start = static_cast<std::size_t>(at - pending.begin()) + mark.size();
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
        }
    }

    static void RelayOne(std::string_view line, int receiver) {
        std::u16string units =
            vx::BytesToUnits(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
        if (!vx::UnMangleMessage(units, [](const std::string&) {})) return;
        const vx::MessageReader fields(units);
        if (fields.Code() != 4 || fields.FieldCount() < 4) return;
        // What the server tells the target: the kind and the speaker's line.
        const std::u16string payload = u"4~!:" + std::u16string(fields.Units(2)) + u"~!:" +
                                       vb::Cp1252ToUtf16("BurstA -- \"" + fields.Text(3) + "\"");
        const std::vector<std::uint8_t> wire = vx::WireBytes(payload);
        for (std::size_t sent = 0; sent < wire.size();) {
            const ssize_t w = ::send(receiver, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
            if (w <= 0) return;
            sent += static_cast<std::size_t>(w);
        }
    }
};

} // namespace vxbench
