// The server's dispatcher by message family, from a connection in each state of its log-in.
// One program serves every family: the name it is started by ("dispatch_<family>_fuzz", a link
// for each) picks the family's codes. The input's first byte picks the sender's state (new,
// checked, logged in), the second one of the family's codes, and the rest are the fields
// after it, two bytes to a 16-bit unit, framed as the socket hands a line in. The family
// "any_code" takes every code there is and some there are not.
//
// Every input starts from the fixture's reset server; a refused message must leave it as it
// was and tell nobody but its sender, and a newcomer's message tells the other newcomer nothing.
#include "tests/fuzz/server_message_families.hpp"
#include "tests/fuzz/server_message_fixture.hpp"

#include "client/protocol/message_code.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vxfuzz::MessageFamily;

const MessageFamily*& Picked() {
    static const MessageFamily* family = nullptr;
    return family;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string_view program = (*argv)[0];
    program = program.substr(program.find_last_of('/') + 1);
    for (const MessageFamily& family : vxfuzz::MessageFamilies(vx::kLastMessageCode))
        if (program == "dispatch_" + std::string(family.name) + "_fuzz") Picked() = &family;
    (void)argc;
    if (!Picked()) {
        std::fprintf(stderr, "%.*s: start it as dispatch_<family>_fuzz, the family one of:",
                     static_cast<int>(program.size()), program.data());
        for (const MessageFamily& family : vxfuzz::MessageFamilies(vx::kLastMessageCode))
            std::fprintf(stderr, " %s", family.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vxfuzz::CountingSockets sockets;
    static vx::ScopedService<vx::server::ServerControl> slot(sockets);
    static vx::server::TransportConnectedUsers users;
    static vx::ScopedService<vx::ConnectedUsersView> usersSlot(users);
    static vx::server::DungeonConnectionParties parties;
    static vx::ScopedService<vx::server::ConnectionParties> partiesSlot(parties);
    static const bool installed = (vxfuzz::InstallEveryHandler(), true);
    (void)installed;
    if (size < 2) return 0;
    const auto state = static_cast<vxfuzz::SenderState>(data[0] % vxfuzz::kSenderStates);
    const auto& codes = Picked()->codes;
    const std::int32_t code = codes[data[1] % codes.size()];
    vxfuzz::PrepareServer(sockets, state);

    const std::string number = std::to_string(code);
    std::u16string payload(number.begin(), number.end());
    if (size > 2) {
        payload += vx::kFieldSeparator;
        payload += vxfuzz::Units(data + 2, size - 2);
    }
    std::vector<std::uint8_t> line = vx::WireBytes(payload);
    line.resize(line.size() - vx::EndMarkBytes().size());
    const auto outcome = vxfuzz::DispatchLine(sockets, vxfuzz::kSender, line);
    // Before its log-in a connection is served the log-in codes only.
    if (state != vxfuzz::SenderState::LoggedIn && !vx::server::ServedBeforeLogin(code) &&
        outcome != vx::server::MessageOutcome::Refused)
        std::abort();
    vxfuzz::CheckServer();
    return 0;
}
