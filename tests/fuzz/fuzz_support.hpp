// What every renderer fuzz target shares: error boxes go nowhere, and the input
// is a byte source over the fuzzer's bytes. Include from one file per target.
#pragma once

#include "view/engine/error_box.hpp"
#include "view/resources/byte_streams.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxv::SetErrorBoxSink([](const std::string&, const std::string&) {});
    return 0;
}

namespace vxfuzz {

// A source over bytes the caller keeps; it lives on the stack, so it holds a
// reference of its own and is never released to zero.
class InputBytes : public vxv::ByteWindow {
  public:
    InputBytes(const std::uint8_t* data, std::size_t size)
        : ByteWindow(data, static_cast<std::uint32_t>(size)) {
        AddRef();
    }
};

} // namespace vxfuzz
