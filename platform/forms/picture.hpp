// A picture value: pixels plus where they came from (a graphic server's number, a bitmap
// name, a file, a control's drawing), so that tests can read what a control shows. Copies
// share the pixels; an empty picture is the language's Nothing.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

struct PictureSource {
    enum class Kind { None, Graphic, Bitmap, File, Drawn, Pixels };
    Kind kind = Kind::None;
    std::string server; // Graphic: the server's key ("UI", "CITY", ...)
    int number = 0;     // Graphic: the picture number
    std::string name;   // Bitmap: its name; File: the path; Drawn: the control's name

    static PictureSource Graphic(std::string server, int number);
    static PictureSource Bitmap(std::string name);
    static PictureSource File(std::string path);
    // "UI:112", "bitmap:Sword.bmp", "file:/x/y.bmp", "drawn:picMaze", "pixels" or "" for none.
    std::string Describe() const;
    bool operator==(const PictureSource&) const = default;
};

class Picture {
  public:
    // The platform's picture types (Type property).
    static constexpr int kTypeNone = 0;
    static constexpr int kTypeBitmap = 1;
    static constexpr int kTypeIcon = 3;

    Picture() = default;

    // Opaque pixels 0x00RRGGBB, rows top-down; `pixels` holds width x height values.
    static Picture FromPixels(int width, int height, std::vector<std::uint32_t> pixels,
                              PictureSource source = {});
    // An icon or cursor: 0xAARRGGBB pixels (alpha 0 transparent) and its hot spot.
    static Picture FromIconPixels(int width, int height, std::vector<std::uint32_t> argb, int hotX, int hotY,
                                  PictureSource source = {});
    // A picture file (BMP, PNG, ...); raises "File not found" (53) or "Invalid picture" (481),
    // the latter also for one whose pixels would take more than kMaxLoadedPictureBytes.
    static Picture Load(const std::string& path);
    static constexpr std::uint64_t kMaxLoadedPictureBytes = 64u << 20;
    // The pixels of a GDI bitmap; with `takeOwnership` the picture keeps the handle as its own
    // and deletes it when the last copy goes (as a picture made from a bitmap does). Raises
    // "Invalid picture" (481) for a handle that is no bitmap.
    static Picture FromBitmap(HBITMAP bitmap, PictureSource source = {}, bool takeOwnership = true);

    bool IsNothing() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    int Type() const;
    int Width() const;  // pixels
    int Height() const; // pixels
    // Size in HiMetric units (2540 an inch, 96 pixels an inch), as the Width of a picture reads.
    int HiMetricWidth() const;
    int HiMetricHeight() const;
    int HotX() const;
    int HotY() const;
    const PictureSource& Source() const;
    // The same pixels with another source description.
    Picture WithSource(PictureSource source) const;

    // 0x00RRGGBB of a pixel (0 outside); Alpha 0..255 (255 for bitmaps).
    std::uint32_t Pixel(int x, int y) const;
    int Alpha(int x, int y) const;
    // 0xAARRGGBB, top-down.
    const std::vector<std::uint32_t>& Argb() const;

    // A GDI bitmap with the pixels, made on first use and owned by the picture.
    HBITMAP Handle() const;

    // The whole picture squeezed or stretched to a new size (nearest pixels).
    Picture Scaled(int width, int height) const;

    // Same pixels object (copies of one picture).
    bool SameAs(const Picture& other) const { return data_ == other.data_; }
    bool operator==(const Picture& other) const { return SameAs(other); }

  private:
    struct Data;
    std::shared_ptr<Data> data_;
};

} // namespace forms
