// Golden packed files and helpers to store into and read from packed folders.
#pragma once

#include "view/resources/byte_streams.hpp"
#include "view/resources/resource_folder.hpp"

#include "tests/view/resources/resource_fixture.hpp"
#include "tests/view/view_test_support.hpp"

#include <cstring>
#include <string>

namespace vxvtest {

inline void PutU32At(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// "alpha.txt", "b.txt", "c.txt" holding "alpha", "be", "gamma!", as the writer makes them.
inline Bytes GoldenImageOfThree() {
    return ByteBuilder()
        .Text(std::string("VXIv1.0\0", 8))
        .U32(25)
        .Text("alpha")
        .Text("be")
        .Text("gamma!")
        .U32(3)
        .U32(0)
        .U32(9)
        .Text("alpha.txt")
        .U32(12)
        .U32(5)
        .U32(5)
        .Text("b.txt")
        .U32(17)
        .U32(2)
        .U32(5)
        .Text("c.txt")
        .U32(19)
        .U32(6);
}

} // namespace vxvtest
