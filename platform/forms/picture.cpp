/*
 * Holds images as 32-bit pixels behind a shared data block, together with a note of where each one
 * came from. Pixel arrays, files and GDI bitmaps all end in one of two factories: FromPixels makes
 * opaque bitmaps, FromIconPixels keeps the alpha. Copying a Picture shares its block, so
 * operations that change something build a new one. A GDI handle is made on first request and
 * belongs to the block. An empty Picture has no block and answers with zeros, empty values or
 * another empty Picture.
 */
#include "platform/forms/picture.hpp"

#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/qt_windows.hpp"

#include <QImage>
#include <QImageReader>

#include <filesystem>

namespace forms {

namespace {
constexpr int kInvalidPicture = 481;
}

// The block that copies of a Picture share. `argb` holds width * height pixels as 0xAARRGGBB, row
// by row from the top.
struct Picture::Data {
    int width = 0;
    int height = 0;
    int type = kTypeBitmap;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> argb;
    PictureSource source;
    mutable HBITMAP handle = 0;
    mutable bool ownsHandle = true;

    // Runs when the last Picture sharing the block goes, so a value from Handle() must not be used
    // after that.
    ~Data() {
        if (handle && ownsHandle) DeleteObject(handle);
    }
};

PictureSource PictureSource::Graphic(std::string server, int number) {
    PictureSource s;
    s.kind = Kind::Graphic;
    s.server = std::move(server);
    s.number = number;
    return s;
}

PictureSource PictureSource::Bitmap(std::string name) {
    PictureSource s;
    s.kind = Kind::Bitmap;
    s.name = std::move(name);
    return s;
}

// The path is kept in `name`, the field that also holds a bitmap's name; `kind` tells the two
// apart.
PictureSource PictureSource::File(std::string path) {
    PictureSource s;
    s.kind = Kind::File;
    s.name = std::move(path);
    return s;
}

// Gives a short text for the source: server "icons" with number 12 becomes "icons:12", while the
// other kinds carry a fixed prefix or word. No source gives an empty text.
std::string PictureSource::Describe() const {
    switch (kind) {
    case Kind::None:
        return "";
    case Kind::Graphic:
        return server + ":" + std::to_string(number);
    case Kind::Bitmap:
        return "bitmap:" + name;
    case Kind::File:
        return "file:" + name;
    case Kind::Drawn:
        return "drawn:" + name;
    case Kind::Pixels:
        return "pixels";
    }
    return "";
}

Picture Picture::FromPixels(int width, int height, std::vector<std::uint32_t> pixels, PictureSource source) {
    // The product is formed in size_t, as two large int sizes could overflow. Later pixel access
    // relies on this exact match.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        vb::Raise(kInvalidPicture, "Invalid picture");
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->width = width;
    p.data_->height = height;
    // Forces full opacity, because plain RGB data often leaves the top byte 0: 0x00336699 becomes
    // 0xFF336699.
    for (auto& px : pixels)
        px = 0xFF000000u | (px & 0x00FFFFFFu);
    p.data_->argb = std::move(pixels);
    if (source.kind == PictureSource::Kind::None) source.kind = PictureSource::Kind::Pixels;
    p.data_->source = std::move(source);
    return p;
}

// Unlike FromPixels, keeps the alpha as given and sets the icon type. The hot spot is stored
// without a range check.
Picture Picture::FromIconPixels(int width, int height, std::vector<std::uint32_t> argb, int hotX, int hotY,
                                PictureSource source) {
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        vb::Raise(kInvalidPicture, "Invalid picture");
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->width = width;
    p.data_->height = height;
    p.data_->type = kTypeIcon;
    p.data_->hotX = hotX;
    p.data_->hotY = hotY;
    p.data_->argb = std::move(argb);
    if (source.kind == PictureSource::Kind::None) source.kind = PictureSource::Kind::Pixels;
    p.data_->source = std::move(source);
    return p;
}

Picture Picture::Load(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, so an unreadable path,
    // like a directory, ends in the same file-not-found error.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) vb::Raise(vb::ErrFileNotFound);
    winapi::EnsureGuiApplication();
    // The header's size is checked before decoding: a few bytes of a packed bitmap can
    // ask for hundreds of megabytes.
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    // A header that gives no size is refused as well. The 64-bit product matters: 50000 by 50000
    // pixels at 4 bytes is 10,000,000,000, far beyond 32 bits.
    if (!size.isValid() ||
        static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4u >
            kMaxLoadedPictureBytes)
        vb::Raise(kInvalidPicture, "Invalid picture");
    QImage img = reader.read();
    if (img.isNull()) vb::Raise(kInvalidPicture, "Invalid picture");
    // After this each pixel is one 32-bit value, which the row copy below depends on.
    img = img.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(img.width()) *
                                    static_cast<std::size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(row, row + img.width(), argb.begin() + static_cast<std::ptrdiff_t>(y) * img.width());
    }
    // A single pixel that is not fully opaque makes the picture an icon. A file with an alpha
    // channel that is opaque throughout becomes a bitmap.
    const bool icon = img.hasAlphaChannel() && std::any_of(argb.begin(), argb.end(), [](std::uint32_t px) {
                          return (px >> 24) != 0xFF;
                      });
    if (icon)
        return FromIconPixels(img.width(), img.height(), std::move(argb), 0, 0, PictureSource::File(path));
    return FromPixels(img.width(), img.height(), std::move(argb), PictureSource::File(path));
}

