// PNG pictures into surfaces: the non-interlaced subset with the PNG's own pixel
// layout kept (no conversion); a palette with transparency becomes a palette whose
// fourth byte is alpha. Chunk check values are not verified.
#pragma once

#include "view/imaging/byte_buffers.hpp"
#include "view/imaging/picture_bytes.hpp"
#include "view/imaging/picture_loading.hpp"

#include <array>
#include <cstdint>

namespace vxv {

struct PngChunk {
    std::array<char, 4> type{};
    std::uint32_t offset = 0; // of the data in the file
    std::uint32_t length = 0;

    bool Is(const char* name) const {
        return type[0] == name[0] && type[1] == name[1] && type[2] == name[2] && type[3] == name[3];
    }
};

enum class ChunkRead { Read, End, Damaged };

// The next chunk at the cursor; moves the cursor past its check value. Bytes left
// that do not make a whole chunk are Damaged.
ChunkRead ReadPngChunk(ByteCursor& cursor, PngChunk& chunk);

// The pixel format code of a bit depth and colour type; 0 when not supported.
std::uint32_t PngFormatCode(std::uint32_t bitDepth, std::uint32_t colourType);

// Undoes the row filters. The row length comes from the inflated size; false for
// an unknown filter type or fewer bytes than one filter byte a row.
bool UnfilterPngRows(const ByteBlock& inflated, std::uint32_t width, std::uint32_t height,
                     WritableBytes& output);

bool ReadPngPicture(const RefHandle<ByteSource>& file, ImageSurface& destination);
bool ReadPngHeader(const RefHandle<ByteSource>& file, PictureInfo& info);

const ImageFileKind& PngFileKind();

} // namespace vxv
