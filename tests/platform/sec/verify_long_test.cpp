// The check value of long data stays what files already on disk were sealed with: values over
// the hash's 32-byte stripes, so a faster loop over them cannot change a file's check.
#include "platform/sec/vexmor_sec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> Pattern(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    return bytes;
}

// Values of the loop that sealed the first files, across stripes and up to a megabyte.
struct Known {
    std::size_t length;
    std::int32_t seed0, seed77;
};
constexpr Known kKnown[] = {
    {32, -1843554975, 1741671267},   {33, -521630883, -719827229},  {63, 1409283887, 1199513414},
    {255, 1483627835, -810458586},   {256, -1121335602, 862305044}, {257, -634462515, 1127247795},
    {1000, 1398837527, -1512954525}, {4109, 124448315, -374424414}, {1u << 20, -1141969257, 92805701},
};

TEST(VexmorSecVerifyLong, KeepsTheValuesFilesWereSealedWith) {
    for (const Known& known : kKnown) {
        const auto bytes = Pattern(known.length);
        const auto n = static_cast<std::int32_t>(bytes.size());
        EXPECT_EQ(VexmorSecVerify(bytes.data(), n, 0), known.seed0) << known.length;
        EXPECT_EQ(VexmorSecVerify(bytes.data(), n, 77), known.seed77) << known.length;
    }
}

} // namespace
