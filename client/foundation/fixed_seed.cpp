#include "client/foundation/fixed_seed.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace vx {
namespace {

std::optional<std::int32_t>& ConfiguredSeed() {
    // not game state: the seed fixed for the whole run
    static std::optional<std::int32_t> seed;
    return seed;
}

// The environment's seed as first read: every message's check and scrambling asks for the seed,
// and looking through the environment each time was a measurable part of a message's cost.
std::optional<std::int32_t>& EnvironmentSeed() {
    // not game state: read once for the whole run
    static std::optional<std::int32_t> seed;
    return seed;
}

std::optional<std::int32_t> ParseSeed(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (errno != 0 || end == text || *end != '\0' || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t FixedSeed() {
    if (ConfiguredSeed()) return *ConfiguredSeed();
    if (EnvironmentSeed()) return *EnvironmentSeed();
    std::int32_t seed = kDefaultFixedSeed;
    if (const char* text = std::getenv(kFixedSeedVariable); text != nullptr && *text != '\0') {
        const auto parsed = ParseSeed(text);
        // Not kept: a malformed value is refused on every call, never replaced by another seed.
        if (!parsed)
            vb::Raise(vb::ErrInvalidCall,
                      std::string("The setting ") + kFixedSeedVariable + " is not a 32-bit number");
        seed = *parsed;
    }
    EnvironmentSeed() = seed;
    return seed;
}

void SetFixedSeed(std::optional<std::int32_t> seed) {
    ConfiguredSeed() = seed;
    EnvironmentSeed().reset();
}

} // namespace vx
