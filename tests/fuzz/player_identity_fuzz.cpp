// The player identity file's reader on any bytes, as a damaged or hostile file on disk would
// be read: it is refused with a data error, or read into an identity that writes back to bytes
// which read back to the same identity.
#include "client/data/record_codec.hpp"
#include "client/net/player_identity.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::PlayerIdentity identity;
    try {
        identity = vx::DecodeIdentity(std::span<const std::uint8_t>(data, size));
    } catch (const vx::DataError&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = vx::EncodeIdentity(identity);
    const vx::PlayerIdentity again = vx::DecodeIdentity(written);
    if (vx::EncodeIdentity(again) != written) std::abort();
    return 0;
}
