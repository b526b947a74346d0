// Raw record bytes for the message benchmarks: a fixed pattern, different for each seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxbench {

inline std::vector<std::uint8_t> Record(std::size_t bytes, int seed) {
    std::vector<std::uint8_t> record(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        record[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed) * 13) & 0xFF);
    return record;
}

} // namespace vxbench
