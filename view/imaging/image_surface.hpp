// The library's in-memory picture: a pixel buffer in one pixel format code, an
// optional 256-entry palette (4 bytes blue, green, red, alpha each), and the
// operations that make, convert, scale, copy, read, write and draw. Graph drivers
// receive surfaces, so the order of the virtual operations below is part of the
// contract with them.
#pragma once

#include "view/imaging/pixel_format.hpp"

#include <cstdint>
#include <vector>

namespace vxv {

struct SurfacePoint {
    std::int32_t x = 0, y = 0;
};

struct SurfaceRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ImageSurface {
  public:
    static constexpr std::uint32_t kOwnsPixels = 2;
    static constexpr std::uint32_t kPaletteBytes = 1024;
    // Larger pictures are refused: the game's largest pictures are screen-sized, so
    // this leaves a wide margin, and a damaged header cannot make it allocate more.
    static constexpr std::uint64_t kMaxPixelBytes = 64u << 20;

    ImageSurface() = default;
    // Stores |height|; creates the buffer when all three are non-zero.
    ImageSurface(std::int32_t width, std::int32_t height, std::uint32_t code);
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;
    virtual ~ImageSurface();

    // Called before every raw pixel write and when the buffers go; empty here.
    virtual void OnModified(int kind);
    virtual void OnFree();
    virtual bool Create(std::int32_t width, std::int32_t height, std::uint32_t code);
    // Frees the buffers; format, bytes per pixel and pitch stay.
    virtual void Free();
    virtual bool ConvertFormat(std::uint32_t code);
    virtual bool ConvertInto(ImageSurface& destination, std::uint32_t code) const;
    virtual void PremultiplyAlpha();
    // Horizontal difference coding of every row (restore: running sums).
    virtual void DeltaRows(bool restore);
    // Blends every pixel toward the colour's red, green and blue by its alpha byte.
    virtual void Tint(std::uint32_t colour);
    // New size without resampling; the overlap is kept.
    virtual bool CropOrExtend(std::int32_t width, std::int32_t height);
    // Nearest-neighbour resampling.
    virtual bool Resize(std::int32_t width, std::int32_t height);
    virtual bool HalveFrom(const ImageSurface& source);
    virtual bool CopyTo(ImageSurface& destination) const;
    // Fills the destination at its own size and code.
    virtual bool ScaleInto(ImageSurface& destination) const;
    virtual bool CopyPaletteTo(ImageSurface& destination) const;
    // Frees this, then takes over every field of the other, whose buffers become null.
    virtual bool TakeFrom(ImageSurface& other);
    // `colours`: 256 values in 0x1220 order; indexes are remapped into the 2-3-3 cube.
    virtual bool RemapToColourCube(const std::uint32_t* colours);
    // `entries`: count entries of 4 bytes; null or 0 frees the palette.
    virtual bool SetPalette(const std::uint8_t* entries, std::uint32_t count);
    virtual bool GetPalette(std::uint8_t* destination, std::uint32_t count) const;
    // c3 is red and c1 blue, as 0x1220 bytes 0 and 2.
    virtual std::uint32_t MakeColour(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                                     std::uint32_t alpha) const;
    virtual void Clear(std::uint32_t value);
    virtual std::uint32_t SampleColour(const float* uv) const;
    virtual std::uint32_t GetPixelColourAt(const std::int32_t* xy) const;
    // The pixel as a 0x1220 colour; a palette pixel gives its entry in that order too.
    virtual std::uint32_t GetPixelColour(std::int32_t x, std::int32_t y) const;
    // Raw values; positions are not checked, callers pass positions inside.
    virtual std::uint32_t GetPixelRaw(std::int32_t x, std::int32_t y) const;
    virtual void SetPixelRaw(std::int32_t x, std::int32_t y, std::uint32_t value);
    // Drawing clips to the surface and works on 8- and 16-bit surfaces only.
    virtual void FillRectOf(const SurfaceRect& rect, std::uint32_t value);
    virtual void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::uint32_t value);
    virtual void FrameRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t value);
    virtual void HLine(std::int32_t x0, std::int32_t x1, std::int32_t y, std::uint32_t value);
    virtual void VLine(std::int32_t x, std::int32_t y0, std::int32_t y1, std::uint32_t value);
    virtual void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          std::uint32_t value);
    // `points` holds count + 1 points; segments are drawn from the last to the first.
    virtual void DrawPolyline(const SurfacePoint* points, std::int32_t count, std::uint32_t value);

    // Row y's first byte (negative pitch: bottom-up storage).
    std::uint8_t* Row(std::int32_t y) const;
    std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) const { return Row(y) + x * bytesPerPixel; }
    bool HasPixels() const { return pixels != nullptr; }
    // Wraps a buffer the surface does not own (a DIB section's bits, a file's rows).
    void Wrap(std::uint8_t* buffer, std::uint32_t w, std::uint32_t h, std::int32_t rowPitch,
              std::uint32_t code);

    std::uint8_t* pixels = nullptr;
    std::uint8_t* palette = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerPixel = 1;
    std::int32_t pitch = 0;
    std::uint32_t format = kFormatPalette8;
    std::uint32_t flags = 0;

  protected:
    void MoveFieldsFrom(ImageSurface& other) noexcept;

  private:
    void DrawPixels(std::uint8_t* at, std::int32_t count, std::int32_t step, std::uint32_t value);
};

// Palette and pixel codes that may share a copy: equal, or two palette codes that
// differ only in the alpha bit.
bool CompatibleFormats(std::uint32_t a, std::uint32_t b);

// A surface with a frame time (100 from the texture reader; the driver reads it).
class TextureFrame : public ImageSurface {
  public:
    TextureFrame() = default;
    TextureFrame(const TextureFrame& other);
    TextureFrame(TextureFrame&& other) noexcept;
    TextureFrame& operator=(const TextureFrame& other);
    TextureFrame& operator=(TextureFrame&& other) noexcept;
    ~TextureFrame() override = default;

    std::uint32_t frameTime = 100;
};

// The frames a texture file yields, all of one size and code.
struct TextureImage {
    std::vector<TextureFrame> frames;
    std::uint32_t frameTime = 100;

    // Difference coding between frames (restore: each frame adds the one before).
    void DeltaFrames(bool restore);
};

} // namespace vxv
