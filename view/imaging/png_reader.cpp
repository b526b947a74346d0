#include "view/imaging/png_reader.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/compression.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace vxv {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bitDepth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
};

bool HasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool ReadHeaderFields(std::span<const std::uint8_t> bytes, const PngChunk& chunk, PngHeader& h) {
    if (chunk.length < 13) return false;
    ByteCursor c(bytes, chunk.offset);
    return c.U32BigEndian(h.width) && c.U32BigEndian(h.height) && c.Byte(h.bitDepth) &&
           c.Byte(h.colourType) && c.Byte(h.compression) && c.Byte(h.filter) && c.Byte(h.interlace);
}

// The checks of the header with their messages; the format code, 0 when refused.
std::uint32_t CheckedFormat(const PngHeader& h) {
    if (h.compression != 0 || h.filter != 0) {
        ErrorBox("Irregular PNG encoding");
        return 0;
    }
    if (h.interlace == 1) {
        ErrorBox("PNG Adam7 Interlacing not supported yet");
        return 0;
    }
    if (h.interlace != 0) {
        ErrorBox("Irregular PNG encoding");
        return 0;
    }
    const std::uint32_t code = PngFormatCode(h.bitDepth, h.colourType);
    if (code == 0) ErrorBox("Bad PNG pixel format");
    return code;
}

// Chunks up to the first IHDR; false when the file has none or is damaged before it.
bool FindHeader(std::span<const std::uint8_t> bytes, ByteCursor& cursor, PngHeader& header) {
    PngChunk chunk;
    while (ReadPngChunk(cursor, chunk) == ChunkRead::Read)
        if (chunk.Is("IHDR")) return ReadHeaderFields(bytes, chunk, header);
    return false;
}

// The Paeth predictor, without branches: the nearest of a, b and c to a + b - c, ties
// going to a, then b.
inline std::uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

// Decodes one row of n bytes from `raw` (the bytes after its filter byte) into `out`, with
// `up` the decoded row above (zeros for the first row) and `unit` bytes a pixel; false for
// an unknown filter. `out` may be where `raw` lies.
bool UnfilterRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* up, std::uint8_t* out,
                 std::uint32_t n, std::uint32_t unit) {
    // The bytes of the first unit have nothing to their left.
    const std::uint32_t first = std::min(unit, n);
    switch (filter) {
    case 0:
        if (out != raw) std::memcpy(out, raw, n);
        return true;
    case 1:
        if (out != raw) std::memcpy(out, raw, first);
        for (std::uint32_t i = first; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + out[i - unit]);
        return true;
    case 2:
        for (std::uint32_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + up[i]);
        return true;
    case 3:
        for (std::uint32_t i = 0; i < first; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + up[i] / 2);
        for (std::uint32_t i = first; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + (out[i - unit] + up[i]) / 2);
        return true;
    case 4:
        for (std::uint32_t i = 0; i < first; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + up[i]); // Paeth(0, b, 0) is b
        for (std::uint32_t i = first; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] + Paeth(out[i - unit], up[i], up[i - unit]));
        return true;
    default:
        return false;
    }
}

// The inflated rows of one picture at a time: kept for the next picture (they load one after
// another on the renderer's thread) up to a bound, so a texture does not fault fresh pages in.
class InflateScratch {
  public:
    static constexpr std::uint64_t kKept = 16u << 20;
    std::uint8_t* Get(std::uint64_t n) {
        if (n > kKept) {
            big_.reset(new (std::nothrow) std::uint8_t[n]);
            return big_.get();
        }
        big_.reset();
        if (n > size_) {
            kept_.reset(new (std::nothrow) std::uint8_t[n]);
            size_ = kept_ ? n : 0;
        }
        return kept_.get();
    }
    // Drops a buffer beyond the bound once the picture is read.
    void Done() { big_.reset(); }

  private:
    std::unique_ptr<std::uint8_t[]> kept_, big_;
    std::uint64_t size_ = 0;
};

InflateScratch& Scratch() {
    thread_local InflateScratch scratch;
    return scratch;
}

// Deflate makes at most 1032 bytes of one; a header that claims more than its data could
// ever give is refused before anything is allocated for it.
constexpr std::uint64_t kMaxInflateRatio = 1032;

} // namespace

