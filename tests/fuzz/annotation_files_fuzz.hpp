// The automap annotation files' fuzz input: two bytes give the index file's length (taken
// modulo what is left), then the index file's bytes, then the text file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vxfuzz {

struct AnnotationInput {
    std::span<const std::uint8_t> index;
    std::vector<std::uint8_t> texts;
};

inline AnnotationInput SplitAnnotationInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    const std::size_t rest = size - 2;
    const std::size_t indexSize = static_cast<std::size_t>(data[0] | (data[1] << 8)) % (rest + 1);
    return {std::span<const std::uint8_t>(data + 2, indexSize),
            std::vector<std::uint8_t>(data + 2 + indexSize, data + size)};
}

inline std::vector<std::uint8_t> JoinAnnotationInput(const std::vector<std::uint8_t>& index,
                                                     const std::vector<std::uint8_t>& texts) {
    std::vector<std::uint8_t> joined{static_cast<std::uint8_t>(index.size() & 0xFF),
                                     static_cast<std::uint8_t>(index.size() >> 8)};
    joined.insert(joined.end(), index.begin(), index.end());
    joined.insert(joined.end(), texts.begin(), texts.end());
    return joined;
}

} // namespace vxfuzz
