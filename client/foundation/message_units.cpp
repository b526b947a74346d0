#include "client/foundation/message_units.hpp"

#include <bit>
#include <cstring>

namespace vx {

// A unit's bytes are its memory on a little-endian machine: one copy converts a whole text.
static_assert(std::endian::native == std::endian::little, "the wire's units are little-endian");

std::vector<std::uint8_t> UnitsToBytes(std::u16string_view units) {
    const std::span<const std::uint8_t> bytes = UnitBytes(units);
    return {bytes.begin(), bytes.end()};
}

std::u16string BytesToUnits(std::span<const std::uint8_t> bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

std::u16string BytesToUnits(std::string_view bytes) {
    return BytesToUnits(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace vx
