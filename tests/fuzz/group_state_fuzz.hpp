// The input of the group state file fuzz target: two bytes of group count (at most
// kMaxFuzzGroups used), one byte whose bit 0 says whether the server owns the groups and
// whose other bits give the number of loaded kinds, then the file's data part.
#pragma once

#include <cstdint>
#include <vector>

namespace vxfuzz {

inline constexpr std::int32_t kMaxFuzzGroups = 64;

inline std::vector<std::uint8_t> GroupStateInput(std::int32_t groups, bool shared,
                                                 const std::vector<std::uint8_t>& data, int kinds = 5) {
    std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(groups & 0xFF),
                                       static_cast<std::uint8_t>((groups >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((kinds << 1) | (shared ? 1 : 0))};
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

} // namespace vxfuzz
