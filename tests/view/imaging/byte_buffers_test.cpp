/*
 * Exercises four byte holders: three writable buffers with shared append and length calls, and the
 * read-only block passed between them. They differ in where the bytes live, and so in what a write
 * past the end does.
 */
#include "view/imaging/byte_buffers.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::ByteBlock;
using vxv::FixedByteBuffer;
using vxv::OwnedByteBuffer;
using vxv::VectorByteBuffer;

TEST(FixedByteBuffer, CutsWritesAtItsCapacity) {
    std::uint8_t memory[4] = {1, 2, 3, 0};
    // Length 3 of capacity 4 leaves one free byte, so of the five only the 9 is stored.
    FixedByteBuffer b(memory, 3, 4);
    const std::uint8_t five[] = {9, 8, 7, 6, 5};
    b.Append(five, 5);
    EXPECT_EQ(b.Size(), 4u);
    EXPECT_EQ(memory[3], 9);
    b.PutByte(42);
    EXPECT_EQ(b.Size(), 4u);
    EXPECT_EQ(b.ToString(), std::string("\x01\x02\x03\x09", 4));
    b.SetLength(10);
    EXPECT_EQ(b.Size(), 4u);
}

TEST(OwnedByteBuffer, SetLengthFillsWithZerosAndCuts) {
    OwnedByteBuffer b;
    EXPECT_EQ(b.Data(), nullptr);
    b.SetLength(10);
    EXPECT_EQ(b.Array(), std::vector<std::uint8_t>(10, 0));
    b.MutableData()[0] = 'a';
    b.MutableData()[1] = 'b';
    // Shrinking keeps the leading bytes, here the two letters just written over zeros.
    b.SetLength(2);
    EXPECT_EQ(b.ToString(), "ab");
}

TEST(VectorByteBuffer, WritesIntoTheCallersArray) {
    std::vector<std::uint8_t> array = {'x'};
    VectorByteBuffer b(array);
    b.Append("yz", 2);
    b.PutByte('!');
    b.AppendBlock(ByteBlock(std::string("ok")));
    EXPECT_EQ(std::string(array.begin(), array.end()), "xyz!ok");
    EXPECT_EQ(b.Size(), 6u);
}

TEST(ByteBlock, EmptyStringGivesTheEmptyBlock) {
    const std::string empty;
    const ByteBlock block(empty);
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_EQ(block.Size(), 0u);
    EXPECT_EQ(block.ToString(), "");
    // A null pointer outweighs the length passed with it.
    const ByteBlock none(nullptr, 12);
    EXPECT_EQ(none.Size(), 0u);
}

} // namespace
