// A resource library module file (".RES") as the resource reader takes it, shared by
// the reader's tests and the fuzz seed writer.
#pragma once

#include "tests/view/view_test_support.hpp"

#include <cstdint>
#include <string>

namespace vxvtest {

inline constexpr std::uint32_t kRsrcRva = 0x1000;
inline constexpr std::uint32_t kRsrcFileOffset = 0x200;

// A resource tree with RCDATA "EMPTY" (0 bytes), "HELLO.TXT" ("hi") and #12 ("twelve").
inline Bytes ResourceSection() {
    ByteBuilder b;
    const auto directory = [&](std::uint16_t named, std::uint16_t numbered) {
        b.U32(0).U32(0).U16(0).U16(0).U16(named).U16(numbered);
    };
    directory(0, 1);                 // 0: types
    b.U32(10).U32(0x80000000u | 24); // RCDATA
    directory(2, 1);                 // 24: names
    b.U32(0x80000000u | 184).U32(0x80000000u | 64);
    b.U32(0x80000000u | 196).U32(0x80000000u | 88);
    b.U32(12).U32(0x80000000u | 112);
    for (std::uint32_t data : {136u, 152u, 168u}) { // 64, 88, 112: languages
        directory(0, 1);
        b.U32(0x409).U32(data);
    }
    b.U32(kRsrcRva + 216).U32(0).U32(0).U32(0); // 136: EMPTY
    b.U32(kRsrcRva + 216).U32(2).U32(0).U32(0); // 152: HELLO.TXT
    b.U32(kRsrcRva + 218).U32(6).U32(0).U32(0); // 168: #12
    const auto name = [&](const std::string& s) {
        b.U16(static_cast<std::uint16_t>(s.size()));
        for (char c : s)
            b.U16(static_cast<std::uint16_t>(c));
    };
    name("EMPTY");     // 184
    name("HELLO.TXT"); // 196
    b.Text("hi");      // 216
    b.Text("twelve");  // 218
    return b;
}

inline Bytes ModuleFile() {
    const Bytes rsrc = ResourceSection();
    ByteBuilder b;
    b.Text("MZ").Zeros(0x3A).U32(64);                              // DOS header
    b.Text(std::string("PE\0\0", 4));                              // 64
    b.U16(0x14C).U16(1).U32(0).U32(0).U32(0).U16(224).U16(0x2102); // COFF
    b.U16(0x10B).Zeros(90).U32(16); // optional header up to the directory count
    for (int i = 0; i < 16; ++i)
        i == 2 ? b.U32(kRsrcRva).U32(static_cast<std::uint32_t>(rsrc.size())) : b.U32(0).U32(0);
    b.Text(std::string(".rsrc\0\0\0", 8)).U32(static_cast<std::uint32_t>(rsrc.size())).U32(kRsrcRva);
    b.U32(static_cast<std::uint32_t>(rsrc.size())).U32(kRsrcFileOffset).Zeros(16);
    b.Zeros(kRsrcFileOffset - b.Size());
    b.Raw(rsrc);
    return b;
}

} // namespace vxvtest
