// The keystream of VexmorSecMangle: the bytes are XORed with the splitmix64 sequence
// started at `state` (word i is Mix64(state + (i + 1) * golden)), taken as little-endian
// bytes. The plain loop defines the bytes; the vector loops give the same bytes faster and
// one of them is chosen when the library loads, by what the processor can run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(VEXMORSEC_BUILDING)
#define VEXMORSEC_INTERNAL __attribute__((visibility("default")))
#else
#define VEXMORSEC_INTERNAL
#endif

namespace vexmorsec {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

constexpr std::uint64_t Mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

using XorStreamFn = void (*)(unsigned char* bytes, std::size_t length, std::uint64_t state);

struct StreamKernel {
    const char* name;
    XorStreamFn run;
};

// The loop in use (chosen at load time).
void XorStream(unsigned char* bytes, std::size_t length, std::uint64_t state);

// Tests and benchmarks: every loop this processor can run, the plain loop first and the
// one in use last.
VEXMORSEC_INTERNAL std::vector<StreamKernel> AvailableStreamKernels();

} // namespace vexmorsec
