// The client's receive path over bytes from the network: the bytes are cut into chunks at
// the even-offset end marks as the TCP control cuts them (the first input byte chooses how the
// control's reads split them), queued in the ring, taken one unit at a time, unscrambled and
// checked, split and read field by field. The same units are also read as payloads directly,
// so the reader is reached without a valid check value. The connection state is reset for
// every input. A read either succeeds within the message or fails with MessageError.
#include "client/foundation/game_state.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_info.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void ReadAll(std::u16string_view payload) {
    vx::MessageReader message(payload);
    if (message.FieldCount() == 0) std::abort();
    for (std::size_t field = 0; field < message.FieldCount() + 1; ++field) {
        try {
            (void)message.Number(field);
        } catch (const vx::MessageError&) {
        }
        try {
            (void)message.LenientNumber(field);
            (void)message.Text(field);
            if (message.Bytes(field).size() != message.Units(field).size() * 2) std::abort();
        } catch (const vx::MessageError&) {
        }
    }
    // A count and its records, and one fixed record, the way the handlers take them.
    try {
        const std::size_t count = message.Count(1, 32767);
        const auto records = message.Records(2, count, vx::kServerInfoWireSize);
        if (records.size() != count * vx::kServerInfoWireSize) std::abort();
        for (std::size_t i = 0; i < count; ++i)
            (void)vx::ServerInfoFromWire(std::span<const std::uint8_t>(records).subspan(
                i * vx::kServerInfoWireSize, vx::kServerInfoWireSize));
    } catch (const vx::MessageError&) {
    }
    try {
        if (message.Block(1, 6).size() != 6) std::abort();
        (void)message.Text(2);
    } catch (const vx::MessageError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::ResetGameState();
    if (size == 0) return 0;
    const std::size_t read = 1 + data[0] % 64; // the control's read size
    const std::vector<std::uint8_t> stream(data + 1, data + size);
    const std::vector<std::uint8_t> mark = vx::EndMarkBytes();
    // The control's cut: a line ends at a mark on an even offset from its start.
    std::vector<std::uint8_t> line;
    for (std::size_t at = 0; at < stream.size(); at += read) {
        line.insert(line.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                    stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + read)));
        for (std::size_t p = 0; p + mark.size() <= line.size();) {
            if (!std::equal(mark.begin(), mark.end(), line.begin() + static_cast<std::ptrdiff_t>(p))) {
                p += 2;
                continue;
            }
            const std::vector<std::uint8_t> unit(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(p));
            line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(p + mark.size()));
            p = 0;
            try {
                vx::QueueReceived(vx::BytesToUnits(unit), false);
            } catch (const vb::RuntimeError&) {
                // Refused: the connection would end here.
            }
        }
    }
    if (!line.empty()) {
        try {
            vx::QueueReceived(vx::BytesToUnits(line), true);
        } catch (const vb::RuntimeError&) {
        }
    }
    for (std::u16string unit; vx::TakeQueuedMessage(unit);) {
        ReadAll(unit);
        if (vx::ReceivedPayload(unit)) ReadAll(unit);
    }
    return 0;
}
