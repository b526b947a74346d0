// Pictures on their way to the graph driver: texture frames converted to the
// driver's 32-bit layout, and the glyphs and palette of a font picture.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/imaging/image_surface.hpp"

#include <vector>

namespace vxv {

class DriverPicture {
  public:
    // Converts every frame; false when the frames differ in size or cannot convert.
    bool Take(const TextureImage& image);
    bool Take(const ImageSurface& surface);
    // Valid while this object lives.
    GraphImage View() const;

  private:
    bool Append(const ImageSurface& frame);
    int width_ = 0, height_ = 0, frames_ = 0;
    std::uint32_t frameTime_ = 100;
    std::vector<std::uint8_t> pixels_;
};

// Measures the glyph cells of a font picture (pixel values above 16 are markers) into
// at most 224 boxes; returns the row height.
int MeasureGlyphs(const ImageSurface& picture, std::vector<GlyphBox>& boxes);
// Index 0 transparent white, 1-15 white with alpha 17 x index, the rest clear; the
// picture becomes code 0xA08.
void MakeFontPalette(ImageSurface& picture);

} // namespace vxv
