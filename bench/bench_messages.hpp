// The message benchmarks' baseline: the same payloads only split into their fields.
#pragma once

#include "client/protocol/message_reader.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace vxbench {

// The units of every field of every payload, so the split cannot be left out.
inline std::size_t SplitFieldUnits(const std::vector<std::u16string>& payloads) {
    std::size_t total = 0;
    for (const auto& payload : payloads)
        for (const auto field : vx::SplitMessage(payload))
            total += field.size();
    return total;
}

} // namespace vxbench
