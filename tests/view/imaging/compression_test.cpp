/*
 * Packs text with CompressBuffer and unpacks the result with DecompressBuffer, then feeds the
 * unpacker damaged, oversized and foreign input. Failures show up twice: as a false return and as
 * one message in an ErrorBoxCollector, which has to exist before the failing call.
 */
#include "view/imaging/compression.hpp"

#include "tests/view/view_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::ByteBlock;
using vxv::CompressBuffer;
using vxv::DecompressBuffer;
using vxv::OwnedByteBuffer;

// The phrases repeat after 97 rounds, which makes the text highly compressible. The loop may
// overshoot n, so the final resize trims to the exact length.
std::string Sample(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += "wall texture " + std::to_string(i % 97) + ";";
    s.resize(n);
    return s;
}

TEST(Compression, RoundTripsLargeBuffersThatInflateBeyondTwiceTheirSize) {
    const std::string text = Sample(300000); // compresses far below half, so the output must grow
    OwnedByteBuffer packed, unpacked;
    ASSERT_TRUE(CompressBuffer(ByteBlock(text), packed));
    // Less than half the size packed means that unpacking yields more than twice its input.
    EXPECT_LT(packed.Size() * 2, text.size());
    ASSERT_TRUE(DecompressBuffer(packed, unpacked));
    EXPECT_EQ(unpacked.ToString(), text);
}

TEST(Compression, EmptyBufferGivesAStreamOfNothing) {
    OwnedByteBuffer packed, unpacked;
    ASSERT_TRUE(CompressBuffer(ByteBlock(), packed));
    EXPECT_GT(packed.Size(), 0u);
    ASSERT_TRUE(DecompressBuffer(packed, unpacked));
    EXPECT_EQ(unpacked.Size(), 0u);
}

TEST(Compression, TruncatedStreamFailsWithTheInflateMessage) {
    vxvtest::ErrorBoxCollector boxes;
    const std::string text = Sample(5000);
    OwnedByteBuffer packed, unpacked;
    ASSERT_TRUE(CompressBuffer(ByteBlock(text), packed));
    // Half the stream makes zlib run out of input before the end marker, which is its code -5.
    const ByteBlock cut(packed.Data(), packed.Size() / 2);
    EXPECT_FALSE(DecompressBuffer(cut, unpacked));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "inflate error: -5\n");
}

TEST(Compression, OutputBeyondTheLimitFailsAsBadData) {
    vxvtest::ErrorBoxCollector boxes;
    const std::string text = Sample(100000);
    OwnedByteBuffer packed, unpacked;
    ASSERT_TRUE(CompressBuffer(ByteBlock(text), packed));
    // The third argument caps the output, so 100000 bytes cannot fit into 1000.
    EXPECT_FALSE(DecompressBuffer(packed, unpacked, 1000));
    EXPECT_LE(unpacked.Size(), 1000u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "inflate error: -3\n");
}

TEST(Compression, GarbageIsRefused) {
    vxvtest::ErrorBoxCollector boxes;
    OwnedByteBuffer unpacked;
    // The first two bytes, 0x6E6F, are not a multiple of 31 as a zlib header must be.
    EXPECT_FALSE(DecompressBuffer(ByteBlock(std::string("not a zlib stream")), unpacked));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "inflate error: -3\n");
}

} // namespace
