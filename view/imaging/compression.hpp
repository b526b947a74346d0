// Whole buffers to their zlib stream and back. Failures show "<step> error: <code>"
// and give false; the destination keeps whatever was produced before.
#pragma once

#include "view/imaging/byte_buffers.hpp"

#include <cstdint>
#include <limits>

namespace vxv {

bool CompressBuffer(const ByteBlock& source, WritableBytes& destination);
// maxOutput bounds what a damaged or hostile stream may make the destination grow
// to; a stream that inflates beyond it fails as bad data.
bool DecompressBuffer(const ByteBlock& source, WritableBytes& destination,
                      std::uint32_t maxOutput = std::numeric_limits<std::uint32_t>::max());

} // namespace vxv