ChunkRead ReadPngChunk(ByteCursor& cursor, PngChunk& chunk) {
    if (cursor.AtEnd()) return ChunkRead::End;
    std::uint32_t length = 0;
    if (!cursor.U32BigEndian(length) || !cursor.Read(chunk.type.data(), 4)) return ChunkRead::Damaged;
    if (std::uint64_t{length} + 4 > cursor.Left()) return ChunkRead::Damaged;
    chunk.offset = static_cast<std::uint32_t>(cursor.Position());
    chunk.length = length;
    cursor.Skip(std::size_t{length} + 4);
    return ChunkRead::Read;
}

std::uint32_t PngFormatCode(std::uint32_t bitDepth, std::uint32_t colourType) {
    const std::uint32_t type = colourType & 7;
    if (type & 1)
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 0x800 | bitDepth : 0;
    switch (type) {
    case 2:
        return bitDepth == 5 ? 0x1010 : bitDepth == 8 ? 0x1018 : 0;
    case 6:
        return bitDepth == 4 ? 0x1213 : bitDepth == 5 ? 0x1210 : bitDepth == 8 ? 0x1220 : 0;
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16
                   ? 0x100 | bitDepth
                   : 0;
    case 4:
        return bitDepth == 8 ? 0x311 : 0;
    default:
        return 0;
    }
}

bool UnfilterPngRows(const ByteBlock& inflated, std::uint32_t width, std::uint32_t height,
                     WritableBytes& output) {
    output.SetLength(0);
    if (width == 0 || height == 0 || inflated.Size() / height == 0) return false;
    const std::uint32_t rowLength = inflated.Size() / height - 1;
    const std::uint32_t unit = rowLength >= width ? rowLength / width : 1;
    const std::uint32_t units = rowLength >= width ? width : rowLength;
    const std::uint32_t outRow = unit * units;
    output.SetLength(outRow * height);
    std::uint8_t* out = output.MutableData();
    if (output.Size() != outRow * height) return false;
    const std::vector<std::uint8_t> zeros(outRow, 0);
    const std::uint8_t* in = inflated.Data();
    for (std::uint32_t y = 0; y < height; ++y, in += rowLength + 1) {
        std::uint8_t* row = out + std::size_t{y} * outRow;
        const std::uint8_t* up = y == 0 ? zeros.data() : row - outRow;
        if (!UnfilterRow(in[0], in + 1, up, row, outRow, unit)) {
            output.SetLength(std::size_t{y} * outRow);
            return false;
        }
    }
    return true;
}

