// Texture files (".vxt"): one or more frames of one size and pixel format code,
// optionally with a palette, stored with difference coding (along each row for a
// single frame, between frames otherwise). The library reads them, never writes.
#pragma once

#include "view/imaging/picture_loading.hpp"

#include <cstdint>

namespace vxv {

constexpr std::uint32_t kTextureHeaderSize = 40;

// Reads every frame. False for a damaged file (the list is then to be discarded).
bool ReadTextureFile(const RefHandle<ByteSource>& file, TextureImage* out);
// The first frame as a picture: the reader of the ".VXT" picture kind.
bool ReadTexturePicture(const RefHandle<ByteSource>& file, ImageSurface& out);
// Size and code; only files with the current magic are accepted here.
bool ReadTextureHeader(const RefHandle<ByteSource>& file, PictureInfo& info);

const ImageFileKind& TextureFileKind();

} // namespace vxv
