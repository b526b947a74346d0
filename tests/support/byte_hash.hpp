// A 64-bit FNV-1a hash of bytes, for pinning what a tool writes: the same sources, the same hash.
#pragma once

#include <cstdint>
#include <vector>

namespace vxtest {

inline std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t b : bytes)
        hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

} // namespace vxtest
