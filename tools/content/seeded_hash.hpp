// The hashes the drawn media take their seeds from: the same name or number gives the same
// value on every machine, so the same tables always give the same bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace vx::content {

// FNV-1a: the seed of a file's drawing or noise comes from its name alone.
constexpr std::uint32_t NameHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// A small integer hash for value noise and grain.
constexpr std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

} // namespace vx::content
