// The echo control's reader of the messages the network hands it: any bytes are either
// refused or read as an echo reply whose fields all come from inside the message, and a
// reply built back from them with the same check sum reads the same.
#include "platform/tcp/icmp_echo.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> message(data, size);
    const auto reply = tcp::ParseEchoReply(message);
    if (!reply) return 0;
    if (size < tcp::IcmpHeaderSize || reply->payload.size() != size - tcp::IcmpHeaderSize) std::abort();
    // The same fields as a request, turned into a reply: the check sum moves by the type's change.
    auto rebuilt = tcp::BuildEchoRequest(reply->identifier, reply->sequence, reply->payload);
    rebuilt[0] = tcp::IcmpEchoReply;
    rebuilt[2] = rebuilt[3] = 0;
    const std::uint16_t sum = tcp::InternetChecksum(rebuilt);
    rebuilt[2] = static_cast<std::uint8_t>(sum >> 8);
    rebuilt[3] = static_cast<std::uint8_t>(sum & 0xFF);
    const auto again = tcp::ParseEchoReply(rebuilt);
    if (!again || again->identifier != reply->identifier || again->sequence != reply->sequence ||
        again->payload != reply->payload)
        std::abort();
    return 0;
}
