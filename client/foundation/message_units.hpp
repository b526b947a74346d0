// Texts and records travel to and from the game server as 16-bit units, two bytes a unit,
// low byte first. Reads no program-wide state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The units as little-endian bytes, and back (an odd last byte is dropped).
std::vector<std::uint8_t> UnitsToBytes(std::u16string_view units);
std::u16string BytesToUnits(std::span<const std::uint8_t> bytes);

} // namespace vx
