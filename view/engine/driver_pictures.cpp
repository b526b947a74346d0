/*
 * Turns images into the forms the graph driver takes. DriverPicture gathers frames of equal size
 * into one tightly packed pixel buffer, which View then lends out without copying. The font
 * functions work on a picture whose marker pixels separate the glyphs: one finds the cells and
 * their ink, the other sets a palette in which the markers are clear.
 */
#include "view/engine/driver_pictures.hpp"

#include <algorithm>
#include <cstring>

namespace vxv {

// The first frame fixes the size, and a later frame of another size is refused.
bool DriverPicture::Append(const ImageSurface& frame) {
    if (frames_ == 0) {
        width_ = static_cast<int>(frame.width);
        height_ = static_cast<int>(frame.height);
    } else if (width_ != static_cast<int>(frame.width) || height_ != static_cast<int>(frame.height)) {
        return false;
    }
    ImageSurface rgba;
    // source points at the frame itself or at the converted copy, so rgba has to live until the
    // rows are copied.
    const ImageSurface* source = &frame;
    if (frame.format != kGraphImageFormat) {
        if (!frame.ConvertInto(rgba, kGraphImageFormat)) return false;
        source = &rgba;
    }
    // Rows are stored without padding: a frame 10 pixels wide takes 40 bytes a row, and the next
    // frame follows directly.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_ && source->HasPixels(); ++y) {
        const std::uint8_t* row = source->Row(y);
        pixels_.insert(pixels_.end(), row, row + rowBytes);
    }
    ++frames_;
    return true;
}

bool DriverPicture::Take(const TextureImage& image) {
    *this = DriverPicture{};
    // This has to follow the reset, which puts the time back to its default.
    frameTime_ = image.frameTime;
    // A failure leaves the frames taken so far in the object, so callers must heed the result.
    for (const TextureFrame& frame : image.frames)
        if (!Append(frame)) return false;
    return true;
}

bool DriverPicture::Take(const ImageSurface& surface) {
    *this = DriverPicture{};
    return Append(surface);
}

GraphImage DriverPicture::View() const {
    GraphImage image;
    image.width = width_;
    image.height = height_;
    image.frameCount = frames_;
    image.frameTime = frameTime_;
    // The pointer is borrowed; another Take on this object makes an earlier view stale.
    image.pixels = pixels_.data();
    return image;
}

int MeasureGlyphs(const ImageSurface& picture, std::vector<GlyphBox>& boxes) {
    constexpr std::uint32_t kMarkerAbove = 16;
    constexpr std::size_t kMaxGlyphs = 224;
    boxes.clear();
    const auto width = static_cast<std::int32_t>(picture.width);
    const auto height = static_cast<std::int32_t>(picture.height);
    if (width <= 0 || height <= 0 || !picture.HasPixels()) return 0;
    const auto marker = [&](std::int32_t x, std::int32_t y) {
        return picture.GetPixelRaw(x, y) > kMarkerAbove;
    };

    // The first marker down the left column gives the row height: a marker at y 10 means rows of
    // 10. With no marker there, the whole picture is one row.
    std::int32_t rowHeight = height;
    if (marker(0, 0)) {
        rowHeight = 0;
    } else {
        for (std::int32_t y = 1; y < height; ++y)
            if (marker(0, y)) {
                rowHeight = y;
                break;
            }
    }
    std::int32_t x = 0, y = 0;
    while (boxes.size() < kMaxGlyphs && y < height) {
        // One cell is measured per pass, from here up to the next marker or the picture's edge.
        const std::int32_t cellX = x, cellY = y;
        while (x < width && !marker(x, y))
            ++x;
        const std::int32_t cellWidth = x - cellX;
        ++x; // over the marker
        // A second marker or the edge ends the row. In a picture 8 wide with markers at 3 and 7,
        // the cells start at 0 and 4, then x reaches 8 and the next row begins. The width test
        // comes first so that marker is not asked beyond the edge. The extra 1 steps over the
        // marker line between rows.
        if (x >= width || marker(x, y)) {
            x = 0;
            y += rowHeight + 1;
        }
        // The ink box: every non-zero pixel of the cell.
        std::int32_t left = cellWidth, top = rowHeight, right = -1, bottom = -1;
        // The height test covers a last row that the picture cuts short.
        for (std::int32_t cy = 0; cy < rowHeight && cellY + cy < height; ++cy)
            for (std::int32_t cx = 0; cx < cellWidth; ++cx)
                if (picture.GetPixelRaw(cellX + cx, cellY + cy) != 0) {
                    left = std::min(left, cx);
                    right = std::max(right, cx);
                    top = std::min(top, cy);
                    bottom = std::max(bottom, cy);
                }
        GlyphBox box;
        // right stays -1 for a cell without ink, such as a space, and the ink fields keep their
        // defaults. Ink in columns 2 to 5 gives left 2 and width 4.
        if (right >= 0) {
            box.left = static_cast<std::uint8_t>(left);
            box.top = static_cast<std::uint8_t>(top);
            box.inkWidth = static_cast<std::uint8_t>(right - left + 1);
            box.inkHeight = static_cast<std::uint8_t>(bottom - top + 1);
        }
        box.cellX = static_cast<std::uint16_t>(cellX);
        box.cellY = static_cast<std::uint16_t>(cellY);
        box.cellWidth = static_cast<std::uint8_t>(cellWidth);
        boxes.push_back(box);
    }
    return rowHeight;
}

void MakeFontPalette(ImageSurface& picture) {
    std::uint8_t entries[ImageSurface::kPaletteBytes] = {};
    for (int i = 0; i < 16; ++i) {
        entries[i * 4 + 0] = entries[i * 4 + 1] = entries[i * 4 + 2] = 255;
        // 17 times 15 is 255, so the sixteen steps span the full alpha range. Entries from 16 up
        // stay zero, which hides the markers.
        entries[i * 4 + 3] = static_cast<std::uint8_t>(17 * i);
    }
    picture.SetPalette(entries, 256);
    picture.format = 0xA08;
}

} // namespace vxv