bool ReadPngPicture(const RefHandle<ByteSource>& file, ImageSurface& destination) {
    const PictureBytes picture(file.get());
    const std::span<const std::uint8_t> bytes = picture.Bytes();
    if (!HasSignature(bytes)) return false;
    ByteCursor cursor(bytes, 8);
    PngHeader header;
    if (!FindHeader(bytes, cursor, header)) return false;
    std::uint32_t code = CheckedFormat(header);
    if (code == 0) return false;

    std::uint8_t palette[ImageSurface::kPaletteBytes] = {};
    for (std::size_t i = 0; i < 256; ++i)
        palette[4 * i + 3] = 255; // entries the file does not give are opaque black
    const bool paletteFormat = (code & FormatPalette) != 0;
    const std::uint32_t paletteSize = 1u << (paletteFormat ? header.bitDepth : 0);
    bool paletteSeen = false, dataSeen = false;
    std::vector<ByteBlock> imageData; // the data chunks, where they lie in the file
    std::uint64_t compressedSize = 0;
    PngChunk chunk;
    for (;;) {
        const ChunkRead got = ReadPngChunk(cursor, chunk);
        if (got == ChunkRead::End) break;
        if (got == ChunkRead::Damaged) return false;
        const std::uint8_t* data = bytes.data() + chunk.offset;
        if (chunk.Is("IHDR")) return false;
        if (chunk.Is("PLTE")) {
            if (paletteSeen || dataSeen) return false;
            paletteSeen = true;
            if (!paletteFormat) continue;
            const std::uint32_t n = std::min(paletteSize, chunk.length / 3);
            for (std::uint32_t i = 0; i < n; ++i) {
                palette[4 * i + 0] = data[3 * i + 2];
                palette[4 * i + 1] = data[3 * i + 1];
                palette[4 * i + 2] = data[3 * i + 0];
            }
        } else if (chunk.Is("tRNS")) {
            if (dataSeen) return false;
            if ((code & FormatAlpha) || !paletteFormat) continue; // key colours have no effect
            if (!paletteSeen) return false;
            const std::uint32_t n = std::min(paletteSize, chunk.length);
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint8_t* entry = palette + 4 * i;
                entry[3] = data[i];
                if (data[i] != 255) code |= FormatAlpha;
                if (data[i] == 0) entry[0] = entry[1] = entry[2] = 0;
            }
        } else if (chunk.Is("IDAT")) {
            dataSeen = true;
            imageData.emplace_back(data, chunk.length);
            compressedSize += chunk.length;
        } else if (chunk.Is("IEND")) {
            if (!dataSeen) return false;
            break;
        }
    }

    // Formats below a byte a pixel cannot be held by a surface.
    const std::uint32_t pixelBytes = BytesPerPixelOf(code);
    if (pixelBytes == 0 || header.width == 0 || header.height == 0) return false;
    const std::uint64_t rowBytes = std::uint64_t{header.width} * pixelBytes;
    const std::uint64_t expected = (rowBytes + 1) * header.height;
    if (rowBytes * header.height > ImageSurface::kMaxPixelBytes) return false;
    // Too little data to fill the picture: it would inflate short and be refused anyway.
    if (expected > compressedSize * kMaxInflateRatio + 1024) return false;
    // Inflated straight into a buffer of the expected size (no growing, no copies on the way).
    struct Release {
        ~Release() { Scratch().Done(); }
    } release;
    std::uint8_t* const inflated = Scratch().Get(expected);
    if (!inflated) return false;
    const InflateOutcome outcome = InflateInto(imageData, inflated, static_cast<std::uint32_t>(expected));
    // A failing stream shows its box; what was inflated up to there is still used.
    if (!outcome.ok()) ReportInflateFailure(outcome);
    if (outcome.produced < expected) return false;
    const auto n = static_cast<std::uint32_t>(rowBytes);
    // An unknown filter refuses the picture before the destination is touched.
    for (std::uint64_t at = 0; at < expected; at += n + 1)
        if (inflated[at] > 4) return false;
    const auto width = static_cast<std::int32_t>(header.width),
               height = static_cast<std::int32_t>(header.height);
    if (!destination.Create(width, height, code)) return false;
    const auto fits = [&] {
        return destination.pixels && destination.width == header.width &&
               destination.height == header.height && CompatibleFormats(destination.format, code);
    };
    if (!fits()) {
        destination.Free();
        if (!destination.Create(width, height, code) || !fits()) return false;
    }

    // The rows are unfiltered from where they were inflated straight into the surface's
    // rows: the one copy the pixels take.
    destination.OnModified(0);
    const std::vector<std::uint8_t> zeros(n, 0);
    const std::uint8_t* in = inflated;
    for (std::int32_t y = 0; y < height; ++y, in += n + 1) {
        const std::uint8_t* up = y == 0 ? zeros.data() : destination.Row(y - 1);
        if (!UnfilterRow(in[0], in + 1, up, destination.Row(y), n, pixelBytes)) return false;
    }
    if (paletteFormat) return destination.SetPalette(palette, 256);
    return true;
}

bool ReadPngHeader(const RefHandle<ByteSource>& file, PictureInfo& info) {
    const PictureBytes picture(file.get());
    const std::span<const std::uint8_t> bytes = picture.Bytes();
    if (!HasSignature(bytes)) return false;
    ByteCursor cursor(bytes, 8);
    PngChunk chunk;
    bool paletteSeen = false;
    for (;;) {
        if (ReadPngChunk(cursor, chunk) != ChunkRead::Read) return false;
        if (chunk.Is("IEND")) return false;
        if (chunk.Is("PLTE")) {
            if (paletteSeen) return false;
            paletteSeen = true;
            continue;
        }
        // The size and code come from the header; image data or transparency
        // before it leave nothing to report.
        if (chunk.Is("tRNS") || chunk.Is("IDAT")) return false;
        if (chunk.Is("IHDR")) break;
    }
    PngHeader header;
    if (!ReadHeaderFields(bytes, chunk, header)) return false;
    std::uint32_t code = CheckedFormat(header);
    if (code == 0) return false;
    if (code & FormatPalette) code |= FormatAlpha;
    info = {header.width, header.height, code};
    return true;
}

const ImageFileKind& PngFileKind() {
    static const ImageFileKind kind{".PNG", &ReadPngPicture, &ReadPngHeader};
    return kind;
}

} // namespace vxv
