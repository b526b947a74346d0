// Whole buffers to their zlib stream and back. Failures show "<step> error: <code>"
// and give false; the destination keeps whatever was produced before.
#pragma once

#include "view/imaging/byte_buffers.hpp"

#include <cstdint>
#include <limits>
#include <span>

namespace vxv {

bool CompressBuffer(const ByteBlock& source, WritableBytes& destination);
// maxOutput bounds what a damaged or hostile stream may make the destination grow
// to; a stream that inflates beyond it fails as bad data.
bool DecompressBuffer(const ByteBlock& source, WritableBytes& destination,
                      std::uint32_t maxOutput = std::numeric_limits<std::uint32_t>::max());

// One zlib stream, given in pieces (a picture's data chunks), inflated straight into a
// buffer of the size the caller expects: no growing, no copying through a bounce buffer.
struct InflateOutcome {
    int code = 0; // 1 (Z_STREAM_END) when the stream ended inside the buffer, else the zlib error
    std::uint32_t produced = 0; // bytes written to the buffer
    bool ok() const { return code == 1; }
};
// Quiet: a failure only shows in the outcome. A stream with more to give than fits fails
// as bad data (Z_DATA_ERROR); one that ends early is ok with fewer bytes produced.
InflateOutcome InflateInto(std::span<const ByteBlock> pieces, std::uint8_t* out, std::uint32_t capacity);
// The box a failed outcome shows ("inflate error: <code>"); false.
bool ReportInflateFailure(const InflateOutcome& outcome);

} // namespace vxv
