/*
 * Runs zlib over buffers held in memory. Compressing and decompressing empty the destination
 * first, then pass output into it through a 32768-byte stack block, so the source must not view
 * the destination's own bytes. InflateInto writes directly into the caller's memory and returns
 * its result silently; ReportInflateFailure turns that result into a box. Once init succeeds, each
 * return path ends the stream first.
 */
#include "view/imaging/compression.hpp"

#include "view/engine/error_box.hpp"

#include <algorithm>
#include <zlib.h>

namespace vxv {
namespace {

constexpr std::uint32_t kPiece = 32768;

bool Fail(const char* step, int code) {
    return ErrorBox(FormatString("%s error: %d\n", step, code));
}

} // namespace

bool CompressBuffer(const ByteBlock& source, WritableBytes& destination) {
    destination.SetLength(0);
    destination.ReserveCapacity(source.Size());
    z_stream z{};
    int rc = deflateInit(&z, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) return Fail("deflateInit", rc);
    z.next_in = const_cast<Bytef*>(source.Data());
    z.avail_in = source.Size();
    std::uint8_t piece[kPiece];
    const auto run = [&](int flush) {
        z.next_out = piece;
        z.avail_out = kPiece;
        const int r = deflate(&z, flush);
        destination.Append(piece, kPiece - z.avail_out);
        return r;
    };
    // An empty source skips this loop, and the finishing loop below still writes a complete stream
    // for it.
    while (z.total_in < source.Size()) {
        rc = run(Z_NO_FLUSH);
        if (rc != Z_OK) {
            deflateEnd(&z);
            return Fail("deflate", rc);
        }
    }
    // Z_OK here means the block filled before the stream was done, so deflate is called again with
    // fresh room.
    while ((rc = run(Z_FINISH)) != Z_STREAM_END) {
        if (rc != Z_OK) {
            deflateEnd(&z);
            return Fail("deflate", rc);
        }
    }
    rc = deflateEnd(&z);
    if (rc != Z_OK) return Fail("deflateEnd", rc);
    return true;
}

bool DecompressBuffer(const ByteBlock& source, WritableBytes& destination, std::uint32_t maxOutput) {
    destination.SetLength(0);
    const std::uint64_t reserve = std::uint64_t{source.Size()} * 2;
    destination.ReserveCapacity(static_cast<std::uint32_t>(std::min<std::uint64_t>(reserve, maxOutput)));
    z_stream z{};
    int rc = inflateInit(&z);
    if (rc != Z_OK) return Fail("inflateInit", rc);
    z.next_in = const_cast<Bytef*>(source.Data());
    z.avail_in = source.Size();
    std::uint8_t piece[kPiece];
    std::uint64_t produced = 0;
    for (;;) {
        z.next_out = piece;
        z.avail_out = kPiece;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::uint32_t got = kPiece - z.avail_out;
        // Tested before appending, so the output never passes the limit: with maxOutput 40000, a
        // first 32768 bytes go in and a further 10000 are refused whole.
        if (produced + got > maxOutput) {
            inflateEnd(&z);
            return Fail("inflate", Z_DATA_ERROR);
        }
        produced += got;
        destination.Append(piece, got);
        if (rc == Z_STREAM_END) break;
        // A truncated stream ends up here: with no input left and nothing more to give, inflate
        // returns Z_BUF_ERROR.
        if (rc != Z_OK) {
            inflateEnd(&z);
            return Fail("inflate", rc);
        }
    }
    rc = inflateEnd(&z);
    if (rc != Z_OK) return Fail("inflateEnd", rc);
    return true;
}

InflateOutcome InflateInto(std::span<const ByteBlock> pieces, std::uint8_t* out, std::uint32_t capacity) {
    InflateOutcome outcome;
    z_stream z{};
    if ((outcome.code = inflateInit(&z)) != Z_OK) return outcome;
    z.next_out = out;
    z.avail_out = capacity;
    // Once the buffer is full, one byte more means the stream is longer than expected.
    std::uint8_t beyond = 0;
    bool full = false;
    int rc = Z_OK;
    for (const ByteBlock& piece : pieces) {
        z.next_in = const_cast<Bytef*>(piece.Data());
        z.avail_in = piece.Size();
        while (z.avail_in > 0) {
            // A stream of exactly capacity bytes may still have its end marker and checksum to
            // read, so inflate goes on with a spare byte as output; only a write to that byte
            // proves excess.
            if (z.avail_out == 0 && !full) {
                full = true;
                z.next_out = &beyond;
                z.avail_out = 1;
            }
            rc = inflate(&z, Z_NO_FLUSH);
            if (full && z.avail_out == 0) rc = Z_DATA_ERROR;
            // Z_STREAM_END leaves here too, so pieces after the end are not read.
            if (rc != Z_OK) break;
        }
        if (rc != Z_OK) break;
    }
    // All input given without the stream ending: one more call names the error as zlib does.
    if (rc == Z_OK) {
        rc = inflate(&z, Z_NO_FLUSH);
        if (full && z.avail_out == 0) rc = Z_DATA_ERROR;
        if (rc == Z_OK) rc = Z_BUF_ERROR;
    }
    // When full, avail_out counts the spare byte, not the buffer.
    outcome.produced = full ? capacity : capacity - z.avail_out;
    outcome.code = rc;
    inflateEnd(&z);
    return outcome;
}

bool ReportInflateFailure(const InflateOutcome& outcome) {
    return Fail("inflate", outcome.code);
}

} // namespace vxv
