#include "view/imaging/png_reader.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/compression.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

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
    output.ReserveCapacity(outRow * height);
    std::vector<std::uint8_t> previous(outRow, 0), row(outRow, 0);
    const std::uint8_t* in = inflated.Data();
    for (std::uint32_t y = 0; y < height; ++y, in += rowLength + 1) {
        const std::uint8_t* raw = in + 1;
        std::uint8_t* r = row.data();
        const std::uint8_t* up = previous.data();
        const std::uint32_t first = std::min(unit, outRow);
        // The bytes of the first unit have nothing to their left.
        switch (in[0]) {
        case 0:
            std::memcpy(r, raw, outRow);
            break;
        case 1:
            std::memcpy(r, raw, first);
            for (std::uint32_t i = first; i < outRow; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + r[i - unit]);
            break;
        case 2:
            for (std::uint32_t i = 0; i < outRow; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + up[i]);
            break;
        case 3:
            for (std::uint32_t i = 0; i < first; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + up[i] / 2);
            for (std::uint32_t i = first; i < outRow; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + (r[i - unit] + up[i]) / 2);
            break;
        case 4:
            for (std::uint32_t i = 0; i < first; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + Paeth(0, up[i], 0));
            for (std::uint32_t i = first; i < outRow; ++i)
                r[i] = static_cast<std::uint8_t>(raw[i] + Paeth(r[i - unit], up[i], up[i - unit]));
            break;
        default:
            return false;
        }
        output.Append(row.data(), outRow);
        previous.swap(row);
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
    OwnedByteBuffer compressed;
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
            compressed.Append(data, chunk.length);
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
    OwnedByteBuffer inflated;
    // A failing stream shows its box; what was inflated up to there is still used.
    DecompressBuffer(compressed, inflated, static_cast<std::uint32_t>(expected));
    if (inflated.Size() < expected) return false;
    OwnedByteBuffer rows;
    if (!UnfilterPngRows(ByteBlock(inflated.Data(), static_cast<std::uint32_t>(expected)), header.width,
                         header.height, rows))
        return false;
    const auto width = static_cast<std::int32_t>(header.width),
               height = static_cast<std::int32_t>(header.height);
    if (!destination.Create(width, height, code)) return false;

    ImageSurface described;
    described.Wrap(rows.MutableData(), header.width, header.height, static_cast<std::int32_t>(rowBytes),
                   code);
    if (paletteFormat) described.SetPalette(palette, 256);
    if (!described.CopyTo(destination)) return false;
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
