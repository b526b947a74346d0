// Single random bits for effects that need many cheap coin flips (which texture a
// blood splat takes, whether it is mirrored): read from a fixed table of random bytes
// as one endless bit stream, so the library's random generator is not spent on them.
#pragma once

#include <cstdint>

namespace vxv {

// The next n bits of the stream (n from 1 to 25), lowest bit first.
std::uint32_t RandomBits(int n);
// The stream starts again at the table's first byte.
void ResetRandomBits();

} // namespace vxv