// Copies the pixels out of the bitmap. Ownership passes at the very end, so if an error is raised
// the caller still owns the handle.
Picture Picture::FromBitmap(HBITMAP bitmap, PictureSource source, bool takeOwnership) {
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof(BITMAP), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0)
        vb::Raise(kInvalidPicture, "Invalid picture");
    const int width = bm.bmWidth;
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    BITMAPINFO256 info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // GetDIBits returns the number of rows copied; fewer than asked for counts as failure.
    if (GetDIBits(0, bitmap, 0, static_cast<UINT>(height), pixels.data(), info.get(), DIB_RGB_COLORS) !=
        height)
        vb::Raise(kInvalidPicture, "Invalid picture");
    Picture p = FromPixels(width, height, std::move(pixels), std::move(source));
    if (takeOwnership) {
        // Handle() will now return this same bitmap, and the block deletes it at the end. Without
        // ownership, Handle() makes its own.
        p.data_->handle = bitmap;
        p.data_->ownsHandle = true;
    }
    return p;
}

int Picture::Type() const {
    return data_ ? data_->type : kTypeNone;
}
int Picture::Width() const {
    return data_ ? data_->width : 0;
}
int Picture::Height() const {
    return data_ ? data_->height : 0;
}
// Converts at 96 pixels to the inch, with 2540 units of 0.01 mm in an inch: 96 pixels give 2540,
// and 32 give 846 after rounding down.
int Picture::HiMetricWidth() const {
    return static_cast<int>(Width() * 2540L / 96L);
}
int Picture::HiMetricHeight() const {
    return static_cast<int>(Height() * 2540L / 96L);
}
int Picture::HotX() const {
    return data_ ? data_->hotX : 0;
}
int Picture::HotY() const {
    return data_ ? data_->hotY : 0;
}

const PictureSource& Picture::Source() const {
    // A static object, so that the returned reference stays valid for an empty Picture.
    static const PictureSource none;
    return data_ ? data_->source : none;
}

// Copies the block so that other Pictures sharing it keep their source. The handle is left out on
// purpose: two blocks owning one bitmap would delete it twice.
Picture Picture::WithSource(PictureSource source) const {
    if (!data_) return {};
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->width = data_->width;
    p.data_->height = data_->height;
    p.data_->type = data_->type;
    p.data_->hotX = data_->hotX;
    p.data_->hotY = data_->hotY;
    p.data_->argb = data_->argb;
    p.data_->source = std::move(source);
    return p;
}

// Returns the colour without alpha. Positions outside give 0, which cannot be told from a black
// pixel.
std::uint32_t Picture::Pixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return 0;
    return data_->argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(data_->width) +
                       static_cast<std::size_t>(x)] &
           0x00FFFFFFu;
}

int Picture::Alpha(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return 0;
    return static_cast<int>(data_->argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(data_->width) +
                                        static_cast<std::size_t>(x)] >>
                            24);
}

const std::vector<std::uint32_t>& Picture::Argb() const {
    static const std::vector<std::uint32_t> none;
    return data_ ? data_->argb : none;
}

// Creates the bitmap on the first call and returns the same one later. The block owns it, so
// callers must not delete it. The top byte is cleared, so transparency is not carried over. If
// creation fails, 0 is returned and the next call tries again.
HBITMAP Picture::Handle() const {
    if (!data_) return 0;
    if (!data_->handle) {
        std::vector<std::uint32_t> rgb(data_->argb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = data_->argb[i] & 0x00FFFFFFu;
        data_->handle = CreateBitmap(data_->width, data_->height, 1, 32, rgb.data());
        data_->ownsHandle = true;
    }
    return data_->handle;
}

// Takes the nearest source pixel without blending. Going from 4 columns to 2 reads columns 0 and
// 2; from 2 to 4 reads 0, 0, 1, 1. As x stays below width, the source index stays inside the
// image.
Picture Picture::Scaled(int width, int height) const {
    if (!data_ || width <= 0 || height <= 0) return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * data_->height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * data_->width / width);
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                data_->argb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(data_->width) +
                            static_cast<std::size_t>(sx)];
        }
    }
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->width = width;
    p.data_->height = height;
    p.data_->type = data_->type;
    // The hot spot shrinks or grows with the image: 16 in a width of 32 becomes 8 in a width of
    // 16.
    p.data_->hotX = data_->hotX * width / data_->width;
    p.data_->hotY = data_->hotY * height / data_->height;
    p.data_->argb = std::move(out);
    p.data_->source = data_->source;
    return p;
}

} // namespace forms
