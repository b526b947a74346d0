// Texts and records travel to and from the game server as 16-bit units, two bytes a unit,
// low byte first. Reads no program-wide state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The units' own memory as their little-endian bytes, without a copy.
inline std::span<const std::uint8_t> UnitBytes(std::u16string_view units) {
    return {reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * 2};
}

// The units as little-endian bytes, and back (an odd last byte is dropped).
std::vector<std::uint8_t> UnitsToBytes(std::u16string_view units);
std::u16string BytesToUnits(std::span<const std::uint8_t> bytes);
// The same from bytes kept as a byte string (a received line).
std::u16string BytesToUnits(std::string_view bytes);

} // namespace vx
